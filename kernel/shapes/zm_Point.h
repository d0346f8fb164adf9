#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/core/zm_FVector.h"
#include "kernel/core/zm_IdPool.h"
#include "kernel/core/zm_MatAdmin.h"
#include "kernel/core/zm_Shape.h"
#include "kernel/core/zm_Vector.h"

// A drawable set of points. Point ids come from an id pool starting at 0, so
// removing a point frees its id for the next point without moving the
// others. Each point can be hidden or drawn with its own palette colour; the
// renderer walks getIdPool() and asks per point.
//
// Positions are stored in blocks that double the capacity whenever a new id
// does not fit, and a block never moves: the pointer getVertex returns for
// an id stays valid for the set's whole life (through pushes, clears and
// refills), and always shows that id's current position.
class zm_Point : public zm_Shape {
 public:
  // Starts with the given points (ids 0, 1, 2, ...), or empty for null.
  explicit zm_Point(const std::vector<zm_Vector>* points = nullptr);
  ~zm_Point() override;

  // Forgets every point: ids start again at 0. Clears the palette when asked.
  void clear(bool withPalette);
  // Replaces every point by the list, drawn and in the model's colour.
  // A null or empty list leaves the set empty. Always true.
  bool setVertex(const std::vector<zm_Vector>* points);
  // The same from an array: false, nothing changed, for a negative count;
  // true, nothing changed, for a null array.
  bool setVertex(int count, const zm_Vector* points);

  // Adds a point, drawn and in the model's colour, and returns its id: the
  // most recently freed id, or a new one.
  int pushVertex(const zm_Vector& position);
  // Moves a live point; false for an id not in use.
  bool setVertex(int id, const zm_Vector& position);
  // Frees a live point's id; false for an id not in use.
  bool removeVertex(int id);
  // The stored position of a live point, or null.
  const zm_FVector* getVertex(int id) const;
  // The number of live points.
  int getSize() const { return ids.getSize(); }
  const zm_IdPool& getIdPool() const { return ids; }
  // How many positions the blocks hold: 0, then 1, 2, 4, 8, ...
  int64_t getCapacity() const { return capacity; }
  // The storage blocks, for drawing from vertex arrays: block b holds the
  // positions of ids firstId .. firstId + count - 1 one after the other
  // (live or not). Null, with nothing set, for a block that does not exist.
  int getBlockCount() const { return static_cast<int>(blocks.size()); }
  const zm_FVector* getBlock(int block, int32_t* firstId, int32_t* count) const;

  // Hides or shows a live point; other ids are ignored.
  void setDrawMode(int id, bool drawn);
  // True for a live point that is drawn.
  bool getDrawMode(int id) const;
  using zm_Shape::getColorID;
  using zm_Shape::setColorID;
  // Gives a live point a palette colour, or (negative) the model's colour
  // again; other ids are ignored.
  void setColorID(int id, int colorId);
  // A live point's palette colour, -1 for the model's colour, -2 for an id
  // not in use.
  int getColorID(int id) const;
  bool isAllDrawn() const { return hiddenCount == 0; }
  bool isAllModelColor() const { return coloredCount == 0; }

 private:
  zm_FVector* slot(int32_t id) const;
  void reserveSlot(int32_t id);

  zm_MatAdmin palette;
  std::vector<std::unique_ptr<zm_FVector[]>> blocks;  // sizes 1, 1, 2, 4, 8, ...
  int64_t capacity = 0;
  zm_IdPool ids{0};
  std::vector<unsigned char> drawFlags;  // per id: 1 drawn, 0 hidden
  int hiddenCount = 0;
  std::vector<int> colorIds;  // per id: palette index, -1 the model's colour
  int coloredCount = 0;
};
