#pragma once

#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/workbook/package.h"
#include "platform/workbook/sheetpart.h"
#include "platform/workbook/stylesheet.h"

namespace platform::workbook {

// A workbook package made from a template: the parts as read, with the
// worksheets and the styles parsed for change.
class WorkbookDocument {
public:
    // Reads the template and turns it into a workbook (a template's content
    // type becomes a workbook's). Raises Error for a missing, unreadable or
    // damaged template, including one whose worksheet or styles do not parse.
    static std::unique_ptr<WorkbookDocument> fromTemplate(const QString& path);

    const QString& templatePath() const { return templatePath_; }
    int worksheetCount() const { return int(sheetParts_.size()); }
    // 1-based, in the workbook's tab order.
    SheetPart& worksheet(int index);
    StyleSheet& styles();

    // Writes the workbook as a new file; raises FileExistsError when the
    // file is there already, Error when the write is refused or a part of
    // the workbook could not be read.
    void save(const QString& path);

private:
    WorkbookDocument() = default;
    [[noreturn]] void damaged() const;
    void load();

    QString templatePath_;
    Package package_;
    std::string stylesPartName_;
    std::vector<std::string> sheetParts_;
    std::map<std::string, std::unique_ptr<SheetPart>> sheets_;
    std::unique_ptr<StyleSheet> styles_;
};

}  // namespace platform::workbook
