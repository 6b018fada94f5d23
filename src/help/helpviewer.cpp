#include "help/helpviewer.h"

#include <QDir>
#include <QFileInfo>

#include "platform/environment.h"

namespace help {

namespace {

// The extension of a file name with its dot; empty when the last "." lies
// before the last folder or drive separator.
QString fileExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype separator =
        std::max({name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'), name.lastIndexOf(u':')});
    if (dot < 0 || dot < separator) return {};
    return name.mid(dot);
}

}  // namespace

bool IsChmFile(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0) return false;
    return fileName.mid(dot).compare(QLatin1String(".chm"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> ExistingHelpFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile()) return path;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
    return std::nullopt;
}

HelpLocation SplitHelpLocation(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1String("::"));
    if (at < 0) return {text, {}};
    QString topic = text.mid(at + 2);
    if (!topic.startsWith(u'/')) topic.prepend(u'/');
    return {text.left(at), topic};
}

QString ResolveHelpFile(const QString& requestFile, const QString& applicationHelpFile,
                        const QString& programFolder) {
    QString file = requestFile.isEmpty() ? applicationHelpFile : requestFile;
    if (!file.isEmpty() && !file.contains(u'/') && !file.contains(u'\\')) {
        QString folder = programFolder;
        if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
        file.prepend(folder);
    }
    return file;
}

TDedUvivErevViewer::TDedUvivErevViewer(std::function<QString()> applicationHelpFile,
                                       HtmlHelpFunction htmlHelp)
    : applicationHelpFile_(std::move(applicationHelpFile)), HtmlHelpEntry(std::move(htmlHelp)) {}

int TDedUvivErevViewer::SelectKeyword(const QStringList& keywords) const {
    for (int i = 0; i < keywords.size(); ++i)
        if (keywords[i].section(u':', 0, 0) == ViewerName) return i;
    return 0;
}

int TDedUvivErevViewer::TableOfContents(const QStringList& viewerNames) const {
    for (int i = 0; i < viewerNames.size(); ++i)
        if (viewerNames[i].compare(ViewerName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TDedUvivErevViewer::UnderstandsKeyword(const QString&) const {
    return IsChmFile(ResolveHelpFile()) ? 1 : 0;
}

QStringList TDedUvivErevViewer::GetHelpStrings(const QString& keyword) const {
    return {QStringLiteral("%1: %2").arg(ViewerName, keyword)};
}

void TDedUvivErevViewer::ShowTableOfContents() const {
    const QString file = ResolveHelpFile();
    if (IsChmFile(file)) CallHtmlHelp(file, HH_DISPLAY_TOC, 0);
}

void TDedUvivErevViewer::ShowHelp(const QString& helpString) const {
    const QString file = ResolveHelpFile();
    if (!IsChmFile(file)) return;
    const qsizetype colon = helpString.indexOf(u':');
    const QString keyword = (colon < 0 ? helpString : helpString.mid(colon + 1)).trimmed();
    CallHtmlHelp(file, HH_DISPLAY_INDEX, keyword);
}

void TDedUvivErevViewer::SoftShutDown() const {
    CallHtmlHelp({}, HH_CLOSE_ALL, 0);
}

void TDedUvivErevViewer::ShutDown() {
    SoftShutDown();
    HelpManager_ = nullptr;
}

bool TDedUvivErevViewer::UnderstandsTopic(const QString&) const {
    return IsChmFile(ResolveHelpFile());
}

void TDedUvivErevViewer::DisplayTopic(const QString& topic) const {
    const QString file = ResolveHelpFile();
    if (!IsChmFile(file)) return;
    const QString ext = fileExtension(topic).toLower();
    QString page = topic;
    if (ext != QLatin1String(".htm") && ext != QLatin1String(".html")) page += DefaultExt;
    CallHtmlHelp(file + QStringLiteral("::/") + page, HH_DISPLAY_TOPIC, 0);
}

bool TDedUvivErevViewer::UnderstandsContext(int, const QString& helpFileName) const {
    return helpFileName.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive);
}

void TDedUvivErevViewer::DisplayHelpByContext(int contextId, const QString&) const {
    const QString file = ResolveHelpFile();
    if (IsChmFile(file)) CallHtmlHelp(file, HH_HELP_CONTEXT, contextId);
}

QString TDedUvivErevViewer::ResolveHelpFile() const {
    const QString request = HelpManager_ ? HelpManager_->GetHelpFile() : QString();
    return help::ResolveHelpFile(request, applicationHelpFile_ ? applicationHelpFile_() : QString(),
                                 platform::programFolder());
}

void TDedUvivErevViewer::CallHtmlHelp(const QString& file, int command,
                                      const HtmlHelpData& data) const {
    if (!HtmlHelpEntry) return;
    if (command == HH_GET_LAST_ERROR) return;
    if (command == HH_CLOSE_ALL) {
        HtmlHelpEntry(nullptr, {}, command, data);
        return;
    }
    HtmlHelpEntry(HelpManager_ ? HelpManager_->GetHandle() : nullptr, file, command, data);
}

bool TRarEdaRoziZazova::CanShowALink(const QString&, const QString&) const {
    return false;
}
bool TRarEdaRoziZazova::CanShowTopic(const QString&, const QString&) const {
    return false;
}
bool TRarEdaRoziZazova::CanShowContext(int, const QString&) const {
    return false;
}

QStringList TRarEdaRoziZazova::GetHelpStrings(const QString& link) const {
    return {QStringLiteral(": ") + link};
}

}  // namespace help
