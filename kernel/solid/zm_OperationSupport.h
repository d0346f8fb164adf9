#pragma once
// Small helpers the operator files of zm_Operation share.
#include <cstdint>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Half.h"

namespace zm_operation_support {

// Reports an operator's refusal and gives the answer it returns for one.
template <class Result>
Result refuse(const char* method, int code, const char* message) {
  zm_ReportError("zm_Operation", method, code, message);
  return Result{};
}

// previous is followed by next in their ring.
inline void link(zm_Half* previous, zm_Half* next) {
  previous->setNH(next);
  next->setPH(previous);
}

inline int32_t idOrNone(const zm_Half* half) { return half != nullptr ? half->getID() : -1; }

}  // namespace zm_operation_support
