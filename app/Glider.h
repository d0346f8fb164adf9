#pragma once
// The glider that a press on the board stamps: five cells in a 3 x 3 box,
// coloured by the key held and pointed by the direction button's caption.
#include <atomic>
#include <cstdint>

#include "gui/core/RyString.h"

class RyImage;

// The direction button's two captions (CP932 "右" and "左").
extern const char rightCaption[];
extern const char leftCaption[];

enum class GliderDirection { RightDown, LeftDown };

// "左" points gliders left and down; any other caption right and down.
GliderDirection gliderDirectionOf(const RyString& caption);
// The caption a press on the direction button turns the caption into:
// "右" after exactly "左", else "左".
RyString toggledDirectionCaption(const RyString& caption);

// Writes the five cells of a glider with the top-left corner of its box at
// (x, y), in the colour given (each channel clamped to 0..255, alpha kept).
// Cells outside the image are dropped: a stamp never wraps.
void stampGlider(RyImage* image, int x, int y, int red, int green, int blue,
                 GliderDirection direction);

// The stamp coordinate for a pointer coordinate in the board's client area,
// truncated toward zero. A coordinate beyond the range of int (or not a
// number) gives one far off the board, so the stamp writes nothing.
int pointerCell(double clientCoordinate);

struct GliderColour {
  int red, green, blue;
};

// The colour for the keys held in a key-state buffer indexed by virtual-key
// code (bit 0x80: down): A red, else S green, else D blue, else white (a
// glider in all three worlds). Null reads as no key held.
GliderColour pickGliderColour(const std::atomic<uint8_t>* keyState);
// The same from the application engine's key-state buffer; white while
// there is no engine.
GliderColour pickGliderColour();

// Whether the left mouse button (entry 1) is down in a key-state buffer; a
// drag over the board stamps only while it is. False for null.
bool leftButtonHeld(const std::atomic<uint8_t>* keyState);
