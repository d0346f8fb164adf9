/*
 * Fills and reads the corner arrays of a textured triangle behind range checks. A setter stores
 * only after its checks have passed, so a refused call reports an error and leaves the old corner
 * as it was. The number passed to zm_ReportError tells a setter's overloads and failed checks
 * apart.
 */
#include "kernel/core/zm_TriTexture.h"

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/core/zm_TexCoordRange.h"

namespace {
const char* const className = "zm_TriTexture";
}  // namespace

zm_TriTexture::zm_TriTexture(zm_Image* image) : zm_Texture(image) { setObjectType(ZM_TRITEXTURE); }

void zm_TriTexture::clear() { initBase(); }

bool zm_TriTexture::setVertexPos(int index, double x, double y, double z) {
  if (!validIndex(index)) {
    zm_ReportError(className, "setVertexPos", 1, "ID Error.");
    return false;
  }
  pos[index].set(x, y, z);
  return true;
}

bool zm_TriTexture::setVertexPos(int index, const zm_Vector& position) {
  if (!validIndex(index)) {
    zm_ReportError(className, "setVertexPos", 2, "ID Error.");
    return false;
  }
  pos[index].set(position.x, position.y, position.z);
  return true;
}

bool zm_TriTexture::setTextureCoord(int index, double s, double t) {
  if (!validIndex(index)) {
    zm_ReportError(className, "setTextureCoord", 1, "ID Error.");
    return false;
  }
  // Both values are tested before either is stored, so (0.5, 1.2) does not leave a new s beside an
  // old t.
  if (!zm_TexCoordRange::holds(s) || !zm_TexCoordRange::holds(t)) {
    zm_ReportError(className, "setTextureCoord", 2, "Texture Coord Error.");
    return false;
  }
  texCoord[index].set(s, t);
  return true;
}

bool zm_TriTexture::setTextureCoord(int index, const zm_UVCoord& coord) {
  if (!validIndex(index)) {
    zm_ReportError(className, "setTextureCoord", 3, "ID Error.");
    return false;
  }
  // The pair already holds floats: 1.00000001 was rounded to 1 when it was stored, and the next
  // float up, about 1.00000012, is beyond the limit.
  if (!zm_TexCoordRange::holds(coord.s) || !zm_TexCoordRange::holds(coord.t)) {
    zm_ReportError(className, "setTextureCoord", 4, "Texture Coord Error.");
    return false;
  }
  texCoord[index] = coord;
  return true;
}

zm_Vector zm_TriTexture::getVertexPos(int index) const {
  if (!validIndex(index)) {
    zm_ReportError(className, "getVertexPos", 1, "ID Error.");
    // The origin is also a valid corner, so the returned value alone does not reveal the error.
    return zm_Vector(0, 0, 0);
  }
  return pos[index];
}

zm_UVCoord zm_TriTexture::getTextureCoord(int index) const {
  if (!validIndex(index)) {
    zm_ReportError(className, "getTextureCoord", 1, "ID Error.");
    return zm_UVCoord(0, 0);
  }
  return texCoord[index];
}
