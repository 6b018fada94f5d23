#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// Every error that reaches the user carries a readable (Russian) text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// The text of any exception, as the generic error box shows it.
inline QString errorText(const std::exception& e) {
    if (const auto* err = dynamic_cast<const Error*>(&e)) return err->message();
    return QString::fromUtf8(e.what());
}

}  // namespace platform
