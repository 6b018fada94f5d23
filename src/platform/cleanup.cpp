#include "platform/cleanup.h"

#include <exception>

namespace platform {

void RunEveryStep(std::initializer_list<std::function<void()>> steps) {
    std::exception_ptr first;
    for (const auto& step : steps) {
        try {
            step();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

void RunThenRelease(const std::function<void()>& work, const std::function<void()>& release) {
    try {
        work();
    } catch (...) {
        try {
            release();
        } catch (...) {
            // The work's failure is the one to report.
        }
        throw;
    }
    release();
}

}  // namespace platform
