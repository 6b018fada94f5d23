#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace platform::workbook {

// Element names without their namespace prefix, as the parts may be written
// with or without one.
std::string_view localName(const char* name);
pugi::xml_node childByLocalName(pugi::xml_node parent, std::string_view local);
// The node as compact XML text.
std::string serialize(const pugi::xml_node& node);

}  // namespace platform::workbook
