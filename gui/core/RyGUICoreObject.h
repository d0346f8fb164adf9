#pragma once
// The base of every GUI object, the library's one-time start-up, and the
// freeing of deleted GUI objects one frame late.
#include <cstddef>
#include <vector>

#include "gui/core/RyString.h"

// Every GUI class derives from it virtually and sets className to its own
// name in its constructor, so the most-derived name wins; kind tests compare
// it. GUI objects live in blocks from the C heap: deleting one runs its
// destructors at once but only hands the block to deferFree, so a pointer
// held by a queued event or another thread stays readable until the end of
// the frame.
class RyGUICoreObject {
 public:
  RyGUICoreObject();
  virtual ~RyGUICoreObject();

  RyString getClassName() const;

  static void* operator new(std::size_t size);  // initLibrary, then a C-heap block
  static void operator delete(void* block);     // deferFree

  RyString className;
};

// The blocks of deleted GUI objects, in the order they were handed in.
// Belongs to the application thread.
extern std::vector<void*> deferredFreeList;

// Once per process: the executable's folder becomes the working directory.
void initLibrary();

void deferFree(void* block);
// The same, for a block whose object failed to construct.
void deferredDelete(void* block);

// Frees every listed block, the last handed in first, and empties the list.
// The last library step of every frame.
void freeDeletedObjects();

// out := the intersection of a and b, rectangles as (x0, y0, x1, y1); it may
// be empty (x1 <= x0 or y1 <= y0).
void intersectRect(int out[4], const int a[4], const int b[4]);
