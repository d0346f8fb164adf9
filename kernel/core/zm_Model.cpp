/*
 * Gives a placed scene object its shape, drawing attributes, world placement and sphere tests
 * against other models. A change of placement travels from the zm_MatrixAdmin part through
 * zm_PlacementChanged to worldChanged, which drops kept world matrices; getWorldMatrix rebuilds
 * them on demand. Colours and material left unset are looked up along the parent chain at call
 * time. takeSnapshot has to come before restoreSnapshot, sweptSpheresCollide and timeOfContact,
 * which otherwise answer false or 0.0.
 */
#include "kernel/core/zm_Model.h"

#include "kernel/core/zm_ModelList.h"
#include "kernel/core/zm_Quaternion.h"
#include "kernel/core/zm_Shape.h"
#include "kernel/core/zm_SweepSphere.h"

namespace {

// Model numbers start at 1 for the program's first model. Constant-
// initialised, so models built by other static constructors count too.
unsigned int nextModelId = 1;

constexpr double lowestRatio = 1e-8;
// A little over 1, so a t that rounding has pushed just past the end still passes.
constexpr double highestRatio = 1.00000001;

}  // namespace

zm_Model::zm_Model(zm_Shape* newShape) : zm_MatrixAdmin(ZM_MODEL), id(nextModelId++) {
  watchPlacement();
  setShape(newShape);
}

zm_Model::~zm_Model() {
  leaveAllLists();
  pointColor.reset();
  lineColor.reset();
  removeFromTree();
}

void zm_Model::preDraw() {}

void zm_Model::postDraw() {}

void zm_Model::textureBound(int) {}

// ---- shape and drawing attributes

void zm_Model::setShape(zm_Shape* newShape) {
  zm_Shape* oldShape = shape;
  shape = newShape;
  // The new shape is already stored here, so refiling meets the model in its new role. Null counts
  // as not a light, so going from no shape to a light refiles too.
  if (isLightShape(oldShape) != isLightShape(newShape)) zm_ModelList::refile(this);
  if (!newShape) return;
  // With an equal type the draw mode stays, so a mode chosen through setDrawMode survives a swap
  // of similar shapes.
  if (!oldShape || oldShape->getObjectType() != newShape->getObjectType())
    drawMode = drawModeFor(newShape->getObjectType());
}

bool zm_Model::isLightShape(const zm_Shape* shape) {
  return shape && shape->getObjectType() == ZM_LIGHT;
}

// Face sets and solids show faces, line shapes lines, point sets points;
// lights and anything else draw nothing by default.
int zm_Model::drawModeFor(int shapeType) {
  switch (shapeType) {
    case 9: case 13: case 14: case 15: case 17: case 18: case ZM_INDEXFACESET: case ZM_SOLID:
      return ZM_DRAW_FACES;
    case ZM_LINE: case 11: case 16:
      return ZM_DRAW_LINES;
    case ZM_POINT:
      return ZM_DRAW_POINTS;
    default:
      return ZM_DRAW_NONE;
  }
}

void zm_Model::setPointSize(double size) {
  // A NaN fails the comparison as well and leaves the old size.
  if (size > smallSize) pointSize = size;
}

void zm_Model::setLineWidth(double width) {
  if (width > smallSize) lineWidth = width;
}

void zm_Model::setBoundingRadius(double radius) {
  if (radius > 0.0) boundingRadius = radius;
}

// ---- colours and material

void zm_Model::setMaterial(const zm_Material& values) {
  material = values;
  ownMaterial = true;
}

// Never null: the walk ends at the topmost model even if that one set no material. The pointer
// leads into that model and lives only as long as it does.
const zm_Material* zm_Model::findMaterial() const {
  const zm_Model* model = this;
  while (!model->ownMaterial && model->parent) model = model->parent;
  return &model->material;
}

void zm_Model::setPointColor(float r, float g, float b) {
  // The colour object is made once and then overwritten, so a pointer from getPointColor stays
  // good until deletePointColor or the model's end.
  if (!pointColor) pointColor = std::make_unique<zm_Color>();
  pointColor->set(r, g, b, 1.0);
}

void zm_Model::setPointColor(const zm_Color* color) {
  if (color) setPointColor(color->getR(), color->getG(), color->getB());
}

void zm_Model::setLineColor(float r, float g, float b) {
  if (!lineColor) lineColor = std::make_unique<zm_Color>();
  lineColor->set(r, g, b, 1.0);
}

void zm_Model::setLineColor(const zm_Color* color) {
  if (color) setLineColor(color->getR(), color->getG(), color->getB());
}

const zm_Color* zm_Model::findPointColor() const {
  for (const zm_Model* model = this; model; model = model->parent)
    if (model->pointColor) return model->pointColor.get();
  return nullptr;
}

const zm_Color* zm_Model::findLineColor() const {
  for (const zm_Model* model = this; model; model = model->parent)
    if (model->lineColor) return model->lineColor.get();
  return nullptr;
}

// ---- world placement

// Walks up only to the nearest ancestor with a valid world matrix, then
// fills in the chain downwards: without recursion, so a chain of any depth
// is fine.
zm_Matrix zm_Model::getWorldMatrix() const {
  if (worldValid) return world;
  // One multiplication is enough when the parent is ready, which spares building the chain vector.
  if (!parent || parent->worldValid) {
    world = parent ? parent->world * getMatrix() : getMatrix();
    worldValid = true;
    return world;
  }
  std::vector<const zm_Model*> chain;
  // Collects from this model upwards. Stopping at the first valid ancestor is enough, because a
  // valid model has only valid ones above it.
  for (const zm_Model* model = this; model && !model->worldValid; model = model->parent)
    chain.push_back(model);
  // Topmost first, since each product needs the world matrix above it. With a valid grandparent
  // the chain is {this, parent}: the parent is filled in first, then this model.
  for (auto model = chain.rbegin(); model != chain.rend(); ++model) {
    const zm_Model* above = (*model)->parent;
    (*model)->world = above ? above->world * (*model)->getMatrix() : (*model)->getMatrix();
    (*model)->worldValid = true;
  }
  return world;
}

// The downcast is undefined for an object that is no zm_Model, so no other class may call
// watchPlacement.
void zm_PlacementChanged(zm_MatrixAdmin& placement) {
  // Only models watch their placement.
  static_cast<zm_Model&>(placement).worldChanged();
}

// The inverse of a product reverses its order, so each ancestor's inverse is multiplied on the
// right, going upwards.
zm_Matrix zm_Model::getInverseWorldMatrix() const {
  zm_Matrix inverse = getInvMatrix();
  for (const zm_Model* above = parent; above; above = above->parent)
    inverse = inverse * above->getInvMatrix();
  return inverse;
}

// Leaves out every scale: a child at x = 3 under an unturned parent at the origin with scale 2 is
// at 3 here, but at 6 by getWorldMatrix.
zm_OrthoMatrix zm_Model::getWorldRigidMatrix() const {
  zm_OrthoMatrix world = getBaseMatrix();
  for (const zm_Model* above = parent; above; above = above->parent)
    world = above->getBaseMatrix() * world;
  return world;
}

zm_OrthoMatrix zm_Model::getInverseWorldRigidMatrix() const {
  zm_OrthoMatrix inverse = getBaseMatrix().getInverse();
  for (const zm_Model* above = parent; above; above = above->parent)
    inverse = inverse * above->getBaseMatrix().getInverse();
  return inverse;
}

zm_Vector zm_Model::getWorldPosition() const {
  if (!parent) return getPosition();
  return (parent->getWorldMatrix() * zm_HVector(getPosition(), 1.0)).toVector();
}

zm_Vector zm_Model::getWorldVec() const {
  if (!parent) return getVec();
  // The fourth component 0 keeps the parent's translation out. Its scale still applies, so the
  // result need not have unit length.
  return (parent->getWorldMatrix() * zm_HVector(getVec(), 0.0)).toVector();
}

zm_Vector zm_Model::getWorldUpvec() const {
  if (!parent) return getUpvec();
  return (parent->getWorldMatrix() * zm_HVector(getUpvec(), 0.0)).toVector();
}

zm_Angle zm_Model::getWorldAngle() const {
  if (!parent) return getAngle();
  zm_Angle world;
  angleFromVectors(world, getWorldVec(), getWorldUpvec());
  return world;
}

// ---- snapshot and collision

void zm_Model::takeSnapshot() {
  // The local position and angle serve restoring, the world position serves the sweeps. Scale is
  // not recorded, so restoring leaves it alone.
  snapshotPosition = zm_HVector(getPosition(), 1.0);
  snapshotWorldPosition = zm_HVector(getWorldPosition(), 1.0);
  snapshotAngle = getAngle();
  snapshotTaken = true;
}

bool zm_Model::restoreSnapshot() {
  if (!snapshotTaken) return false;
  glAngle(snapshotAngle);
  glMoveTo(snapshotPosition.toVector());
  return true;
}

bool zm_Model::restoreSnapshot(double t) {
  // Written as a negated range test so that a NaN is refused too.
  if (!snapshotTaken || !(t >= lowestRatio && t <= highestRatio)) return false;
  zm_Quaternion from, to;
  from.setEuler(snapshotAngle);
  to.setEuler(getAngle());
  // Snapshot x = 2, present x = 10 and t = 0.25 give 2.5 + 1.5 = 4. The result becomes the present
  // placement, so a second call blends from 4, not from 10.
  zm_Vector position = getPosition() * t + snapshotPosition.toVector() * (1.0 - t);
  glAngle(zm_Slerp(from, to, t).getEuler());
  glMoveTo(position);
  return true;
}

// Compares present world positions and needs no snapshot. Radii are used as set, without the
// models' scale.
bool zm_Model::spheresOverlap(const zm_Model* other) const {
  if (!other) return false;
  zm_SweepSphere mine, theirs;
  mine.setRadius(boundingRadius);
  mine.setStartPos(getWorldPosition());
  theirs.setRadius(other->boundingRadius);
  theirs.setStartPos(other->getWorldPosition());
  return mine.overlaps(theirs);
}

namespace {

// The sphere a model sweeps from its snapshot to where it is now.
zm_SweepSphere sweptSphere(double radius, const zm_Vector& from, const zm_Vector& to) {
  zm_SweepSphere sphere;
  sphere.setRadius(radius);
  sphere.setStartPos(from);
  sphere.setEndPos(to);
  return sphere;
}

}  // namespace

bool zm_Model::sweptSpheresCollide(const zm_Model* other) const {
  if (!other || !snapshotTaken || !other->snapshotTaken) return false;
  zm_SweepSphere mine = sweptSphere(boundingRadius, snapshotWorldPosition, getWorldPosition());
  zm_SweepSphere theirs =
      sweptSphere(other->boundingRadius, other->snapshotWorldPosition, other->getWorldPosition());
  return mine.collides(theirs);
}

double zm_Model::timeOfContact(const zm_Model* other) const {
  // This 0.0 is no computed time; a caller who must tell them apart checks hasSnapshot on both
  // models first.
  if (!other || !snapshotTaken || !other->snapshotTaken) return 0.0;
  zm_SweepSphere mine = sweptSphere(boundingRadius, snapshotWorldPosition, getWorldPosition());
  zm_SweepSphere theirs =
      sweptSphere(other->boundingRadius, other->snapshotWorldPosition, other->getWorldPosition());
  return mine.contactTime(theirs);
}

// ---- render lists

void zm_Model::leaveAllLists() {
  while (!lists.empty()) lists.back()->remove(this);
}
