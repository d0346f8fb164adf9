#include "kernel/solid/zm_IndexScratch.h"

#include <algorithm>

#include "kernel/solid/zm_ElementArena.h"
#include "kernel/solid/zm_Prefault.h"

namespace {

// Below this the heap serves faster, and there is little to give back.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

}  // namespace

void zm_IndexScratch::Release::operator()(int32_t* data) const {
  if (mapped) {
    zm_ElementArena::unreserve(data, bytes);
  } else {
    delete[] data;
  }
}

// The heap block is left uninitialised like the pages: every entry a build
// reads it has written first.
void zm_IndexScratch::allocate(std::size_t n) {
  free();
  const std::size_t bytes = n * sizeof(int32_t);
  if (bytes >= kMapFrom) {
    if (void* pages = zm_ElementArena::reserve(bytes)) {
      data_ = Pointer(static_cast<int32_t*>(pages), Release{bytes, true});
      zm_ElementArena::preferHugePages(pages, bytes);
      return;
    }
  }
  data_ = Pointer(new int32_t[n], Release{bytes, false});
}

void zm_IndexScratch::free() { data_ = Pointer(nullptr, Release{0, false}); }

void zm_IndexScratch::discardBelow(std::size_t n) {
  if (mapped()) {
    zm_ElementArena::discardPages(data_.get(), n * sizeof(int32_t));
  }
}

void zm_IndexScratch::prefault(std::size_t n) {
  if (mapped()) {
    zm_Prefault(data_.get(), std::min(n * sizeof(int32_t), bytes()));
  }
}
