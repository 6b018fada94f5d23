#include "help/ui/helpform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "help/helpviewer.h"
#include "platform/environment.h"
#include "ui/dialogs.h"
#include "ui/icons.h"
#include "ui/toolwindow.h"

namespace helpui {

namespace {

const QString kScheme = QStringLiteral("chm");

QUrl topicUrl(const QString& topic) {
    // The fragment stays a fragment; the path is the object's.
    const qsizetype hash = topic.indexOf(u'#');
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(help::NormalizeObjectPath(hash < 0 ? topic : topic.left(hash)));
    if (hash >= 0) url.setFragment(topic.mid(hash + 1));
    return url;
}

QString topicOf(const QUrl& url) {
    return url.path();
}

}  // namespace

HelpBrowser::HelpBrowser(const help::ChmFile& file, QWidget* parent)
    : QTextBrowser(parent), file_(file) {
    setObjectName(QStringLiteral("Topic_TextBrowser"));
    // Links are followed by the window, so none leaves it unasked.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() != kScheme) return {};
    const std::optional<QByteArray> data = file_.read(topicOf(name));
    if (!data) return {};
    if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(*data);
    return *data;
}

THelp_Form::THelp_Form(std::unique_ptr<help::ChmFile> file, QWidget* parent)
    : QMainWindow(parent, Qt::Window), file_(std::move(file)) {
    setObjectName(QStringLiteral("Help_Form"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Help left open does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(file_->title().isEmpty() ? QStringLiteral("Справка") : file_->title());
    setWindowIcon(ui::applicationIcon());

    Topic_TextBrowser = new HelpBrowser(*file_, this);

    QToolBar* bar = addToolBar(QStringLiteral("Help_ToolBar"));
    bar->setObjectName(QStringLiteral("Help_ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Back_Action = bar->addAction(ui::themeIcon(QStringLiteral("go-previous"), QStyle::SP_ArrowBack),
                                 QStringLiteral("Назад"));
    Back_Action->setObjectName(QStringLiteral("Back_Action"));
    Back_Action->setShortcut(QKeySequence::Back);
    Back_Action->setEnabled(false);
    Forward_Action =
        bar->addAction(ui::themeIcon(QStringLiteral("go-next"), QStyle::SP_ArrowForward),
                       QStringLiteral("Вперёд"));
    Forward_Action->setObjectName(QStringLiteral("Forward_Action"));
    Forward_Action->setShortcut(QKeySequence::Forward);
    Forward_Action->setEnabled(false);
    Home_Action = bar->addAction(ui::themeIcon(QStringLiteral("go-home"), QStyle::SP_DirHomeIcon),
                                 QStringLiteral("Начало"));
    Home_Action->setObjectName(QStringLiteral("Home_Action"));
    connect(Back_Action, &QAction::triggered, Topic_TextBrowser, &QTextBrowser::backward);
    connect(Forward_Action, &QAction::triggered, Topic_TextBrowser, &QTextBrowser::forward);
    connect(Home_Action, &QAction::triggered, this, [this] { showContents(); });
    connect(Topic_TextBrowser, &QTextBrowser::backwardAvailable, Back_Action, &QAction::setEnabled);
    connect(Topic_TextBrowser, &QTextBrowser::forwardAvailable, Forward_Action,
            &QAction::setEnabled);

    Contents_TreeWidget = new QTreeWidget;
    Contents_TreeWidget->setObjectName(QStringLiteral("Contents_TreeWidget"));
    Contents_TreeWidget->setHeaderHidden(true);
    connect(Contents_TreeWidget, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString topic = item->data(0, Qt::UserRole).toString();
        if (!topic.isEmpty()) showTopic(topic);
    });
    connect(Contents_TreeWidget, &QTreeWidget::itemClicked, Contents_TreeWidget,
            &QTreeWidget::itemActivated);

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* indexLabel = new QLabel(QStringLiteral("&Введите первые буквы слова:"));
    Index_Edit = new QLineEdit;
    Index_Edit->setObjectName(QStringLiteral("Index_Edit"));
    Index_Edit->setClearButtonEnabled(true);
    indexLabel->setBuddy(Index_Edit);
    Index_ListWidget = new QListWidget;
    Index_ListWidget->setObjectName(QStringLiteral("Index_ListWidget"));
    auto* showButton = new QPushButton(QStringLiteral("&Показать"));
    showButton->setObjectName(QStringLiteral("Show_Button"));
    indexLayout->addWidget(indexLabel);
    indexLayout->addWidget(Index_Edit);
    indexLayout->addWidget(Index_ListWidget, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(showButton);
    indexLayout->addLayout(buttons);
    connect(Index_Edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int row = help::FindIndexItem(index_, text);
        if (row >= 0) Index_ListWidget->setCurrentRow(row);
    });
    connect(Index_Edit, &QLineEdit::returnPressed, this, &THelp_Form::Index_Show);
    connect(Index_ListWidget, &QListWidget::itemActivated, this, &THelp_Form::Index_Show);
    connect(showButton, &QPushButton::clicked, this, &THelp_Form::Index_Show);

    Navigation_TabWidget = new QTabWidget;
    Navigation_TabWidget->setObjectName(QStringLiteral("Navigation_TabWidget"));
    Navigation_TabWidget->addTab(Contents_TreeWidget, QStringLiteral("Содержание"));
    Navigation_TabWidget->addTab(indexPage, QStringLiteral("Указатель"));

    auto* splitter = new QSplitter;
    splitter->addWidget(Navigation_TabWidget);
    splitter->addWidget(Topic_TextBrowser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 680});
    setCentralWidget(splitter);

    connect(Topic_TextBrowser, &QTextBrowser::sourceChanged, this, &THelp_Form::sourceChanged);
    connect(Topic_TextBrowser, &QTextBrowser::anchorClicked, this, &THelp_Form::linkClicked);

    fillContents(help::ParseSitemap(file_->readText(file_->contentsFile())), nullptr);
    Contents_TreeWidget->expandToDepth(0);
    fillIndex();
    resize(960, 680);
}

THelp_Form::~THelp_Form() = default;

void THelp_Form::fillContents(const QList<help::SitemapEntry>& entries, QTreeWidgetItem* parent) {
    for (const help::SitemapEntry& e : entries) {
        auto* item =
            parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Contents_TreeWidget);
        item->setText(0, e.name);
        const bool book = !e.children.isEmpty();
        item->setIcon(0,
                      book ? ui::themeIcon(QStringLiteral("folder-documents"), QStyle::SP_DirIcon)
                           : ui::themeIcon(QStringLiteral("text-x-generic"), QStyle::SP_FileIcon));
        if (!e.locals.isEmpty()) {
            const QString local = help::NormalizeObjectPath(e.locals.first()).toLower();
            item->setData(0, Qt::UserRole, e.locals.first());
            if (!contentsByTopic_.contains(local)) contentsByTopic_.insert(local, item);
            // A section of a page stands for the page until the page's own entry comes.
            const QString page = local.section(u'#', 0, 0);
            if (!pagesWithEntry_.contains(page)) contentsByTopic_.insert(page, item);
            if (page == local) pagesWithEntry_.insert(page);
        }
        fillContents(e.children, item);
    }
}

void THelp_Form::fillIndex() {
    index_ = help::FlattenIndex(help::ParseSitemap(file_->readText(file_->indexFile())));
    for (const help::IndexItem& item : index_) Index_ListWidget->addItem(item.keyword);
}

QString THelp_Form::currentTopic() const {
    return topicOf(Topic_TextBrowser->source());
}

void THelp_Form::showContents() {
    Navigation_TabWidget->setCurrentWidget(Contents_TreeWidget);
    QString topic = file_->defaultTopic();
    if (topic.isEmpty() && Contents_TreeWidget->topLevelItemCount() > 0)
        topic = Contents_TreeWidget->topLevelItem(0)->data(0, Qt::UserRole).toString();
    showTopic(topic);
}

void THelp_Form::showTopic(const QString& topic) {
    const QUrl url = topicUrl(topic);
    if (!file_->contains(url.path())) {
        Topic_TextBrowser->setHtml(
            QStringLiteral("<h2>Раздел не найден</h2><p>В файле справки нет раздела «%1».</p>")
                .arg(url.path().mid(1).toHtmlEscaped()));
        return;
    }
    Topic_TextBrowser->setSource(url, QTextDocument::HtmlResource);
}

void THelp_Form::showIndex(const QString& keyword) {
    Navigation_TabWidget->setCurrentIndex(1);
    Index_Edit->setText(keyword);
    const int row = help::FindIndexItem(index_, keyword);
    if (row >= 0) {
        Index_ListWidget->setCurrentRow(row);
        Index_Show();
    }
    Index_Edit->setFocus();
}

void THelp_Form::Index_Show() {
    const int row = Index_ListWidget->currentRow();
    if (row < 0 || row >= index_.size() || index_[row].locals.isEmpty()) return;
    showTopic(index_[row].locals.first());
}

void THelp_Form::sourceChanged(const QUrl& url) {
    const QString file = file_->title().isEmpty() ? QStringLiteral("Справка") : file_->title();
    const QString topic = Topic_TextBrowser->documentTitle();
    setWindowTitle(topic.isEmpty() || topic == file ? file : file + QStringLiteral(" — ") + topic);
    // The contents follow the topic shown, as far as they list it.
    const QString page = topicOf(url).toLower();
    QTreeWidgetItem* item = contentsByTopic_.value(page + u'#' + url.fragment().toLower());
    if (!item) item = contentsByTopic_.value(page);
    if (item) {
        const QSignalBlocker block(Contents_TreeWidget);
        Contents_TreeWidget->setCurrentItem(item);
        Contents_TreeWidget->scrollToItem(item);
    }
}

void THelp_Form::linkClicked(const QUrl& url) {
    if (url.scheme() == kScheme) {
        if (!file_->contains(url.path())) {
            showTopic(url.path());
            return;
        }
        Topic_TextBrowser->setSource(url, QTextDocument::HtmlResource);
        return;
    }
    // Addresses outside the help file go to the desktop's browser or mail.
    platform::shellOpen(url.toString());
}

THelp_Form* OpenHelpWindow(const QString& path, QWidget* owner) {
    QWidget* window = owner ? owner->window() : nullptr;
    const std::optional<QString> existing = help::ExistingHelpFile(path);
    if (!existing) {
        ui::messageBox(window, QStringLiteral("Ошибка"),
                       QStringLiteral("Не найден файл справки \"%1\". Справка не может быть "
                                      "показана; переустановите программу.")
                           .arg(QDir::toNativeSeparators(path)),
                       ui::MsgIcon::Error, {ui::Ok});
        return nullptr;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<THelp_Form*>(w);
        if (form && form->helpFile() == *existing && form->parentWidget() == window) return form;
    }
    std::unique_ptr<help::ChmFile> file = help::ChmFile::open(*existing);
    if (!file) {
        ui::messageBox(window, QStringLiteral("Ошибка"),
                       QStringLiteral("Файл справки \"%1\" не может быть прочитан: он повреждён "
                                      "или не является файлом справки CHM.")
                           .arg(QDir::toNativeSeparators(*existing)),
                       ui::MsgIcon::Error, {ui::Ok});
        return nullptr;
    }
    auto* form = new THelp_Form(std::move(file), window);
    if (window) {
        form->move(window->geometry().center() - form->rect().center());
    } else {
        ui::CentreOnScreen(*form);
    }
    return form;
}

namespace {

void present(THelp_Form& form) {
    form.show();
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    form.raise();
    form.activateWindow();
}

}  // namespace

void ShowHelpContents(const QString& path, QWidget* owner) {
    THelp_Form* form = OpenHelpWindow(path, owner);
    if (!form) return;
    form->showContents();
    present(*form);
}

void HtmlHelp(QObject* caller, const QString& file, int command, const help::HtmlHelpData& data) {
    if (command == help::HH_CLOSE_ALL) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<THelp_Form*>(w)) w->close();
        return;
    }
    const help::HelpLocation location = help::SplitHelpLocation(file);
    THelp_Form* form = OpenHelpWindow(location.file, qobject_cast<QWidget*>(caller));
    if (!form) return;
    switch (command) {
        case help::HH_DISPLAY_TOPIC:
            if (location.topic.isEmpty())
                form->showContents();
            else
                form->showTopic(location.topic);
            break;
        case help::HH_DISPLAY_INDEX:
            form->showIndex(std::holds_alternative<QString>(data) ? std::get<QString>(data)
                                                                  : QString());
            break;
        default:
            // The help file maps no context numbers: its contents answer.
            form->showContents();
            break;
    }
    present(*form);
}

}  // namespace helpui
