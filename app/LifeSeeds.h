#pragma once
// The three starting patterns of the board, one per world, and the board's
// two resets. The patterns lie apart from each other, so their order does
// not matter.
class RyImage;

// 13 blue cells around (350..354, 200..204).
void placeBlueSeed(RyImage* image);
// 10 green cells around (150..157, 200..205).
void placeGreenSeed(RyImage* image);
// 28 red cells in one column at x 250, rows 200 to 238 with gaps.
void placeRedSeed(RyImage* image);

// Clears the image to opaque black and plants the three patterns again,
// blue, green, then red.
void reseedBoard(RyImage* image);
// Clears the image to opaque black.
void blackenBoard(RyImage* image);
