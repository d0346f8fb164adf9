// Fuzzes the text STL reader with vertex merging on and off: through a
// checking shape (every face names a position read) and through a face set,
// as a program reading a file would.
#include <cstdint>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/formats/stl/zm_STLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zm_fuzz::MemoryFile file(data, size);
  for (bool merge : {true, false}) {
    zm_fuzz::CheckingShape shape(true);
    zm_STLParser parser;
    parser.setTarget(&shape);
    shape.requireOutcome(parser.readFile(file.path(), merge));
    zm_IndexFaceSet set;
    zm_fuzz::requireFaceSet(set, set.readSTLFile(file.path(), merge, 0.0));
  }
  return 0;
}
