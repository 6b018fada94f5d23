#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace platform::workbook {

// Palette and line constants, as the spreadsheet application numbers them.
inline constexpr int kColorIndexNone = -4142;
inline constexpr int kColorIndexAutomatic = -4105;
inline constexpr int kLineStyleNone = -4142;
inline constexpr int kLineContinuous = 1;
inline constexpr int kWeightHairline = 1;
inline constexpr int kWeightThin = 2;
inline constexpr int kWeightMedium = -4138;
inline constexpr int kWeightThick = 4;
inline constexpr int kEdgeLeft = 7;
inline constexpr int kEdgeTop = 8;
inline constexpr int kEdgeBottom = 9;
inline constexpr int kEdgeRight = 10;

// The workbook's cell formats (styles part). A cell's format is an index
// into its list; changing one property of a cell yields another index,
// added once for each distinct combination.
class StyleSheet {
public:
    // Throws std::runtime_error when the part is not a style sheet.
    explicit StyleSheet(const std::string& xml);

    std::uint32_t withFillColorIndex(std::uint32_t xf, int colorIndex);
    std::uint32_t withFontColorIndex(std::uint32_t xf, int colorIndex);
    std::uint32_t withBold(std::uint32_t xf, bool bold);
    // Changes the line style or the weight of one edge, keeping the other.
    std::uint32_t withBorder(std::uint32_t xf, int edge, std::optional<int> lineStyle,
                             std::optional<int> weight);

    std::size_t formatCount() const { return xfs_.items.size(); }
    bool modified() const { return modified_; }
    std::string save();

    // What the file's indexed colour is for a palette index (n + 7).
    static int indexedColor(int colorIndex);

private:
    struct Component {
        pugi::xml_node container;
        std::vector<pugi::xml_node> items;
        std::unordered_map<std::string, std::uint32_t> index;
    };
    using Key = std::tuple<std::uint32_t, int, int, int, int>;

    Component& component(const char* containerName, const char* itemName);
    void loadComponent(Component& c, const char* containerName, const char* itemName);
    std::uint32_t intern(Component& c, pugi::xml_node candidate);
    pugi::xml_node xf(std::uint32_t index) const;
    pugi::xml_node item(const Component& c, const pugi::xml_node& xf, const char* attr) const;
    std::uint32_t derive(std::uint32_t xfIndex, const char* idAttr, const char* applyAttr,
                         std::uint32_t componentIndex);
    std::string name(const char* local) const { return prefix_ + local; }

    pugi::xml_document doc_;
    std::string prefix_;
    Component fonts_, fills_, borders_, xfs_;
    std::map<Key, std::uint32_t> cache_;
    bool modified_ = false;
};

}  // namespace platform::workbook
