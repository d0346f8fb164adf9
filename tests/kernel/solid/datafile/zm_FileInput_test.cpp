/*
 * Stores and material palettes go out through zm_DataFileWriter, or are composed as text, and come
 * back through zm_FileInput, and the tests compare what was loaded with what was saved or check
 * that a bad file is refused. The helpers save, load and loadText carry the store cases through
 * files in a temporary folder, while the palette cases set up writer and reader themselves.
 * Malformed input is made by changing one sound text or one sound binary file, so that a refusal
 * can be traced to the change. A refused store file leaves the store empty, unless its form was
 * not recognised, and a refused palette leaves the old palette as it was.
 */
#include "kernel/solid/datafile/zm_FileInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_MatAdmin.h"
#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/datafile/zm_DataFileTest_support.h"
#include "kernel/solid/datafile/zm_DataFileWriter.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_Operation.h"

namespace {

// Mode 0 writes text and mode 1 binary. The size flag has to be remembered by the caller, since a
// binary file reads back only with the same setting.
bool save(zm_DataBase& store, const std::string& path, int mode, bool sizes = true) {
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  writer.setSizeFlag(sizes);
  return writer.writeFile(path, mode);
}

// No mode is passed, because the reader finds the form from the first bytes of the file.
bool load(zm_DataBase& store, const std::string& path, bool sizes = true) {
  zm_FileInput reader;
  reader.setDataBase(&store);
  reader.setSizeFlag(sizes);
  return reader.readFile(path);
}

// Each call overwrites the same file "in", so many cases can share one folder.
bool loadText(zm_DataBase& store, const zm_TempFolder& folder, const std::string& text) {
  zm_WriteWholeFile(folder.path("in"), text);
  return load(store, folder.path("in"));
}

// A sound wire edge between vertices 1 and 2 and a dead third vertex slot:
// the base of the malformed-file cases, each of which changes one piece.
const std::string wireText =
    "$ZM_DATA_FILE$\n$VER: 2 0 0 $\n"
    "num\t3\t2\t1\t0\n"
    "vData\n"
    "\tv\t1\t-1\t1\t1\t0 0 0 -1\n"
    "\tv\t2\t-1\t1\t2\t1 0 0 -1\n"
    "\tv\t-1\t-1\t1\t-1\t5 5 5 -1\n"
    "hData\n"
    "\th\t1\t1\t2\t2\t-1\n"
    "\th\t2\t2\t1\t1\t-1\n"
    "eData\n"
    "\te\t1\t-1\t1\t2\t1 -1\n"
    "lData\n"
    "vadmin\n\t1\t3\n\t\t3\n"
    "hadmin\n\t0\t2\n"
    "eadmin\n\t0\t1\n"
    "ladmin\n\t0\t0\n";

// Changes only the first match, so the pattern must carry enough context to hit the intended
// record. A pattern that is not found fails the test, since the unchanged text would otherwise be
// tried under the name of a case it doesn't hold.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "no " << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The bytes with the little-endian float at offset replaced.
std::string withFloatAt(std::string bytes, std::size_t offset, float value) {
  // The value goes through an integer so that the shifts below fix the byte order, whatever the
  // order of the machine.
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  // The lowest byte goes first: -1.0f has the bits 0xBF800000 and is stored as 00 00 80 BF.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

}  // namespace

TEST(FileInput, RoundTripsInBothFormsWithAndWithoutSizes) {
  zm_TempFolder folder;
  zm_DataBase saved;
  zm_MakeEditedSolid(saved);
  // Both forms are crossed with both size settings, and writer and reader get the same setting in
  // each pass.
  for (int mode : {0, 1}) {
    for (bool sizes : {true, false}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " sizes " << sizes);
      ASSERT_TRUE(save(saved, folder.path("solid"), mode, sizes));
      zm_DataBase loaded;
      loaded.newVertex();  // whatever was there goes
      ASSERT_TRUE(load(loaded, folder.path("solid"), sizes));
      // The tolerance of 0.0 asks for equal values, and sizes are compared only in the passes that
      // wrote them.
      EXPECT_EQ(zm_StoreDifferences(saved, loaded, 0.0, sizes), "");
      // The same next ids: both stores hand out what the saved one would.
      EXPECT_EQ(loaded.newVertex()->getID(), saved.newVertex()->getID());
      EXPECT_EQ(loaded.newHalf()->getID(), saved.newHalf()->getID());
      EXPECT_EQ(loaded.newEdge()->getID(), saved.newEdge()->getID());
      EXPECT_EQ(loaded.newLoop()->getID(), saved.newLoop()->getID());
      // The id checks above added loose elements to the saved store, so it is rebuilt before the
      // next pass; otherwise that pass would save a different solid.
      saved.clearAll();
      zm_MakeEditedSolid(saved);
    }
  }
}

TEST(FileInput, BodyOnlyStreamsInBothForms) {
  zm_DataBase saved;
  zm_MakeEditedSolid(saved);
  for (int mode : {0, 1}) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    zm_DataFileWriter writer;
    writer.setDataBase(&saved);
    // Writing to a stream puts out the body without the header, so nothing in it tells the form
    // and the reader must be given the mode.
    ASSERT_TRUE(writer.writeFile(stream, mode));
    // Trailing text shows that a stream is read only as far as the body needs. A named binary file
    // is stricter: there one extra byte makes the load fail.
    std::fputs("what follows belongs to the caller", stream);
    // A stream open for both writing and reading needs a repositioning call between the two, and
    // the body starts at offset 0.
    std::rewind(stream);
    zm_DataBase loaded;
    zm_FileInput reader;
    reader.setDataBase(&loaded);
    EXPECT_TRUE(reader.readFile(stream, mode)) << mode;
    EXPECT_EQ(zm_StoreDifferences(saved, loaded, 0.0), "") << mode;
    std::fclose(stream);
  }
}

// Both forms give back the very doubles: text in the shortest form that
// reads back to them.
TEST(FileInput, PositionsExactInBothForms) {
  zm_TempFolder folder;
  zm_DataBase saved;
  // These values have no short decimal form or lie far apart in magnitude, so a fixed number of
  // digits would lose some of them.
  const zm_Vector odd(1.0 / 3.0, 1234567.891, -2.718281828e-7);
  saved.newVertex()->setPos(odd);
  // The last two are the ends of the double range: the smallest positive value and the lowest
  // finite one.
  saved.newVertex()->setPos(zm_Vector(0.1, 5e-324, -1.7976931348623157e308));
  // Text comes last on purpose: the check after the loop reads the file that this final pass
  // leaves behind.
  for (int mode : {1, 0}) {
    ASSERT_TRUE(save(saved, folder.path("p"), mode));
    zm_DataBase loaded;
    ASSERT_TRUE(load(loaded, folder.path("p")));
    EXPECT_EQ(zm_StoreDifferences(saved, loaded, 0.0), "") << mode;
    const zm_Vector p = loaded.vertexById(1)->getPos();
    // Plain equality is meant here, as a tolerance would hide a lost last digit.
    EXPECT_EQ(p.x, odd.x);
    EXPECT_EQ(p.y, odd.y);
    EXPECT_EQ(p.z, odd.z);
  }
  // The second vertex shows the shortest form: 0.1 stays "0.1" and isn't padded to 17 digits, and
  // the large exponent carries its plus sign.
  EXPECT_NE(zm_ReadWholeFile(folder.path("p")).find("\t0.1 5e-324 -1.7976931348623157e+308"),
            std::string::npos);
}

TEST(FileInput, DetectsTheForm) {
  zm_TempFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
    int type;
  };
  // Type 0 is text, 1 binary and 2 neither. The text mark counts only with its closing dollar
  // sign, but more may follow it on the line. The binary mark is four bytes in one fixed order,
  // given with an explicit length so that the string is built from exactly those bytes.
  const std::vector<Case> cases = {
      {"text", "$ZM_DATA_FILE$\n", 0},
      {"text with more on the line", "$ZM_DATA_FILE$ and more\r\n", 0},
      {"binary", std::string("\x0B\xB0\x56\x05", 4) + "rest", 1},
      {"three bytes", "$ZM", 2},
      {"empty", "", 2},
      {"other text", "$ZM_DATA_FILE\n", 2},
      {"magic in big-endian order", std::string("\x05\x56\xB0\x0B", 4), 2},
  };
  for (const Case& c : cases) {
    zm_WriteWholeFile(folder.path("f"), c.bytes);
    EXPECT_EQ(zm_FileInput::detectFileType(folder.path("f")), c.type) << c.name;
  }
  // A path that can't be opened gives the same answer as an unknown form.
  EXPECT_EQ(zm_FileInput::detectFileType(folder.path("missing")), 2);
  // A file of neither form changes nothing.
  zm_DataBase store;
  // The vertex is there to survive: a file of unknown form is turned away before the store is
  // cleared, unlike a malformed file of a known form.
  store.newVertex();
  zm_WriteWholeFile(folder.path("f"), "abc");
  EXPECT_FALSE(load(store, folder.path("f")));
  EXPECT_EQ(store.vertexCount(), 1);
}

TEST(FileInput, TheWireBaseLoads) {
  zm_TempFolder folder;
  zm_DataBase store;
  ASSERT_TRUE(loadText(store, folder, wireText));
  // The file has three vertex slots, but the third is dead and doesn't count.
  EXPECT_EQ(store.vertexCount(), 2);
  // The edge record names its halves as 2 and then 1, and the first of them is the left one.
  EXPECT_EQ(store.edgeById(1)->getLH(), store.halfById(2));
  // A half record holds its id, start vertex, two neighbouring halves and loop, but no edge. This
  // link can therefore come only from the edge record.
  EXPECT_EQ(store.halfById(1)->getPE(), store.edgeById(1));
  // The vadmin block lists slot 3 as freed, so the next vertex takes id 3 and not 4.
  EXPECT_EQ(store.newVertex()->getID(), 3);
}

TEST(FileInput, MalformedFilesFailAndLeaveTheStoreEmpty) {
  struct Case {
    const char* name;
    std::string from, to;
    std::string report;  // the GetElem report, when the case makes one
  };
  // In the reports, odd codes stand for a section tag and even codes for a record within a
  // section: 1 and 2 for vertices, 3 and 4 for halves, 5 and 6 for edges, and 7 for the loop tag.
  // An empty report means that only the refusal and the empty store are checked. The later cases
  // parse as records but break a rule between them, such as a freed list naming live vertex 1, or
  // an edge with just one half.
  const std::vector<Case> cases = {
      {"negative count", "num\t3\t", "num\t-3\t", ""},
      {"count beyond the file", "\t1\t0\nvData", "\t1\t99999999\nvData", ""},
      {"count line short", "num\t3\t2\t1\t0", "num\t3\t2\t1", ""},
      {"no count line", "num\t3\t2\t1\t0\n", "", ""},
      {"record id of another slot", "\tv\t2\t", "\tv\t7\t", "ErrorCode 2\nVertexData Error"},
      {"vertex short of numbers", "\t1 0 0 -1\n", "\t1 0\n", "ErrorCode 2\nVertexData Error"},
      {"not a number", "\t0 0 0 -1\n\tv\t2", "\tzero 0 0 -1\n\tv\t2",
       "ErrorCode 2\nVertexData Error"},
      {"material mode beyond a byte", "\tv\t1\t-1\t1\t", "\tv\t1\t-1\t256\t",
       "ErrorCode 2\nVertexData Error"},
      {"vertex section missing", "vData\n", "", "ErrorCode 1\nvTag Error"},
      {"half section in lower case", "hData", "hdata", "ErrorCode 3\nhTag Error"},
      {"wrong half tag", "\th\t2\t", "\tx\t2\t", "ErrorCode 4\nHalfData Error"},
      {"dangling link", "\th\t1\t1\t2\t2\t-1", "\th\t1\t1\t3\t2\t-1",
       "ErrorCode 4\nHalfData Error"},
      {"link to loop 0", "\th\t1\t1\t2\t2\t-1", "\th\t1\t1\t2\t2\t0",
       "ErrorCode 4\nHalfData Error"},
      {"edge section missing", "eData\n", "", "ErrorCode 5\neTag Error"},
      {"edge short of numbers", "\te\t1\t-1\t1\t2\t1 -1", "\te\t1\t-1\t1\t2",
       "ErrorCode 6\nEdgeData Error"},
      {"loop section missing", "lData\n", "", "ErrorCode 7\nlTag Error"},
      {"admin name wrong", "hadmin", "Hadmin", ""},
      {"short admin", "vadmin\n\t1\t3\n\t\t3\n", "vadmin\n\t3\t3\n\t\t3\n\t\t2\n", ""},
      {"admin short at the end", "ladmin\n\t0\t0\n", "ladmin\n\t0\n", ""},
      {"negative freed count", "vadmin\n\t1\t", "vadmin\n\t-1\t", ""},
      {"freed id twice", "vadmin\n\t1\t3\n\t\t3\n", "vadmin\n\t2\t3\n\t\t3\n\t\t3\n", ""},
      {"freed id out of range", "\t\t3\n", "\t\t4\n", ""},
      {"freed id 0", "\t\t3\n", "\t\t0\n", ""},
      {"link to a freed slot", "\th\t1\t1\t", "\th\t1\t3\t", ""},
      {"live vertex freed", "\t\t3\n", "\t\t1\n", ""},
      {"edge without halves", "\te\t1\t-1\t1\t2\t1", "\te\t1\t-1\t1\t-1\t-1", ""},
      {"edge with one half", "\te\t1\t-1\t1\t2\t1", "\te\t1\t-1\t1\t2\t-1", ""},
      {"edge with one half twice", "\te\t1\t-1\t1\t2\t1", "\te\t1\t-1\t1\t2\t2", ""},
      {"half whose next does not link back", "\th\t2\t2\t1\t1\t", "\th\t2\t2\t1\t2\t", ""},
      {"vertex whose half starts elsewhere", "\tv\t1\t-1\t1\t1\t", "\tv\t1\t-1\t1\t2\t", ""},
      {"half of a dead edge only", "num\t3\t2\t1\t0", "num\t3\t2\t2\t0", ""},
  };
  zm_TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = replaced(wireText, c.from, c.to);
    // Raising the edge count to 2 calls for a second edge record and an eadmin block of two slots,
    // or the file would fail for its shape alone. Slot 1, whose record names halves 2 and 1, is
    // the one listed as freed.
    if (std::string(c.name) == "half of a dead edge only") {
      text = replaced(text, "eadmin\n\t0\t1\n", "eadmin\n\t1\t2\n\t\t1\n");
      text = replaced(text, "\te\t1\t-1\t1\t2\t1 -1\n",
                      "\te\t1\t-1\t1\t2\t1 -1\n\te\t-1\t-1\t1\t-1\t-1 -1\n");
    }
    // The capture must exist before the load, because the reports are made while the file is read.
    zm_ReportCapture capture;
    zm_DataBase store;
    EXPECT_FALSE(loadText(store, folder, text));
    // Counts are not negative, so a sum of 0 means that all four kinds are gone, including records
    // read before the fault was met.
    EXPECT_EQ(store.vertexCount() + store.halfCount() + store.edgeCount() + store.loopCount(), 0);
    if (!c.report.empty()) {
      // Stops the test here when nothing was reported, since front() on an empty list is
      // undefined.
      ASSERT_GE(capture.count(), 1u);
      // Only the first report is compared. The expected text is the reader's prefix followed by
      // the case's own, for example "zm_FileInput::GetElem -- ErrorCode 2" and then "VertexData
      // Error" on the next line.
      EXPECT_EQ(capture.texts().front(), "zm_FileInput::GetElem -- ErrorCode " +
                                             c.report.substr(std::string("ErrorCode ").size()));
    }
  }
}

// Files whose every link holds but which describe what no operator makes
// and the operators cannot work on: two triangles sharing vertex 1, each
// with its own border, so that the walk around vertex 1 meets only one of
// them; and one loop on both sides of a wire edge.
TEST(FileInput, RefusesWhatTheOperatorsCannotWorkOn) {
  for (const char* name : {"two_fans_at_one_vertex.txt", "loop_on_both_sides.txt"}) {
    SCOPED_TRACE(name);
    zm_DataBase store;
    // With a vertex already in place, the zero counts below prove that the refused load cleared
    // the store and didn't merely add nothing.
    store.newVertex();
    EXPECT_FALSE(load(store, std::string(QUINTEL_TEST_DATA "/") + name));
    EXPECT_EQ(store.vertexCount() + store.halfCount() + store.edgeCount() + store.loopCount(), 0);
  }
}

// A closed edge (from a vertex to itself) has its two halves in two fans of
// the vertex, which the edge joins: such a vertex, as the operators make it,
// saves and loads.
TEST(FileInput, ClosedEdgesJoiningFansLoad) {
  // Joins the operators and the store they work on in one object, so the solid can be built by the
  // operators themselves instead of by hand-set links.
  struct Solid : zm_Operation {
    Solid() : zm_Operation(&store) {}
    zm_DataBase store;
  } solid;
  zm_Vertex* a = solid.MakeVertex({0, 0, 0});
  zm_Vertex* b = solid.MakeVertex({1, 0, 0});
  zm_Vertex* c = solid.MakeVertex({0, 1, 0});
  zm_Edge* closed = solid.MakeEdge1(a, a);
  // The two calls pass the closed edge's halves in opposite order, so the edge to b goes into one
  // fan of vertex a and the edge to c into the other. Both fans are then occupied, and only the
  // closed edge connects them.
  ASSERT_NE(solid.MakeEdge2(a, b, closed->getLH(), closed->getRH(), true, false), nullptr);
  ASSERT_NE(solid.MakeEdge2(a, c, closed->getRH(), closed->getLH(), true, false), nullptr);
  // The other extreme: a vertex whose only edge is the closed one.
  zm_Vertex* lone = solid.MakeVertex({5, 5, 5});
  ASSERT_NE(solid.MakeEdge1(lone, lone), nullptr);
  zm_TempFolder folder;
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(save(solid.store, folder.path("closed"), mode));
    zm_DataBase loaded;
    ASSERT_TRUE(load(loaded, folder.path("closed")));
    EXPECT_EQ(zm_StoreDifferences(solid.store, loaded, 0.0), "");
  }
}

TEST(FileInput, RecordIdsOfMinusOneAndDeadEdgesWithoutHalves) {
  zm_TempFolder folder;
  zm_DataBase store;
  // A live slot's record may carry -1 for its id.
  ASSERT_TRUE(loadText(store, folder, replaced(wireText, "\tv\t2\t", "\tv\t-1\t")));
  // The position shows that the record went to slot 2 by its place in the section, as its id of -1
  // could not say so.
  EXPECT_EQ(store.vertexById(2)->getPos().x, 1.0);
  // A dead edge slot written with no halves loads and stays free.
  std::string text = replaced(wireText, "num\t3\t2\t1\t0", "num\t3\t2\t2\t0");
  // The dead record comes first, which moves the live edge from slot 1 to slot 2. The half records
  // need no change because they carry no edge id.
  text = replaced(text, "\te\t1\t-1\t1\t2\t1 -1\n",
                  "\te\t-1\t-1\t1\t-1\t-1 -1\n\te\t2\t-1\t1\t2\t1 -1\n");
  // One freed id out of two slots, and that id is 1, in step with the dead record.
  text = replaced(text, "eadmin\n\t0\t1\n", "eadmin\n\t1\t2\n\t\t1\n");
  // The store still holds the previous file's solid, which this load replaces.
  ASSERT_TRUE(loadText(store, folder, text));
  EXPECT_EQ(store.edgeCount(), 1);
  EXPECT_EQ(store.halfById(1)->getPE(), store.edgeById(2));
  // The freed slot is handed out again before a new id 3 would be.
  EXPECT_EQ(store.newEdge()->getID(), 1);
}

TEST(FileInput, TextWithoutSizesReadsMinusOneAndSizesAreIgnoredWhenOff) {
  zm_TempFolder folder;
  zm_DataBase saved;
  zm_MakeEditedSolid(saved);
  ASSERT_TRUE(save(saved, folder.path("s"), 0, false));
  zm_DataBase loaded;
  // Text keeps a place for the size even when none is written, so the flag may differ between
  // writer and reader. The same mismatch in a binary file makes the load fail.
  ASSERT_TRUE(load(loaded, folder.path("s"), true));
  // The last argument leaves sizes out of the comparison, since the saved solid has sizes that
  // this file doesn't carry.
  EXPECT_EQ(zm_StoreDifferences(saved, loaded, 0.0, false), "");
  ASSERT_TRUE(save(saved, folder.path("s"), 0, true));
  // The opposite mismatch: the sizes in the file are passed over, and the load still succeeds.
  ASSERT_TRUE(load(loaded, folder.path("s"), false));
  EXPECT_EQ(zm_StoreDifferences(saved, loaded, 0.0, false), "");
}

TEST(FileInput, MalformedBinaryFilesFail) {
  zm_TempFolder folder;
  zm_DataBase saved;
  zm_MakeEditedSolid(saved);
  ASSERT_TRUE(save(saved, folder.path("sized"), 1, true));
  ASSERT_TRUE(save(saved, folder.path("plain"), 1, false));
  const std::string sized = zm_ReadWholeFile(folder.path("sized"));
  // Eight bytes of 0xFF are a NaN as a double in either byte order: the exponent is all ones and
  // the fraction isn't zero.
  auto withNaN = [](std::string bytes, std::size_t at) {
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(0xFF);
    return bytes;
  };
  // The value is shifted as unsigned, so a negative number gives its two's complement bytes: -2
  // becomes FE FF FF FF.
  auto withInt = [](std::string bytes, std::size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool sizes;
  };
  // The counts begin right after the 16-byte header, with the vertex count at offset 16 and the
  // half count at 20.
  const std::size_t counts = 16;
  // The offsets follow the binary layout and must change with it. The first vertex record starts
  // at 16 + 20 = 36 and its coordinates at 48. Three doubles take 24 bytes, which puts the draw
  // size at 72. Counts must be refused before they are trusted for memory or loops, hence the
  // largest 32-bit value and the negative ones. A file that is too long fails just like one that
  // is too short.
  const std::vector<Case> cases = {
      {"sizes written, read without", sized, false},
      {"written without, read with sizes", zm_ReadWholeFile(folder.path("plain")), true},
      {"one byte short", sized.substr(0, sized.size() - 1), true},
      {"one byte more", sized + "x", true},
      {"header only", sized.substr(0, 16), true},
      {"huge vertex count", withInt(sized, counts, 0x7FFFFFFF), true},
      {"negative half count", withInt(sized, counts + 4, -2), true},
      {"negative freed count", withInt(sized, sized.size() - 12, -1), true},  // the last pool
      {"undefined coordinate", withNaN(sized, counts + 20 + 12), true},
      {"undefined draw size", withNaN(sized, counts + 20 + 36), true},
  };
  for (const Case& c : cases) {
    zm_WriteWholeFile(folder.path("bad"), c.bytes);
    zm_DataBase store;
    EXPECT_FALSE(load(store, folder.path("bad"), c.sizes)) << c.name;
    EXPECT_EQ(store.vertexCount() + store.halfCount() + store.edgeCount(), 0) << c.name;
  }
}

namespace {

// Every value of a material to the bit: the materials' own == allows a
// small difference.
void expectSameBits(const zm_Material& got, const zm_Material& want, int mode) {
  EXPECT_EQ(got.getAlpha(), want.getAlpha()) << mode;
  EXPECT_EQ(got.getShininess(), want.getShininess()) << mode;
  // Both arrays list the colours in the same order, so one index picks matching colours and also
  // names the failing one in the message.
  const zm_Color* gotColors[4] = {got.getAmbient(), got.getDiffuse(), got.getSpecular(),
                                  got.getEmission()};
  const zm_Color* wantColors[4] = {want.getAmbient(), want.getDiffuse(), want.getSpecular(),
                                   want.getEmission()};
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(gotColors[i]->getArray()[c], wantColors[i]->getArray()[c]) << mode << " " << i;
    }
  }
}

}  // namespace

TEST(FileInput, PaletteRoundTrips) {
  zm_TempFolder folder;
  zm_MatAdmin palette;
  zm_Material a;
  a.setDiffuse(0.25, 0.5, 0.75);
  a.setAlpha(0.5);
  zm_Material b;
  b.setShininess(64);
  b.setEmission(0.125, 0, 1);
  palette.pushPalette(a);
  palette.pushPalette(b);
  palette.pushPalette(zm_Material());
  zm_Material fine;  // needs more than six digits to come back the same
  fine.setAmbient(0.123456789, 0.987654321, 1.0 / 3);
  fine.setAlpha(0.7654321);
  fine.setShininess(12.3456789);
  palette.pushPalette(fine);
  zm_Material current;
  current.setSpecular(0.3, 0.2, 0.1);
  // The current material is kept beside the palette and not in it, so the palette still has four
  // entries.
  palette.setMaterial(current);
  palette.setColorID(2);
  for (int mode : {0, 1}) {
    zm_DataFileWriter writer;
    writer.setMatAdmin(&palette);
    ASSERT_TRUE(writer.writeMatFile(folder.path("mat"), mode));
    zm_MatAdmin loaded;
    loaded.pushPalette(b);  // replaced whole
    // Six entries are in place before the load, more than the four in the file, so any left over
    // would show in the size.
    for (int i = 0; i < 5; ++i) loaded.pushPalette(a);
    zm_FileInput reader;
    reader.setMatAdmin(&loaded);
    ASSERT_TRUE(reader.readMatFile(folder.path("mat"))) << mode;
    EXPECT_EQ(loaded.getColorID(), 2);
    // Must hold before the entries are fetched by index below.
    ASSERT_EQ(loaded.getPaletteSize(), 4);
    EXPECT_TRUE(*loaded.getMaterial() == current);
    EXPECT_TRUE(*loaded.getPaletteMaterial(0) == a);
    EXPECT_TRUE(*loaded.getPaletteMaterial(1) == b);
    EXPECT_TRUE(*loaded.getPaletteMaterial(2) == zm_Material());
    // Only this material has values that rounding to a few digits would change, so it is the one
    // compared exactly.
    expectSameBits(*loaded.getPaletteMaterial(3), fine, mode);
  }
}

TEST(FileInput, MalformedPalettesFailAndLeaveThePalette) {
  zm_TempFolder folder;
  zm_MatAdmin palette;
  // A single default material gives the text the known lines that the cases below replace, such as
  // a shininess of 17 and an alpha of 1.
  palette.pushPalette(zm_Material());
  zm_DataFileWriter writer;
  writer.setMatAdmin(&palette);
  ASSERT_TRUE(writer.writeMatFile(folder.path("mat"), 0));
  const std::string text = zm_ReadWholeFile(folder.path("mat"));
  ASSERT_TRUE(writer.writeMatFile(folder.path("bin"), 1));
  const std::string binary = zm_ReadWholeFile(folder.path("bin"));
  // The line "mat -1 1" holds the colour id and the entry count, and -1 is the lowest id accepted.
  // In the binary file alpha is the float at offset 24 and ambient red follows at 28. Four colours
  // of three floats come after alpha, so the twelfth, emission blue, lies at 24 + 12 * 4 = 72.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not mat", replaced(text, "mat\t", "mats\t")},
      {"negative count", replaced(text, "mat\t-1\t1", "mat\t-1\t-1")},
      {"colour id below -1", replaced(text, "mat\t-1\t1", "mat\t-2\t1")},
      {"count beyond the file", replaced(text, "mat\t-1\t1", "mat\t-1\t1000")},
      {"entry short of numbers", replaced(text, "\tshini\t17\n", "\tshini\n")},
      {"file ends in an entry", text.substr(0, text.size() - 12)},
      {"binary one byte short", binary.substr(0, binary.size() - 1)},
      {"binary one byte more", binary + "x"},
      // Values a material refuses: they would load as its defaults.
      {"alpha 7.5", replaced(text, "\talpha\t1\n", "\talpha\t7.5\n")},
      {"a negative colour", replaced(text, "\tdiff\t0\t0\t0\n", "\tdiff\t0\t-0.5\t0\n")},
      {"shininess 500", replaced(text, "\tshini\t17\n", "\tshini\t500\n")},
      {"binary alpha NaN", withFloatAt(binary, 24, std::nanf(""))},
      {"binary ambient red -1", withFloatAt(binary, 28, -1.0f)},
      {"binary emission blue infinite", withFloatAt(binary, 24 + 12 * 4, HUGE_VALF)},
  };
  for (const auto& c : cases) {
    zm_WriteWholeFile(folder.path("bad"), c.second);
    zm_MatAdmin loaded;
    // An id of 5 and an empty palette differ from what the files hold, so a partly applied load
    // would show. The reader may change the palette only once the whole file has proved good.
    loaded.setColorID(5);
    zm_FileInput reader;
    reader.setMatAdmin(&loaded);
    EXPECT_FALSE(reader.readMatFile(folder.path("bad"))) << c.first;
    EXPECT_EQ(loaded.getColorID(), 5) << c.first;
    EXPECT_EQ(loaded.getPaletteSize(), 0) << c.first;
  }
}

TEST(FileInput, PaletteFromAStreamWithAndWithoutHeader) {
  zm_MatAdmin palette;
  palette.pushPalette(zm_Material());
  palette.setColorID(0);
  for (int mode : {0, 1}) {
    for (bool header : {true, false}) {
      std::FILE* stream = std::tmpfile();
      ASSERT_NE(stream, nullptr);
      if (header) {
        // For a stream the caller supplies the header and says whether there is one. In text it is
        // two lines. In binary it is 16 bytes, and arbitrary characters serve here because the
        // reader skips them unchecked.
        std::fputs(mode == 0 ? "$ZM_DATA_FILE$\n$VER: 2 0 0 $\n" : "0123456789abcdef", stream);
      }
      zm_DataFileWriter writer;
      writer.setMatAdmin(&palette);
      // Adds only the palette body, at the current position after any header.
      ASSERT_TRUE(writer.writeMatFile(stream, mode));
      std::rewind(stream);
      zm_MatAdmin loaded;
      zm_FileInput reader;
      reader.setMatAdmin(&loaded);
      // The mode has to be given even when a header is present, as the stream isn't examined for
      // its form.
      EXPECT_TRUE(reader.readMatFile(stream, mode, header)) << mode << header;
      EXPECT_EQ(loaded.getPaletteSize(), 1);
      EXPECT_EQ(loaded.getColorID(), 0);
      std::fclose(stream);
    }
  }
}

// A coordinate field must be wholly a number: a field that only starts with
// one ("7abc" read as 7), or is none, fails the file. Each word stands for
// the x and then for the y of a vertex.
TEST(FileInput, ACoordinateThatIsNotWhollyANumberFailsTheFile) {
  zm_TempFolder folder;
  // Some of these start with a valid number, one has two signs, one lacks its exponent digits, and
  // one is in hexadecimal notation, which C's own number parser would take.
  for (const char* word : {"7abc", "1.5.3", "+-1", "0x1p128", "abc", "1e"}) {
    // The @ marks the field to fill, first x and then y, while the rest of the record stays sound.
    for (const char* to : {"\tv\t2\t-1\t1\t2\t@ 0 0 -1\n", "\tv\t2\t-1\t1\t2\t1 @ 0 -1\n"}) {
      std::string line = to;
      line.replace(line.find('@'), 1, word);
      SCOPED_TRACE(line);
      zm_DataBase store;
      EXPECT_FALSE(loadText(store, folder, replaced(wireText, "\tv\t2\t-1\t1\t2\t1 0 0 -1\n", line)));
    }
  }
  zm_DataBase store;
  ASSERT_TRUE(loadText(store, folder,
                       replaced(wireText, "\tv\t2\t-1\t1\t2\t1 0 0 -1\n", "\tv\t2\t-1\t1\t2\t+1. -.5 1E+0 -1\n")));
  // The strict check still allows the less common spellings: a leading plus, a point with no
  // digits on one side, and a capital E. Thus "+1. -.5 1E+0" reads as 1, -0.5 and 1.
  EXPECT_EQ(store.vertexById(2)->getPos(), zm_Vector(1, -0.5, 1));
}
