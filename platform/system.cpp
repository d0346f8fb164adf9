#include "platform/system.h"

namespace plat {

int windowsVersionClass() { return 0; }

}  // namespace plat
