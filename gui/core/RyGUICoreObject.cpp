/*
 * Creating a GUI object first runs the one-time start-up, then takes a C-heap block; deleting one
 * only appends its block to a list, which freeDeletedObjects later hands back to the heap.
 */
#include "gui/core/RyGUICoreObject.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>

std::vector<void*> deferredFreeList;

namespace {
bool libraryStarted = false;
}

RyGUICoreObject::RyGUICoreObject() : className("RyGUICoreObject") {}

RyGUICoreObject::~RyGUICoreObject() = default;

RyString RyGUICoreObject::getClassName() const { return className; }

void* RyGUICoreObject::operator new(std::size_t size) {
  initLibrary();
  void* block = std::malloc(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void RyGUICoreObject::operator delete(void* block) { deferFree(block); }

// The system's timer resolution needs no raising here: sleeps and clocks are
// already fine-grained.
void initLibrary() {
  if (libraryStarted) return;
  RyString folder = getAppDirectory();
  if (folder.isNotEmpty() && chdir(folder.c_str()) != 0) {
    // The working directory stays where it was.
  }
  // Set even when the folder is empty or chdir failed, so later allocations do not try again.
  libraryStarted = true;
}

void deferFree(void* block) {
  if (block) deferredFreeList.push_back(block);
}

void deferredDelete(void* block) { deferFree(block); }

void freeDeletedObjects() {
  // Matches the malloc in operator new: a listed block must come from the C heap and be listed
  // once.
  for (auto it = deferredFreeList.rbegin(); it != deferredFreeList.rend(); ++it) std::free(*it);
  deferredFreeList.clear();
}

void intersectRect(int out[4], const int a[4], const int b[4]) {
  // Boxes (0, 0, 10, 10) and (20, 0, 30, 10) give (20, 0, 10, 10), which is empty because x1 < x0.
  out[0] = std::max(a[0], b[0]);
  out[1] = std::max(a[1], b[1]);
  out[2] = std::min(a[2], b[2]);
  out[3] = std::min(a[3], b[3]);
}
