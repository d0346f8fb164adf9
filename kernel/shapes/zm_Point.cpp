/*
 * Stores points by id in blocks that are added but never moved or freed while the set lives, with
 * a draw flag and a colour per id beside them. pushVertex takes an id from the pool, makes sure a
 * block covers it, then writes the position and resets both attributes. The other per-point
 * operations first ask the pool whether the id is in use. Two counters follow the hidden and
 * coloured points, so whole-set questions need no scan.
 */
#include "kernel/shapes/zm_Point.h"

#include "kernel/core/zm_ObjectType.h"

namespace {

// Block 0 holds id 0; block b >= 1 holds the ids 2^(b-1) to 2^b - 1.
int blockOf(uint32_t id) { return id == 0 ? 0 : 32 - __builtin_clz(id); }

// Block 3 starts at id 4 and holds 4 ids, 4 to 7.
uint32_t firstIdOf(int block) { return block == 0 ? 0 : uint32_t{1} << (block - 1); }

uint32_t blockSize(int block) { return block == 0 ? 1 : uint32_t{1} << (block - 1); }

}  // namespace

zm_Point::zm_Point(const std::vector<zm_Vector>* points) : zm_Shape(ZM_SHAPE) {
  setObjectType(ZM_POINT);
  setPalette(&palette);
  clear(false);
  setVertex(points);
}

zm_Point::~zm_Point() = default;

void zm_Point::clear(bool withPalette) {
  // The blocks and the capacity stay, so a refill reuses the storage. The per-id lists must be
  // emptied along with the pool, since pushVertex compares their length with the new id.
  ids.init(0);
  drawFlags.clear();
  colorIds.clear();
  hiddenCount = 0;
  coloredCount = 0;
  if (withPalette) clearPalette();
}

bool zm_Point::setVertex(const std::vector<zm_Vector>* points) {
  clear(false);
  if (!points) return true;
  for (const zm_Vector& p : *points) pushVertex(p);
  return true;
}

bool zm_Point::setVertex(int count, const zm_Vector* points) {
  if (count < 0) return false;
  if (!points) return true;
  clear(false);
  for (int i = 0; i < count; ++i) pushVertex(points[i]);
  return true;
}

int zm_Point::pushVertex(const zm_Vector& position) {
  const int32_t id = ids.newId();
  reserveSlot(id);
  *slot(id) = zm_FVector(position);
  const auto index = static_cast<std::size_t>(id);
  // A brand-new id equals the list length and is appended. A reused one lies below it: after
  // removing 1 from ids 0 to 2, the next push gets 1 while the length is 3. The counters need no
  // change, because removeVertex has already taken that id out of them.
  if (index == drawFlags.size()) {
    drawFlags.push_back(1);
    colorIds.push_back(-1);
  } else {
    drawFlags[index] = 1;
    colorIds[index] = -1;
  }
  return id;
}

bool zm_Point::setVertex(int id, const zm_Vector& position) {
  if (!ids.isUsed(id)) return false;
  *slot(id) = zm_FVector(position);
  return true;
}

// A removed point no longer counts as hidden or coloured; its slot keeps its
// last values until the id is handed out again.
bool zm_Point::removeVertex(int id) {
  if (!ids.isUsed(id)) return false;
  // Both resets must come before eraseId, as they ignore ids that are not in use and the counters
  // would stay too high.
  setDrawMode(id, true);
  setColorID(id, -1);
  ids.eraseId(id);
  return true;
}

const zm_FVector* zm_Point::getVertex(int id) const {
  return ids.isUsed(id) ? slot(id) : nullptr;
}

const zm_FVector* zm_Point::getBlock(int block, int32_t* firstId, int32_t* count) const {
  if (block < 0 || block >= getBlockCount()) return nullptr;
  if (firstId) *firstId = static_cast<int32_t>(firstIdOf(block));
  if (count) *count = static_cast<int32_t>(blockSize(block));
  return blocks[static_cast<std::size_t>(block)].get();
}

void zm_Point::setDrawMode(int id, bool drawn) {
  if (!ids.isUsed(id)) return;
  unsigned char& flag = drawFlags[static_cast<std::size_t>(id)];
  // Only a real change moves the counter, so hiding a point twice counts it once.
  if (drawn && flag == 0) {
    flag = 1;
    --hiddenCount;
  } else if (!drawn && flag == 1) {
    flag = 0;
    ++hiddenCount;
  }
}

bool zm_Point::getDrawMode(int id) const {
  return ids.isUsed(id) && drawFlags[static_cast<std::size_t>(id)] == 1;
}

void zm_Point::setColorID(int id, int colorId) {
  if (!ids.isUsed(id)) return;
  int& stored = colorIds[static_cast<std::size_t>(id)];
  if (colorId < 0) {
    if (stored >= 0) --coloredCount;
    stored = -1;
  } else {
    // Changing one palette colour for another leaves the count alone.
    if (stored < 0) ++coloredCount;
    stored = colorId;
  }
}

int zm_Point::getColorID(int id) const {
  return ids.isUsed(id) ? colorIds[static_cast<std::size_t>(id)] : -2;
}

// Pre: id is below capacity. Id 5 lies in block 3, which starts at 4, so its offset is 1.
zm_FVector* zm_Point::slot(int32_t id) const {
  const auto index = static_cast<uint32_t>(id);
  const int block = blockOf(index);
  return &blocks[static_cast<std::size_t>(block)][index - firstIdOf(block)];
}

void zm_Point::reserveSlot(int32_t id) {
  while (int64_t{id} >= capacity) {
    const int block = static_cast<int>(blocks.size());
    // If the outer vector reallocates, only the owning pointers move; the arrays they point to
    // stay in place.
    blocks.emplace_back(std::make_unique<zm_FVector[]>(blockSize(block)));
    // Summed in 64 bits because the block ending at id 2^31 - 1 brings the capacity to 2^31, too
    // large for an int32_t.
    capacity = int64_t{firstIdOf(block)} + blockSize(block);
  }
}
