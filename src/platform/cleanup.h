#pragma once

#include <functional>
#include <initializer_list>

namespace platform {

// Runs every step, also after one has failed; the first error goes on once
// all have run. For releasing what a window held: each table closes even
// when another one cannot.
void RunEveryStep(std::initializer_list<std::function<void()>> steps);

// Runs the work, then the release, whichever way the work ends. An error of
// the work goes on rather than a later one of the release.
void RunThenRelease(const std::function<void()>& work, const std::function<void()>& release);

}  // namespace platform
