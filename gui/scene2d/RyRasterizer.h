#pragma once
// The software rasterizer of 2D items: draws one source image of an item
// (its picture or its caption image) into a scene's 32-bit target through
// the item's affine transform, with its effective opacity and blend mode,
// inside a clip rectangle. Eight members: nearest or bilinear sampling,
// with or without the limits of the item's clipping ancestors, into
// top-down B G R A or bottom-up R G B A rows.
//
// Target pixel (X, Y) is mapped, corner not centre, to the item-local point
// (u, v) in fixed point with 10 fractional bits; the source pixel (0, 0)
// lies at item-local (offsetX, offsetY). Only points on the part of the
// picture that overlaps the item's box are drawn.
#include <cstdint>

class Ry2DItemBase;
class RyImage;

using RyRasterizer = void (*)(const Ry2DItemBase* item, uint32_t* pixels, int width, int height,
                              int stride, const RyImage* source, int offsetX, int offsetY,
                              int left, int top, int right, int bottom);

void rasterizeNearest(const Ry2DItemBase* item, uint32_t* pixels, int width, int height,
                      int stride, const RyImage* source, int offsetX, int offsetY, int left,
                      int top, int right, int bottom);
void rasterizeBilinear(const Ry2DItemBase* item, uint32_t* pixels, int width, int height,
                       int stride, const RyImage* source, int offsetX, int offsetY, int left,
                       int top, int right, int bottom);
void rasterizeNearestClipped(const Ry2DItemBase* item, uint32_t* pixels, int width, int height,
                             int stride, const RyImage* source, int offsetX, int offsetY,
                             int left, int top, int right, int bottom);
void rasterizeBilinearClipped(const Ry2DItemBase* item, uint32_t* pixels, int width, int height,
                              int stride, const RyImage* source, int offsetX, int offsetY,
                              int left, int top, int right, int bottom);
void rasterizeNearestBottomUp(const Ry2DItemBase* item, uint32_t* pixels, int width, int height,
                              int stride, const RyImage* source, int offsetX, int offsetY,
                              int left, int top, int right, int bottom);
void rasterizeBilinearBottomUp(const Ry2DItemBase* item, uint32_t* pixels, int width, int height,
                               int stride, const RyImage* source, int offsetX, int offsetY,
                               int left, int top, int right, int bottom);
void rasterizeNearestClippedBottomUp(const Ry2DItemBase* item, uint32_t* pixels, int width,
                                     int height, int stride, const RyImage* source, int offsetX,
                                     int offsetY, int left, int top, int right, int bottom);
void rasterizeBilinearClippedBottomUp(const Ry2DItemBase* item, uint32_t* pixels, int width,
                                      int height, int stride, const RyImage* source,
                                      int offsetX, int offsetY, int left, int top, int right,
                                      int bottom);

// The member for a row order (1 top-down, 2 bottom-up) and filter (0
// nearest, 1 bilinear); null for any other value.
RyRasterizer chooseRasterizer(int rowOrder, int filter, bool clipped);
