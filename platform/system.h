#pragma once
// Facts about the running system.

namespace plat {

// The Windows release class the libraries ask about (1 Windows 95 ... 7 Vista,
// 0 any other system). This is not Windows: always 0.
int windowsVersionClass();

}  // namespace plat
