#pragma once

#include <string>

#include "kernel/core/zm_BaseObject.h"
#include "kernel/core/zm_Color.h"

// A lighting material: an alpha, four colours and a shininess. The setters
// keep the alpha of all four colours equal to the material alpha, so the
// alpha reaches the graphics library with each colour. Materials are values.
class zm_Material : public zm_BaseObject {
 public:
  zm_Material();
  zm_Material(const zm_Material& other);
  zm_Material& operator=(const zm_Material& other);

  void init();

  bool setAlpha(double value);
  bool setShininess(double value);

  bool setAmbient(const zm_Color& color);
  bool setDiffuse(const zm_Color& color);
  bool setEmission(const zm_Color& color);
  bool setSpecular(const zm_Color& color);
  bool setAmbient(double red, double green, double blue);
  bool setDiffuse(double red, double green, double blue);
  bool setEmission(double red, double green, double blue);
  bool setSpecular(double red, double green, double blue);
  bool setAmbientDiffuse(const zm_Color& color);
  bool setAmbientDiffuse(double red, double green, double blue);

  float getAlpha() const { return alpha; }
  float getShininess() const { return shininess; }
  const zm_Color* getAmbient() const { return &ambient; }
  const zm_Color* getDiffuse() const { return &diffuse; }
  const zm_Color* getEmission() const { return &emission; }
  const zm_Color* getSpecular() const { return &specular; }

  void Print(int tabs, const std::string& tag) const;

  bool operator==(const zm_Material& other) const;
  bool operator!=(const zm_Material& other) const { return !(*this == other); }

 private:
  bool setColor(zm_Color& target, double red, double green, double blue);
  void copyValues(const zm_Material& other);

  float alpha = 1.0f;
  zm_Color ambient;
  zm_Color diffuse;
  zm_Color emission;
  zm_Color specular;
  float shininess = 17.0f;
};
