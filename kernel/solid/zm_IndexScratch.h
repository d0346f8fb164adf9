#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A work array of 32-bit indices for a build over millions of elements.
// Large ones take their pages straight from the system, so that the part a
// build has read through can go back while the elements it describes are
// still being made: the build's peak memory is then the elements, not the
// elements and their plan. Entries start unset.
class zm_IndexScratch {
 public:
  zm_IndexScratch() = default;
  zm_IndexScratch(const zm_IndexScratch&) = delete;
  zm_IndexScratch& operator=(const zm_IndexScratch&) = delete;

  // Post: room for n entries (the old ones are gone).
  void allocate(std::size_t n);
  void free();

  int32_t& operator[](std::size_t i) { return data_[i]; }
  int32_t operator[](std::size_t i) const { return data_[i]; }
  int32_t* get() { return data_.get(); }

  // Faults in the memory of the first n entries at once (zm_Prefault).
  void prefault(std::size_t n);

  // Gives the whole pages below entry n back; they read as 0 afterwards.
  // Pre: no entry below n is read again.
  void discardBelow(std::size_t n);

 private:
  // Gives the array back the way it was taken: pages to the system, or the
  // heap block.
  struct Release {
    std::size_t bytes;
    bool mapped;
    void operator()(int32_t* data) const;
  };
  using Pointer = std::unique_ptr<int32_t[], Release>;

  bool mapped() const { return data_.get_deleter().mapped; }
  std::size_t bytes() const { return data_.get_deleter().bytes; }

  Pointer data_{nullptr, Release{0, false}};
};
