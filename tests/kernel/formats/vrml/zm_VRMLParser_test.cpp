/*
 * These tests feed small VRML 2.0 texts to zm_VRMLParser and check what reaches the target shape.
 * Text is put together from header and shape, saved by readInto to a temporary file and parsed
 * into a RecordingShape, which notes the positions, faces, material ids and the clear and build
 * calls. The cases cover material values, list layouts, merging of equal points and malformed
 * files. A read that fails must leave the target's geometry, palette and material mode as they
 * were, and the last test checks this on a real face set too.
 */
#include "kernel/formats/vrml/zm_VRMLParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using zm_readertest::Faces;
using zm_readertest::RecordingShape;
using zm_readertest::TextFile;

const std::string header = "#VRML V2.0 utf8\n";

// Builds one Shape block. Without material text the whole appearance node is left out, which is
// how the tests get faces with material id -1. The material text is inserted as it stands, so it
// should end in a newline: a trailing "# dull" would otherwise swallow the closing brace.
std::string shape(const std::string& points, const std::string& indices,
                  const std::string& material = "") {
  std::string text = "Shape {\n";
  if (!material.empty()) text += "  appearance Appearance {\n    material Material {\n" + material + "    }\n  }\n";
  return text + "  geometry IndexedFaceSet {\n    coord Coordinate {\n      point [ " + points +
         " ]\n    }\n    coordIndex [ " + indices + " ]\n  }\n}\n";
}

const std::string square = "0 0 0, 1 0 0, 1 1 0, 0 1 0";

// The temporary file object lives until the function returns, so the file is there for the whole
// read. A new parser for each call keeps cases from influencing each other.
bool readInto(RecordingShape* target, const std::string& text, bool useMaterial, bool merge) {
  TextFile file(text, ".wrl");
  zm_VRMLParser parser;
  parser.setTarget(target);
  return parser.readFile(file.path(), useMaterial, merge);
}

TEST(VRMLParser, ShapesWithAndWithoutMaterial) {
  const std::string text = header + shape(square, "0, 1, 2, -1, 0, 2, 3, -1",
                                          "      diffuseColor 1 0 0\n") +
                           "Transform { children [\n" + shape("5 5 5, 6 5 5, 5 6 5", "0 1 2 -1") +
                           "] }\n";
  for (bool useMaterial : {true, false}) {
    SCOPED_TRACE(useMaterial);
    RecordingShape target;
    ASSERT_TRUE(readInto(&target, text, useMaterial, true));
    // Four points from the first Shape and three from the second, none of them equal.
    EXPECT_EQ(target.positions.size(), 7u);
    // Indices in the file count from 0 within their own Shape, recorded faces count from 1 over
    // the whole file. Index 0 of the second Shape comes after four points and so becomes vertex 5.
    EXPECT_EQ(target.faces, (Faces{{1, 2, 3}, {1, 3, 4}, {5, 6, 7}}));
    ASSERT_TRUE(target.materialIdsGiven);
    // Both faces of the first Shape refer to palette entry 0; the Shape without a material gives
    // -1.
    EXPECT_EQ(target.materialIds, (std::vector<int>{0, 0, -1}));
    ASSERT_EQ(target.getPaletteSize(), 1);
    EXPECT_EQ(target.paletteSizeAtBuild, 1);
    EXPECT_FLOAT_EQ(target.getPaletteMaterial(0)->getDiffuse()->getR(), 1.0f);
    // The useMaterial flag decides the material mode alone: the palette and the ids above are
    // expected in both rounds.
    EXPECT_EQ(target.getMaterialMode(), useMaterial ? ZM_MATMODE_ELEMENTS : ZM_MATMODE_WHOLE);
    EXPECT_EQ(target.clears, 1);
    EXPECT_EQ(target.builds, 1);
    EXPECT_TRUE(target.builtAfterClear);
    EXPECT_TRUE(target.checkFlag);
  }
}

TEST(VRMLParser, ShapesSharingAPointShareItsVertexWhenMerging) {
  const std::string text = header + shape("0 0 0, 1 0 0, 0 1 0", "0, 1, 2, -1") +
                           shape("1 0 0, 2 0 0, 0 1 0", "0, 1, 2, -1");
  RecordingShape merged;
  ASSERT_TRUE(readInto(&merged, text, false, true));
  EXPECT_EQ(merged.positions.size(), 4u);
  // The second Shape's (1, 0, 0) and (0, 1, 0) are already vertices 2 and 3, and (2, 0, 0) becomes
  // the new vertex 4. Its face 0, 1, 2 is therefore 2, 4, 3.
  EXPECT_EQ(merged.faces, (Faces{{1, 2, 3}, {2, 4, 3}}));
  RecordingShape apart;
  ASSERT_TRUE(readInto(&apart, text, false, false));
  EXPECT_EQ(apart.positions.size(), 6u);
  EXPECT_EQ(apart.faces, (Faces{{1, 2, 3}, {4, 5, 6}}));
  // The flag follows the merge argument: it is false here and true in the merging test above.
  EXPECT_FALSE(apart.checkFlag);
  EXPECT_EQ(apart.getMaterialMode(), ZM_MATMODE_WHOLE);
}

TEST(VRMLParser, MaterialFields) {
  struct Case {
    const char* what;
    std::string fields;
    // One number stands for a whole colour because the loop looks at a single channel of each.
    // Shininess is the stored value, so the default 12.8 is 0.1 x 128 and 0.4 in the file gives
    // 51.2.
    float ambient, diffuse, specular, emission, shininess;
  };
  const std::vector<Case> cases = {
      {"defaults", "", 0.2f, 0.2f, 0.2f, 0.0f, 12.8f},
      {"shininess 0.5 is stored x 128", "shininess 0.5\n", 0.2f, 0.2f, 0.2f, 0.0f, 64.0f},
      {"shininess 1", "shininess 1\n", 0.2f, 0.2f, 0.2f, 0.0f, 128.0f},
      {"ambientIntensity", "ambientIntensity 0.3\n", 0.3f, 0.2f, 0.2f, 0.0f, 12.8f},
      {"colours", "diffuseColor 0.5 0.5 0.5\nspecularColor 1 1 1\nemissiveColor 0.25 0.25 0.25\n",
       0.2f, 0.5f, 1.0f, 0.25f, 12.8f},
      {"a comment after a value", "shininess 0.4 # dull\n", 0.2f, 0.2f, 0.2f, 0.0f, 51.2f},
      {"a missing number reads 0", "diffuseColor 1\n", 0.2f, 0.0f, 0.2f, 0.0f, 12.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape target;
    ASSERT_TRUE(readInto(&target, header + shape(square, "0 1 2 -1", "      " + c.fields + "\n"),
                         true, true));
    ASSERT_EQ(target.getPaletteSize(), 1);
    const zm_Material* m = target.getPaletteMaterial(0);
    EXPECT_FLOAT_EQ(m->getAmbient()->getG(), c.ambient);
    // Blue is the channel read here, so "diffuseColor 1", which lacks its green and blue, shows up
    // as 0.
    EXPECT_FLOAT_EQ(m->getDiffuse()->getB(), c.diffuse);
    EXPECT_FLOAT_EQ(m->getSpecular()->getR(), c.specular);
    EXPECT_FLOAT_EQ(m->getEmission()->getG(), c.emission);
    EXPECT_FLOAT_EQ(m->getShininess(), c.shininess);
  }
  RecordingShape target;
  // The table's full colours are greys and would not reveal swapped channels, so red and green are
  // told apart here.
  ASSERT_TRUE(readInto(&target, header + shape(square, "0 1 2 -1", "      diffuseColor 0 1 0\n"),
                       true, true));
  EXPECT_FLOAT_EQ(target.getPaletteMaterial(0)->getDiffuse()->getR(), 0.0f);
  EXPECT_FLOAT_EQ(target.getPaletteMaterial(0)->getDiffuse()->getG(), 1.0f);
}

TEST(VRMLParser, EveryNumberOfAListIsReadWhateverItsLayout) {
  struct Case {
    const char* what;
    std::string points;
    std::string indices;
    // Counts the points listed, used by a face or not: the square gives 4 even when its one face
    // needs three.
    std::size_t positions;
    Faces faces;
  };
  const std::string writerIndices = "\n\t\t\t0, 1, 2, -1,\n\t\t\t0, 2, 3, -1\n\t\t";
  // In the last case "2 2" becomes the point (2, 2, 0), and the face 0 1 1 keeps its repeated
  // index as 1, 2, 2. A face counts once its -1 has been read, so the trailing 0 2 3 is lost
  // without making the read fail.
  const std::vector<Case> cases = {
      {"comma-separated points", square, "0, 1, 2, -1", 4, {{1, 2, 3}}},
      {"one point per line", "\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n", "0, 1, 2, -1", 4, {{1, 2, 3}}},
      {"several points on a line without commas", "0 0 0 1 0 0 1 1 0", "0 1 2 -1", 3, {{1, 2, 3}}},
      {"the writer's layout", square, writerIndices, 4, {{1, 2, 3}, {1, 3, 4}}},
      {"-1 at a line end", square, "0 1 2 -1\n3 2 1 -1", 4, {{1, 2, 3}, {4, 3, 2}}},
      {"a last face without -1 is dropped", square, "0 1 2 -1 0 2 3", 4, {{1, 2, 3}}},
      {"empty faces are skipped", square, "-1 -1 0 1 2 -1 -1", 4, {{1, 2, 3}}},
      {"a short last point takes 0", "1 1 1, 2 2", "0 1 1 -1", 2, {{1, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape target;
    ASSERT_TRUE(readInto(&target, header + shape(c.points, c.indices), false, false));
    EXPECT_EQ(target.positions.size(), c.positions);
    EXPECT_EQ(target.faces, c.faces);
  }
  // Brackets tight around the numbers: "[0, 1, 2, -1]" is the face 0, 1, 2.
  RecordingShape target;
  // If "-1]" were not split into number and bracket, the face would have no end mark and would be
  // dropped like the unfinished one above.
  ASSERT_TRUE(readInto(&target,
                       header + "Shape { geometry IndexedFaceSet { coord Coordinate { point [" +
                           square + "] }\ncoordIndex [0, 1, 2, -1] } }\n",
                       false, false));
  EXPECT_EQ(target.faces, (Faces{{1, 2, 3}}));
  EXPECT_EQ(target.positions[2], zm_Vector(1, 1, 0));
}

TEST(VRMLParser, OddButReadableFiles) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t positions;
    std::size_t faces;
  };
  const std::vector<Case> cases = {
      {"a Shape brace on the next line",
       header + "Shape\n{\n geometry IndexedFaceSet { coord Coordinate { point [ " + square +
           " ] }\n coordIndex [ 0 1 2 -1 ] }\n}\n", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape target;
    ASSERT_TRUE(readInto(&target, c.text, false, true));
    EXPECT_EQ(target.positions.size(), c.positions);
    EXPECT_EQ(target.faces.size(), c.faces);
  }
}

TEST(VRMLParser, FilesThatFailLeaveTheShapeAndItsPaletteUntouched) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The square has points 0 to 3, so 4 is the first index out of range. In the two-Shape case
  // index 1 would exist in the first Shape, but the second has a single point and indices do not
  // reach across Shapes. 1e999 is beyond the range of a double.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"version 1", "#VRML V1.0 ascii\n" + shape(square, "0 1 2 -1")},
      {"header not at the start", " " + header + shape(square, "0 1 2 -1")},
      {"an index below -1", header + shape(square, "0 1 -2 -1")},
      {"an index equal to the point count", header + shape(square, "0 1 4 -1")},
      {"an index of another Shape", header + shape(square, "0 1 2 -1") + shape("0 0 0", "0 1 2 -1")},
      {"an index beyond int", header + shape(square, "0 1 99999999999 -1")},
      {"a coordinate too large", header + shape("1e999 0 0, 1 0 0, 0 1 0", "0 1 2 -1")},
      {"a coordinate nan", header + shape("0 nan 0, 1 0 0, 0 1 0", "0 1 2 -1")},
      // No face: nothing to build a shape from.
      {"no Shape at all", header + "Transform { }\n"},
      {"a Shape without coordIndex", header + "Shape { geometry IndexedFaceSet { coord Coordinate { "
                                              "point [ 0 0 0, 1 0 0, 0 1 0 ] } } }\n"},
      {"the Shape keyword in a comment only", header + "# Shape {\n"},
      // Cut short: a full disk or an interrupted copy.
      {"a Shape cut short",
       header + "Shape {\n geometry IndexedFaceSet {\n coord Coordinate { point [ " + square +
           " ] }\n coordIndex [ 0 1 2 -1 ]\n"},
      {"cut after the Shape, inside the Transform",
       header + "Transform {\n children [\n" + shape(square, "0 1 2 -1") + " ]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape target;
    // The target gets a palette of its own before the read, so that a replaced or emptied one is
    // noticed. The last case holds a complete, valid Shape and still has to leave everything
    // alone, so the end of the file matters before the target is changed.
    zm_readertest::giveOwnPalette(&target);
    EXPECT_FALSE(readInto(&target, c.text, true, true));
    EXPECT_TRUE(target.untouched());
    zm_readertest::expectOwnPalette(target);
  }
}

TEST(VRMLParser, AFailedBuildPutsThePaletteBack) {
  // Two entries, colour id 1 and mode NONE all differ from what the file brings, one entry and
  // mode ELEMENTS, so anything not restored shows up below.
  RecordingShape target;
  zm_Material mine;
  mine.setShininess(99);
  target.pushPalette(mine);
  target.pushPalette(mine);
  target.setColorID(1);
  target.setMaterialMode(ZM_MATMODE_NONE);
  target.buildResult = false;
  EXPECT_FALSE(readInto(&target, header + shape(square, "0 1 2 -1", "shininess 0.5\n"), true, true));
  // The build saw the file's palette...
  EXPECT_EQ(target.builds, 1);
  EXPECT_EQ(target.paletteSizeAtBuild, 1);
  // ...and the shape has its own back.
  ASSERT_EQ(target.getPaletteSize(), 2);
  EXPECT_FLOAT_EQ(target.getPaletteMaterial(1)->getShininess(), 99.0f);
  EXPECT_EQ(target.getColorID(), 1);
  EXPECT_EQ(target.getMaterialMode(), ZM_MATMODE_NONE);
}

TEST(VRMLParser, ReadsThroughAFaceSetWithFaceMaterials) {
  zm_IndexFaceSet set;
  TextFile file(header + shape(square, "0 1 2 -1 0 2 3 -1", "diffuseColor 0 0 1\n") +
                    shape("0 0 1, 1 0 1, 0 1 1", "0 1 2 -1"),
                ".wrl");
  ASSERT_TRUE(set.readVRMLFile(file.path(), true, true));
  // Merging is on, but the second Shape lies at z = 1 and shares no point with the square, so all
  // 4 + 3 points remain.
  EXPECT_EQ(set.getVertexSize(), 7);
  EXPECT_EQ(set.getFaceSize(), 3);
  EXPECT_EQ(set.getFaceMaterialID(0), 0);
  EXPECT_EQ(set.getFaceMaterialID(2), -1);
  EXPECT_EQ(set.getPaletteSize(), 1);
  EXPECT_EQ(set.getMaterialMode(), ZM_MATMODE_ELEMENTS);

  // A file the face set cannot hold (a quad beside a triangle) keeps the set
  // and its palette as they were.
  zm_ReportCapture reports;
  // Neither material here sets a diffuse colour, so the blue of 1 checked below can come from the
  // earlier file alone. The read also passes false for useMaterial, which would leave mode WHOLE
  // behind if the old mode were not put back.
  TextFile mixed(header + shape(square, "0 1 2 3 -1 0 1 2 -1", "shininess 1\n") +
                     shape(square, "0 1 2 -1", "shininess 0\n"),
                 ".wrl");
  EXPECT_FALSE(set.readVRMLFile(mixed.path(), false, true));
  EXPECT_EQ(set.getFaceSize(), 3);
  EXPECT_EQ(set.getPaletteSize(), 1);
  EXPECT_FLOAT_EQ(set.getPaletteMaterial(0)->getDiffuse()->getB(), 1.0f);
  EXPECT_EQ(set.getMaterialMode(), ZM_MATMODE_ELEMENTS);
}

}  // namespace
