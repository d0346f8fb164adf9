/*
 * Turns a model's or shape's material into GL lighting and colour state; the three draw methods
 * here are empty.
 */
#include "kernel/gl/zm_GLPrimitiveRenderers.h"

#include <GL/gl.h>

#include "kernel/core/zm_Material.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_Shape.h"

void zm_GLPointRenderer::draw(zm_Model*, bool) {}

void zm_GLLineRenderer::draw(zm_Model*, bool) {}

void zm_GLFaceRenderer::draw(zm_Model*, bool, int, bool) {}

void zm_GLFaceRenderer::applyMaterial(const zm_Model* model, bool lit, bool useModelMaterial) {
  const zm_Material* material = nullptr;
  const zm_Shape* shape = model ? model->getShape() : nullptr;
  // With useModelMaterial off, a model that has a shape takes the shape's palette entry 0; if that
  // entry is null, the fallback below asks the model instead. A null model gives no material, and
  // the GL state then stays as it was.
  if (model && (useModelMaterial || !shape)) material = model->findMaterial();
  else if (shape) material = shape->getPaletteMaterial(0);
  if (!material && model) material = model->findMaterial();
  applyPaletteMaterial(material, lit);
}

void zm_GLFaceRenderer::applyPaletteMaterial(const zm_Material* material, bool lit) {
  if (!material) return;
  if (!lit) {
    glDisable(GL_LIGHTING);
    glColor4fv(material->getAmbient()->getArray());
    return;
  }
  glEnable(GL_LIGHTING);
  glMaterialfv(GL_FRONT, GL_AMBIENT, material->getAmbient()->getArray());
  glMaterialfv(GL_FRONT, GL_DIFFUSE, material->getDiffuse()->getArray());
  glMaterialfv(GL_FRONT, GL_SPECULAR, material->getSpecular()->getArray());
  glMaterialfv(GL_FRONT, GL_EMISSION, material->getEmission()->getArray());
  glMaterialf(GL_FRONT, GL_SHININESS, material->getShininess());
}
