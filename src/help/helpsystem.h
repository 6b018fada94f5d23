#pragma once

#include <memory>

#include "help/helpviewer.h"

namespace help {

// The program's help system: the application's help file name, given at
// start-up, and the one registered viewer with its WinHelp tester. No window
// of the program asks it for anything yet; requests by keyword, topic or
// context reach the viewer as they would from a window.
class HelpSystem : public HelpManager {
public:
    // Registers the viewer (as viewer and selector) and installs the tester.
    HelpSystem(QString helpFile, HtmlHelpFunction htmlHelp);
    // Releases the viewer, which closes every help window it opened.
    ~HelpSystem() override;
    HelpSystem(const HelpSystem&) = delete;
    HelpSystem& operator=(const HelpSystem&) = delete;

    QString helpFile() const { return helpFile_; }
    void setHelpFile(const QString& file) { helpFile_ = file; }
    // The window help is asked for from; none by default.
    void setCallerWindow(std::function<QObject*()> caller) { caller_ = std::move(caller); }

    // The requests, each served by the viewer that understands it; false
    // when none does.
    bool ShowTableOfContents();
    bool ShowKeyword(const QString& keyword, const QString& helpFile = {});
    bool ShowTopic(const QString& topic, const QString& helpFile = {});
    bool ShowContext(int contextId, const QString& helpFile = {});

    TDedUvivErevViewer* viewer() const { return viewer_.get(); }
    const TRarEdaRoziZazova& winHelpTester() const { return tester_; }

    // HelpManager
    QString GetHelpFile() const override { return requestFile_; }
    QObject* GetHandle() const override { return caller_ ? caller_() : nullptr; }
    void Release(int viewerId) override;

private:
    // The file of one request, for the viewer's questions while it lasts.
    class Request;

    QString helpFile_;
    QString requestFile_;
    std::function<QObject*()> caller_;
    std::unique_ptr<TDedUvivErevViewer> viewer_;
    TRarEdaRoziZazova tester_;
};

}  // namespace help
