/*
 * Saves a solid's topology or a material palette as text or binary, in the order the loader takes
 * it back. The whole-file calls open a save file, write the header, run one section writer through
 * a member pointer and commit; the stream calls run the section writer alone and flush the
 * caller's stream. Text goes straight to the stream, and its failures show up in ferror. Binary
 * values gather in the shared sink, whose failures are remembered in a flag until the closing
 * flush reports them. The sink must be flushed after the header, because the topology body starts
 * by emptying it.
 */
#include "kernel/solid/datafile/zm_DataFileWriter.h"

#include <locale.h>

#include <charconv>
#include <cmath>

#include "kernel/core/zm_MatAdmin.h"
#include "kernel/core/zm_SaveFile.h"
#include "kernel/solid/zm_DataBase.h"

namespace {

// Makes the calling thread format numbers in the "C" convention (a point as
// the decimal separator) while it lives, whatever locale the program set.
class ClassicNumbers {
 public:
  // uselocale changes the calling thread alone, so other threads keep their number format. The
  // locale object is made once, on first use, and kept for later saves. If it cannot be made,
  // previous_ stays null and the destructor has nothing to restore.
  ClassicNumbers() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (classic) previous_ = uselocale(classic);
  }
  ~ClassicNumbers() {
    if (previous_) uselocale(previous_);
  }
  // A copy would restore the earlier locale a second time, perhaps while another guard is still
  // meant to be in force.
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);
};

// Binary bytes gathered before a write, 65536. The test comes after a whole record, so the sink
// can pass this by part of a record. With draw sizes on, the 20 bytes of counts and 1489 vertices
// of 44 bytes make exactly 65536, so the first write follows the 1489th vertex.
constexpr std::size_t sinkChunk = std::size_t{1} << 16;

// A real in the shortest text that reads back as the same value, so that a
// solid saved as text loads unmoved; to_chars uses no locale. A float (the
// material values) gets the float's shortest digits: the reader reads them
// as a double and rounds that to the same float, and 0.2f stays "0.2".
template <typename Real>
void putReal(std::FILE* stream, const char* before, Real value) {
  // The longest shortest-form double has 24 characters, such as -2.2250738585072014e-308, so
  // to_chars has room and its error code needs no test. It adds no terminating zero, which is why
  // the print below is given the length.
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  std::fprintf(stream, "%s%.*s", before, static_cast<int>(end.ptr - text), text);
}

}  // namespace

// The finite check runs before the save file is opened, so a refused solid makes no file. The mode
// is tested in writeWholeFile, also ahead of opening.
bool zm_DataFileWriter::writeFile(std::string fileName, int mode) {
  if (!dataBase_ || !hasOnlyFiniteReals()) return false;
  return writeWholeFile(fileName, mode, &zm_DataFileWriter::writeBody);
}

// Writes no header, so whoever reads this body back must know the mode and must not skip a header.
// The flush comes first in the return expression so that it runs even after a failed body.
bool zm_DataFileWriter::writeFile(std::FILE* stream, int mode) {
  if (!dataBase_ || !stream || !zm_DataFile::isMode(mode) || !hasOnlyFiniteReals()) return false;
  const bool written = writeBody(mode, stream);
  return std::fflush(stream) == 0 && written;
}

bool zm_DataFileWriter::writeMatFile(std::string fileName, int mode) {
  if (!palette_) return false;
  return writeWholeFile(fileName, mode, &zm_DataFileWriter::writeMatSection);
}

bool zm_DataFileWriter::writeMatFile(std::FILE* stream, int mode) {
  if (!palette_ || !stream || !zm_DataFile::isMode(mode)) return false;
  const bool written = writeMatSection(mode, stream);
  return std::fflush(stream) == 0 && written;
}

// Shared by topology and palette files, which differ only in the section passed in. Each early
// return leaves without the commit, and that is what keeps the old file in place.
bool zm_DataFileWriter::writeWholeFile(const std::string& fileName, int mode, Section section) {
  if (!zm_DataFile::isMode(mode)) return false;
  // A failed save leaves the file that was there as it was.
  zm_SaveFile save;
  if (!save.open(fileName, mode == zm_DataFile::textMode ? "w" : "wb")) return false;
  std::FILE* file = save.stream();
  if (!writeHeader(mode, file) || !(this->*section)(mode, file)) return false;
  return save.commit();
}

// The reader refuses an infinite or undefined real in either form (the text
// form cannot even spell one): every slot's, since dead slots are written
// too.
bool zm_DataFileWriter::hasOnlyFiniteReals() const {
  const zm_DataBase& store = *dataBase_;
  const auto& vertices = store.tableOf<zm_Vertex>();
  for (int32_t i = 0; i < vertices.length(); ++i) {
    const zm_Vertex& v = *vertices.slot(i);
    const zm_Vector pos = v.getPos();
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) return false;
    // Sizes and widths count only when they are written: a solid with an undefined draw size can
    // still be saved with the size flag off.
    if (sizeFlag_ && !std::isfinite(v.getDrawSize())) return false;
  }
  const auto& edges = store.tableOf<zm_Edge>();
  for (int32_t i = 0; sizeFlag_ && i < edges.length(); ++i) {
    if (!std::isfinite(edges.slot(i)->getDrawWidth())) return false;
  }
  return true;
}

// The text header is two lines and the binary one 16 bytes, the magic number and three version
// parts; the loader skips exactly that much. It runs ahead of the section writers, so it needs its
// own locale guard.
bool zm_DataFileWriter::writeHeader(int mode, std::FILE* stream) {
  if (mode == zm_DataFile::textMode) {
    ClassicNumbers classic;
    std::fprintf(stream, "%s\n$VER: %d %d %d $\n", zm_DataFile::textSignature,
                 zm_DataFile::version[0], zm_DataFile::version[1], zm_DataFile::version[2]);
    return std::ferror(stream) == 0;
  }
  sink_.putInt(zm_DataFile::magic);
  for (int32_t part : zm_DataFile::version) sink_.putInt(part);
  return flush(stream);
}

// The order of counts, four tables and four id pools is fixed, since binary data carries no
// section names and the loader finds its place by the counts alone. The record writers return
// nothing; their failures are collected by the last two lines.
bool zm_DataFileWriter::writeBody(int mode, std::FILE* stream) {
  if (!zm_DataFile::isMode(mode) || !dataBase_) return false;
  ClassicNumbers classic;
  // Drops what an earlier failed call may have left, so that neither stale bytes nor an old
  // failure reaches this body.
  sink_.clear();
  sinkFailed_ = false;
  const zm_DataBase& store = *dataBase_;
  writeCounts(mode, stream);
  const bool text = mode == zm_DataFile::textMode;
  if (text) std::fprintf(stream, "%s\n", zm_DataFile::dataNames[zm_DataFile::vertexKind]);
  for (int32_t i = 0; i < store.tableOf<zm_Vertex>().length(); ++i) writeVertex(mode, stream, i);
  if (text) std::fprintf(stream, "%s\n", zm_DataFile::dataNames[zm_DataFile::halfKind]);
  for (int32_t i = 0; i < store.tableOf<zm_Half>().length(); ++i) writeHalf(mode, stream, i);
  if (text) std::fprintf(stream, "%s\n", zm_DataFile::dataNames[zm_DataFile::edgeKind]);
  for (int32_t i = 0; i < store.tableOf<zm_Edge>().length(); ++i) writeEdge(mode, stream, i);
  if (text) std::fprintf(stream, "%s\n", zm_DataFile::dataNames[zm_DataFile::loopKind]);
  for (int32_t i = 0; i < store.tableOf<zm_Loop>().length(); ++i) writeLoop(mode, stream, i);
  writeAdmin(mode, stream, store.tableOf<zm_Vertex>().pool(), zm_DataFile::adminNames[0]);
  writeAdmin(mode, stream, store.tableOf<zm_Half>().pool(), zm_DataFile::adminNames[1]);
  writeAdmin(mode, stream, store.tableOf<zm_Edge>().pool(), zm_DataFile::adminNames[2]);
  writeAdmin(mode, stream, store.tableOf<zm_Loop>().pool(), zm_DataFile::adminNames[3]);
  const bool flushed = flush(stream);
  return flushed && std::ferror(stream) == 0;
}

void zm_DataFileWriter::writeCounts(int mode, std::FILE* stream) {
  const zm_DataBase& store = *dataBase_;
  const int32_t counts[4] = {store.tableOf<zm_Vertex>().length(), store.tableOf<zm_Half>().length(),
                             store.tableOf<zm_Edge>().length(), store.tableOf<zm_Loop>().length()};
  if (mode == zm_DataFile::textMode) {
    std::fprintf(stream, "num\t%d\t%d\t%d\t%d\n", counts[0], counts[1], counts[2], counts[3]);
    return;
  }
  for (int32_t count : counts) sink_.putInt(count);
  // A fifth integer that the loader reads past: it takes 20 bytes here and uses the first 16.
  sink_.putInt(0);
}

// Slots count from 0 and ids from 1, so slot 4 holds id 5. Text spells the id out, while binary
// leaves it to the record's position; skipping a slot would therefore shift the ids of all later
// records. A binary record is 36 bytes, or 44 with the draw size.
void zm_DataFileWriter::writeVertex(int mode, std::FILE* stream, int32_t slot) {
  const zm_Vertex& v = *dataBase_->tableOf<zm_Vertex>().slot(slot);
  const zm_Vector pos = v.getPos();
  if (mode == zm_DataFile::textMode) {
    std::fprintf(stream, "\tv\t%d\t%d\t%d\t%d", v.getID(), v.getMaterialID(),
                 static_cast<int>(v.getMaterialMode()), zm_IdOf(v.getOneH()));
    putReal(stream, "\t", pos.x);
    putReal(stream, " ", pos.y);
    putReal(stream, " ", pos.z);
    if (sizeFlag_) putReal(stream, " ", v.getDrawSize());
    std::fputc('\n', stream);
    return;
  }
  sink_.putInt(v.getMaterialID());
  sink_.putInt(v.getMaterialMode());
  sink_.putInt(zm_IdOf(v.getOneH()));
  sink_.putDouble(pos.x);
  sink_.putDouble(pos.y);
  sink_.putDouble(pos.z);
  if (sizeFlag_) sink_.putDouble(v.getDrawSize());
  flushIfFull(stream);
}

void zm_DataFileWriter::writeHalf(int mode, std::FILE* stream, int32_t slot) {
  const zm_Half& h = *dataBase_->tableOf<zm_Half>().slot(slot);
  // Vertex, next, previous, loop: the loader takes the four links by position, in both forms.
  const int32_t links[4] = {zm_IdOf(h.getV()), zm_IdOf(h.getNH()), zm_IdOf(h.getPH()),
                            zm_IdOf(h.getPL())};
  if (mode == zm_DataFile::textMode) {
    std::fprintf(stream, "\th\t%d\t%d\t%d\t%d\t%d\n", h.getID(), links[0], links[1], links[2],
                 links[3]);
    return;
  }
  for (int32_t link : links) sink_.putInt(link);
  flushIfFull(stream);
}

// The left half goes before the right one, and the loader assigns them by that order. The size
// flag adds 8 bytes to a binary record, making 24 instead of 16, so a loader told otherwise falls
// out of step after the first edge.
void zm_DataFileWriter::writeEdge(int mode, std::FILE* stream, int32_t slot) {
  const zm_Edge& e = *dataBase_->tableOf<zm_Edge>().slot(slot);
  if (mode == zm_DataFile::textMode) {
    std::fprintf(stream, "\te\t%d\t%d\t%d\t%d\t%d", e.getID(), e.getMaterialID(),
                 static_cast<int>(e.getMaterialMode()), zm_IdOf(e.getLH()), zm_IdOf(e.getRH()));
    if (sizeFlag_) putReal(stream, " ", e.getDrawWidth());
    std::fputc('\n', stream);
    return;
  }
  sink_.putInt(e.getMaterialID());
  sink_.putInt(e.getMaterialMode());
  sink_.putInt(zm_IdOf(e.getLH()));
  sink_.putInt(zm_IdOf(e.getRH()));
  if (sizeFlag_) sink_.putDouble(e.getDrawWidth());
  flushIfFull(stream);
}

void zm_DataFileWriter::writeLoop(int mode, std::FILE* stream, int32_t slot) {
  const zm_Loop& l = *dataBase_->tableOf<zm_Loop>().slot(slot);
  if (mode == zm_DataFile::textMode) {
    std::fprintf(stream, "\tl\t%d\t%d\t%d\t%d\n", l.getID(), l.getMaterialID(),
                 static_cast<int>(l.getMaterialMode()), zm_IdOf(l.getOneH()));
    return;
  }
  sink_.putInt(l.getMaterialID());
  sink_.putInt(l.getMaterialMode());
  sink_.putInt(zm_IdOf(l.getOneH()));
  flushIfFull(stream);
}

// The order of the freed ids matters: the loader erases them in file order so that the store hands
// out the same next ids. In binary, a pool with two freed ids takes 8 + 2 * 4 = 16 bytes. The
// issued count is written too, though the loader sizes its tables from the counts section.
void zm_DataFileWriter::writeAdmin(int mode, std::FILE* stream, const zm_IdPool& pool,
                                   const char* name) {
  const std::vector<int32_t> freed = pool.getFreedIds();
  const auto freedCount = static_cast<int32_t>(freed.size());
  if (mode == zm_DataFile::textMode) {
    std::fprintf(stream, "%s\n\t%d\t%d\n", name, freedCount, pool.getIssuedCount());
    for (int32_t id : freed) std::fprintf(stream, "\t\t%d\n", id);
    return;
  }
  sink_.putInt(freedCount);
  sink_.putInt(pool.getIssuedCount());
  for (int32_t id : freed) {
    sink_.putInt(id);
    flushIfFull(stream);
  }
}

// The count covers the palette entries only; the current material goes ahead of them uncounted. A
// count of 3 is thus followed by four materials, and the loader reads one more than the count.
bool zm_DataFileWriter::writeMatSection(int mode, std::FILE* stream) {
  if (!zm_DataFile::isMode(mode) || !palette_) return false;
  ClassicNumbers classic;
  const std::vector<zm_Material>& entries = *palette_->getPalette();
  const auto count = static_cast<int32_t>(entries.size());
  if (mode == zm_DataFile::textMode) {
    std::fprintf(stream, "mat\t%d\t%d\n", palette_->getColorID(), count);
  } else {
    sink_.putInt(palette_->getColorID());
    sink_.putInt(count);
  }
  bool written = writeMaterial(mode, stream, *palette_->getMaterial());
  for (std::size_t i = 0; written && i < entries.size(); ++i) {
    written = writeMaterial(mode, stream, entries[i]);
  }
  return flush(stream) && written && std::ferror(stream) == 0;
}

// Both forms keep one order: alpha, ambient, diffuse, specular, emission, shininess. In text that
// is six lines with 1, 3, 3, 3, 3 and 1 values, and the loader goes by these positions without
// testing the names. In binary it is 14 floats, 56 bytes.
bool zm_DataFileWriter::writeMaterial(int mode, std::FILE* stream, const zm_Material& material) {
  const zm_Color* colors[4] = {material.getAmbient(), material.getDiffuse(), material.getSpecular(),
                               material.getEmission()};
  if (mode == zm_DataFile::textMode) {
    // Reals in the shortest exact form, as positions, so that a palette
    // saved as text loads back to the same materials.
    static const char* const names[4] = {"\tamb", "\tdiff", "\tspec", "\temis"};
    putReal(stream, "\talpha\t", material.getAlpha());
    std::fputc('\n', stream);
    for (int i = 0; i < 4; ++i) {
      std::fputs(names[i], stream);
      putReal(stream, "\t", colors[i]->getR());
      putReal(stream, "\t", colors[i]->getG());
      putReal(stream, "\t", colors[i]->getB());
      std::fputc('\n', stream);
    }
    putReal(stream, "\tshini\t", material.getShininess());
    std::fputc('\n', stream);
    // A failed print is not seen here; writeMatSection finds it through the stream's error flag.
    return true;
  }
  sink_.putFloat(material.getAlpha());
  for (const zm_Color* color : colors) {
    sink_.putFloat(static_cast<float>(color->getR()));
    sink_.putFloat(static_cast<float>(color->getG()));
    sink_.putFloat(static_cast<float>(color->getB()));
  }
  sink_.putFloat(material.getShininess());
  return flush(stream);
}

// The result can be dropped because flush records a failure in sinkFailed_, which the section's
// closing flush returns.
void zm_DataFileWriter::flushIfFull(std::FILE* stream) {
  if (sink_.size() >= sinkChunk) flush(stream);
}

// Answers for earlier writes as well as this one: once a write falls short, later calls return
// false even if their own bytes go out. The sink is emptied after a failure too, so the lost bytes
// are not tried again and the buffer does not keep growing. With an empty sink, as in text mode,
// nothing is written.
bool zm_DataFileWriter::flush(std::FILE* stream) {
  const std::vector<unsigned char>& bytes = sink_.bytes();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
    sinkFailed_ = true;
  }
  sink_.clear();
  return !sinkFailed_;
}
