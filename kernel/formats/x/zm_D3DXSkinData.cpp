#include "kernel/formats/x/zm_D3DXSkinData.h"

#include <climits>
#include <unordered_map>

#include "kernel/core/zm_HVector.h"
#include "kernel/formats/x/zm_D3DXMeshData.h"

namespace {

const char* const valueSeparators = ";,";
// A weight must exceed this to move its vertex.
constexpr double smallestWeight = 1e-8;

}  // namespace

zm_D3DXFrame* zm_D3DXSkinData::addFrame(const std::string& name, const zm_D3DXFrame* parent) {
  frames.emplace_back(frameNames.keep(name), parent);
  return &frames.back();
}

bool zm_D3DXSkinData::readCount(std::FILE* stream, TokenLine* line, int* value) {
  std::string word;
  if (!nextTokenLine(stream, valueSeparators, line, &word)) return false;
  trim(&word);
  *value = 0;
  return isIntList(word) && parseInt(word, value) != ZM_NUMBER_OUT_OF_RANGE;
}

// The frame's name in double quotes, a count, that many raw vertex indices,
// as many weights, and the 16 values of the offset matrix, written row by
// row with the translation last (so they are stored as columns).
bool zm_D3DXSkinData::readSkinWeights(std::FILE* stream) {
  weightSets.push_back(std::make_unique<zm_D3DXWeightSet>());
  zm_D3DXWeightSet* set = weightSets.back().get();
  TokenLine line;
  std::string name;
  if (!nextTokenLine(stream, valueSeparators, &line, &name)) return false;
  replaceChars(&name, "\"", "");
  trim(&name);
  set->setName(name);
  int count = 0;
  if (!readCount(stream, &line, &count)) return false;
  std::vector<int> indices;
  for (int i = 0; i < count; ++i) {
    int index = 0;
    if (!readCount(stream, &line, &index)) return false;
    indices.push_back(index);
  }
  for (int index : indices) {
    double weight = 0.0;
    if (!nextNumber(stream, valueSeparators, &line, &weight)) return false;
    set->append(index, weight);
  }
  for (int k = 0; k < 16; ++k) {
    double value = 0.0;
    if (!nextNumber(stream, valueSeparators, &line, &value)) return false;
    set->setMatrixElement(k % 4, k / 4, value);
  }
  return true;
}

void zm_D3DXSkinData::addAnimation() { animations.push_back(std::make_unique<zm_D3DXAnimation>()); }

bool zm_D3DXSkinData::setAnimationFrame(const std::string& line) {
  std::string name = line;
  replaceChars(&name, "{}", "");
  trim(&name);
  if (name.empty() || animations.empty()) return false;
  animations.back()->setFrameName(name);
  return true;
}

// The key type (0 rotation, 1 scale, 2 position), a count, and per key its
// whole-number time, its number of values (4 or 3) and the values. A
// rotation written (w, x, y, z) is kept with w negated.
bool zm_D3DXSkinData::readAnimationKey(std::FILE* stream) {
  if (animations.empty()) return false;
  zm_D3DXAnimation* animation = animations.back().get();
  TokenLine line;
  int type = 0;
  int count = 0;
  if (!readCount(stream, &line, &type) || !readCount(stream, &line, &count)) return false;
  if (type != zm_D3DXAnimation::rotation && type != zm_D3DXAnimation::scale &&
      type != zm_D3DXAnimation::position) {
    return false;
  }
  animation->clearKeys(type);
  for (int i = 0; i < count; ++i) {
    if (!readKey(stream, &line, type, animation)) return false;
  }
  return true;
}

bool zm_D3DXSkinData::readKey(std::FILE* stream, TokenLine* line, int type,
                              zm_D3DXAnimation* animation) {
  std::string word;
  if (!nextTokenLine(stream, valueSeparators, line, &word)) return false;
  trim(&word);
  double time = 0.0;
  if (!isIntList(word) || parseDouble(word, &time) == ZM_NUMBER_OUT_OF_RANGE) return false;
  int valueCount = 0;
  if (!readCount(stream, line, &valueCount)) return false;
  const bool rotation = type == zm_D3DXAnimation::rotation;
  if (valueCount != (rotation ? 4 : 3)) return false;
  double values[4] = {0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < valueCount; ++k) {
    if (!nextNumber(stream, valueSeparators, line, &values[k])) return false;
  }
  if (rotation) {
    animation->addRotationKey(time, zm_Quaternion(-values[0], values[1], values[2], values[3]));
  } else {
    animation->addVectorKey(type, time, zm_Vector(values[0], values[1], values[2]));
  }
  return true;
}

namespace {

// The first of the items under each name, found at once: a file of many
// frames, each with its weights and its animation, costs what reading it
// costs, not its frames times its weight sets.
template <class Item, class NameOf>
std::unordered_map<std::string, Item*> firstByName(const std::vector<std::unique_ptr<Item>>& items,
                                                   NameOf nameOf) {
  std::unordered_map<std::string, Item*> index;
  index.reserve(items.size());
  for (const auto& item : items) index.emplace(nameOf(*item), item.get());
  return index;
}

template <class Item>
Item* lookUp(const std::unordered_map<std::string, Item*>& index, const std::string& name) {
  const auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

}  // namespace

// Frames were made in file order, so every frame finds its parent's frame
// already given its matrices and posed. A frame takes the first weight set
// and the first animation that name it.
void zm_D3DXSkinData::buildFrames() {
  const auto weightSetsByName =
      firstByName(weightSets, [](const zm_D3DXWeightSet& set) { return set.getName(); });
  const auto animationsByFrame = firstByName(
      animations, [](const zm_D3DXAnimation& animation) { return animation.getFrameName(); });
  for (zm_D3DXFrame& frame : frames) {
    const std::string name = frame.getName();
    frame.setWeightSet(lookUp(weightSetsByName, name));
    frame.setAnimation(lookUp(animationsByFrame, name));
    frame.skipPlainParent();
    frame.updateMatrices();
  }
}

void zm_D3DXSkinData::makeDefaultWeights(zm_D3DXFrame* frame, int vertexCount) {
  if (!frame) return;
  weightSets.push_back(std::make_unique<zm_D3DXWeightSet>());
  zm_D3DXWeightSet* set = weightSets.back().get();
  set->setName(frame->getName());
  for (int i = 0; i < vertexCount; ++i) set->append(i, 1.0);
  frame->setWeightSet(set);
  frame->updateMatrices();
}

void zm_D3DXSkinData::bindMesh(const zm_D3DXMeshData& mesh) {
  influences.resize(mesh.getVertexCount());
  for (zm_D3DXFrame& frame : frames) {
    const zm_D3DXWeightSet* set = frame.getWeightSet();
    if (!set) continue;
    for (int j = 0; j < set->getCount(); ++j) {
      const int vertex = mesh.getNewIndex(set->getIndex(j));
      if (vertex < 0 || !(set->getWeight(j) > smallestWeight)) continue;
      influences[vertex].emplace_back(&frame, set->getWeight(j));
    }
  }
}

void zm_D3DXSkinData::setTime(double t) {
  for (zm_D3DXFrame& frame : frames) frame.animate(t);
}

zm_FVector zm_D3DXSkinData::skinVertex(int i, const zm_FVector& base) const {
  return zm_FVector(skinPoint(i, base));
}

zm_Vector zm_D3DXSkinData::skinPoint(int i, const zm_FVector& base) const {
  if (i < 0 || i >= static_cast<int>(influences.size()) || influences[i].empty()) {
    return zm_Vector(base.x, base.y, base.z);
  }
  const zm_HVector point(base.x, base.y, base.z, 1.0);
  zm_Vector sum(0.0, 0.0, 0.0);
  for (const zm_D3DXInfluence& influence : influences[i]) {
    const zm_HVector moved = influence.getFrame()->getFinalMatrix() * point;
    sum += zm_Vector(moved.x, moved.y, moved.z) * influence.getWeight();
  }
  return sum;
}

bool zm_D3DXSkinData::poseFitsFloats(double t, const std::vector<zm_Vector>& positions) {
  if (!hasInfluences()) return true;
  setTime(t);
  for (std::size_t i = 0; i < positions.size() && i < INT_MAX; ++i) {
    if (!zm_FitsFloat(skinPoint(static_cast<int>(i), zm_FVector(positions[i])))) return false;
  }
  return true;
}

bool zm_D3DXSkinData::hasInfluences() const {
  for (const auto& list : influences) {
    if (!list.empty()) return true;
  }
  return false;
}

const zm_D3DXFrame* zm_D3DXSkinData::getFrame(int i) const {
  return i >= 0 && i < getFrameCount() ? &frames[i] : nullptr;
}

const zm_D3DXFrame* zm_D3DXSkinData::findFrame(const std::string& name) const {
  for (const zm_D3DXFrame& frame : frames) {
    if (frame.getName() == name) return &frame;
  }
  return nullptr;
}

const zm_D3DXWeightSet* zm_D3DXSkinData::getWeightSet(int i) const {
  return i >= 0 && i < getWeightSetCount() ? weightSets[i].get() : nullptr;
}

const zm_D3DXAnimation* zm_D3DXSkinData::getAnimation(int i) const {
  return i >= 0 && i < getAnimationCount() ? animations[i].get() : nullptr;
}
