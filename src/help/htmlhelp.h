#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <variant>

namespace help {

// The HTML Help commands the adapter passes on, by their published numbers.
enum HtmlHelpCommand : int {
    HH_DISPLAY_TOPIC = 0,
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_HELP_CONTEXT = 15,
    HH_CLOSE_ALL = 18,
    HH_GET_LAST_ERROR = 20,
};

// A command's data: nothing, a keyword, or a context number.
using HtmlHelpData = std::variant<std::monostate, QString, int>;

// The HTML Help service: caller window, file ("file.chm" or
// "file.chm::/topic.htm"), command, data. The program's own help window
// answers it here; on Windows it may be the system's HtmlHelp.
using HtmlHelpFunction =
    std::function<void(QObject* caller, const QString& file, int command, const HtmlHelpData&)>;

}  // namespace help
