#include "register/actionicons.h"

#include <QHash>
#include <QStyle>

#include "ui/icons.h"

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
        {QStringLiteral("EditTest"), {"document-edit", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("DelTest"), {"edit-delete", QStyle::SP_TrashIcon}},
        {QStringLiteral("CutTest"), {"edit-cut", QStyle::SP_DialogDiscardButton}},
        {QStringLiteral("CopyTest"), {"edit-copy", QStyle::SP_FileIcon}},
        {QStringLiteral("PasteTest"), {"edit-paste", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("SeekTest"), {"edit-find", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("SearchNext"), {"go-down-search", QStyle::SP_ArrowDown}},
        {QStringLiteral("Help"), {"help-contents", QStyle::SP_DialogHelpButton}},
        {QStringLiteral("InternetHelp"), {"globe", QStyle::SP_DriveNetIcon}},
        {QStringLiteral("About"), {"help-about", QStyle::SP_MessageBoxInformation}},
        {QStringLiteral("Group"), {"group", QStyle::SP_DirIcon}},
        {QStringLiteral("BestFit"), {"zoom-fit-width", QStyle::SP_TitleBarMaxButton}},
        {QStringLiteral("IsRequestPassword_Action"),
         {"dialog-password", QStyle::SP_MessageBoxQuestion}},
        {QStringLiteral("Test"), {"system-run", QStyle::SP_MediaPlay}},
        {QStringLiteral("Res_Action"), {"office-chart-bar", QStyle::SP_FileDialogInfoView}},
        {QStringLiteral("ProfSee_Action"), {"view-list-icons", QStyle::SP_DirOpenIcon}},
        {QStringLiteral("ProfEdit_Action"), {"document-properties", QStyle::SP_FileDialogListView}},
        {QStringLiteral("Password_Action"), {"lock", QStyle::SP_MessageBoxWarning}},
    };
    return table;
}

}  // namespace

QIcon actionIcon(const QString& actionName) {
    const auto it = iconTable().constFind(actionName);
    if (it == iconTable().constEnd()) return {};
    return ui::themeIcon(QString::fromLatin1(it->themeName), it->fallback);
}

QString actionIconName(const QString& actionName) {
    const auto it = iconTable().constFind(actionName);
    return it == iconTable().constEnd() ? QString() : QString::fromLatin1(it->themeName);
}

}  // namespace shell
