#include "kernel/solid/zm_Vertex.h"

#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_WalkGuard.h"

zm_Vertex::~zm_Vertex() = default;

void zm_Vertex::init(int32_t id) {
  zm_ElementBase::init(id, ZM_ELEMENT_VERTEX);
  drawSize_ = -1.0;
  oneH_ = nullptr;
  norm_.reset();
  normValid_ = 0;
  normFailed_ = 0;
}

void zm_Vertex::resetNorm() {
  normValid_ = 0;
  normFailed_ = 0;
}

bool zm_Vertex::setNorm(const zm_Vector& normal) {
  resetNorm();
  storeNorm(normal);
  if (norm_->normalize()) {
    normValid_ = 1;
    return true;
  }
  normFailed_ = 1;
  return false;
}

void zm_Vertex::storeNorm(const zm_Vector& normal) {
  if (norm_) {
    *norm_ = normal;
  } else {
    norm_ = std::make_unique<zm_Vector>(normal);
  }
}

void zm_Vertex::failNorm() {
  normValid_ = 0;
  normFailed_ = 1;
  if (norm_) {
    norm_->set(0.0, 0.0, 1.0);
  }
}

// The normalised sum of the normals of the loops around the vertex, each
// loop counted once per half of it that starts here. An open fan, a loop
// without a normal or a broken ring leaves the normal failed.
void zm_Vertex::makeNorm() {
  if (normValid_ != 0 || normFailed_ != 0) {
    return;
  }
  if (oneH_ == nullptr) {
    failNorm();
    return;
  }
  std::vector<zm_Vector> loopNormals;
  zm_WalkGuard<zm_Half> guard(oneH_);
  for (zm_Half* half = oneH_;;) {
    if (zm_Loop* loop = half->getPL()) {
      const zm_Vector* normal = loop->getNormal();
      if (normal == nullptr) {
        failNorm();
        return;
      }
      loopNormals.push_back(*normal);
    }
    const zm_Half* mate = half->getMate();
    half = mate != nullptr ? mate->getNH() : nullptr;
    if (half == oneH_) {
      break;
    }
    if (half == nullptr || guard.isLost(half)) {
      failNorm();
      return;
    }
  }
  zm_Vector sum;
  for (const zm_Vector& normal : loopNormals) {
    sum += normal;
  }
  if (loopNormals.empty() || !sum.normalize()) {
    failNorm();
    return;
  }
  storeNorm(sum);
  normValid_ = 1;
  normFailed_ = 0;
}

zm_Vector zm_Vertex::getNorm() {
  makeNorm();
  if (!norm_) {
    norm_ = std::make_unique<zm_Vector>(0.0, 0.0, 1.0);
  }
  return *norm_;
}

zm_Vector* zm_Vertex::getNormPtr() {
  makeNorm();
  return norm_.get();
}

void zm_Vertex::copyNormFrom(const zm_Vertex& other) {
  if (other.norm_) {
    storeNorm(*other.norm_);
  } else {
    norm_.reset();
  }
  normValid_ = other.normValid_;
  normFailed_ = other.normFailed_;
}

bool zm_Vertex::isEqual(const zm_Vertex* other) const {
  if (other == nullptr || other->getID() != getID()) {
    return false;
  }
  if (other == this || isDead()) {
    return true;
  }
  return pos_ == other->pos_ && zm_IdOf(oneH_) == zm_IdOf(other->oneH_);
}

void zm_Vertex::Print() const {
  zm_ReportMessage(zm_FormatString("Vertex[%d] = {", getID()));
  zm_ReportMessage(zm_FormatString("\tpos = (%g, %g, %g)", pos_.x, pos_.y, pos_.z));
  if (normValid_ != 0 && norm_) {
    zm_ReportMessage(zm_FormatString("\tnorm = (%g, %g, %g)", norm_->x, norm_->y, norm_->z));
  } else {
    zm_ReportMessage("\tnorm = (NULL)");
  }
  if (oneH_ != nullptr) {
    zm_ReportMessage(zm_FormatString("\tpH = %d", oneH_->getID()));
  } else {
    zm_ReportMessage("\toneH = NULL");
  }
  zm_ReportMessage("}");
}

bool zm_Vertex::reportOneH() const {
  if (oneH_ != nullptr && oneH_->getV() != this) {
    zm_ReportError("zm_Vertex", "Check", 1,
                   zm_FormatString("Vertex[%d] ... Half[%d] ERROR", getID(), oneH_->getID()));
    return false;
  }
  return true;
}
