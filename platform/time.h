#pragma once
// Clocks, sleeping and the executable's location.
#include <cstdint>
#include <string>

namespace plat {

// Milliseconds since an arbitrary start; wraps around like a 32-bit counter.
uint32_t tickCount();

// Sleeps the calling thread for about the given number of milliseconds.
void sleepMs(unsigned ms);

// The folder that holds the running executable, without a trailing slash;
// empty when it cannot be found.
std::string executableFolder();

}  // namespace plat
