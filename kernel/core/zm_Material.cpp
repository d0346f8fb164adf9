/*
 * Keeps the values of a lighting material behind checked setters. Alpha and shininess are narrowed
 * to float, tested, and refused with a report when out of range; the colour setters all end in
 * setColor, which adds the material's alpha to the three components. Copying carries over the
 * values alone, and Print sends one report message per line.
 */
#include "kernel/core/zm_Material.h"

#include "kernel/core/zm_ReportError.h"

namespace {

constexpr double shininessTop = 128.0;

// One printed colour line; format is the whole line with four %g for r, g, b, a.
std::string colorLine(const char* format, const zm_Color& color) {
  return zm_FormatString(format, color.getR(), color.getG(), color.getB(), color.getA());
}

}  // namespace

zm_Material::zm_Material() : zm_BaseObject(ZM_MATERIAL) { init(); }

// The base is built from the type constant and not from other, so only the material's own values
// are copied.
zm_Material::zm_Material(const zm_Material& other) : zm_BaseObject(ZM_MATERIAL) {
  copyValues(other);
}

zm_Material& zm_Material::operator=(const zm_Material& other) {
  copyValues(other);
  return *this;
}

void zm_Material::init() {
  // Alpha goes first because each colour setter below passes the current alpha on to its colour.
  setAlpha(1.0);
  setAmbient(0.3, 0.3, 0.3);
  setDiffuse(0.0, 0.0, 0.0);
  setEmission(0.0, 0.0, 0.0);
  setSpecular(0.2, 0.2, 0.2);
  setShininess(17.0);
}

bool zm_Material::setAlpha(double value) {
  // The range test runs on the narrowed float, the very value that is stored.
  float stored = static_cast<float>(value);
  if (!zm_ColorRange::inUnit(stored)) {
    zm_ReportError("zm_Material", "setAlpha", 1, "Alpha Value Error.");
    return false;
  }
  alpha = stored;
  // Colours already set must follow the new alpha; setColor covers only those set later.
  for (zm_Color* color : {&ambient, &diffuse, &emission, &specular}) color->setA(alpha);
  return true;
}

bool zm_Material::setShininess(double value) {
  float stored = static_cast<float>(value);
  double slack = zm_ColorRange::slack;
  // A value within the slack outside 0 to 128 is stored as it is, not clamped.
  if (!(stored >= -slack && stored <= shininessTop + slack)) {  // NaN falls outside too
    zm_ReportError("zm_Material", "setShininess", 1, "Shininess Value Error.");
    return false;
  }
  shininess = stored;
  return true;
}

// Only red, green and blue are taken from c; its alpha gives way to the material's.
bool zm_Material::setAmbient(const zm_Color& c) { return setAmbient(c.getR(), c.getG(), c.getB()); }
bool zm_Material::setDiffuse(const zm_Color& c) { return setDiffuse(c.getR(), c.getG(), c.getB()); }
bool zm_Material::setEmission(const zm_Color& c) { return setEmission(c.getR(), c.getG(), c.getB()); }
bool zm_Material::setSpecular(const zm_Color& c) { return setSpecular(c.getR(), c.getG(), c.getB()); }

bool zm_Material::setAmbient(double r, double g, double b) { return setColor(ambient, r, g, b); }
bool zm_Material::setDiffuse(double r, double g, double b) { return setColor(diffuse, r, g, b); }
bool zm_Material::setEmission(double r, double g, double b) { return setColor(emission, r, g, b); }
bool zm_Material::setSpecular(double r, double g, double b) { return setColor(specular, r, g, b); }

bool zm_Material::setAmbientDiffuse(const zm_Color& c) {
  return setAmbientDiffuse(c.getR(), c.getG(), c.getB());
}

bool zm_Material::setAmbientDiffuse(double r, double g, double b) {
  // Both setters run before the answers are joined: a direct && would skip the diffuse colour once
  // the ambient one is refused.
  bool ambientSet = setAmbient(r, g, b);
  bool diffuseSet = setDiffuse(r, g, b);
  return ambientSet && diffuseSet;
}

void zm_Material::Print(int tabs, const std::string& tag) const {
  const std::string indent(tabs > 0 ? static_cast<size_t>(tabs) : 0, '\t');
  const std::string lines[] = {
      tag.empty() ? std::string("Mat = {") : "Mat[" + tag + "] = {",
      zm_FormatString("\talpha = %g;", alpha),
      colorLine("\tamb = (%g, %g, %g, %g);", ambient),
      colorLine("\tdiff = (%g, %g, %g, %g);", diffuse),
      colorLine("\tspec = (%g, %g, %g, %g);", specular),
      colorLine("\temis = (%g, %g, %g, %g);", emission),
      zm_FormatString("\tshini = %g;", shininess),
      "}",
  };
  for (const std::string& line : lines) zm_ReportMessage(indent + line);
}

bool zm_Material::operator==(const zm_Material& other) const {
  return zm_ColorRange::near(alpha, other.alpha) &&
         zm_ColorRange::near(shininess, other.shininess) && ambient == other.ambient &&
         diffuse == other.diffuse && emission == other.emission && specular == other.specular;
}

bool zm_Material::setColor(zm_Color& target, double r, double g, double b) {
  return target.init(r, g, b, alpha);
}

// Copies past the setters, so nothing is tested or reported. A new field must be added here and in
// operator==, since both are written by hand.
void zm_Material::copyValues(const zm_Material& other) {
  alpha = other.alpha;
  shininess = other.shininess;
  ambient = other.ambient;
  diffuse = other.diffuse;
  emission = other.emission;
  specular = other.specular;
}
