// Polygons and polylines built from points with the recording operators.
#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Modify.h"

zm_Loop* zm_Modify::polygonFailed(int code, const char* message) {
  zm_ReportError("zm_Modify", "makePolygon", code, message);
  clearSolid();
  return nullptr;
}

// Pre: three positions or more and a store (else null, nothing changed).
// Post: vertices V0 .. Vn-1 in list order with edges V1 - V0 (its left half
// from V1), then each V(i-1) - Vi (left half from V(i-1)); closed, the edge
// Vn-1 - V0 and a loop whose ring runs V0, V1, .., Vn-1 with its one half
// the one from Vn-2 to Vn-1, the other ring without loop.
zm_Loop* zm_Modify::makePolygon(const std::vector<zm_Vector>& positions, bool open, bool clear) {
  if (positions.size() < 3 || !hasDataBase()) {
    return nullptr;
  }
  if (clear) {
    clearSolid();
  }
  std::vector<zm_Vertex*> v;
  for (const zm_Vector& position : positions) {
    v.push_back(MakeVertex(position));
  }
  zm_Edge* edge = MakeEdge(v[1], v[0], nullptr, nullptr, nullptr, nullptr);
  if (edge == nullptr) {
    return polygonFailed(1, "Make Edge Error.");
  }
  for (std::size_t i = 2; i < v.size(); ++i) {
    zm_Half* hNext = edge->getLH()->getV() == v[i - 1] ? edge->getLH() : edge->getRH();
    edge = MakeEdge(v[i - 1], v[i], hNext->getMate(), hNext, nullptr, nullptr);
    if (edge == nullptr) {
      return polygonFailed(2, "Make Edge Error.");
    }
  }
  if (open) {
    return nullptr;
  }
  zm_Vertex* last = v.back();
  zm_Half* hn = last->getOneH();
  zm_Half* hp = hn->getMate();
  zm_Half* h0 = v.front()->getOneH();
  if (MakeEdge(last, v.front(), hp, hn, h0->getMate(), h0) == nullptr) {
    return polygonFailed(3, "Make Edge Error.");
  }
  zm_Loop* loop = SetLoop(hp);
  if (loop == nullptr) {
    return polygonFailed(4, "Make Loop Error.");
  }
  return loop;
}

zm_Loop* zm_Modify::makePolygon(const std::vector<zm_Vector>& positions, bool open) {
  return makePolygon(positions, open, false);
}

zm_Loop* zm_Modify::makePolygon(int count, const zm_Vector* positions, bool open, bool clear) {
  if (positions == nullptr || count < 3) {
    return nullptr;
  }
  return makePolygon(std::vector<zm_Vector>(positions, positions + count), open, clear);
}

zm_Loop* zm_Modify::makePolygon(int count, const zm_Vector* positions, bool open) {
  return makePolygon(count, positions, open, false);
}

void zm_Modify::pushPolygonVertex(const zm_Vector& position, bool open) {
  if (!hasDataBase()) {
    return;
  }
  const int32_t count = vertexCount();
  if (count == 0) {
    MakeVertex(position);
    return;
  }
  if (count == 1) {
    zm_Vertex* existing = nextVertex(nullptr);
    zm_Vertex* added = MakeVertex(position);
    MakeEdge(added, existing, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  if (!open) {
    std::vector<zm_Vector> positions;
    for (const zm_Vertex* v = nextVertex(nullptr); v != nullptr; v = nextVertex(v)) {
      positions.push_back(v->getPos());
    }
    positions.push_back(position);
    makePolygon(positions, false, true);
    return;
  }
  // The chain grows only at its newest vertex, where the newest edge ends.
  zm_Vertex* newest = lastVertex();
  zm_Edge* edge = lastEdge();
  if (edge == nullptr || getEdgeCountOnV(newest) != 1) {
    return;
  }
  zm_Half* hNext = edge->getLH()->getV() == newest   ? edge->getLH()
                   : edge->getRH()->getV() == newest ? edge->getRH()
                                                     : nullptr;
  if (hNext == nullptr) {
    return;
  }
  zm_Vertex* added = MakeVertex(position);
  MakeEdge(newest, added, hNext->getMate(), hNext, nullptr, nullptr);
}
