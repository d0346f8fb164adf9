#include "app/Glider.h"

#include <limits>

#include "gui/core/RyEngine.h"
#include "gui/core/RyImage.h"

const char rightCaption[] = "\x89\x45";
const char leftCaption[] = "\x8D\xB6";

namespace {

constexpr uint8_t keyDown = 0x80;
constexpr int leftButtonKey = 0x01;

struct KeyColour {
  int virtualKey;
  GliderColour colour;
};

// Tested in this order; the first key held wins.
const KeyColour keyColours[] = {
    {0x41, {255, 0, 0}},  // A
    {0x53, {0, 255, 0}},  // S
    {0x44, {0, 0, 255}},  // D
};
constexpr GliderColour white{255, 255, 255};

}  // namespace

GliderDirection gliderDirectionOf(const RyString& caption) {
  return caption == leftCaption ? GliderDirection::LeftDown : GliderDirection::RightDown;
}

RyString toggledDirectionCaption(const RyString& caption) {
  return caption == leftCaption ? RyString(rightCaption) : RyString(leftCaption);
}

void stampGlider(RyImage* image, int x, int y, int red, int green, int blue,
                 GliderDirection direction) {
  // Past the right or bottom edge every cell lies outside; leaving early
  // also keeps x + 2 and y + 2 from overflowing.
  if (!image || x >= image->width || y >= image->height) return;
  const int middleX = direction == GliderDirection::LeftDown ? x : x + 2;
  image->setPixel(x + 1, y, red, green, blue);
  image->setPixel(middleX, y + 1, red, green, blue);
  image->setPixel(x, y + 2, red, green, blue);
  image->setPixel(x + 1, y + 2, red, green, blue);
  image->setPixel(x + 2, y + 2, red, green, blue);
}

int pointerCell(double clientCoordinate) {
  // Compared as doubles first: converting a double outside int's range is
  // undefined. Not a number fails both tests and lands off the board too.
  if (clientCoordinate >= 2147483647.0) return std::numeric_limits<int>::max();
  if (!(clientCoordinate > -2147483648.0)) return std::numeric_limits<int>::min();
  return static_cast<int>(clientCoordinate);
}

GliderColour pickGliderColour(const std::atomic<uint8_t>* keyState) {
  if (!keyState) return white;
  for (const KeyColour& key : keyColours)
    if (keyState[key.virtualKey].load(std::memory_order_relaxed) & keyDown) return key.colour;
  return white;
}

GliderColour pickGliderColour() {
  RyEngine* engine = globalEngine;
  if (!engine) return white;
  return pickGliderColour(engine->systemState().keyStateBuffer());
}

bool leftButtonHeld(const std::atomic<uint8_t>* keyState) {
  return keyState && (keyState[leftButtonKey].load(std::memory_order_relaxed) & keyDown);
}
