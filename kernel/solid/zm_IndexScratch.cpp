#include "kernel/solid/zm_IndexScratch.h"

#include <algorithm>

#include "kernel/solid/zm_ElementArena.h"
#include "kernel/solid/zm_Prefault.h"

namespace {

// Below this the heap serves faster, and there is little to give back.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

}  // namespace

void zm_IndexScratch::allocate(std::size_t n) {
  free();
  bytes_ = n * sizeof(int32_t);
  if (bytes_ >= kMapFrom) {
    data_ = static_cast<int32_t*>(zm_ElementArena::reserve(bytes_));
    mapped_ = data_ != nullptr;
    if (mapped_) {
      zm_ElementArena::preferHugePages(data_, bytes_);
      return;
    }
  }
  data_ = new int32_t[n];
}

void zm_IndexScratch::free() {
  if (mapped_) {
    zm_ElementArena::unreserve(data_, bytes_);
  } else {
    delete[] data_;
  }
  data_ = nullptr;
  bytes_ = 0;
  mapped_ = false;
}

void zm_IndexScratch::discardBelow(std::size_t n) {
  if (mapped_) {
    zm_ElementArena::discardPages(data_, n * sizeof(int32_t));
  }
}

void zm_IndexScratch::prefault(std::size_t n) {
  if (mapped_) {
    zm_Prefault(data_, std::min(n * sizeof(int32_t), bytes_));
  }
}
