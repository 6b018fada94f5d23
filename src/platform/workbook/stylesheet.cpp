/*
 * Keeps the styles part parsed in a pugixml document and hands out new cell-format indices for
 * single property changes. The constructor indexes the fonts, fills, borders and cellXfs lists,
 * keying each entry by its compact XML so that identical entries share one index. Each with*
 * method builds a changed copy of a font, fill or border and interns it. It then derives an xf
 * that points at that entry and interns the xf too, caching the result per source index and
 * change. save writes the updated counts and the document back as text.
 */
#include "platform/workbook/stylesheet.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/workbook/xmlnode.h"

namespace platform::workbook {

namespace {

// One row of kLineKinds: the style name as the file spells it, plus its line style and weight.
// Both borderStyleName and withBorder search the table by these fields.
struct LineKind {
    const char* name;
    int lineStyle;
    int weight;
};

// The file's border styles and the line style / weight pairs they stand for.
constexpr LineKind kLineKinds[] = {
    {"hair", kLineContinuous, kWeightHairline},
    {"thin", kLineContinuous, kWeightThin},
    {"medium", kLineContinuous, kWeightMedium},
    {"thick", kLineContinuous, kWeightThick},
    {"dashed", -4115, kWeightThin},
    {"mediumDashed", -4115, kWeightMedium},
    {"dotted", -4118, kWeightThin},
    {"double", -4119, kWeightThick},
    {"dashDot", 4, kWeightThin},
    {"mediumDashDot", 4, kWeightMedium},
    {"dashDotDot", 5, kWeightThin},
    {"mediumDashDotDot", 5, kWeightMedium},
    {"slantDashDot", 13, kWeightMedium},
};

// Only the four weight constants pass, so withBorder rejects any other weight before it touches a
// node.
bool validWeight(int w) {
    return w == kWeightHairline || w == kWeightThin || w == kWeightMedium || w == kWeightThick;
}

// The closest file style for a line style and a weight; nullptr for no line.
const char* borderStyleName(int lineStyle, int weight) {
    // No line maps to nullptr, and withBorder then writes an empty edge element.
    if (lineStyle == kLineStyleNone) return nullptr;
    const LineKind* best = nullptr;
    // An exact style-and-weight match returns at once; otherwise best keeps the first listed row
    // of that style.
    for (const auto& k : kLineKinds) {
        if (k.lineStyle != lineStyle) continue;
        if (k.weight == weight) return k.name;
        if (!best) best = &k;
    }
    // A style value that appears in no row throws Error, so no name is ever returned for it.
    if (!best) throw Error(QStringLiteral("Недопустимый тип линии границы: %1.").arg(lineStyle));
    // Medium and thick lines of broken styles come as their heavier variant.
    if (weight == kWeightMedium || weight == kWeightThick)
        for (const auto& k : kLineKinds)
            if (k.lineStyle == lineStyle && k.weight == kWeightMedium) return k.name;
    // Example: dashed with weight thick has no exact row, so the loop above returns
    // "mediumDashed". Double with weight medium has no medium row and falls back to "double", as
    // does dashed with hairline, which gives "dashed".
    return best->name;
}

// Maps the four edge constants to element names. Any other value gets nullptr, which withBorder
// turns into an error.
const char* edgeName(int edge) {
    switch (edge) {
        case kEdgeLeft:
            return "left";
        case kEdgeTop:
            return "top";
        case kEdgeBottom:
            return "bottom";
        case kEdgeRight:
            return "right";
        default:
            return nullptr;
    }
}

// Accepts palette indices 1 to 56 plus the none and automatic sentinels. It runs before the cache
// lookup, so a bad index throws on every call.
void checkColorIndex(int colorIndex) {
    if ((colorIndex < 1 || colorIndex > 56) && colorIndex != kColorIndexNone &&
        colorIndex != kColorIndexAutomatic)
        throw Error(QStringLiteral("Недопустимый номер цвета палитры: %1.").arg(colorIndex));
}

}  // namespace

// Example: palette index 3 is written to the file as indexed 10.
int StyleSheet::indexedColor(int colorIndex) {
    return colorIndex + 7;
}

StyleSheet::StyleSheet(const std::string& xml) {
    const auto result = doc_.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!result) throw std::runtime_error(result.description());
    const pugi::xml_node root = doc_.document_element();
    if (localName(root.name()) != "styleSheet") throw std::runtime_error("not a style sheet");
    const std::string_view full(root.name());
    // The prefix is the root name minus its local part, so "x:styleSheet" gives "x:" and an
    // unprefixed root gives "". name() prepends it, so every element created later matches the
    // part's own prefix.
    prefix_ = std::string(full.substr(0, full.size() - localName(root.name()).size()));
    loadComponent(fonts_, "fonts", "font");
    loadComponent(fills_, "fills", "fill");
    loadComponent(borders_, "borders", "border");
    loadComponent(xfs_, "cellXfs", "xf");
}

// Looks up the container by local name and throws if it is absent. It then lists the matching
// element children in document order, so a node's position in items is the id that formats use for
// it.
void StyleSheet::loadComponent(Component& c, const char* containerName, const char* itemName) {
    pugi::xml_node root = doc_.document_element();
    c.container = childByLocalName(root, containerName);
    if (!c.container)
        throw std::runtime_error(std::string("the style sheet has no ") + containerName);
    for (pugi::xml_node n = c.container.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || localName(n.name()) != itemName) continue;
        // try_emplace keeps the first index when the template holds identical entries, so
        // interning reuses the lowest one.
        c.index.try_emplace(serialize(n), std::uint32_t(c.items.size()));
        c.items.push_back(n);
    }
    // Every format refers to font, fill and border 0 unless it names another.
    if (c.items.empty()) {
        // Only an empty cellXfs gets a synthesised all-zero format. An empty font, fill or border
        // list throws, because that format would point at entry 0.
        if (std::strcmp(itemName, "xf") == 0) {
            pugi::xml_node n = c.container.append_child(name("xf").c_str());
            for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"})
                n.append_attribute(a) = 0;
            c.index.try_emplace(serialize(n), 0);
            c.items.push_back(n);
        } else {
            throw std::runtime_error(std::string("the style sheet has no ") + itemName);
        }
    }
}

// Precondition: candidate is already appended to c.container. If an entry with the same compact
// XML exists, the candidate is removed again and the old id is returned, so repeating a change
// never grows the part. Otherwise the candidate takes the next id, matching its place at the end
// of items.
std::uint32_t StyleSheet::intern(Component& c, pugi::xml_node candidate) {
    std::string key = serialize(candidate);
    if (const auto it = c.index.find(key); it != c.index.end()) {
        c.container.remove_child(candidate);
        return it->second;
    }
    const auto id = std::uint32_t(c.items.size());
    c.index.emplace(std::move(key), id);
    c.items.push_back(candidate);
    // Set only here, so modified() stays false while every request resolves to an existing entry.
    modified_ = true;
    return id;
}

pugi::xml_node StyleSheet::xf(std::uint32_t index) const {
    // An index past the list falls back to format 0 rather than failing.
    return index < xfs_.items.size() ? xfs_.items[index] : xfs_.items[0];
}

pugi::xml_node StyleSheet::item(const Component& c, const pugi::xml_node& format,
                                const char* attr) const {
    // A missing or unparsable attribute reads as 0, and an id past the list also falls back to
    // entry 0.
    const unsigned id = format.attribute(attr).as_uint(0);
    return id < c.items.size() ? c.items[id] : c.items[0];
}

std::uint32_t StyleSheet::derive(std::uint32_t xfIndex, const char* idAttr, const char* applyAttr,
                                 std::uint32_t componentIndex) {
    // Copies the whole source format to the end of cellXfs, keeping every other property. Only one
    // id is overridden, and its apply flag is set to 1.
    pugi::xml_node copy = xfs_.container.append_copy(xf(xfIndex));
    auto id = copy.attribute(idAttr);
    if (!id) id = copy.append_attribute(idAttr);
    id = componentIndex;
    auto apply = copy.attribute(applyAttr);
    if (!apply) apply = copy.append_attribute(applyAttr);
    apply = 1;
    return intern(xfs_, copy);
}

std::uint32_t StyleSheet::withFillColorIndex(std::uint32_t xfIndex, int colorIndex) {
    checkColorIndex(colorIndex);
    // The second field tags the kind of change: 1 fill, 2 font colour, 3 bold, 4 border; unused
    // slots are 0. Cells that share a format therefore build their nodes only once.
    const Key key{xfIndex, 1, colorIndex, 0, 0};
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::uint32_t fillId = 0;
    // The negative sentinels build no node and point the format at fill entry 0.
    if (colorIndex >= 1) {
        pugi::xml_node fill = fills_.container.append_child(name("fill").c_str());
        pugi::xml_node pattern = fill.append_child(name("patternFill").c_str());
        pattern.append_attribute("patternType") = "solid";
        pattern.append_child(name("fgColor").c_str()).append_attribute("indexed") =
            indexedColor(colorIndex);
        pattern.append_child(name("bgColor").c_str()).append_attribute("indexed") = 64;
        fillId = intern(fills_, fill);
    }
    // cache_[key] is assigned only after derive returns, so a throwing call leaves no entry.
    return cache_[key] = derive(xfIndex, "fillId", "applyFill", fillId);
}

std::uint32_t StyleSheet::withFontColorIndex(std::uint32_t xfIndex, int colorIndex) {
    checkColorIndex(colorIndex);
    const Key key{xfIndex, 2, colorIndex, 0, 0};
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    // The format's current font is copied and every color child is stripped. A colour element is
    // added back only for palette indices, so automatic or none leaves the font with no colour at
    // all.
    pugi::xml_node font = fonts_.container.append_copy(item(fonts_, xf(xfIndex), "fontId"));
    while (pugi::xml_node old = childByLocalName(font, "color")) font.remove_child(old);
    if (colorIndex >= 1)
        font.append_child(name("color").c_str()).append_attribute("indexed") =
            indexedColor(colorIndex);
    return cache_[key] = derive(xfIndex, "fontId", "applyFont", intern(fonts_, font));
}

std::uint32_t StyleSheet::withBold(std::uint32_t xfIndex, bool bold) {
    const Key key{xfIndex, 3, bold, 0, 0};
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    pugi::xml_node font = fonts_.container.append_copy(item(fonts_, xf(xfIndex), "fontId"));
    while (pugi::xml_node old = childByLocalName(font, "b")) font.remove_child(old);
    // Every b child is removed first, so repeated calls leave at most one.
    if (bold) font.prepend_child(name("b").c_str());
    return cache_[key] = derive(xfIndex, "fontId", "applyFont", intern(fonts_, font));
}

std::uint32_t StyleSheet::withBorder(std::uint32_t xfIndex, int edge, std::optional<int> lineStyle,
                                     std::optional<int> weight) {
    const char* edgeTag = edgeName(edge);
    if (!edgeTag) throw Error(QStringLiteral("Неподдерживаемая граница ячеек: %1.").arg(edge));
    if (weight && !validWeight(*weight))
        throw Error(QStringLiteral("Недопустимая толщина линии границы: %1.").arg(*weight));
    // An absent half is keyed as 0. No accepted weight is 0 and no line style is 0, so a
    // weight-only change and a style-only change never share an entry.
    const Key key{xfIndex, 4, edge, lineStyle.value_or(0), weight.value_or(0)};
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;

    pugi::xml_node border = borders_.container.append_copy(item(borders_, xf(xfIndex), "borderId"));
    pugi::xml_node edgeNode = childByLocalName(border, edgeTag);
    if (!edgeNode) edgeNode = border.append_child(name(edgeTag).c_str());

    // The edge's current line, to keep the half that is not being set.
    int currentStyle = kLineStyleNone, currentWeight = kWeightThin;
    // A missing or unknown style attribute leaves the defaults: no line, thin.
    const std::string_view styleName = edgeNode.attribute("style").as_string();
    for (const auto& k : kLineKinds)
        if (styleName == k.name) currentStyle = k.lineStyle, currentWeight = k.weight;
    // Example: setting only a thick weight on an edge with no line makes it continuous, giving
    // "thick". Setting dashed on an edge that is "medium" keeps the medium weight, giving
    // "mediumDashed".
    if (!lineStyle && currentStyle == kLineStyleNone) currentStyle = kLineContinuous;
    const char* style =
        borderStyleName(lineStyle.value_or(currentStyle), weight.value_or(currentWeight));

    // The edge is rebuilt rather than edited, so its old attributes and colour are dropped. A line
    // gets a fresh indexed colour child; no line leaves the element empty.
    border.remove_child(edgeNode);
    edgeNode = border.append_child(name(edgeTag).c_str());
    if (style) {
        edgeNode.append_attribute("style") = style;
        edgeNode.append_child(name("color").c_str()).append_attribute("indexed") = 64;
    }
    // The edges must stand in the order the format prescribes.
    for (const char* tag :
         {"left", "right", "top", "bottom", "diagonal", "vertical", "horizontal"}) {
        // Moving each known edge to the end, in this list's order, sorts them wherever the copy
        // had them. Children not in the list end up before them.
        if (pugi::xml_node n = childByLocalName(border, tag)) border.append_move(n);
    }
    return cache_[key] = derive(xfIndex, "borderId", "applyBorder", intern(borders_, border));
}

std::string StyleSheet::save() {
    // The count attributes are rewritten from items, so entries added by intern are counted.
    for (Component* c : {&fonts_, &fills_, &borders_, &xfs_}) {
        auto count = c->container.attribute("count");
        if (!count) count = c->container.append_attribute("count");
        count = unsigned(c->items.size());
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // The declaration is written by hand so that it carries standalone="yes". format_raw adds no
    // whitespace between elements.
    doc_.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

}  // namespace platform::workbook
