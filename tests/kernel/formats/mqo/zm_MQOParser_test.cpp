/*
 * Feeds Metasequoia texts to the parser, from memory and from files, and checks what reaches a
 * recording shape, a face set and a solid. On the way to the shape, quads become triangles, corner
 * order is reversed, unused vertices are dropped and a vertex met with several texture coordinates
 * may be copied. Materials go into the shape's palette before the build, so a failed build has to
 * put the former palette back. Most tests go through readText, while those that question the
 * parser afterwards keep one of their own. The same rule runs through the failure tests: a refused
 * document changes nothing in its target.
 */
#include "kernel/formats/mqo/zm_MQOParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Solid.h"

namespace {

using zm_readertest::Faces;
using zm_readertest::RecordingShape;
using zm_readertest::TextFile;
using Ids = std::vector<int>;

// Only readFile asks for these lines; readMemory takes a document that starts directly with its
// chunks.
const std::string header = "Metasequoia Document\nFormat Text Ver 1.0\n\n";

// The texture name holds parentheses inside quotes, which must not be taken for the end of the tex
// group. The second line leaves out amb, emi and spc and carries an alpha of 0.5 as the fourth col
// value.
const std::string twoMaterials =
    "Material 2 {\n"
    "\t\"red\" shader(3) col(1.000 0.000 0.000 1.000) dif(0.500) amb(0.250) emi(0.000) "
    "spc(0.000) power(5.00) tex(\"red (1).png\")\n"
    "\t\"blue\" col(0 0 1 0.5) dif(1) power(128)\n"
    "}\n";

// An Object chunk named obj1 with the given vertex lines and face lines.
std::string object(const std::vector<std::string>& vertices, const std::vector<std::string>& faces,
                   const std::string& name = "obj1") {
  // Both counts come from the lists and so are always right. Tests that need a wrong count, a
  // missing chunk or an open one write the object by hand instead.
  std::string text = "Object \"" + name + "\" {\n\tdepth 0\n\tcolor 0.898 0.498 0.698\n";
  text += "\tvertex " + std::to_string(vertices.size()) + " {\n";
  for (const std::string& v : vertices) text += "\t\t" + v + "\n";
  text += "\t}\n\tface " + std::to_string(faces.size()) + " {\n";
  for (const std::string& f : faces) text += "\t\t" + f + "\n";
  return text + "\t}\n}\n";
}

const std::vector<std::string> square = {"0 0 0", "1 0 0", "1 1 0", "0 1 0"};

struct Read {
  bool ok = false;
  RecordingShape shape;
};

// A filter of -1 takes the faces of every material, and those without one. The parser is gone when
// this returns, so only what reached the shape can be checked afterwards.
bool readText(RecordingShape* shape, const std::string& text, int filter = -1, bool split = true,
              bool useMaterial = false) {
  zm_MQOParser parser;
  parser.setTarget(shape);
  parser.setSplitByTexCoord(split);
  parser.setUseMaterial(useMaterial);
  return parser.readMemory(text.c_str(), "obj1", filter, true);
}

// What reaches the shape for a small document: triangles with their corner
// order reversed, only used vertices, split copies at the end.
TEST(MQOParser, DocumentsAndWhatTheShapeReceives) {
  // The expected faces hold 1-based numbers into positions, after unused vertices are dropped and
  // copies added. There is one material id for each triangle, with -1 for none, so a quad with
  // M(1) expects {1, 1}.
  struct Case {
    const char* what;
    std::string text;
    bool split;
    std::vector<zm_Vector> positions;
    Faces faces;
    Ids materialIds;
  };
  // These are the square's vertices 0, 1, 2 and 3 in that order.
  const zm_Vector o(0, 0, 0), x(1, 0, 0), xy(1, 1, 0), y(0, 1, 0);
  // A quad 0 1 2 3 is cut along the diagonal from 0 to 2, and both triangles start at its third
  // corner: {3, 2, 1} and {3, 1, 4}. When splitting, vertex 0 keeps its first coordinate (0, 0);
  // the second face gives it (1, 0), so a copy at the same place is appended as number 5, and
  // corners 0 2 3 become {4, 3, 5}. A third face with (1, 0) at vertex 0 uses number 5 again and
  // adds nothing.
  const std::vector<Case> cases = {
      {"a triangle runs the other way", object(square, {"3 V(0 1 2)"}), true, {o, x, xy},
       {{3, 2, 1}}, {-1}},
      {"a quad becomes two triangles", twoMaterials + object(square, {"4 V(0 1 2 3) M(1)"}), true,
       {o, x, xy, y}, {{3, 2, 1}, {3, 1, 4}}, {1, 1}},
      {"unused vertices are dropped and faces renumbered",
       object({"9 9 9", "0 0 0", "8 8 8", "1 0 0", "1 1 0"}, {"3 V(1 3 4)"}), true, {o, x, xy},
       {{3, 2, 1}}, {-1}},
      {"groups in any order, unknown groups passed over",
       twoMaterials + object(square, {"3 COL(4294967295) M(0) UV(0 0 1 0 1 1) V(0 1 2)"}), true,
       {o, x, xy}, {{3, 2, 1}}, {0}},
      {"a material index naming no material is none",
       twoMaterials + object(square, {"3 V(0 1 2) M(2)", "3 V(0 2 3) M(-4)"}), true,
       {o, x, xy, y}, {{3, 2, 1}, {4, 3, 1}}, {-1, -1}},
      {"one vertex, two coordinates: a copy when splitting",
       object(square, {"3 V(0 1 2) UV(0 0 1 0 1 1)", "3 V(0 2 3) UV(1 0 1 1 0 1)"}), true,
       {o, x, xy, y, o}, {{3, 2, 1}, {4, 3, 5}}, {-1, -1}},
      {"...and none without splitting",
       object(square, {"3 V(0 1 2) UV(0 0 1 0 1 1)", "3 V(0 2 3) UV(1 0 1 1 0 1)"}), false,
       {o, x, xy, y}, {{3, 2, 1}, {4, 3, 1}}, {-1, -1}},
      {"a coordinate met before takes the earlier copy",
       object(square, {"3 V(0 1 2) UV(0 0 1 0 1 1)", "3 V(0 2 3) UV(1 0 1 1 0 1)",
                       "3 V(0 3 1) UV(1 0 0 1 1 0)"}),
       true, {o, x, xy, y, o}, {{3, 2, 1}, {4, 3, 5}, {2, 4, 5}}, {-1, -1, -1}},
      {"faces without coordinates keep their vertices",
       object(square, {"3 V(0 1 2) UV(0 0 1 0 1 1)", "3 V(0 2 3)"}), true, {o, x, xy, y},
       {{3, 2, 1}, {4, 3, 1}}, {-1, -1}},
      {"a quad's coordinates follow its corners",
       object(square, {"4 V(0 1 2 3) UV(0 0 1 0 1 1 0 1)", "3 V(0 1 2) UV(0 0 1 0 0 0)"}), true,
       {o, x, xy, y, xy}, {{3, 2, 1}, {3, 1, 4}, {5, 2, 1}}, {-1, -1, -1}},
      {"another object is passed over",
       object({"5 5 5", "6 6 6", "7 7 7"}, {"3 V(0 1 2)"}, "other") + object(square, {"3 V(0 1 2)"}),
       true, {o, x, xy}, {{3, 2, 1}}, {-1}},
      {"an object of that name read once", object(square, {"3 V(0 1 2)"}) +
       object({"5 5 5", "6 6 6", "7 7 7"}, {"3 V(0 1 2)"}), true, {o, x, xy}, {{3, 2, 1}}, {-1}},
      {"a stray closing brace is passed over", "}\n" + object(square, {"3 V(0 1 2)"}) + "}\n",
       true, {o, x, xy}, {{3, 2, 1}}, {-1}},
      {"braces in quoted text open and close nothing",
       "Material 1 {\n\"a{b}\" col(1 1 1 1)\n}\n" + object(square, {"3 V(0 1 2) M(0)"}), true,
       {o, x, xy}, {{3, 2, 1}}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    ASSERT_TRUE(readText(&shape, c.text, -1, c.split));
    EXPECT_EQ(shape.builds, 1);
    EXPECT_TRUE(shape.builtAfterClear);
    // This has to stop the test on a mismatch, because the loop below indexes both lists by the
    // expected size.
    ASSERT_EQ(shape.positions.size(), c.positions.size());
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
      EXPECT_EQ(shape.positions[i], c.positions[i]) << i;
    }
    EXPECT_EQ(shape.faces, c.faces);
    EXPECT_EQ(shape.materialIds, c.materialIds);
  }
}

// The file measures v from the top of the image and the parser hands it out from the bottom, as 1
// - v: (0.25, 0.75) becomes (0.25, 0.25) and (0.5, 0) becomes (0.5, 1). The values are exact in
// binary, so they can be compared for equality.
TEST(MQOParser, CoordinatesCountTheImageFromTheBottom) {
  RecordingShape shape;
  zm_MQOParser parser;
  parser.setTarget(&shape);
  const std::string text = object(square, {"3 V(0 1 2) UV(0.25 0.75 0.5 0 1 1)"});
  // The last argument is passed on to the shape as its check flag, which is why the flag is
  // expected to be false at the end.
  ASSERT_TRUE(parser.readMemory(text.c_str(), "obj1", -1, false));
  ASSERT_EQ(parser.getFaceTexCoords().size(), 1u);
  const std::vector<zm_UVCoord>& uv = parser.getFaceTexCoords()[0];
  ASSERT_EQ(uv.size(), 3u);
  // Reversed corners: the first coordinate is the third corner's.
  EXPECT_EQ(uv[0], zm_UVCoord(1, 0));
  EXPECT_EQ(uv[1], zm_UVCoord(0.5, 1));
  EXPECT_EQ(uv[2], zm_UVCoord(0.25, 0.25));
  EXPECT_FALSE(shape.checkFlag);
}

// The outer list has one entry for each of the square's four vertices, holding the 0-based numbers
// of its copies. Vertices 2 and 3 meet the same coordinate in both of their faces and stay single,
// so the total is 4 + 3 = 7. The third face line names vertex 1 before vertex 0, yet their copies
// are 6 and 5: the numbers do not follow the corner order of the line.
TEST(MQOParser, SplitGroupsListTheCopiesOfEachVertex) {
  RecordingShape shape;
  zm_MQOParser parser;
  parser.setTarget(&shape);
  const std::string text = object(square, {"3 V(0 1 2) UV(0 0 1 0 1 1)",
                                           "3 V(0 2 3) UV(0.5 0 1 1 0 1)",
                                           "3 V(3 1 0) UV(0 1 0.5 0.5 0.25 0.25)"});
  ASSERT_TRUE(parser.readMemory(text.c_str(), "obj1", -1, true));
  // Vertex 0 meets three coordinates, vertex 1 two.
  EXPECT_EQ(parser.getSplitGroups(), (std::vector<Ids>{{4, 5}, {6}, {}, {}}));
  EXPECT_EQ(parser.getVertices().size(), 7u);
}

// Each colour is col multiplied by its own factor, and a factor that is not given counts as 0.
// With col(0.5 1 0.25 0.75) and amb(0.5) the ambient colour is (0.25, 0.5, 0.125). The fourth col
// value becomes alpha unscaled. Without col the base is a grey of 0.2 with alpha 1.
TEST(MQOParser, MaterialLines) {
  struct Case {
    const char* what;
    std::string line;
    float ambient[3], diffuse[3], emission[3], specular[3];
    float alpha, shininess;
  };
  const std::vector<Case> cases = {
      {"colour only: black", "\"m\" col(1 0 0 1)", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, 0},
      {"diffuse factor", "\"m\" col(1 0 0 1) dif(0.5)", {0, 0, 0}, {0.5, 0, 0}, {0, 0, 0},
       {0, 0, 0}, 1, 0},
      {"every factor", "\"m\" col(0.5 1 0.25 0.75) dif(1) amb(0.5) emi(0.2) spc(1) power(30)",
       {0.25, 0.5, 0.125}, {0.5, 1, 0.25}, {0.1f, 0.2f, 0.05f}, {0.5, 1, 0.25}, 0.75, 30},
      {"no colour: grey", "\"m\" dif(1) amb(1)", {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f},
       {0, 0, 0}, {0, 0, 0}, 1, 0},
      {"keys in a quoted name are not read", "\"dif(1) col(1 1 1 1)\" col(0 1 0 1) dif(1)",
       {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zm_Material m;
    ASSERT_TRUE(zm_MQOParser::parseMaterialLine(c.line, &m));
    for (int k = 0; k < 3; ++k) {
      // Products such as 0.25 * 0.2 are not exact in float, so these comparisons allow a few units
      // in the last place.
      EXPECT_FLOAT_EQ(m.getAmbient()->getArray()[k], c.ambient[k]) << k;
      EXPECT_FLOAT_EQ(m.getDiffuse()->getArray()[k], c.diffuse[k]) << k;
      EXPECT_FLOAT_EQ(m.getEmission()->getArray()[k], c.emission[k]) << k;
      EXPECT_FLOAT_EQ(m.getSpecular()->getArray()[k], c.specular[k]) << k;
    }
    EXPECT_FLOAT_EQ(m.getAlpha(), c.alpha);
    EXPECT_FLOAT_EQ(m.getShininess(), c.shininess);
  }
  // A value the material refuses is reported and leaves the default.
  zm_ReportCapture reports;
  zm_Material m;
  // The refused power does not fail the line: the parse still returns true, and only the shininess
  // stays at what a new material has.
  ASSERT_TRUE(zm_MQOParser::parseMaterialLine("col(1 1 1 1) power(500)", &m));
  EXPECT_EQ(reports.count(), 1u);
  EXPECT_FLOAT_EQ(m.getShininess(), zm_Material().getShininess());
}

// Indices run on across Material chunks: the first chunk fills 0 and 1, so green from the second
// one is 2. Filter 2 keeps only the middle face, whose vertices 0, 2 and 3 are renumbered 1, 2, 3
// and then reversed to {3, 2, 1}. A face without a material is left out by a filter as well.
TEST(MQOParser, MaterialsFillThePaletteAndTheFilterSelectsFaces) {
  const std::string text = twoMaterials + "Material 1 {\n\"green\" col(0 1 0 1) dif(1)\n}\n" +
                           object(square, {"3 V(0 1 2) M(0)", "3 V(0 2 3) M(2)", "3 V(1 2 3)"});
  // The palette is filled with all three materials either way, whatever the filter. The flag only
  // decides whether the shape is switched to a material for each element.
  for (bool useMaterial : {true, false}) {
    SCOPED_TRACE(useMaterial);
    RecordingShape shape;
    ASSERT_TRUE(readText(&shape, text, 2, true, useMaterial));
    EXPECT_EQ(shape.faces, (Faces{{3, 2, 1}}));
    EXPECT_EQ(shape.materialIds, (Ids{2}));
    EXPECT_EQ(shape.positions.size(), 3u);
    ASSERT_EQ(shape.getPaletteSize(), 3);
    EXPECT_EQ(shape.paletteSizeAtBuild, 3);
    EXPECT_FLOAT_EQ(shape.getPaletteMaterial(0)->getDiffuse()->getR(), 0.5f);
    EXPECT_FLOAT_EQ(shape.getPaletteMaterial(0)->getAmbient()->getR(), 0.25f);
    EXPECT_FLOAT_EQ(shape.getPaletteMaterial(1)->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(shape.getPaletteMaterial(1)->getShininess(), 128.0f);
    EXPECT_FLOAT_EQ(shape.getPaletteMaterial(2)->getDiffuse()->getG(), 1.0f);
    EXPECT_EQ(shape.getMaterialMode(), useMaterial ? ZM_MATMODE_ELEMENTS : ZM_MATMODE_WHOLE);
  }
  // Asking for materials has no effect on the mode when the document defines none.
  RecordingShape noMaterials;
  ASSERT_TRUE(readText(&noMaterials, object(square, {"3 V(0 1 2)"}), -1, true, true));
  EXPECT_EQ(noMaterials.getMaterialMode(), ZM_MATMODE_WHOLE);
}

// Carriage returns, line feeds or both end a line in memory, blank lines are
// passed over, and a last line without a line end is read.
TEST(MQOParser, TextInMemoryWithAnyLineEnds) {
  std::string lf = object(square, {"3 V(0 1 2)", "4 V(0 1 2 3)"});
  lf.pop_back();  // "}" without a line end
  std::string crlf;
  // Builds the same text with two-character line ends; the loop after it replaces each line feed
  // by a lone carriage return.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string cr = lf;
  for (char& c : cr) c = c == '\n' ? '\r' : c;
  for (const std::string& text : {lf, crlf, cr, "\n\r\n" + crlf + "\r\n\r\n"}) {
    SCOPED_TRACE(text);
    RecordingShape shape;
    ASSERT_TRUE(readText(&shape, text));
    EXPECT_FALSE(shape.faces.empty());
  }
  RecordingShape shape;
  ASSERT_TRUE(readText(&shape, crlf));
  // The triangle comes first and then the two halves of the quad, in the order of the face lines.
  // Stray carriage returns in a number or a group would have lost one of them.
  EXPECT_EQ(shape.faces, (Faces{{3, 2, 1}, {3, 2, 1}, {3, 1, 4}}));
}

// The shape starts with a palette of its own, so a document that got as far as loading materials
// before failing would show here.
TEST(MQOParser, DocumentsThatFailLeaveTheShapeAndItsPaletteUntouched) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The object is still open at the end of this text, so a case adds its face chunk and the
  // closing brace.
  const std::string vertexHead = "Object \"obj1\" {\nvertex 4 {\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n}\n";
  // A face line needs its corner count first, then exactly that many V values and, if UV is given,
  // twice as many UV values. Vertex lines must match the declared count in both directions, with
  // three finite numbers each. In the open vertex chunk case, index 7 is below the declared 9 but
  // only three lines follow, so the check has to be made against the lines that were read. The
  // last case drops two characters, the object's closing brace and its line end.
  const std::vector<Case> cases = {
      {"five corners", object(square, {"5 V(0 1 2 3 0)"})},
      {"two corners", object(square, {"2 V(0 1)"})},
      {"no corner count", object(square, {"V(0 1 2)"})},
      {"a corner count that is no number", object(square, {"x V(0 1 2)"})},
      {"no V group", object(square, {"3 M(0)"})},
      {"fewer V values than corners", object(square, {"4 V(0 1 2)"})},
      {"more V values than corners", object(square, {"3 V(0 1 2 3)"})},
      {"fewer UV values than corners", object(square, {"3 V(0 1 2) UV(0 0 1 1)"})},
      {"more UV values than corners", object(square, {"3 V(0 1 2) UV(0 0 1 1 0 0 1 1)"})},
      {"a repeated V group", object(square, {"3 V(0 1 2) V(1 2 3)"})},
      {"a group left open", object(square, {"3 V(0 1 2"})},
      {"two material values", object(square, {"3 V(0 1 2) M(0 1)"})},
      {"an index no vertex line gave", object(square, {"3 V(0 1 4)"})},
      {"a negative index", object(square, {"3 V(0 -1 2)"})},
      {"an index beyond int", object(square, {"3 V(0 1 99999999999)"})},
      {"an index that is no number", object(square, {"3 V(0 1 a)"})},
      {"faces without a vertex chunk", "Object \"obj1\" {\nface 1 {\n3 V(0 1 2)\n}\n}\n"},
      {"fewer vertex lines than declared",
       "Object \"obj1\" {\nvertex 5 {\n0 0 0\n1 0 0\n1 1 0\n}\nface 1 {\n3 V(0 1 2)\n}\n}\n"},
      {"more vertex lines than declared",
       "Object \"obj1\" {\nvertex 2 {\n0 0 0\n1 0 0\n1 1 0\n}\nface 1 {\n3 V(0 1 2)\n}\n}\n"},
      {"an open vertex chunk whose faces name lines it never had",
       "Object \"obj1\" {\nface 1 {\n3 V(0 1 7)\n}\nvertex 9 {\n0 0 0\n1 0 0\n1 1 0\n"},
      {"a negative vertex count", "Object \"obj1\" {\nvertex -1 {\n}\n}\n"},
      {"a negative face count", vertexHead + "face -2 {\n}\n}\n"},
      {"a vertex line of two numbers", object({"0 0 0", "1 0", "1 1 0"}, {"3 V(0 1 2)"})},
      {"a vertex line of four numbers", object({"0 0 0", "1 0 0 0", "1 1 0"}, {"3 V(0 1 2)"})},
      {"a coordinate that is no number", object({"0 0 0", "1 a 0", "1 1 0"}, {"3 V(0 1 2)"})},
      {"a coordinate too large", object({"0 0 0", "1e999 0 0", "1 1 0"}, {"3 V(0 1 2)"})},
      {"a material key without its group", "Material 1 {\n\"m\" col 1 1 1 1\n}\n"},
      {"a material colour of three numbers", "Material 1 {\n\"m\" col(1 1 1)\n}\n"},
      {"a material factor that is no number", "Material 1 {\n\"m\" dif(x)\n}\n"},
      {"no such object", object(square, {"3 V(0 1 2)"}, "other")},
      // Cut short: a full disk or an interrupted copy.
      {"cut inside the face chunk",
       "Object \"obj1\" {\nvertex 3 {\n0 0 0\n1 0 0\n1 1 0\n}\nface 1 {\n3 V(0 1 2)"},
      {"cut before the object closes", object(square, {"3 V(0 1 2)"}).substr(0, object(square, {"3 V(0 1 2)"}).size() - 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    // Done before the read, so that the comparison after it has something to find missing or
    // changed.
    zm_readertest::giveOwnPalette(&shape);
    EXPECT_FALSE(readText(&shape, c.text));
    EXPECT_TRUE(shape.untouched());
    zm_readertest::expectOwnPalette(shape);
  }
}

// Each token of a line is taken once: a face line of a million corners is
// refused as fast as it is read, not in time growing with its square.
TEST(MQOParser, AHugeFaceLineIsRefusedInOnePass) {
  // Taking i % 4 keeps every index within the square, so the only thing wrong with the line is a
  // million values where 4 are announced.
  std::string face = "4 V(";
  for (int i = 0; i < 1000000; ++i) face += std::to_string(i % 4) + " ";
  face += ")";
  RecordingShape shape;
  EXPECT_FALSE(readText(&shape, header + object(square, {face})));
  EXPECT_TRUE(shape.untouched());
}

// Here the document itself is good and the shape refuses the build, which is the latest point at
// which a read can fail.
TEST(MQOParser, AFailedBuildPutsThePaletteBack) {
  RecordingShape shape;
  zm_readertest::giveOwnPalette(&shape);
  shape.buildResult = false;
  EXPECT_FALSE(readText(&shape, twoMaterials + object(square, {"3 V(0 1 2) M(1)"})));
  // The document's two materials were already in place when the build ran, so the former palette
  // must have been put back afterwards.
  EXPECT_EQ(shape.paletteSizeAtBuild, 2);
  zm_readertest::expectOwnPalette(shape);
}

// The text is valid, so the missing target is the only reason for either entry to fail.
TEST(MQOParser, NothingIsReadWithoutATarget) {
  zm_MQOParser parser;
  const std::string text = object(square, {"3 V(0 1 2)"});
  EXPECT_FALSE(parser.readMemory(text.c_str(), "obj1", -1, true));
  TextFile file(header + text, ".mqo");
  EXPECT_FALSE(parser.readFile(file.path(), "obj1", -1, true));
  RecordingShape shape;
  parser.setTarget(&shape);
  // With the target now set, it is the null text that is refused, before anything is done to the
  // shape.
  EXPECT_FALSE(parser.readMemory(nullptr, "obj1", -1, true));
  EXPECT_TRUE(shape.untouched());
}

// The header's words may stand on one line or be spread over two, but the version and the word
// Text must match. The one-line form still needs a line after it: the same words as the whole file
// are refused.
TEST(MQOParser, FilesNeedTheHeader) {
  const std::string body = object(square, {"4 V(0 1 2 3)"});
  struct Case {
    const char* what;
    std::string text;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"the usual header", header + body, true},
      {"header words on one line", "Metasequoia Document Format Text Ver 1.0\n\n" + body, true},
      {"carriage returns and line feeds", "Metasequoia Document\r\nFormat Text Ver 1.0\r\n" + body,
       true},
      {"another version", "Metasequoia Document\nFormat Text Ver 1.1\n" + body, false},
      {"the binary form", "Metasequoia Document\nFormat Binary Ver 1.0\n" + body, false},
      {"one line only", "Metasequoia Document Format Text Ver 1.0", false},
      {"no header", body, false},
      {"an empty file", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextFile file(c.text, ".mqo");
    RecordingShape shape;
    zm_MQOParser parser;
    parser.setTarget(&shape);
    EXPECT_EQ(parser.readFile(file.path(), "obj1", -1, true), c.ok);
    // A file with a wrong header never gets to the build, although its body is the same valid
    // object.
    EXPECT_EQ(shape.builds, c.ok ? 1 : 0);
    if (c.ok) {
      EXPECT_EQ(shape.faces, (Faces{{3, 2, 1}, {3, 1, 4}}));
    }
  }
  RecordingShape shape;
  zm_MQOParser parser;
  parser.setTarget(&shape);
  // A file that cannot be opened is reported as a plain false, like a malformed one.
  EXPECT_FALSE(parser.readFile(testing::TempDir() + "no_such_file.mqo", "obj1", -1, true));
}

// The outline also keeps chunks the parser has no use for, such as Scene. A chunk's head is the
// text before its brace, count and quoted name included, and the object name may contain a space.
TEST(MQOParser, ChunkOutlineRecordsEveryChunk) {
  RecordingShape shape;
  zm_MQOParser parser;
  parser.setTarget(&shape);
  const std::string text = "Scene {\npos 0 0 1500\n}\n" + twoMaterials +
                           object(square, {"3 V(0 1 2)"}, "my object");
  ASSERT_TRUE(parser.readMemory(text.c_str(), "my object", -1, true));
  EXPECT_EQ(shape.faces.size(), 1u);
  const zm_BlockOutline& chunks = parser.getChunks();
  std::vector<std::string> topLevel;
  // The walk goes through chunks of every depth, so the parent test is needed to leave out the
  // vertex and face chunks inside the object.
  for (auto chunk = chunks.first(); chunk != zm_BlockOutline::none; chunk = chunks.next(chunk)) {
    if (chunks.parent(chunk) == zm_BlockOutline::root) topLevel.push_back(chunks.head(chunk));
  }
  EXPECT_EQ(topLevel, (std::vector<std::string>{"Scene", "Material 2", "Object \"my object\""}));
  // A nested chunk is found by its full head, and its parent is the object's own entry.
  const auto vertices = chunks.find("vertex 4");
  ASSERT_NE(vertices, zm_BlockOutline::none);
  EXPECT_EQ(chunks.parent(vertices), chunks.find("Object \"my object\""));
}

// The face set and the solid through their own entries.
TEST(MQOParser, ReadsIntoAFaceSet) {
  const std::string text = twoMaterials +
                           object(square, {"3 V(0 1 2) M(0) UV(0 0 1 0 1 1)",
                                           "3 V(0 2 3) M(1) UV(1 0 1 1 0 1)"});
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.loadMQOData(text, "obj1", true, true, true));
  // The square has four vertices, and vertex 0 meets (0, 0) and then (1, 0), which adds the fifth.
  // The second face 0 2 3 is therefore 3 2 4 when reversed and counted from 0.
  EXPECT_EQ(set.getVertexSize(), 5);
  EXPECT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getFaceIndices(1), (Ids{3, 2, 4}));  // 0-based
  EXPECT_EQ(set.getFaceMaterialID(1), 1);
  EXPECT_EQ(set.getPaletteSize(), 2);
  EXPECT_EQ(set.getMaterialMode(), ZM_MATMODE_ELEMENTS);

  TextFile file(header + twoMaterials + object(square, {"4 V(0 1 2 3) M(1)", "4 V(0 1 2 3) M(0)"}),
                ".mqo");
  zm_IndexFaceSet filtered;
  // This form takes a material filter after the object name. Filter 0 picks the second quad alone,
  // which gives two triangles with id 0.
  ASSERT_TRUE(filtered.readMQOFile(file.path(), "obj1", 0, true, false, false));
  EXPECT_EQ(filtered.getFaceSize(), 2);
  EXPECT_EQ(filtered.getFaceMaterialID(0), 0);
  EXPECT_EQ(filtered.getMaterialMode(), ZM_MATMODE_WHOLE);
  // The form without a filter reads both quads into the same set and replaces the two triangles,
  // so the count is 4 and not 6.
  ASSERT_TRUE(filtered.readMQOFile(file.path(), "obj1", true, false, false));
  EXPECT_EQ(filtered.getFaceSize(), 4);

  // Three corners on one vertex leave too few vertices for a face set: the
  // build fails and the set keeps its geometry and its palette.
  EXPECT_FALSE(set.loadMQOData("Material 1 {\n\"x\" col(0 1 0 1)\n}\n" +
                                   object(square, {"3 V(1 1 1) M(0)"}),
                               "obj1", true, true, true));
  EXPECT_EQ(set.getFaceSize(), 2);
  // The failed document held one material with a red part of 0, so two entries with 0.5 in the
  // first can only be the palette from before.
  ASSERT_EQ(set.getPaletteSize(), 2);
  EXPECT_FLOAT_EQ(set.getPaletteMaterial(0)->getDiffuse()->getR(), 0.5f);
  EXPECT_EQ(set.getMaterialMode(), ZM_MATMODE_ELEMENTS);
}

// Text in memory is read whole, as the same bytes in a file are: a NUL byte
// ends nothing, and the face line it lands in is refused as the file's is.
TEST(MQOParser, TextInMemoryReadsPastANulByteAsAFileDoes) {
  const std::vector<std::string> tetra = {"0 0 0", "1 0 0", "0 1 0", "0 0 1"};
  std::string text = object(tetra, {"3 V(1 2 0)", "3 V(3 1 0)", "3 V(2 3 0)", "3 V(3 2 1)"});
  // The NUL byte becomes the first character of the third face line, in front of its corner count.
  text.insert(text.find("3 V(2 3 0)"), 1, '\0');
  TextFile file(header + text, ".mqo");
  // The face set takes the text from the file in one round and from memory in the other; both must
  // refuse it and stay empty.
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "memory");
    zm_IndexFaceSet set;
    zm_Solid solid;
    EXPECT_FALSE(fromFile ? set.readMQOFile(file.path(), "obj1", true, true, false)
                          : set.loadMQOData(text, "obj1", true, true, false));
    EXPECT_EQ(set.getFaceSize(), 0);
    EXPECT_FALSE(solid.readMQOFile(file.path(), "obj1", true, true, false));
  }
  // A NUL byte outside every grammar line is passed over alike.
  std::string named = object(tetra, {"3 V(1 2 0)", "3 V(3 1 0)", "3 V(2 3 0)", "3 V(3 2 1)"});
  // The length has to be given: built from the literal alone, the string would end at its first
  // NUL and be empty. The inserted line end puts the NUL on a line of its own before depth, where
  // the parser expects nothing.
  named.insert(named.find("depth"), std::string("\0\n", 2));
  TextFile namedFile(header + named, ".mqo");
  zm_IndexFaceSet fromFile;
  zm_IndexFaceSet fromMemory;
  ASSERT_TRUE(fromFile.readMQOFile(namedFile.path(), "obj1", true, true, false));
  ASSERT_TRUE(fromMemory.loadMQOData(named, "obj1", true, true, false));
  EXPECT_EQ(fromMemory.getFaceSize(), 4);
  EXPECT_EQ(fromMemory.getFaceSize(), fromFile.getFaceSize());
}

// A document that names no face of the object asked for (none of that name,
// or none of the material filtered for) leaves a solid as it was, as it
// leaves a face set.
TEST(MQOParser, ADocumentWithoutTheFacesAskedForKeepsTheSolid) {
  // All four faces carry M(0), so a filter for material 1 matches none of them although that
  // material exists in the document.
  const std::vector<std::string> tetra = {"0 0 0", "1 0 0", "0 1 0", "0 0 1"};
  const std::vector<std::string> faces = {"3 V(1 2 0) M(0)", "3 V(3 1 0) M(0)", "3 V(2 3 0) M(0)",
                                          "3 V(3 2 1) M(0)"};
  TextFile file(header + twoMaterials + object(tetra, faces), ".mqo");
  zm_Solid solid;
  ASSERT_TRUE(solid.readMQOFile(file.path(), "obj1", true, true, true));
  EXPECT_FALSE(solid.readMQOFile(file.path(), "another", true, true, true));
  EXPECT_EQ(solid.vertexCount(), 4);
  EXPECT_EQ(solid.loopCount(), 4);
  // An empty selection counts as a failed read, so the solid keeps its four loops and its two
  // palette entries.
  EXPECT_FALSE(solid.readMQOFileFiltered(file.path(), "obj1", 1, true, true, true));
  EXPECT_EQ(solid.loopCount(), 4);
  EXPECT_EQ(solid.getPaletteSize(), 2);
}

TEST(MQOParser, ReadsIntoASolid) {
  // Four points joined by four triangles: each of the 6 edges is shared by two faces, which gives
  // 4 - 6 + 4 = 2 as for any closed body without holes.
  const std::vector<std::string> tetra = {"0 0 0", "1 0 0", "0 1 0", "0 0 1"};
  // Clockwise seen from outside, as the document runs.
  const std::vector<std::string> faces = {"3 V(1 2 0) M(0)", "3 V(3 1 0) M(1)", "3 V(2 3 0) M(1)",
                                          "3 V(3 2 1) M(1)"};
  TextFile file(header + twoMaterials + object(tetra, faces), ".mqo");
  zm_Solid solid;
  ASSERT_TRUE(solid.readMQOFile(file.path(), "obj1", true, true, true));
  EXPECT_EQ(solid.vertexCount(), 4);
  EXPECT_EQ(solid.edgeCount(), 6);
  EXPECT_EQ(solid.loopCount(), 4);
  EXPECT_EQ(solid.getPaletteSize(), 2);
  EXPECT_EQ(solid.getMaterialMode(), ZM_MATMODE_ELEMENTS);
  // Loop ids start at 1 and follow the face lines, so loop 1 has the M(0) of the first line and
  // loop 2 the M(1) of the second.
  EXPECT_EQ(solid.loopById(1)->getMaterialID(), 0);
  EXPECT_EQ(solid.loopById(2)->getMaterialID(), 1);

  // Filter 1 leaves out the first face. The remaining three no longer enclose a volume, and the
  // solid still takes them.
  ASSERT_TRUE(solid.readMQOFileFiltered(file.path(), "obj1", 1, false, true, false));
  EXPECT_EQ(solid.loopCount(), 3);
  EXPECT_FALSE(solid.readMQOFile(testing::TempDir() + "none.mqo", "obj1", true, true, true));
}

}  // namespace
