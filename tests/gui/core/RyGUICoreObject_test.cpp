/*
 * Checks deferred destruction: delete runs the destructor but leaves the block in deferredFreeList
 * until freeDeletedObjects() is called. Class naming, the one-time library start and rectangle
 * intersection are checked alongside. The list is global, so the tests that delete objects drain
 * it before they return.
 */
#include "gui/core/RyGUICoreObject.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A GUI object that leaves a mark in its memory when it is destroyed.
class Marked : public virtual RyGUICoreObject {
 public:
  Marked() { className = "Marked"; }
  ~Marked() override { mark = 0xDEAD; }
  int mark = 0x1111;
};

TEST(RyGUICoreObject, TheMostDerivedConstructorNamesTheClass) {
  Marked* m = new Marked;
  EXPECT_TRUE(m->getClassName() == "Marked");
  delete m;
  freeDeletedObjects();
}

TEST(RyGUICoreObject, DeletedObjectsStayReadableUntilTheEndOfTheFrame) {
  freeDeletedObjects();
  Marked* first = new Marked;
  Marked* second = new Marked;
  // Measured while the object lives, so that after the delete the mark can be fetched from the raw
  // block without touching the destroyed object.
  size_t markOffset = size_t(reinterpret_cast<char*>(&first->mark) - reinterpret_cast<char*>(first));
  std::vector<void*> blocks{first, second};
  delete first;
  delete second;
  ASSERT_EQ(deferredFreeList.size(), 2u);
  // The destructor ran, the memory is still ours (AddressSanitizer would
  // report a read of freed memory).
  int mark = 0;
  std::memcpy(&mark, static_cast<char*>(deferredFreeList[0]) + markOffset, sizeof mark);
  EXPECT_EQ(mark, 0xDEAD);
  EXPECT_EQ(deferredFreeList, blocks) << "in the order deleted";
  freeDeletedObjects();
  EXPECT_TRUE(deferredFreeList.empty());
}

TEST(RyGUICoreObject, LibraryStartsOnceInTheExecutablesFolder) {
  initLibrary();
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string folder = getAppDirectory().toStdString();
  EXPECT_EQ(std::string(cwd) + "/", folder);
  // Moving away makes a repeated start visible: a second directory change would bring back the
  // executable's folder.
  ASSERT_EQ(chdir("/"), 0);
  initLibrary();
  delete new Marked;  // allocating a GUI object starts the library too
  freeDeletedObjects();
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(cwd, "/") << "only the first start changes the directory";
}

// The result takes the larger left and top and the smaller right and bottom. Rectangles that don't
// meet aren't normalised: the second case gives {2, 2, 1, 1}, with right below left.
TEST(RyGUICoreObject, IntersectRect) {
  struct Case {
    int a[4], b[4], out[4];
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
      {{0, 0, 1, 1}, {2, 2, 3, 3}, {2, 2, 1, 1}},
      {{-5, 0, 5, 5}, {0, -5, 3, 20}, {0, 0, 3, 5}},
  };
  for (const Case& c : cases) {
    int out[4];
    intersectRect(out, c.a, c.b);
    EXPECT_EQ(0, std::memcmp(out, c.out, sizeof out)) << out[0] << "," << out[1] << "," << out[2] << "," << out[3];
  }
}

}  // namespace
