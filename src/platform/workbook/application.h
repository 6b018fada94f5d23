#pragma once

#include <QString>
#include <memory>

#include "platform/workbook/worksheet.h"

namespace platform::workbook {

class WorkbookDocument;
struct ApplicationState;
struct WorkbookEntry;

class Worksheets {
public:
    int count() const;
    // 1-based.
    Worksheet item(int index) const;

private:
    friend class Workbook;
    explicit Worksheets(std::shared_ptr<WorkbookDocument> doc) : doc_(std::move(doc)) {}
    std::shared_ptr<WorkbookDocument> doc_;
};

class Workbook {
public:
    Worksheets worksheets() const;
    // The file the workbook was written to when it was handed to the user;
    // empty until then.
    QString fileName() const;

private:
    friend class Workbooks;
    friend class Application;
    explicit Workbook(std::shared_ptr<WorkbookEntry> entry) : entry_(std::move(entry)) {}
    std::shared_ptr<WorkbookEntry> entry_;
};

class Workbooks {
public:
    // A new workbook based on the template (.xltx); it becomes the active one.
    Workbook add(const QString& templatePath) const;
    int count() const;

private:
    friend class Application;
    explicit Workbooks(std::shared_ptr<ApplicationState> state) : state_(std::move(state)) {}
    std::shared_ptr<ApplicationState> state_;
};

// The spreadsheet application as the reports drive it: it starts hidden,
// workbooks are filled in memory, and making it visible hands every new
// workbook to the user, written as a new file in the folder for unsaved
// reports and opened with the desktop's spreadsheet program. The program
// never saves over a file of the user's.
class Application {
public:
    // A new, hidden instance of its own.
    static Application connect();

    Workbooks workbooks() const;
    Workbook activeWorkbook() const;
    // The worksheets of the active workbook.
    Worksheets worksheets() const;

    bool visible() const;
    // true hands over every workbook not handed over yet.
    void setVisible(bool visible);

    // Lets go of the application; workbooks already handed over stay with
    // the user. Any later call raises an error.
    void disconnect();

private:
    explicit Application(std::shared_ptr<ApplicationState> state) : state_(std::move(state)) {}
    ApplicationState& state() const;
    std::shared_ptr<ApplicationState> state_;
};

}  // namespace platform::workbook
