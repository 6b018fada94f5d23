#pragma once

// The sanitizers' settings when a test runs directly rather than through
// CTest: fail loudly, and leave Qt's lifetime allocations alone.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "detect_leaks=0:abort_on_error=1:strict_string_checks=1";
}
extern "C" __attribute__((used)) const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
