// Fuzzes the DXF reader with vertex merging on and off, through a checking
// shape and through a face set.
#include <cstdint>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/formats/dxf/zm_DXFParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zm_fuzz::MemoryFile file(data, size);
  for (bool merge : {true, false}) {
    zm_fuzz::CheckingShape shape(true);
    zm_DXFParser parser;
    parser.setTarget(&shape);
    shape.requireOutcome(parser.readFile(file.path(), merge));
    zm_IndexFaceSet set;
    zm_fuzz::requireFaceSet(set, set.readDXFFile(file.path(), merge));
  }
  return 0;
}
