#include "platform/workbook/sheetpart.h"

#include <array>
#include <charconv>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "platform/workbook/xmlnode.h"
#include "platform/workbook/xmltext.h"

namespace platform::workbook {

namespace {

// Stands in for the rows while the rest of the part goes through the DOM.
// U+FFFE cannot occur in a well-formed part, so the marker cannot collide.
constexpr std::string_view kRowsMarker = "\xEF\xBF\xBErows\xEF\xBF\xBE";

void appendAttribute(std::string& out, const pugi::xml_attribute& a) {
    out += ' ';
    out += a.name();
    out += "=\"";
    appendAttributeValue(out, a.value());
    out += '"';
}

// The element names with the part's namespace prefix, ready to copy.
struct Tags {
    std::string rowOpen, rowClose, cellOpen, cellClose, valueOpen, valueClose, textOpen,
        textOpenPreserve, textClose;

    explicit Tags(const std::string& p)
        : rowOpen("<" + p + "row r=\""),
          rowClose("</" + p + "row>"),
          cellOpen("<" + p + "c r=\""),
          cellClose("</" + p + "c>"),
          valueOpen("><" + p + "v>"),
          valueClose("</" + p + "v></" + p + "c>"),
          textOpen(" t=\"inlineStr\"><" + p + "is><" + p + "t>"),
          textOpenPreserve(" t=\"inlineStr\"><" + p + "is><" + p + "t xml:space=\"preserve\">"),
          textClose("</" + p + "t></" + p + "is></" + p + "c>") {}
};

// Column letters, computed once.
struct ColumnNames {
    std::array<std::array<char, 4>, kMaxColumns + 1> names{};
    ColumnNames() {
        char buf[12];
        for (int c = 1; c <= kMaxColumns; ++c) {
            const int n = formatCellName(buf, 1, c) - 1;
            names[c][3] = char(n);
            std::memcpy(names[c].data(), buf, std::size_t(n));
        }
    }
};
const ColumnNames& columnNames() {
    static const ColumnNames names;
    return names;
}

struct CountingSink {
    std::uint64_t bytes = 0;
    void put(const char*, std::size_t n) { bytes += n; }
    void put(std::string_view s) { bytes += s.size(); }
};

struct BufferSink {
    std::string& out;
    void put(const char* p, std::size_t n) { out.append(p, n); }
    void put(std::string_view s) { out.append(s); }
};

template <typename Sink>
void writeRow(Sink& sink, const Tags& tags, const SheetModel& model, int r, const Row& row) {
    const auto& names = columnNames().names;
    char rowDigits[12];
    const auto rowLen = std::size_t(std::to_chars(rowDigits, rowDigits + 12, r).ptr - rowDigits);
    sink.put(tags.rowOpen);
    sink.put(rowDigits, rowLen);
    sink.put("\"", 1);
    sink.put(model.rowAttributes(row));
    if (row.cells.empty()) {
        sink.put("/>", 2);
        return;
    }
    sink.put(">", 1);
    char num[24];
    for (const Cell& cell : row.cells) {
        sink.put(tags.cellOpen);
        const auto& col = names[cell.col];
        sink.put(col.data(), std::size_t(col[3]));
        sink.put(rowDigits, rowLen);
        if (cell.style != 0) {
            sink.put("\" s=\"", 5);
            sink.put(num, std::size_t(std::to_chars(num, num + 24, cell.style).ptr - num));
        }
        sink.put("\"", 1);
        switch (cell.kind) {
            case CellKind::Blank:
                sink.put("/>", 2);
                break;
            case CellKind::Number:
                sink.put(tags.valueOpen);
                sink.put(num, std::size_t(std::to_chars(num, num + 24, cell.payload).ptr - num));
                sink.put(tags.valueClose);
                break;
            case CellKind::Text: {
                const std::string_view text = model.text(cell);
                sink.put(needsSpacePreserve(text) ? tags.textOpenPreserve : tags.textOpen);
                sink.put(text);
                sink.put(tags.textClose);
                break;
            }
            case CellKind::Raw:
                sink.put(model.text(cell));
                break;
        }
    }
    sink.put(tags.rowClose);
}

// Where an element of the given name goes among the worksheet's children:
// after the last of those that must precede it.
void insertInOrder(pugi::xml_node root, pugi::xml_node node,
                   std::initializer_list<std::string_view> predecessors) {
    pugi::xml_node after;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n == node || n.type() != pugi::node_element) continue;
        for (const auto p : predecessors)
            if (localName(n.name()) == p) after = n;
    }
    if (after)
        root.insert_move_after(node, after);
    else
        root.prepend_move(node);
}

}  // namespace

class SheetStream : public PartStream {
public:
    explicit SheetStream(const SheetPart& part) : part_(part), tags_(part.prefix_) {
        std::tie(head_, tail_) = part.skeleton();
        rewind();
    }

    std::uint64_t size() override {
        if (!size_) {
            CountingSink counter;
            for (const auto& [r, row] : part_.model_.rows())
                writeRow(counter, tags_, part_.model_, r, row);
            size_ = head_.size() + counter.bytes + tail_.size();
        }
        return *size_;
    }

    void rewind() override {
        phase_ = Phase::Head;
        pending_ = head_;
        next_ = part_.model_.rows().begin();
    }

    std::size_t read(char* out, std::size_t capacity) override {
        std::size_t done = 0;
        while (done < capacity) {
            if (pending_.empty() && !refill()) break;
            const std::size_t n = std::min(capacity - done, pending_.size());
            std::memcpy(out + done, pending_.data(), n);
            pending_.remove_prefix(n);
            done += n;
        }
        return done;
    }

private:
    enum class Phase { Head, Rows, Tail, End };

    bool refill() {
        if (phase_ == Phase::Head) phase_ = Phase::Rows;
        if (phase_ == Phase::Rows) {
            buffer_.clear();
            BufferSink sink{buffer_};
            const auto end = part_.model_.rows().end();
            while (next_ != end && buffer_.size() < kChunk) {
                writeRow(sink, tags_, part_.model_, next_->first, next_->second);
                ++next_;
            }
            if (next_ == end) phase_ = Phase::Tail;
            pending_ = buffer_;
            if (!pending_.empty()) return true;
        }
        if (phase_ == Phase::Tail) {
            phase_ = Phase::End;
            pending_ = tail_;
            return !pending_.empty();
        }
        return false;
    }

    static constexpr std::size_t kChunk = 256 * 1024;
    const SheetPart& part_;
    Tags tags_;
    std::string head_, tail_, buffer_;
    std::optional<std::uint64_t> size_;
    Phase phase_ = Phase::Head;
    std::string_view pending_;
    std::map<int, Row>::const_iterator next_;
};

SheetPart::SheetPart(const std::string& xml) {
    const auto result = doc_.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!result) throw std::runtime_error(result.description());
    pugi::xml_node root = doc_.document_element();
    if (localName(root.name()) != "worksheet") throw std::runtime_error("not a worksheet");
    const std::string_view full(root.name());
    prefix_ = std::string(full.substr(0, full.size() - localName(root.name()).size()));

    if (const pugi::xml_node cols = childByLocalName(root, "cols")) {
        for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling())
            if (col.attribute("style"))
                model_.setColumnStyle(col.attribute("min").as_int(), col.attribute("max").as_int(),
                                      col.attribute("style").as_uint());
    }
    pugi::xml_node sheetData = childByLocalName(root, "sheetData");
    if (!sheetData) throw std::runtime_error("the worksheet has no sheetData");
    loadRows(sheetData);
    while (sheetData.first_child()) sheetData.remove_child(sheetData.first_child());
    sheetData.append_child(pugi::node_pcdata).set_value(std::string(kRowsMarker).c_str());

    if (pugi::xml_node merges = childByLocalName(root, "mergeCells")) {
        for (pugi::xml_node m = merges.first_child(); m; m = m.next_sibling()) {
            if (m.type() != pugi::node_element) continue;
            if (const auto rect = parseRangeName(std::string_view(m.attribute("ref").as_string())))
                model_.merges().push_back(*rect);
        }
        root.remove_child(merges);
    }
}

void SheetPart::loadRows(pugi::xml_node sheetData) {
    int r = 0;
    for (pugi::xml_node rowNode = sheetData.first_child(); rowNode;
         rowNode = rowNode.next_sibling()) {
        if (rowNode.type() != pugi::node_element || localName(rowNode.name()) != "row") continue;
        r = rowNode.attribute("r") ? rowNode.attribute("r").as_int() : r + 1;
        if (r < 1 || r > kMaxRows) throw std::runtime_error("row number out of range");
        std::string attributes;
        for (const pugi::xml_attribute a : rowNode.attributes()) {
            const std::string_view name = a.name();
            if (name == "r" || name == "spans") continue;
            appendAttribute(attributes, a);
        }
        Row& row = model_.row(r);
        row.attributes = model_.internRowAttributes(attributes);
        if (rowNode.attribute("customFormat").as_bool())
            row.style = rowNode.attribute("s").as_int(0);

        int c = 0;
        for (pugi::xml_node cellNode = rowNode.first_child(); cellNode;
             cellNode = cellNode.next_sibling()) {
            if (cellNode.type() != pugi::node_element || localName(cellNode.name()) != "c")
                continue;
            if (const auto ref = cellNode.attribute("r")) {
                const auto cell = parseCellName(std::string_view(ref.value()));
                if (!cell || cell->row != r) throw std::runtime_error("bad cell reference");
                c = cell->col;
            } else {
                ++c;
            }
            if (c > kMaxColumns) throw std::runtime_error("column out of range");
            std::string raw;
            for (const pugi::xml_attribute a : cellNode.attributes()) {
                const std::string_view name = a.name();
                if (name == "r" || name == "s") continue;
                appendAttribute(raw, a);
            }
            if (cellNode.first_child()) {
                raw += '>';
                for (pugi::xml_node n = cellNode.first_child(); n; n = n.next_sibling())
                    raw += serialize(n);
                raw += "</" + prefix_ + "c>";
            } else {
                raw += "/>";
            }
            model_.setRaw(r, c, cellNode.attribute("s").as_uint(0), raw);
        }
    }
}

bool SheetPart::holdsFormula(const CellRect& rect) const {
    // Text inside a kept cell is escaped, so an opening tag is a real element.
    const std::string tag = "<" + prefix_ + "f";
    const auto isFormula = [&](std::string_view raw) {
        for (auto at = raw.find(tag); at != std::string_view::npos; at = raw.find(tag, at + 1)) {
            const std::size_t next = at + tag.size();
            if (next < raw.size() && (raw[next] == '>' || raw[next] == ' ' || raw[next] == '/'))
                return true;
        }
        return false;
    };
    for (auto it = model_.rows().lower_bound(rect.top);
         it != model_.rows().end() && it->first <= rect.bottom; ++it)
        for (const Cell& cell : it->second.cells)
            if (cell.kind == CellKind::Raw && cell.col >= rect.left && cell.col <= rect.right &&
                isFormula(model_.text(cell)))
                return true;
    return false;
}

void SheetPart::select(const CellRect& rect) {
    pugi::xml_node root = doc_.document_element();
    pugi::xml_node views = childByLocalName(root, "sheetViews");
    if (!views) {
        views = root.append_child((prefix_ + "sheetViews").c_str());
        insertInOrder(root, views, {"sheetPr", "dimension"});
    }
    pugi::xml_node view = childByLocalName(views, "sheetView");
    if (!view) {
        view = views.append_child((prefix_ + "sheetView").c_str());
        view.append_attribute("workbookViewId") = 0;
    }
    // With split or frozen panes the selection belongs to the active pane.
    const pugi::xml_node pane = childByLocalName(view, "pane");
    const std::string activePane =
        pane ? pane.attribute("activePane").as_string("topLeft") : std::string();
    for (pugi::xml_node n = view.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        if (n.type() == pugi::node_element && localName(n.name()) == "selection" &&
            activePane == n.attribute("pane").as_string(pane ? "topLeft" : ""))
            view.remove_child(n);
        n = next;
    }
    pugi::xml_node selection = pane ? view.insert_child_after((prefix_ + "selection").c_str(), pane)
                                    : view.prepend_child((prefix_ + "selection").c_str());
    if (pane) selection.append_attribute("pane") = activePane.c_str();
    const QByteArray active = cellName({rect.top, rect.left}).toLatin1();
    const QByteArray sqref = rangeName(rect).toLatin1();
    selection.append_attribute("activeCell") = active.constData();
    selection.append_attribute("sqref") = sqref.constData();
}

std::pair<std::string, std::string> SheetPart::skeleton() const {
    // Work on a copy: writing must not change the sheet.
    pugi::xml_document doc;
    doc.reset(doc_);
    pugi::xml_node root = doc.document_element();

    pugi::xml_node dimension = childByLocalName(root, "dimension");
    if (!dimension) {
        dimension = root.append_child((prefix_ + "dimension").c_str());
        insertInOrder(root, dimension, {"sheetPr"});
    }
    const QByteArray used = rangeName(model_.usedRange()).toLatin1();
    if (!dimension.attribute("ref")) dimension.append_attribute("ref");
    dimension.attribute("ref") = used.constData();

    if (!model_.merges().empty()) {
        pugi::xml_node merges = root.append_child((prefix_ + "mergeCells").c_str());
        merges.append_attribute("count") = unsigned(model_.merges().size());
        for (const CellRect& m : model_.merges())
            merges.append_child((prefix_ + "mergeCell").c_str()).append_attribute("ref") =
                rangeName(m).toLatin1().constData();
        insertInOrder(
            root, merges,
            {"sheetData", "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios",
             "autoFilter", "sortState", "dataConsolidate", "customSheetViews"});
    }

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    std::string text = out.str();
    const std::size_t at = text.find(kRowsMarker);
    if (at == std::string::npos) throw std::logic_error("rows marker lost");
    return {text.substr(0, at), text.substr(at + kRowsMarker.size())};
}

std::unique_ptr<PartStream> SheetPart::stream() const {
    return std::make_unique<SheetStream>(*this);
}

}  // namespace platform::workbook
