#pragma once

#include <QStringList>
#include <optional>

#include "help/htmlhelp.h"

namespace help {

// What the viewer asks of the help system it is registered with.
class HelpManager {
public:
    virtual ~HelpManager() = default;
    // The help file of the request being served; empty for the application's.
    virtual QString GetHelpFile() const = 0;
    // The window that asked for help.
    virtual QObject* GetHandle() const = 0;
    virtual void Release(int viewerId) = 0;
};

// false without a "."; otherwise whether the text from the last "." is
// ".chm", in any letter case.
bool IsChmFile(const QString& fileName);

// The help file at path, or, where file names differ in letter case, the
// file in the same folder whose name differs from it only in case.
std::optional<QString> ExistingHelpFile(const QString& path);

// "folder/zarvelin.chm::/intro.htm" split into the file and the topic
// ("/intro.htm"); the topic is empty when the text names the file alone.
struct HelpLocation {
    QString file;
    QString topic;
};
HelpLocation SplitHelpLocation(const QString& text);

// The request's file, else the application's; a bare file name is taken
// from the program folder.
QString ResolveHelpFile(const QString& requestFile, const QString& applicationHelpFile,
                        const QString& programFolder);

// The viewer of compiled HTML Help files, and the help system's keyword and
// contents selector.
class TDedUvivErevViewer {
public:
    // applicationHelpFile: the application's current help file name.
    // htmlHelp: the HTML Help service; empty when there is none.
    TDedUvivErevViewer(std::function<QString()> applicationHelpFile, HtmlHelpFunction htmlHelp);

    const QString ViewerName = QStringLiteral("DedUvivErev");
    const QString DefaultExt = QStringLiteral(".htm");

    // The selector.
    int SelectKeyword(const QStringList& keywords) const;
    int TableOfContents(const QStringList& viewerNames) const;

    // The viewer.
    QString GetViewerName() const { return ViewerName; }
    int UnderstandsKeyword(const QString& keyword) const;
    QStringList GetHelpStrings(const QString& keyword) const;
    bool CanShowTableOfContents() const { return true; }
    void ShowTableOfContents() const;
    void ShowHelp(const QString& helpString) const;
    void NotifyID(int viewerId) { ViewerId = viewerId; }
    void SoftShutDown() const;
    void ShutDown();
    bool UnderstandsTopic(const QString& topic) const;
    void DisplayTopic(const QString& topic) const;
    bool UnderstandsContext(int contextId, const QString& helpFileName) const;
    void DisplayHelpByContext(int contextId, const QString& helpFileName) const;

    // Given when the viewer is added to the help system; null after ShutDown.
    void setHelpManager(HelpManager* manager) { HelpManager_ = manager; }
    HelpManager* helpManager() const { return HelpManager_; }
    int viewerId() const { return ViewerId; }

    QString ResolveHelpFile() const;
    void CallHtmlHelp(const QString& file, int command, const HtmlHelpData& data) const;

private:
    std::function<QString()> applicationHelpFile_;
    HtmlHelpFunction HtmlHelpEntry;
    HelpManager* HelpManager_ = nullptr;
    int ViewerId = 0;
};

// Makes the platform's WinHelp viewer decline every request, so that all
// of them reach the HTML Help viewer.
class TRarEdaRoziZazova {
public:
    bool CanShowALink(const QString& link, const QString& fileName) const;
    bool CanShowTopic(const QString& topic, const QString& fileName) const;
    bool CanShowContext(int context, const QString& fileName) const;
    QStringList GetHelpStrings(const QString& link) const;
    QString GetHelpPath() const { return {}; }
    QString GetDefaultHelpFile() const { return {}; }
};

}  // namespace help
