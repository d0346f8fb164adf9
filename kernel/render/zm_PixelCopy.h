#pragma once
// Pixels between the GUI library's image (top-down rows of B, G, R, A,
// tightly packed) and the kernel's image (bottom-up rows of R, G, B, A in a
// power-of-two buffer). Each gives the target the source's size first and
// marks the kernel image wholly updated, so that its GL texture is uploaded
// again. Both answer 1, or 0 for a null pointer, a source without pixels or
// a size the target refuses (the target is then left as it was or empty).

class RyImage;
class zm_Image;

int copyImageToTexture(const RyImage* source, zm_Image* target);
int copyTextureToImage(zm_Image* source, RyImage* target);
