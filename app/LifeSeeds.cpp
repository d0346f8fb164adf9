/*
 * Draws fixed starting patterns into an image, each in a single colour channel at 255, so each is
 * alive in one world only. Blue and green come from tables of cells, red from runs of rows in one
 * column. A reseed wipes the image before planting all three.
 */
#include "app/LifeSeeds.h"

#include "gui/core/RyImage.h"

namespace {

struct Cell {
  int x, y;
};

template <int N>
void plant(RyImage* image, const Cell (&cells)[N], int red, int green, int blue) {
  if (!image) return;
  for (const Cell& cell : cells) image->setPixel(cell.x, cell.y, red, green, blue);
}

const Cell blueCells[] = {
    {350, 200}, {352, 200}, {353, 200}, {354, 200},  //
    {354, 201},                                      //
    {350, 202}, {351, 202},                          //
    {350, 203}, {352, 203}, {353, 203},              //
    {350, 204}, {352, 204}, {354, 204},
};

const Cell greenCells[] = {
    {156, 200},                          //
    {154, 201}, {156, 201}, {157, 201},  //
    {154, 202}, {156, 202},              //
    {154, 203},                          //
    {152, 204},                          //
    {150, 205}, {152, 205},
};

// Runs of the red column, by first and last row.
struct Run {
  // Both ends are included: {200, 207} gives 8 cells, and the five runs give 8 + 5 + 3 + 7 + 5 =
  // 28.
  int first, last;
};
const Run redRuns[] = {{200, 207}, {209, 213}, {217, 219}, {226, 232}, {234, 238}};
constexpr int redColumn = 250;

}  // namespace

void placeBlueSeed(RyImage* image) { plant(image, blueCells, 0, 0, 255); }

void placeGreenSeed(RyImage* image) { plant(image, greenCells, 0, 255, 0); }

void placeRedSeed(RyImage* image) {
  if (!image) return;
  for (const Run& run : redRuns)
    for (int y = run.first; y <= run.last; ++y) image->setPixel(redColumn, y, 255, 0, 0);
}

void reseedBoard(RyImage* image) {
  if (!image) return;
  // Cells left from the running game would otherwise mix with the patterns.
  image->clear();
  placeBlueSeed(image);
  placeGreenSeed(image);
  placeRedSeed(image);
}

void blackenBoard(RyImage* image) {
  // With no byte at 255 nothing can be born, so the board stays empty until something is stamped
  // or reseeded.
  if (image) image->clear();
}
