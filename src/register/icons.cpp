#include "register/icons.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace shell {

namespace {

struct IconSpec {
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

const QHash<QString, IconSpec>& iconTable() {
    static const QHash<QString, IconSpec> table = {
        {QStringLiteral("NewDB"), {"document-new", QStyle::SP_FileDialogNewFolder}},
        {QStringLiteral("OpenDB"), {"document-open", QStyle::SP_DialogOpenButton}},
        {QStringLiteral("ExportExcel_Action"),
         {"x-office-spreadsheet", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("Exit_Action"), {"application-exit", QStyle::SP_DialogCloseButton}},
        {QStringLiteral("EditTest"), {"document-properties", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("DelTest"), {"edit-delete", QStyle::SP_TrashIcon}},
        {QStringLiteral("CutTest"), {"edit-cut", QStyle::SP_ArrowRight}},
        {QStringLiteral("CopyTest"), {"edit-copy", QStyle::SP_FileLinkIcon}},
        {QStringLiteral("PasteTest"), {"edit-paste", QStyle::SP_DialogApplyButton}},
        {QStringLiteral("SeekTest"), {"edit-find", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("SearchNext"), {"go-next", QStyle::SP_ArrowForward}},
        {QStringLiteral("Help"), {"help-contents", QStyle::SP_DialogHelpButton}},
        {QStringLiteral("InternetHelp"), {"internet-web-browser", QStyle::SP_DriveNetIcon}},
        {QStringLiteral("About"), {"help-about", QStyle::SP_MessageBoxInformation}},
        {QStringLiteral("Group"), {"system-users", QStyle::SP_DirIcon}},
        {QStringLiteral("BestFit"), {"zoom-fit-best", QStyle::SP_TitleBarMaxButton}},
        {QStringLiteral("IsRequestPassword_Action"),
         {"dialog-password", QStyle::SP_MessageBoxQuestion}},
        {QStringLiteral("Test"), {"media-playback-start", QStyle::SP_MediaPlay}},
        {QStringLiteral("Res_Action"), {"x-office-document", QStyle::SP_FileIcon}},
        {QStringLiteral("ProfSee_Action"), {"x-office-address-book", QStyle::SP_DirOpenIcon}},
        {QStringLiteral("ProfEdit_Action"),
         {"accessories-text-editor", QStyle::SP_FileDialogInfoView}},
        {QStringLiteral("Password_Action"), {"dialog-password", QStyle::SP_MessageBoxWarning}},
    };
    return table;
}

}  // namespace

QIcon actionIcon(const QString& actionName) {
    const auto it = iconTable().constFind(actionName);
    if (it == iconTable().constEnd()) return {};
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(it->themeName));
    if (!themed.isNull()) return themed;
    return QApplication::style()->standardIcon(it->fallback);
}

}  // namespace shell
