/*
 * Provides prefix-agnostic element lookup and compact serialisation over pugixml nodes. localName
 * strips everything up to the first colon. serialize prints without indentation, giving stable
 * text that StyleSheet uses as a lookup key.
 */
#include "platform/workbook/xmlnode.h"

#include <cstring>
#include <sstream>

namespace platform::workbook {

std::string_view localName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

pugi::xml_node childByLocalName(pugi::xml_node parent, std::string_view local) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && localName(n.name()) == local) return n;
    return {};
}

std::string serialize(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace platform::workbook
