#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QTextBrowser>
#include <memory>

#include "help/chmfile.h"
#include "help/htmlhelp.h"
#include "help/sitemap.h"

class QAction;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace helpui {

// Shows the pages of a compiled help file: their links, pictures and style
// sheets are read from the file itself.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    HelpBrowser(const help::ChmFile& file, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const help::ChmFile& file_;
};

// The help window: contents and index on the left, the topic on the right,
// with back and forward as in a browser.
class THelp_Form : public QMainWindow {
    Q_OBJECT

public:
    THelp_Form(std::unique_ptr<help::ChmFile> file, QWidget* parent = nullptr);
    ~THelp_Form() override;

    QString helpFile() const { return file_->path(); }
    // The topic shown, "/intro.htm".
    QString currentTopic() const;

    // The default topic with the contents.
    void showContents();
    // A topic by its path in the file ("/intro.htm", "map.htm#filters").
    void showTopic(const QString& topic);
    // The index, at the first keyword that begins with the text.
    void showIndex(const QString& keyword);

    QTabWidget* Navigation_TabWidget;
    QTreeWidget* Contents_TreeWidget;
    QLineEdit* Index_Edit;
    QListWidget* Index_ListWidget;
    HelpBrowser* Topic_TextBrowser;
    QAction* Back_Action;
    QAction* Forward_Action;
    QAction* Home_Action;

    // Opens the topic of the selected index entry.
    void Index_Show();

private:
    void fillContents(const QList<help::SitemapEntry>& entries, QTreeWidgetItem* parent);
    void fillIndex();
    void sourceChanged(const QUrl& url);
    void linkClicked(const QUrl& url);

    std::unique_ptr<help::ChmFile> file_;
    QList<help::IndexItem> index_;
    // Contents entries by "/page.htm" and "/page.htm#section", in lower case.
    QHash<QString, QTreeWidgetItem*> contentsByTopic_;
    QSet<QString> pagesWithEntry_;
};

// The help window for a help file over owner's window: the one already open
// for that file, or a new one. A missing or unreadable file is reported
// naming its path; then nullptr.
THelp_Form* OpenHelpWindow(const QString& path, QWidget* owner);

// "&Содержание" (F1): the contents of the help file at path, which is found
// also when its name differs in letter case.
void ShowHelpContents(const QString& path, QWidget* owner);

// The HTML Help service the help viewer calls: every command opens or
// closes the program's own help window.
void HtmlHelp(QObject* caller, const QString& file, int command, const help::HtmlHelpData& data);

}  // namespace helpui
