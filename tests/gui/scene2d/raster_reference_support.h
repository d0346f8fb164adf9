#pragma once
// A straightforward per-pixel rasterizer written from the rasterizer's
// rules, against which the optimised members are compared: every target
// pixel of the clip rectangle is mapped on its own, tested against every
// bound and blended channel by channel.
#include <cstdint>
#include <vector>

class Ry2DItemBase;
class RyImage;

namespace testsupport {

struct ReferenceCall {
  bool bilinear = false;
  bool clipped = false;
  bool bottomUp = false;
  int offsetX = 0, offsetY = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Draws into pixels (width x height, stride = width) as the member chosen by
// the call would.
void referenceRasterize(const Ry2DItemBase* item, std::vector<uint32_t>& pixels, int width,
                        int height, const RyImage* source, const ReferenceCall& call);

// The mixed channel of the blend modes, and a whole pixel's blend.
int referenceMix(int mode, int S, int D);
uint32_t referenceBlend(int mode, uint32_t s, uint32_t d, int opacity);

}  // namespace testsupport
