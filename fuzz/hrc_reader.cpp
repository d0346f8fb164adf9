// Fuzzes the HRC reader through a checking shape and through a face set.
// Corner numbers come from the file unchecked by the reader (the shape's
// build checks them), so the checking shape looks only at the call order.
#include <cstdint>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/formats/hrc/zm_HRCParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zm_fuzz::MemoryFile file(data, size);
  zm_fuzz::CheckingShape shape(false);
  zm_HRCParser parser;
  parser.setTarget(&shape);
  shape.requireOutcome(parser.readFile(file.path()));
  zm_IndexFaceSet set;
  zm_fuzz::requireFaceSet(set, set.readHRCFile(file.path()));
  return 0;
}
