#include "kernel/solid/zm_SolidBase.h"

#include <cstdint>
#include <iterator>
#include <new>
#include <unordered_map>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_IFSetHandle.h"

zm_SolidBase::zm_SolidBase() : zm_ParserData(ZM_SHAPE), zm_Modify(nullptr) {}

zm_SolidBase::~zm_SolidBase() = default;

bool zm_SolidBase::buildFromLists(const std::vector<zm_Vector>* positions,
                                  const std::vector<std::vector<int>>* faces,
                                  const std::vector<int>* faceMaterialIds, bool checkFlag) {
  // No face makes no solid: refused before the store is emptied, so that
  // the solid keeps what it held, as a face set does.
  if (!hasDataBase() || !positions || !faces || faces->empty()) return false;
  // Faces name vertex ids, which equal their 1-based positions only in an
  // empty store; old elements would also keep fields the build does not set.
  clearSolid();
  try {
    zm_IFSetHandle builder(getDataBase());
    if (!builder.MakeSolid(*positions, *faces, checkFlag)) return false;
    makeAllCaches();
  } catch (const std::bad_alloc&) {
    // Memory ran out after the build: a failed build leaves the store empty.
    clearSolid();
    return false;
  }
  if (faceMaterialIds) applyFaceMaterials(*faceMaterialIds);
  return true;
}

void zm_SolidBase::applyFaceMaterials(const std::vector<int>& ids) {
  const int entries = getPaletteSize();
  if (entries == 1) {
    setMaterial(*getPaletteMaterial(0));
    setMaterialMode(ZM_MATMODE_WHOLE);
    return;
  }
  if (entries < 2) return;
  for (std::size_t i = 0; i < ids.size() && i < INT32_MAX; ++i) {
    if (zm_Loop* loop = loopById(static_cast<int32_t>(i + 1))) loop->setMaterialID(ids[i]);
  }
}

void zm_SolidBase::clearForParse() { clearSolid(); }

bool zm_SolidBase::buildFromArrays(int faceCount, int corners, const int* indices, int vertexCount,
                                   const zm_Vector* positions, int indexBase) {
  if (faceCount < 0 || corners < 0 || vertexCount < 0) return false;
  if ((faceCount > 0 && corners > 0 && !indices) || (vertexCount > 0 && !positions)) return false;
  std::vector<zm_Vector> points(positions, positions + vertexCount);
  std::vector<std::vector<int>> faces(static_cast<std::size_t>(faceCount));
  for (int f = 0; f < faceCount; ++f) {
    for (int c = 0; c < corners; ++c) {
      const int64_t number = int64_t{indices[int64_t{f} * corners + c]} - indexBase + 1;
      // A number outside int names no vertex; 0 does not either.
      faces[f].push_back(number >= INT32_MIN && number <= INT32_MAX ? static_cast<int>(number) : 0);
    }
  }
  return buildFromLists(&points, &faces, nullptr, true);
}

bool zm_SolidBase::buildFromIndexLists(const std::vector<zm_Vector>& positions,
                                       std::vector<std::vector<int>>& faces, int indexBase) {
  for (std::vector<int>& face : faces) {
    for (int& index : face) {
      const int64_t number = int64_t{index} - indexBase + 1;
      index = number >= INT32_MIN && number <= INT32_MAX ? static_cast<int>(number) : 0;
    }
  }
  return buildFromLists(&positions, &faces, nullptr, true);
}

// A boundary ring is closed by following each open half to the one half
// without a previous half that starts where it ends; none or several there
// (a pinched boundary) is refused as the builder refuses it.
bool zm_SolidBase::closeUndefLoops() {
  if (!hasDataBase()) return false;
  const zm_DataBase& store = *getDataBase();
  std::unordered_multimap<const zm_Vertex*, zm_Half*> withoutPrevious;
  std::vector<zm_Half*> withoutNext;
  for (zm_Half* h = store.nextHalf(nullptr); h; h = store.nextHalf(h)) {
    if (!h->getPH()) withoutPrevious.emplace(h->getV(), h);
    if (!h->getNH()) withoutNext.push_back(h);
  }
  for (zm_Half* h : withoutNext) {
    if (h->getNH()) continue;  // closed meanwhile as part of an earlier ring
    const zm_Half* mate = h->getMate();
    const auto candidates = withoutPrevious.equal_range(mate ? mate->getV() : nullptr);
    if (!mate || std::distance(candidates.first, candidates.second) != 1) {
      zm_ReportError("zm_IFSetHandle", "SearchUndefLoop", 1, "Half Edge Count Error.");
      return false;
    }
    zm_Half* next = candidates.first->second;
    withoutPrevious.erase(candidates.first);
    h->setNH(next);
    next->setPH(h);
  }
  return true;
}
