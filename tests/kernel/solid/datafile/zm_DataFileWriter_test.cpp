/*
 * Checks the text form (mode 0) and the binary form (mode 1) that the writer makes of a store and
 * of a palette. Expected output is a literal text or a byte string put together with le32 and
 * le64, so these tests pin the format itself and not just a round trip. Others cover what must be
 * refused or fail: unknown modes, reals that are not finite, a full disk, and a save that breaks
 * off over an existing file. A writer gets its store or palette first and can then be used for
 * several writes.
 */
#include "kernel/solid/datafile/zm_DataFileWriter.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/core/zm_MatAdmin.h"
#include "kernel/solid/datafile/zm_DataFileTest_support.h"
#include "kernel/solid/datafile/zm_FileInput.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_Vertex.h"
#include "support/failing_save.h"

namespace {

// Little-endian bytes of the values, as the binary form stores them.
std::string le32(int32_t value) {
  // Shifting the unsigned value gives the same bytes on a machine of any byte order. 0x0556B00B
  // becomes 0B B0 56 05, and -1 becomes four bytes FF.
  std::string bytes;
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
  return bytes;
}
std::string le64(double value) {
  // memcpy takes the bit pattern of the double without breaking the aliasing rules. -2 has the
  // pattern C000000000000000 and so becomes seven zero bytes followed by C0.
  uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  return bytes;
}

// Each call writes to the same name, so a second write in a test replaces the first. EXPECT is
// used because the ASSERT macros need a function that returns void.
std::string writeToFile(zm_DataFileWriter& writer, const zm_TempFolder& folder, int mode) {
  const std::string path = folder.path("out");
  EXPECT_TRUE(writer.writeFile(path, mode));
  return zm_ReadWholeFile(path);
}

// Even without elements each section heading is present, and each id pool writes its two numbers,
// both 0.
const char* const emptyText =
    "$ZM_DATA_FILE$\n$VER: 2 0 0 $\nnum\t0\t0\t0\t0\nvData\nhData\neData\nlData\n"
    "vadmin\n\t0\t0\nhadmin\n\t0\t0\neadmin\n\t0\t0\nladmin\n\t0\t0\n";

}  // namespace

TEST(DataFileWriter, EmptyStoreInText) {
  zm_TempFolder folder;
  zm_DataBase store;
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  EXPECT_EQ(writeToFile(writer, folder, 0), emptyText);
}

TEST(DataFileWriter, VertexLineWithAndWithoutSize) {
  zm_TempFolder folder;
  zm_DataBase store;
  store.newVertex()->setPos(zm_Vector(0.1, 2, -3));
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  // The fields after the v are id 1, material -1, mode 1, half-edge -1 for none, then the position
  // and the draw size, whose unset value is -1. Without the size flag the line ends after the
  // position.
  EXPECT_NE(writeToFile(writer, folder, 0).find("\tv\t1\t-1\t1\t-1\t0.1 2 -3 -1\n"),
            std::string::npos);
  writer.setSizeFlag(false);
  EXPECT_NE(writeToFile(writer, folder, 0).find("\tv\t1\t-1\t1\t-1\t0.1 2 -3\n"),
            std::string::npos);
}

TEST(DataFileWriter, TextWritesShortestExactRealsWithAPointInAnyLocale) {
  zm_TempFolder folder;
  zm_DataBase store;
  // Six significant digits would turn 1234567 into 1.23457e+06, and 1/3 needs sixteen digits to
  // read back as the same double.
  store.newVertex()->setPos(zm_Vector(1234567, 0.5, 1.0 / 3.0));
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  // A locale with a decimal comma, when the machine has one, must not leak in.
  const char* previous = setlocale(LC_NUMERIC, nullptr);
  // The string that setlocale returns may be overwritten by the next call, so it is copied before
  // the locale is changed.
  const std::string saved = previous ? previous : "C";
  setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const std::string text = writeToFile(writer, folder, 0);
  setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(text.find("\t1234567 0.5 0.3333333333333333 -1\n"), std::string::npos) << text;
}

TEST(DataFileWriter, DeletedSlotsStayWithFreedIds) {
  zm_TempFolder folder;
  zm_DataBase store;
  store.newVertex()->setPos(zm_Vector(1, 1, 1));
  store.newVertex()->setPos(zm_Vector(2, 2, 2));
  // The slot count stays 2, since dead slots are written too. The dead one has -1 in place of its
  // id but keeps its position, and vadmin then tells of 1 freed id among 2 handed out, followed by
  // the freed id 1.
  store.eraseVertex(1);
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  const std::string text = writeToFile(writer, folder, 0);
  EXPECT_NE(text.find("num\t2\t0\t0\t0\n"), std::string::npos);
  EXPECT_NE(text.find("\tv\t-1\t-1\t1\t-1\t1 1 1 -1\n"), std::string::npos);
  EXPECT_NE(text.find("vadmin\n\t1\t2\n\t\t1\n"), std::string::npos);
}

TEST(DataFileWriter, BinaryBodySizes) {
  zm_TempFolder folder;
  zm_DataBase store;
  store.newVertex();
  store.newVertex();
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  // After the 16-byte header come five 32-bit numbers (20 bytes), two vertex records of 44 and two
  // numbers for each of the four pools (32), together 140. Leaving the size out shortens each
  // vertex record by one 8-byte real to 36.
  EXPECT_EQ(writeToFile(writer, folder, 1).size(), 16u + 140u);
  writer.setSizeFlag(false);
  EXPECT_EQ(writeToFile(writer, folder, 1).size(), 16u + 20u + 2u * 36u + 32u);
}

// Every field, byte by byte: header, counts, one record of each kind with a
// size and a width, a freed id.
TEST(DataFileWriter, BinaryGolden) {
  zm_TempFolder folder;
  zm_DataBase store;
  zm_Vertex* a = store.newVertex();
  zm_Vertex* b = store.newVertex();
  zm_Vertex* gone = store.newVertex();
  // The freed vertex has id 3, so its dead slot is the last vertex record and its id ends the
  // vertex pool's entry.
  store.eraseVertex(gone->getID());
  zm_Edge* e = store.newEdge();
  zm_Half* r = store.newHalf();
  zm_Half* l = store.newHalf();
  zm_Loop* loop = store.newLoop();
  a->setPos(zm_Vector(0.5, -2, 8));
  a->setOneH(r);
  a->setMaterialID(4);
  a->setMaterialMode(2);
  a->setDrawSize(1.5);
  b->setPos(zm_Vector(1, 0, 0));
  b->setOneH(l);
  r->setV(a);
  l->setV(b);
  r->setNH(l);
  // The two half-edges follow each other in a ring of two, so next and previous are the same
  // half-edge for both.
  r->setPH(l);
  l->setNH(r);
  l->setPH(r);
  r->setPL(loop);
  e->setRH(r);
  e->setLH(l);
  e->setDrawWidth(3);
  loop->setOneH(r);
  loop->setMaterialID(6);
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  std::string expected = le32(0x0556B00B) + le32(2) + le32(0) + le32(0);
  expected += le32(3) + le32(2) + le32(1) + le32(1) + le32(0);
  // A vertex record is material, mode, half-edge, position and size. This one is a: material 4,
  // mode 2, half-edge 1.
  expected += le32(4) + le32(2) + le32(1) + le64(0.5) + le64(-2) + le64(8) + le64(1.5);
  expected += le32(-1) + le32(1) + le32(2) + le64(1) + le64(0) + le64(0) + le64(-1);
  expected += le32(-1) + le32(1) + le32(-1) + le64(0) + le64(0) + le64(0) + le64(-1);
  // A half-edge record is vertex, next, previous and loop. Only r was given a loop, so l ends with
  // -1.
  expected += le32(1) + le32(2) + le32(2) + le32(1);
  expected += le32(2) + le32(1) + le32(1) + le32(-1);
  // An edge record is material, mode, left half-edge, right half-edge and width. Left comes first,
  // hence 2 before 1.
  expected += le32(-1) + le32(1) + le32(2) + le32(1) + le64(3);
  expected += le32(6) + le32(1) + le32(1);
  // Each pool writes how many ids are free and how many were handed out, then the free ids. The
  // vertices have 1 free of 3, namely id 3; the other three kinds have none free.
  expected += le32(1) + le32(3) + le32(3);
  expected += le32(0) + le32(2) + le32(0) + le32(1) + le32(0) + le32(1);
  EXPECT_EQ(writeToFile(writer, folder, 1), expected);
}

TEST(DataFileWriter, OtherModesWriteNothing) {
  zm_TempFolder folder;
  zm_DataBase store;
  zm_MatAdmin palette;
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  writer.setMatAdmin(&palette);
  // An unknown mode has to be refused before the file is opened, since opening it for writing
  // would already create it.
  EXPECT_FALSE(writer.writeFile(folder.path("two"), 2));
  EXPECT_FALSE(writer.writeMatFile(folder.path("minus"), -1));
  EXPECT_NE(access(folder.path("two").c_str(), F_OK), 0);
  EXPECT_NE(access(folder.path("minus").c_str(), F_OK), 0);
  EXPECT_FALSE(writer.writeFile(stdout, 2));
}

// No load takes back an infinite or undefined real (the text form cannot
// even spell one), so a store holding one is refused before a byte is
// written, in both forms, by name and into a stream alike.
TEST(DataFileWriter, NonFiniteRealsAreRefusedBeforeAnythingIsWritten) {
  const double notANumber = std::nan("");
  const double inf = HUGE_VAL;
  struct Case {
    const char* what;
    void (*spoil)(zm_DataBase&, double);
  };
  const Case cases[] = {
      {"a position",
       [](zm_DataBase& s, double v) { s.nextVertex(nullptr)->setPos(zm_Vector(0, v, 0)); }},
      {"a dead slot's position",
       [](zm_DataBase& s, double v) {
         zm_Vertex* dead = s.newVertex();
         // A dead slot is written with its position, so its reals count as well. The value is set
         // first, because the erased vertex should not be touched afterwards.
         dead->setPos(zm_Vector(v, 0, 0));
         s.eraseVertex(dead->getID());
       }},
      {"a draw size", [](zm_DataBase& s, double v) { s.nextVertex(nullptr)->setDrawSize(v); }},
      {"a draw width", [](zm_DataBase& s, double v) { s.nextEdge(nullptr)->setDrawWidth(v); }},
  };
  zm_TempFolder folder;
  for (const Case& c : cases) {
    for (double value : {notANumber, inf, -inf}) {
      zm_DataBase store;
      zm_MakeEditedSolid(store);
      c.spoil(store, value);
      // True for the two draw cases. It decides whether the setter has to be asked if it took the
      // value, and it is also the answer expected once sizes are left out.
      const bool size = std::string(c.what).find("draw") != std::string::npos;
      const bool spoiled = !size || !std::isfinite(store.nextVertex(nullptr)->getDrawSize()) ||
                           !std::isfinite(store.nextEdge(nullptr)->getDrawWidth());
      // The setters may refuse such sizes themselves; then there is nothing to save.
      if (!spoiled) continue;
      for (int mode : {0, 1}) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(value) + " mode " + std::to_string(mode));
        zm_DataFileWriter writer;
        writer.setDataBase(&store);
        const std::string path = folder.path("spoiled");
        EXPECT_FALSE(writer.writeFile(path, mode));
        EXPECT_NE(access(path.c_str(), F_OK), 0);
        std::FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(writer.writeFile(stream, mode));
        // ftell counts bytes still held in the stream's buffer, so 0 means that not even a header
        // was begun.
        EXPECT_EQ(std::ftell(stream), 0);
        std::fclose(stream);
        // Sizes and widths left out of the file do not count.
        writer.setSizeFlag(false);
        // A bad size or width no longer reaches the file, so the save succeeds; a bad position is
        // refused as before.
        EXPECT_EQ(writer.writeFile(path, mode), size);
        // The next mode checks that no file exists under this name, so the one just saved has to
        // go.
        std::remove(path.c_str());
      }
    }
  }
}

TEST(DataFileWriter, FailingWritesAnswerFalse) {
  zm_DataBase store;
  // The store is big enough that its output should not fit one stdio buffer, while the empty
  // palette gives only a few bytes. For the palette the error can show up as late as the flush or
  // close, and it must still turn the answer to false.
  for (int i = 0; i < 2000; ++i) store.newVertex();
  zm_MatAdmin palette;
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  writer.setMatAdmin(&palette);
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (int mode : {0, 1}) {
    EXPECT_FALSE(writer.writeFile("/dev/full", mode)) << mode;
    EXPECT_FALSE(writer.writeMatFile("/dev/full", mode)) << mode;
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(writer.writeFile(full, mode)) << mode;
    // A stream passed in stays open after the write and is closed by the caller, even when the
    // write failed.
    std::fclose(full);
  }
  EXPECT_FALSE(writer.writeFile("/no/such/folder/file", 0));
}

// The disk fills part way through the save (a file size limit in a child
// process): the file saved before is still there whole and still loads, and
// nothing is left beside it.
TEST(DataFileWriter, AFailedSaveKeepsTheFileItWasToReplace) {
  zm_TempFolder folder;
  const std::string name = folder.path("kept");
  zm_DataBase small;
  zm_MakeEditedSolid(small);
  zm_DataBase big;
  for (int i = 0; i < 5000; ++i) big.newVertex();
  zm_MatAdmin palette;
  for (int i = 0; i < 200; ++i) palette.pushPalette(zm_Material());
  // The second pass saves the binary form over the text file left by the first, so both forms are
  // also tried as a replacement.
  for (int mode : {0, 1}) {
    zm_DataFileWriter writer;
    writer.setDataBase(&small);
    ASSERT_TRUE(writer.writeFile(name, mode));
    const std::string good = zm_ReadWholeFile(name);
    writer.setDataBase(&big);
    writer.setMatAdmin(&palette);
    // Ten bytes more than the good file is far less than 5000 vertices or 200 materials need, so
    // both saves run into the limit part way.
    const auto limit = static_cast<rlim_t>(good.size() + 10);
    EXPECT_EQ(testsupport::saveWithFileSizeLimit(limit, [&] { return writer.writeFile(name, mode); }),
              testsupport::SaveAnswer::refused)
        << mode;
    EXPECT_EQ(testsupport::saveWithFileSizeLimit(limit, [&] { return writer.writeMatFile(name, mode); }),
              testsupport::SaveAnswer::refused)
        << mode;
    EXPECT_EQ(zm_ReadWholeFile(name), good) << mode;
    // A single entry in the folder shows that a save which broke off also removed whatever it had
    // written under another name.
    EXPECT_EQ(testsupport::folderEntries(folder.path("")), std::vector<std::string>{"kept"}) << mode;
    zm_DataBase back;
    zm_FileInput input;
    input.setDataBase(&back);
    EXPECT_TRUE(input.readFile(name)) << mode;
    EXPECT_EQ(zm_StoreDifferences(small, back, 0.0, true), "") << mode;
  }
}

TEST(DataFileWriter, PaletteTextHasTheCurrentMaterialFirst) {
  zm_TempFolder folder;
  zm_MatAdmin palette;
  zm_Material red;
  red.setDiffuse(1, 0, 0);
  palette.pushPalette(red);
  palette.pushPalette(zm_Material());
  palette.pushPalette(zm_Material());
  // The heading then reads 2 for the current material and 3 for the palette size. The current
  // material is written as an entry of its own before the three of the palette, which makes the
  // four entries counted below.
  palette.setColorID(2);
  zm_DataFileWriter writer;
  writer.setMatAdmin(&palette);
  ASSERT_TRUE(writer.writeMatFile(folder.path("mat"), 0));
  const std::string text = zm_ReadWholeFile(folder.path("mat"));
  EXPECT_EQ(text.rfind("$ZM_DATA_FILE$\n$VER: 2 0 0 $\nmat\t2\t3\n\talpha\t", 0), 0u) << text;
  std::size_t entries = 0;
  for (std::size_t at = text.find("\talpha\t"); at != std::string::npos;
       at = text.find("\talpha\t", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, 4u);
  EXPECT_NE(text.find("\tdiff\t1\t0\t0\n"), std::string::npos);
  ASSERT_TRUE(writer.writeMatFile(folder.path("bin"), 1));
  // The 16-byte header, two 32-bit numbers and four material records of 56 bytes each.
  EXPECT_EQ(zm_ReadWholeFile(folder.path("bin")).size(), 16u + 8u + 4u * 56u);
}

// A binary file put together by hand, field by field, loads as it says: a
// wire edge from (0.5, -2, 8) to (1, 0, 0) with a size, a width, materials
// and a freed vertex id.
TEST(DataFileWriter, HandBuiltBinaryFileLoads) {
  zm_TempFolder folder;
  std::string bytes = le32(0x0556B00B) + le32(2) + le32(0) + le32(0);
  bytes += le32(3) + le32(2) + le32(1) + le32(0) + le32(0);
  bytes += le32(4) + le32(2) + le32(1) + le64(0.5) + le64(-2) + le64(8) + le64(1.5);
  bytes += le32(-1) + le32(1) + le32(2) + le64(1) + le64(0) + le64(0) + le64(-1);
  // The dead third slot holds 9s, values that occur in no live record, so that they can be told
  // apart when the file is written again.
  bytes += le32(-1) + le32(1) + le32(-1) + le64(9) + le64(9) + le64(9) + le64(-1);
  bytes += le32(1) + le32(2) + le32(2) + le32(-1);
  bytes += le32(2) + le32(1) + le32(1) + le32(-1);
  bytes += le32(7) + le32(3) + le32(2) + le32(1) + le64(3);
  bytes += le32(1) + le32(3) + le32(3);
  bytes += le32(0) + le32(2) + le32(0) + le32(1) + le32(0) + le32(0);
  zm_WriteWholeFile(folder.path("hand"), bytes);
  zm_DataBase store;
  zm_FileInput reader;
  reader.setDataBase(&store);
  ASSERT_TRUE(reader.readFile(folder.path("hand")));
  EXPECT_EQ(store.vertexCount(), 2);
  const zm_Vertex* a = store.vertexById(1);
  EXPECT_EQ(a->getPos().y, -2.0);
  EXPECT_EQ(a->getDrawSize(), 1.5);
  EXPECT_EQ(a->getMaterialID(), 4);
  EXPECT_EQ(a->getMaterialMode(), 2);
  const zm_Edge* e = store.edgeById(1);
  EXPECT_EQ(e->getLH(), store.halfById(2));
  EXPECT_EQ(e->getRH(), store.halfById(1));
  EXPECT_EQ(e->getDrawWidth(), 3.0);
  EXPECT_EQ(e->getMaterialID(), 7);
  // A half-edge record has no field for its edge, so the load has to set this link from the edge
  // record.
  EXPECT_EQ(store.halfById(2)->getPE(), e);
  // The new vertex takes the freed id from the file instead of a fourth one, which shows that the
  // pool was loaded too. It is erased again below to bring the pool back to the state of the file
  // before saving.
  EXPECT_EQ(store.newVertex()->getID(), 3);
  // Written again, the same bytes but the dead slot's values, which a load
  // does not apply.
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  store.eraseVertex(3);
  ASSERT_TRUE(writer.writeFile(folder.path("again"), 1));
  const std::string again = zm_ReadWholeFile(folder.path("again"));
  ASSERT_EQ(again.size(), bytes.size());
  // The vertex records begin at byte 36, after 16 of header and 20 of counts, and take 44 bytes
  // each. The two comparisons cover bytes 0 to 123 and everything from 168 on, leaving out just
  // the third record.
  EXPECT_EQ(again.substr(0, 36 + 2 * 44), bytes.substr(0, 36 + 2 * 44));
  EXPECT_EQ(again.substr(36 + 3 * 44), bytes.substr(36 + 3 * 44));
}
