#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "platform/workbook/cellref.h"
#include "platform/workbook/package.h"
#include "platform/workbook/sheetmodel.h"

namespace platform::workbook {

// One worksheet part: its cells live in a SheetModel, everything else
// (views, columns, page setup, ...) stays in the template's XML untouched.
class SheetPart {
public:
    // Throws std::runtime_error when the part is not a worksheet.
    explicit SheetPart(const std::string& xml);

    SheetModel& model() { return model_; }
    const SheetModel& model() const { return model_; }

    // Whether a template cell in rect holds a formula.
    bool holdsFormula(const CellRect& rect) const;

    // Makes rect the selection of the sheet's view.
    void select(const CellRect& rect);

    // The part as it is to be written; valid while the sheet is not changed.
    std::unique_ptr<PartStream> stream() const;

private:
    friend class SheetStream;
    void loadRows(pugi::xml_node sheetData);
    std::pair<std::string, std::string> skeleton() const;

    pugi::xml_document doc_;
    std::string prefix_;
    SheetModel model_;
};

}  // namespace platform::workbook
