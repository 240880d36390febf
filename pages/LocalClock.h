#pragma once
// The trend's clock: local time in whole seconds (seconds since the epoch moved by the local UTC
// offset, so that multiples of an interval fall on local clock seconds). Tests may replace it.
#include <cstdint>
#include <functional>

int64_t LocalSeconds();
using TSecondsSource = std::function<int64_t()>;
void SetLocalSecondsSource(TSecondsSource source);  // empty restores the real clock
