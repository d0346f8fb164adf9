// Fuzzes the SMF reader through a face set, as a program reading a file
// would. A read either builds a set whose faces all name its vertices or
// fails and leaves the set empty, as it was.

#include <cstdint>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zm_fuzz::MemoryFile file(data, size, "smf");
  zm_IndexFaceSet set;
  zm_fuzz::requireFaceSet(set, set.readSMFFile(file.path()));
  return 0;
}
