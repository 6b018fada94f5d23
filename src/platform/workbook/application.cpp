#include "platform/workbook/application.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <vector>

#include "platform/environment.h"
#include "platform/errors.h"
#include "platform/workbook/document.h"
#include "platform/workbook/reportfolder.h"

namespace platform::workbook {

struct WorkbookEntry {
    std::shared_ptr<WorkbookDocument> doc;
    QString fileName;
};

struct ApplicationState {
    bool connected = true;
    bool visible = false;
    std::vector<std::shared_ptr<WorkbookEntry>> workbooks;
};

namespace {

ApplicationState& connectedState(const std::shared_ptr<ApplicationState>& state) {
    if (!state || !state->connected)
        throw Error(QStringLiteral("Нет связи с табличным редактором."));
    return *state;
}

// Writes the workbook under a name no file has yet and opens it for the user;
// false when the desktop would not open it (the file stays written).
bool handOver(WorkbookEntry& entry) {
    const QString folder = unsavedReportsFolder();
    const QString base = QFileInfo(entry.doc->templatePath()).completeBaseName();
    const QDateTime now = platform::currentDateTime();
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString path = folder + QLatin1Char('/') + reportFileName(base, now, attempt);
        if (QFileInfo::exists(path)) continue;
        try {
            entry.doc->save(path);
        } catch (const FileExistsError&) {
            continue;
        }
        entry.fileName = path;
        return platform::shellOpen(path);
    }
    throw Error(QStringLiteral("Не удаётся подобрать имя для новой книги в папке «%1».")
                    .arg(QDir::toNativeSeparators(folder)));
}

}  // namespace

int Worksheets::count() const {
    return doc_->worksheetCount();
}

Worksheet Worksheets::item(int index) const {
    return Worksheet(doc_, &doc_->worksheet(index));
}

Worksheets Workbook::worksheets() const {
    return Worksheets(entry_->doc);
}

QString Workbook::fileName() const {
    return entry_->fileName;
}

Workbook Workbooks::add(const QString& templatePath) const {
    ApplicationState& state = connectedState(state_);
    auto entry = std::make_shared<WorkbookEntry>();
    entry->doc = WorkbookDocument::fromTemplate(templatePath);
    state.workbooks.push_back(entry);
    return Workbook(std::move(entry));
}

int Workbooks::count() const {
    return int(connectedState(state_).workbooks.size());
}

Application Application::connect() {
    return Application(std::make_shared<ApplicationState>());
}

ApplicationState& Application::state() const {
    return connectedState(state_);
}

Workbooks Application::workbooks() const {
    state();
    return Workbooks(state_);
}

Workbook Application::activeWorkbook() const {
    const ApplicationState& s = state();
    if (s.workbooks.empty())
        throw Error(QStringLiteral("В табличном редакторе нет открытой книги."));
    return Workbook(s.workbooks.back());
}

Worksheets Application::worksheets() const {
    return activeWorkbook().worksheets();
}

bool Application::visible() const {
    return state().visible;
}

void Application::setVisible(bool visible) {
    ApplicationState& s = state();
    s.visible = visible;
    if (!visible) return;
    QStringList unopened;
    for (const auto& entry : s.workbooks)
        if (entry->fileName.isEmpty() && !handOver(*entry))
            unopened << QStringLiteral("«%1»").arg(QDir::toNativeSeparators(entry->fileName));
    // The files are written; say where, so the user can open them by hand.
    if (unopened.size() == 1)
        throw Error(QStringLiteral("Не удаётся открыть книгу: возможно, на компьютере нет "
                                   "программы для работы с электронными таблицами. Книга "
                                   "сохранена в файле %1.")
                        .arg(unopened.first()));
    if (!unopened.isEmpty())
        throw Error(QStringLiteral("Не удаётся открыть книги: возможно, на компьютере нет "
                                   "программы для работы с электронными таблицами. Книги "
                                   "сохранены в файлах %1.")
                        .arg(unopened.join(QStringLiteral(", "))));
}

void Application::disconnect() {
    if (state_) state_->connected = false;
    state_.reset();
}

}  // namespace platform::workbook
