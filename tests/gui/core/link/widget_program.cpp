// A program that realises widgets as 2D and 3D items but is linked against
// the GUI library alone: hand_link_test.sh checks that its link fails naming
// the two realisations, rather than giving a program whose widgets silently
// become nothing.
#include <cstdio>

#include "gui/core/RyWidget.h"

int main() {
  RyWidget flat(0, 0, 10, 10), solid(0, 0, 10, 10);
  std::printf("2D item %d, 3D item %d\n", flat.as2DItem() ? 1 : 0, solid.as3DItem() ? 1 : 0);
  return 0;
}
