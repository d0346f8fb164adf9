#pragma once

#include <cstdint>

#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_ElementBase.h"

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
  zm_Vertex* setV(zm_Vertex* vertex) { return exchange(v_, vertex); }
  zm_Half* setNH(zm_Half* next) { return exchange(nH_, next); }
  zm_Half* setPH(zm_Half* previous) { return exchange(pH_, previous); }
  zm_Edge* setPE(zm_Edge* edge) { return exchange(pE_, edge); }
  zm_Loop* setPL(zm_Loop* loop) { return exchange(pL_, loop); }

  bool isLeft() const { return pE_ != nullptr && pE_->getLH() == this; }
  bool isRight() const { return pE_ != nullptr && pE_->getRH() == this; }
  // The other half of the edge: its left half when this is its right half,
  // else its right half. Null without an edge.
  zm_Half* getMate() const {
    if (pE_ == nullptr) {
      return nullptr;
    }
    return pE_->getRH() == this ? pE_->getLH() : pE_->getRH();
  }

  // Equal ids and links of equal ids. Two dead halves are equal.
  bool isEqual(const zm_Half* other) const;
  void Print() const;
  // Reports a next half whose previous is not this one (code 1) and a
  // previous half whose next is not this one (code 2).
  bool Check() const {
    // The sound case inline: a store's check visits millions of halves.
    if ((nH_ == nullptr || nH_->pH_ == this) && (pH_ == nullptr || pH_->nH_ == this)) {
      return true;
    }
    return reportLinks();
  }

 private:
  bool reportLinks() const;

  template <class Link>
  static Link* exchange(Link*& link, Link* value) {
    Link* old = link;
    link = value;
    return old;
  }

  zm_Vertex* v_ = nullptr;
  zm_Half* nH_ = nullptr;
  zm_Half* pH_ = nullptr;
  zm_Edge* pE_ = nullptr;
  zm_Loop* pL_ = nullptr;
};
