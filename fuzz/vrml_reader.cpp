// Fuzzes the VRML reader, merging on and off, through a checking shape
// (indices name positions, material ids name the palette) and through a face
// set, whose palette a failed read must leave empty as it was.
#include <cstdint>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/formats/vrml/zm_VRMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zm_fuzz::MemoryFile file(data, size);
  for (bool merge : {true, false}) {
    zm_fuzz::CheckingShape shape(true);
    zm_VRMLParser parser;
    parser.setTarget(&shape);
    shape.requireOutcome(parser.readFile(file.path(), true, merge));
    zm_IndexFaceSet set;
    const bool read = set.readVRMLFile(file.path(), merge, merge);
    zm_fuzz::requireFaceSet(set, read);
    if (!read) zm_fuzz::require(set.getPaletteSize() == 0);
  }
  return 0;
}
