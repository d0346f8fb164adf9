#pragma once

#include <cstdint>

#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_ElementBase.h"
#include "kernel/solid/zm_ElementLink.h"

class zm_Vertex;
class zm_Edge;
class zm_Loop;

// One side of an edge, as part of a ring: it starts at v, belongs to the edge
// pE, follows pH and precedes nH in its ring, and names the loop pL once the
// ring bounds a face. Every link is non-owning.
class zm_Half : public zm_ElementBase {
 public:
  explicit zm_Half(int32_t id) { init(id); }

  // Starts the half over under the id with all five links none.
  void init(int32_t id) {
    zm_ElementBase::init(id, ZM_ELEMENT_HALF);
    v_ = nullptr;
    nH_ = nullptr;
    pH_ = nullptr;
    pE_ = nullptr;
    pL_ = nullptr;
  }
  // How the store revives a half under its old id (undo): as init.
  void reviveWithId(int32_t id) { init(id); }

  zm_Vertex* getV() const { return v_; }
  zm_Half* getNH() const { return nH_; }
  zm_Half* getPH() const { return pH_; }
  zm_Edge* getPE() const { return pE_; }
  zm_Loop* getPL() const { return pL_; }
  // Each setter returns the link it replaced.
  zm_Vertex* setV(zm_Vertex* vertex) { return v_.exchange(vertex); }
  zm_Half* setNH(zm_Half* next) { return nH_.exchange(next); }
  zm_Half* setPH(zm_Half* previous) { return pH_.exchange(previous); }
  zm_Edge* setPE(zm_Edge* edge) { return pE_.exchange(edge); }
  zm_Loop* setPL(zm_Loop* loop) { return pL_.exchange(loop); }

  bool isLeft() const { return pE_ != nullptr && pE_->getLH() == this; }
  bool isRight() const { return pE_ != nullptr && pE_->getRH() == this; }
  // The other half of the edge: its left half when this is its right half,
  // else its right half. Null without an edge.
  zm_Half* getMate() const {
    const zm_Edge* edge = pE_;
    if (edge == nullptr) {
      return nullptr;
    }
    return edge->getRH() == this ? edge->getLH() : edge->getRH();
  }

  // Equal ids and links of equal ids. Two dead halves are equal.
  bool isEqual(const zm_Half* other) const;
  void Print() const;
  // Reports a next half whose previous is not this one (code 1), a previous
  // half whose next is not this one (code 2), and a start vertex that is
  // dead or names no half (code 3): no walk around it could reach this half.
  bool Check() const;

 private:
  bool reportLinks() const;

  zm_ElementLink<zm_Vertex> v_;
  zm_ElementLink<zm_Half> nH_;
  zm_ElementLink<zm_Half> pH_;
  zm_ElementLink<zm_Edge> pE_;
  zm_ElementLink<zm_Loop> pL_;
};

static_assert(sizeof(zm_Half) == 24, "a half is 24 bytes: a solid holds millions");
