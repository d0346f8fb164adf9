/*
 * Holds the size, repeat counts and corner coordinates of a rectangle texture as its own state
 * beside the image. The setters that can refuse test all their arguments before the first
 * assignment, so a refused call leaves the old values whole. Bad coordinates and indexes are
 * reported as well as refused.
 */
#include "kernel/core/zm_RectTexture.h"

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/core/zm_TexCoordRange.h"

zm_RectTexture::zm_RectTexture(zm_Image* image) : zm_Texture(image) { setObjectType(ZM_RECTTEXTURE); }

void zm_RectTexture::clear() { initBase(); }

bool zm_RectTexture::setTextureSize(double newWidth, double newHeight) {
  const double smallest = -0.00000001;
  // Written as negated comparisons so that NaN, for which every >= is false, is refused too.
  if (!(newWidth >= smallest) || !(newHeight >= smallest)) return false;
  width = static_cast<float>(newWidth);
  height = static_cast<float>(newHeight);
  return true;
}

void zm_RectTexture::setRepeatParam(double s, double t) {
  repeatS = static_cast<float>(s);
  repeatT = static_cast<float>(t);
}

bool zm_RectTexture::setTextureCoord(double s0, double t0, double s1, double t1) {
  using zm_TexCoordRange::holds;
  if (!holds(s0) || !holds(t0) || !holds(s1) || !holds(t1)) {
    zm_ReportError("zm_RectTexture", "setTextureCoord", 1, "Texture Coord Error.");
    return false;
  }
  texCoord[0].set(s0, t0);
  texCoord[1].set(s1, t1);
  return true;
}

bool zm_RectTexture::setTextureCoord(const zm_UVCoord& lowerLeft, const zm_UVCoord& upperRight) {
  using zm_TexCoordRange::holds;
  if (!holds(lowerLeft.s) || !holds(lowerLeft.t) || !holds(upperRight.s) || !holds(upperRight.t)) {
    zm_ReportError("zm_RectTexture", "setTextureCoord", 2, "Texture Coord Error.");
    return false;
  }
  texCoord[0] = lowerLeft;
  texCoord[1] = upperRight;
  return true;
}

zm_UVCoord zm_RectTexture::getTextureCoord(int index) const {
  // The cast makes a negative index a huge unsigned one, so one test covers both ends: -1 is
  // refused just as 2 is.
  if (static_cast<unsigned>(index) > 1) {
    zm_ReportError("zm_RectTexture", "getTextureCoord", 1, "ID Error");
    return zm_UVCoord(0, 0);
  }
  return texCoord[index];
}
