// Fuzzes the kernel data file reader in both forms, with and without sizes,
// topology and palette files, read by name and from a stream. The first byte
// of the input chooses how to read the rest:
//   bit 0  size flag          bit 1  palette instead of topology
//   bit 2  from a stream      bit 3  binary (stream reads only)
//   bit 4  skip a header first (stream palette reads only)
// A load either fails, leaving the solid empty, or gives a solid whose
// every ring and fan walks back to its start and which saves and loads again
// to an equal solid.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/core/zm_MatAdmin.h"
#include "kernel/solid/datafile/zm_DataFileWriter.h"
#include "kernel/solid/datafile/zm_FileInput.h"
#include "kernel/solid/zm_Solid.h"

namespace {

using zm_fuzz::MemoryFile;
using zm_fuzz::require;

// Every ring (next) and every fan (mate, then next) must come back to its
// start within as many steps as there are halves.
void walkRingsAndFans(const zm_DataBase& store) {
  const int64_t halves = store.halfCount();
  for (const zm_Loop* l = store.nextLoop(nullptr); l; l = store.nextLoop(l)) {
    const zm_Half* h = l->getOneH();
    int64_t steps = 0;
    do {
      require(store.hasHalf(h) && h->getPL() == l && ++steps <= halves);
      h = h->getNH();
    } while (h != l->getOneH());
  }
  for (const zm_Vertex* v = store.nextVertex(nullptr); v; v = store.nextVertex(v)) {
    const zm_Half* start = v->getOneH();
    if (!start) continue;
    const zm_Half* h = start;
    int64_t steps = 0;
    do {
      require(store.hasHalf(h) && h->getV() == v && ++steps <= halves);
      h = h->getMate()->getNH();
    } while (h != start);
  }
}

// Saves the solid in the binary form (the writer always stores sizes) and
// loads it back: the same solid.
void saveAndReload(zm_Solid& solid) {
  std::FILE* stream = std::tmpfile();
  require(stream != nullptr);
  require(solid.saveDataFile(stream, 1));
  std::rewind(stream);
  zm_Solid again;
  require(again.loadDataFile(stream, 1, true));
  require(again.compare(solid));
  std::fclose(stream);
}

void readTopology(const MemoryFile& file, unsigned options) {
  const bool sizes = (options & 1) != 0;
  zm_Solid solid;
  solid.MakeVertex(zm_Vector(1, 2, 3));
  bool read = false;
  if (options & 4) {
    std::FILE* stream = std::fopen(file.path().c_str(), "rb");
    require(stream != nullptr);
    read = solid.loadDataFile(stream, (options & 8) ? 1 : 0, sizes);
    std::fclose(stream);
  } else {
    read = solid.loadDataFile(file.path(), sizes);
  }
  const zm_DataBase& store = *solid.getDataBase();
  if (!read) {
    require(store.vertexCount() == 0 && store.halfCount() == 0 && store.edgeCount() == 0 &&
            store.loopCount() == 0);
    return;
  }
  require(solid.checkData());
  walkRingsAndFans(store);
  saveAndReload(solid);
}

void readPalette(const MemoryFile& file, unsigned options) {
  zm_MatAdmin palette;
  zm_FileInput reader;
  reader.setMatAdmin(&palette);
  bool read = false;
  if (options & 4) {
    std::FILE* stream = std::fopen(file.path().c_str(), "rb");
    require(stream != nullptr);
    read = reader.readMatFile(stream, (options & 8) ? 1 : 0, (options & 16) != 0);
    std::fclose(stream);
  } else {
    read = reader.readMatFile(file.path());
  }
  if (!read) return;
  zm_DataFileWriter writer;
  writer.setMatAdmin(&palette);
  std::FILE* sink = std::fopen("/dev/null", "w");
  require(sink != nullptr);
  require(writer.writeMatFile(sink, 1));
  std::fclose(sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned options = data[0];
  MemoryFile file(data + 1, size - 1, "datafile");
  if (options & 2) {
    readPalette(file, options);
  } else {
    readTopology(file, options);
  }
  return 0;
}
