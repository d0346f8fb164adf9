/*
 * Turns a mesh view into VRML 2.0 text. Both public calls copy the shape into a Mesh with gather
 * and then share write, which tests the numbers, opens the file and emits the sections in a fixed
 * order: head, interpolator if animated, Shape with material, points and faces, tail. The section
 * writers append to one zm_WriterFile and depend on that order, since a bracket opened by one is
 * closed by a later one: writeTail closes the Transform of writeHead, and writeFaces closes both
 * the geometry of writePoints and the Shape opened in write. A null Keys pointer is what marks a
 * still shape.
 */
#include "kernel/formats/vrml/zm_VRMLWriter.h"

#include <cmath>

#include "kernel/core/zm_Material.h"
#include "kernel/formats/zm_WriterFile.h"
#include "kernel/shapes/zm_FaceSetView.h"

namespace {

// The stored shininess runs to 128, as the graphics library takes it; VRML's
// runs to 1.
constexpr float shininessScale = 1.0f / 128.0f;

template <typename Number>
void writeTriple(zm_WriterFile* file, Number x, Number y, Number z) {
  // Number stays the caller's type, so this helper itself never narrows a double or widens a
  // float.
  file->number(x).text(" ").number(y).text(" ").number(z);
}

void writeColor(zm_WriterFile* file, const char* field, const zm_Color* color) {
  file->text("\t\t\t\t\t").text(field).text("\t");
  writeTriple(file, color->getR(), color->getG(), color->getB());
  file->text("\n");
}

// After every entry but the last a comma, after each a line feed.
void endEntry(zm_WriterFile* file, std::size_t entry, std::size_t count) {
  // Adding to entry avoids count - 1, which would wrap round for an unsigned count of 0.
  file->text(entry + 1 < count ? ",\n" : "\n");
}

bool isFinite(const zm_Vector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool zm_VRMLWriter::areFinite(const Keys& keys) {
  for (double time : *keys.times) {
    if (!std::isfinite(time)) return false;
  }
  for (const zm_Vector& position : *keys.positions) {
    if (!isFinite(position)) return false;
  }
  return true;
}

// The conditional yields a unique_ptr even for a null face set, so the private owning constructor
// is chosen; mesh_ is then null and both write calls return false.
zm_VRMLWriter::zm_VRMLWriter(zm_IndexFaceSet* faceSet)
    : zm_VRMLWriter(faceSet ? std::make_unique<zm_FaceSetView>(*faceSet) : nullptr) {}

bool zm_VRMLWriter::writeFile(const std::string& fileName, const zm_Material* material,
                              bool split) {
  // gather and write dereference mesh_ without a test of their own, so the test has to stand here.
  if (!mesh_) return false;
  return write(fileName, gather(split), material, nullptr);
}

// An interpolator whose keys do not match the points would be routed to
// them all the same, so such lists are refused rather than written.
bool zm_VRMLWriter::writeAnimationFile(const std::string& fileName,
                                       const std::vector<double>* keyTimes,
                                       const std::vector<zm_Vector>* keyPositions,
                                       const zm_Material* material, bool split) {
  if (!mesh_) return false;
  if (!keyTimes || !keyPositions || keyTimes->empty()) return false;
  const Mesh mesh = gather(split);
  const std::size_t points = mesh.pointCount();
  const std::size_t values = keyPositions->size();
  // A shape without points cannot be divided by, so it passes only with no positions. Otherwise 4
  // points and 3 times need 12 positions: 13 leaves a remainder, and 16 makes 4 poses instead of
  // 3. Dividing also avoids the overflow that points times key times could run into.
  if (points == 0 ? values != 0 : values % points != 0 || values / points != keyTimes->size()) {
    return false;
  }
  // Keys only borrows the caller's lists, which is enough because it is used up before this call
  // returns.
  const Keys keys{keyTimes, keyPositions};
  return write(fileName, mesh, material, &keys);
}

// No number is written that no reader can read back.
bool zm_VRMLWriter::write(const std::string& fileName, const Mesh& mesh,
                          const zm_Material* material, const Keys* keys) {
  // Both tests stand before open, so a refused shape leaves an existing file of that name
  // untouched.
  if (!mesh_->pointsAreFinite() || (keys && !areFinite(*keys))) return false;
  zm_WriterFile file;
  if (!file.open(fileName)) return false;
  writeHead(&file);
  if (keys) writeInterpolator(&file, *keys);
  file.text("\t\tShape {\n");
  if (material) writeMaterial(&file, *material);
  writePoints(&file, mesh);
  writeFaces(&file, mesh);
  writeTail(&file, keys != nullptr);
  // The section writers return no status, so the result of close is the one place where a failed
  // write can be reported.
  return file.close();
}

// A solid's points keep their doubles, a face set's their floats.
zm_VRMLWriter::Mesh zm_VRMLWriter::gather(bool split) const {
  Mesh mesh;
  const bool floats = mesh_->pointsAreFloats();
  for (int i = 0; i < mesh_->pointCount(); ++i) {
    // The answer holds for the whole view, so only one of the two lists is filled. Point i becomes
    // entry i of it, which the face indices rely on.
    if (floats) {
      mesh.faceSetPoints.push_back(zm_FVector(mesh_->point(i)));
    } else {
      mesh.solidPoints.push_back(mesh_->point(i));
    }
  }
  const bool splitQuads = split && mesh_->quadsMaySplit();
  for (int f = 0; f < mesh_->faceCount(); ++f) {
    std::vector<int> face = mesh_->faceCorners(f);
    // Corners 4 5 6 7 become (4, 5, 7) and (7, 5, 6), which share the diagonal 5-7 and keep the
    // quad's turning direction. Faces of another size go through whole even with the split flag.
    if (splitQuads && face.size() == 4) {
      mesh.faces.push_back({face[0], face[1], face[3]});
      mesh.faces.push_back({face[3], face[1], face[2]});
    } else {
      mesh.faces.push_back(std::move(face));
    }
  }
  return mesh;
}

void zm_VRMLWriter::writeHead(zm_WriterFile* file) {
  // The #VRML line must come first, because readers recognise the format by it.
  file->text("#VRML V2.0 utf8\n\nTransform {\n\tchildren [\n");
  file->text("\t\tDirectionalLight {\n\t\t\tambientIntensity 1.0\n");
  file->text("\t\t\tdirection -1.0 -1.0 1.0\n\t\t}\n\n");
  file->text("\t\tNavigationInfo {\n\t\t\tspeed 5.0\n\t\t\ttype \"EXAMINE\"\n\t\t}\n\n");
}

void zm_VRMLWriter::writeInterpolator(zm_WriterFile* file, const Keys& keys) {
  file->text("\t\tDEF CI CoordinateInterpolator {\n\t\t\tkey [\n");
  for (std::size_t i = 0; i < keys.times->size(); ++i) {
    // Times go out as given, so the caller must supply them ascending and within 0 to 1, the range
    // of the sensor fraction that drives them.
    file->text("\t\t\t\t").number((*keys.times)[i]);
    endEntry(file, i, keys.times->size());
  }
  file->text("\t\t\t]\n\t\t\tkeyValue [\n");
  // The list is flat, pose after pose: with 2 times and 3 points, entries 0 to 2 belong to the
  // first time and 3 to 5 to the second.
  for (std::size_t i = 0; i < keys.positions->size(); ++i) {
    const zm_Vector& p = (*keys.positions)[i];
    file->text("\t\t\t\t");
    writeTriple(file, p.x, p.y, p.z);
    endEntry(file, i, keys.positions->size());
  }
  file->text("\t\t\t]\n\t\t}\n");
}

// Alpha has no field here; the ambient colour becomes its mean intensity,
// taken in double and written as the float nearest to it (float sums would
// lose the last bit: 0.3, 0.6 and 0.9 would give 0.59999996).
void zm_VRMLWriter::writeMaterial(zm_WriterFile* file, const zm_Material& material) {
  const zm_Color* ambient = material.getAmbient();
  const double mean = (double(ambient->getR()) + ambient->getG() + ambient->getB()) / 3.0;
  const float intensity = static_cast<float>(mean);
  file->text("\t\t\tappearance Appearance {\n\t\t\t\tmaterial Material {\n");
  file->text("\t\t\t\t\tambientIntensity\t").number(intensity).text("\n");
  writeColor(file, "diffuseColor", material.getDiffuse());
  writeColor(file, "specularColor", material.getSpecular());
  writeColor(file, "emissiveColor", material.getEmission());
  // A stored 32 is written as 0.25; nothing is clamped here.
  file->text("\t\t\t\t\tshininess\t").number(material.getShininess() * shininessScale);
  file->text("\n\t\t\t\t}\n\t\t\t}\n");
}

void zm_VRMLWriter::writePoints(zm_WriterFile* file, const Mesh& mesh) {
  file->text("\t\t\tgeometry IndexedFaceSet {\n\t\t\t\tcoord DEF C Coordinate {\n");
  file->text("\t\t\t\t\tpoint [\n");
  // One count serves both loops only because one of the lists is empty; with both filled, the
  // second loop's restarted i would misplace the commas.
  const std::size_t count = mesh.pointCount();
  for (std::size_t i = 0; i < mesh.solidPoints.size(); ++i) {
    const zm_Vector& p = mesh.solidPoints[i];
    file->text("\t\t\t\t\t\t");
    writeTriple(file, p.x, p.y, p.z);
    endEntry(file, i, count);
  }
  for (std::size_t i = 0; i < mesh.faceSetPoints.size(); ++i) {
    const zm_FVector& p = mesh.faceSetPoints[i];
    file->text("\t\t\t\t\t\t");
    writeTriple(file, p.x, p.y, p.z);
    endEntry(file, i, count);
  }
  file->text("\t\t\t\t\t]\n\t\t\t\t}\n");
}

void zm_VRMLWriter::writeFaces(zm_WriterFile* file, const Mesh& mesh) {
  file->text("\t\t\t\tcoordIndex [\n");
  // Starting from true, a mesh without faces is declared convex.
  bool allTriangles = true;
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    file->text("\t\t\t\t\t\t");
    for (int index : mesh.faces[f]) file->integer(index).text(", ");
    // The -1 ends a face, so corners 0, 1 and 2 give "0, 1, 2, -1".
    file->text("-1");
    endEntry(file, f, mesh.faces.size());
    allTriangles = allTriangles && mesh.faces[f].size() == 3;
  }
  file->text("\t\t\t\t]\n\t\t\t\tcolorPerVertex TRUE\n");
  file->text(allTriangles ? "\t\t\t\tconvex TRUE\n" : "\t\t\t\tconvex FALSE\n");
  file->text("\t\t\t}\n\t\t}\n");
}

void zm_VRMLWriter::writeTail(zm_WriterFile* file, bool animated) {
  if (animated) {
    file->text("\t\tDEF TS TimeSensor {\n\t\t\tcycleInterval 5.0\n\t\t\tloop TRUE\n\t\t}\n");
  }
  file->text("\t]\n}\n");
  if (animated) {
    // A ROUTE may only name nodes already defined, so both lines come after CI, C and TS.
    file->text("ROUTE CI.value_changed TO C.point\n");
    file->text("ROUTE TS.fraction_changed TO CI.set_fraction\n");
  }
}
