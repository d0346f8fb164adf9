// A number that a reader cannot keep where it goes is refused, never read
// as something else: a coordinate beyond the float range of a face set
// (1e300 would become an infinity), a number beyond the double range in a
// .x file (1e999 would become 0), a coordinate word that is not wholly a
// number ("7abc" would read as 7, "abc" as 0). Each sample is a fuzz seed
// with one number replaced.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Solid.h"

namespace {

using zm_readertest::TextFile;

const std::string corpus = QUINTEL_FUZZ_CORPUS;

using Read = std::function<bool(zm_ParserData&, const std::string&)>;

struct Sample {
  const char* seed;  // below the corpus folder
  const char* from;  // text of the seed that holds the number replaced
  const char* to;    // that text with "@" where the number goes
  Read read;
};

Read readX() {
  return [](zm_ParserData& shape, const std::string& path) {
    if (auto* set = dynamic_cast<zm_IndexFaceSet*>(&shape)) return set->loadD3DX(path, "", true);
    return static_cast<zm_Solid&>(shape).loadD3DX(path, "", true);
  };
}

// One coordinate of a vertex that a face uses, in every format read into
// face sets.
std::vector<Sample> coordinateSamples() {
  return {
      {"stl_reader/two_triangles.stl", "vertex 1 0 0", "vertex @ 0 0",
       [](zm_ParserData& s, const std::string& p) { return s.readSTLFile(p, true, 0.0); }},
      {"vrml_reader/two_shapes.wrl", "0 0 0, 1 0 0,", "0 0 0, @ 0 0,",
       [](zm_ParserData& s, const std::string& p) { return s.readVRMLFile(p, true, true); }},
      {"smf_reader/cube.smf", "v 1 0 0", "v @ 0 0",
       [](zm_ParserData& s, const std::string& p) { return s.readSMFFile(p); }},
      {"3dc_reader/square.3dc", "Posn 1 0 0", "Posn @ 0 0",
       [](zm_ParserData& s, const std::string& p) { return s.read3DCFile(p, true); }},
      {"hrc_reader/cube.hrc", "position 1 0 0", "position @ 0 0",
       [](zm_ParserData& s, const std::string& p) { return s.readHRCFile(p); }},
      {"dxf_reader/two_triangles.dxf", "  11\n1\n", "  11\n@\n",
       [](zm_ParserData& s, const std::string& p) { return s.readDXFFile(p, true); }},
      {"mqo_reader/tetra_nosplit.mqo", "\t\t1 0 0\n", "\t\t@ 0 0\n",
       [](zm_ParserData& s, const std::string& p) { return s.readMQOFile(p, "obj1", true, true, false); }},
      {"x_reader/textured_skinned.x", "0;0;0;, 1;0;0;,", "0;0;0;, @;0;0;,", readX()},
  };
}

// The seed's bytes with the number put in; the MQO seed begins with a byte
// that is its fuzz target's, not the file's.
std::string fileText(const Sample& sample, const std::string& number) {
  std::string text = zm_readertest::readBytes(corpus + sample.seed);
  if (std::string(sample.seed).rfind("mqo_reader/", 0) == 0) text.erase(0, 1);
  std::string to = sample.to;
  to.replace(to.find('@'), 1, number);
  const std::size_t at = text.find(sample.from);
  EXPECT_NE(at, std::string::npos) << sample.seed << " holds no " << sample.from;
  if (at != std::string::npos) text.replace(at, std::string(sample.from).size(), to);
  return text;
}

// The set holds the seed; the spoiled file is refused and the set keeps
// what it held.
void expectRefusedByFaceSet(const Sample& sample, const std::string& number) {
  SCOPED_TRACE(std::string(sample.seed) + " with " + number);
  const TextFile seed(fileText(sample, "1"));
  zm_IndexFaceSet set;
  ASSERT_TRUE(sample.read(set, seed.path())) << "the sample must read";
  const int vertices = set.getVertexSize();
  const zm_Vector first = set.getPosition(0);
  const TextFile spoiled(fileText(sample, number));
  EXPECT_FALSE(sample.read(set, spoiled.path()));
  EXPECT_EQ(set.getVertexSize(), vertices);
  EXPECT_EQ(set.getPosition(0), first);
}

}  // namespace

TEST(ReaderNumberRange, ACoordinateBeyondTheFloatRangeIsRefusedByAFaceSet) {
  for (const Sample& sample : coordinateSamples()) {
    for (const char* number : {"3.5e38", "1e300", "-1e39", "1e999"}) {
      expectRefusedByFaceSet(sample, number);
    }
  }
}

// FLT_MAX as a writer prints it with nine digits lies a little above it,
// and rounds back to it.
TEST(ReaderNumberRange, TheLargestFloatAsPrintedStillReads) {
  for (const Sample& sample : coordinateSamples()) {
    SCOPED_TRACE(sample.seed);
    const TextFile file(fileText(sample, "3.40282347e+38"));
    zm_IndexFaceSet set;
    EXPECT_TRUE(sample.read(set, file.path()));
  }
}

// A solid keeps its coordinates as doubles: there 1e300 is a number like
// any other.
TEST(ReaderNumberRange, ASolidKeepsACoordinateBeyondTheFloatRange) {
  const Sample cube = coordinateSamples()[2];
  const TextFile file(fileText(cube, "1e300"));
  zm_Solid solid;
  EXPECT_TRUE(cube.read(solid, file.path()));
}

// Every number of a .x file is read as the number it spells: one beyond
// the double range (or a key time beyond it) fails the read where it used
// to read as 0, and a frame, an offset matrix or a weight that would put a
// vertex of the rest pose beyond the float range fails it too.
TEST(ReaderNumberRange, TheXReaderRefusesNumbersItCannotKeep) {
  const char* const seed = "x_reader/textured_skinned.x";
  const std::string hugeTime = "1" + std::string(400, '0');
  const std::vector<Sample> places = {
      {seed, "0;0;0;, 1;0;0;,", "0;0;0;, @;0;0;,", readX()},        // position
      {seed, "0,0,1,0, 0,0,2,1;;", "0,0,1,0, 0,0,@,1;;", readX()},  // frame matrix
      {seed, "0;0;, 1;0;,", "0;0;, @;0;,", readX()},                // texture coordinate
      {seed, "0.25,0.75,1.0;", "@,0.75,1.0;", readX()},             // weight
      {seed, "   1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;", "   @,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;",
       readX()},                                                    // offset matrix
      {seed, "20;3;1.0,3.0,0.0;;;", "20;3;1.0,@,0.0;;;", readX()},  // animation key
  };
  for (const Sample& place : places) {
    for (const char* number : {"1e999", "-1e999"}) expectRefusedByFaceSet(place, number);
  }
  for (std::size_t rest = 0; rest < 2; ++rest) {  // the position and the frame matrix
    expectRefusedByFaceSet(places[rest], "1e300");
  }
  expectRefusedByFaceSet(places[3], "1e300");  // a weight of 1e300 moves its vertex there
  const Sample keyTime = {seed, "20;3;1.0,3.0", "@;3;1.0,3.0", readX()};
  expectRefusedByFaceSet(keyTime, hugeTime);
  const Sample materialId = {seed, "   1,0;;", "   @,0;;", readX()};
  expectRefusedByFaceSet(materialId, "99999999999");
}

// A word where a 3DC coordinate should stand fails the file: taking the
// numbers after it would read "Posn inf 1 2" as (1 2 0).
TEST(ReaderNumberRange, A3DCCoordinateThatIsNoNumberFailsTheFile) {
  const Sample posn = coordinateSamples()[3];
  for (const char* word : {"inf", "nan", "+inf", "INF", "nan(0x1)", "-inf", "Infinity"}) {
    SCOPED_TRACE(word);
    const TextFile file(fileText(posn, word));
    zm_IndexFaceSet set;
    EXPECT_FALSE(posn.read(set, file.path()));
    zm_Solid solid;
    EXPECT_FALSE(posn.read(solid, file.path()));
  }
  for (const char* number : {"+1", "-1", ".5"}) {
    SCOPED_TRACE(number);
    const TextFile file(fileText(posn, number));
    zm_IndexFaceSet set;
    ASSERT_TRUE(posn.read(set, file.path()));
    EXPECT_EQ(set.getPosition(1).y, 0.0) << "the coordinates kept their places";
  }
}

// In every reader a coordinate word must be wholly a number: a word that
// only starts with one, or is none, fails the file, which leaves the set as
// it was. The words stand for the first and for the second coordinate of a
// vertex (3DC read "Posn 1 abc 2" as 1 0 2).
TEST(ReaderNumberRange, ACoordinateWordThatIsNotWhollyANumberFailsTheFile) {
  const char* const words[] = {"7abc", "1.5.3", "+-1", "0x1p128", "abc", "1e"};
  for (const Sample& sample : coordinateSamples()) {
    // The same vertex with the word for its y (a DXF line holds one value).
    std::string second = sample.to;
    const std::size_t at = second.find('@');
    const std::size_t y = second.find('0', at);
    second.replace(at, 1, "1");
    if (y != std::string::npos) second.replace(y, 1, "@");
    for (const char* word : words) {
      expectRefusedByFaceSet(sample, word);
      if (y != std::string::npos) {
        expectRefusedByFaceSet({sample.seed, sample.from, second.c_str(), sample.read}, word);
      }
    }
  }
}

// What writers print still reads, whatever stands around it that the
// format allows: a sign, a point with no digits on one side, an exponent.
TEST(ReaderNumberRange, EveryFormOfNumberWritersPrintStillReads) {
  for (const Sample& sample : coordinateSamples()) {
    for (const char* number : {"+1", "-1", "1.", ".5", "1e0", "1E+0", "-1.5e-3", "0001"}) {
      SCOPED_TRACE(std::string(sample.seed) + " with " + number);
      const TextFile file(fileText(sample, number));
      zm_IndexFaceSet set;
      EXPECT_TRUE(sample.read(set, file.path()));
    }
  }
}

// A .x mesh whose rest pose would put a vertex beyond the float range fails
// with the words a face set's build gives for it.
TEST(ReaderNumberRange, TheXReaderSaysWhyItRefusesAPositionBeyondAFloat) {
  const Sample position = coordinateSamples().back();
  const TextFile file(fileText(position, "1e300"));
  zm_ReportCapture reports;
  zm_IndexFaceSet set;
  EXPECT_FALSE(position.read(set, file.path()));
  bool said = false;
  for (const std::string& text : reports.texts()) {
    said = said || text.find("Vertex Position Range Error.") != std::string::npos;
  }
  EXPECT_TRUE(said) << reports.count() << " reports";
}
