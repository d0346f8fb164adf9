#pragma once

#include <string>
#include <vector>

#include "kernel/core/zm_Matrix.h"

// The bone weights of one frame: which raw vertices of the mesh it moves,
// how strongly, and the matrix that brings the mesh from its own space into
// the bone's (the offset).
class zm_D3DXWeightSet {
 public:
  void setName(const std::string& newName) { name = newName; }
  std::string getName() const { return name; }
  int getCount() const { return static_cast<int>(indices.size()); }

  // n entries, new ones (0, 0); nothing for n <= 0. Only for counts that the
  // caller already holds data for: a file's count never sizes a set.
  void resize(int n);
  // Adds one entry at the end.
  void append(int index, double weight);
  // Act only for 0 <= i < count; the getters give -1 outside.
  void setIndex(int i, int index);
  int getIndex(int i) const;
  void setWeight(int i, double weight);
  double getWeight(int i) const;

  // Row and column from 0 to 3; others change nothing.
  void setMatrixElement(int row, int column, double value);
  zm_Matrix getMatrix() const { return matrix; }

 private:
  bool has(int i) const { return i >= 0 && i < getCount(); }

  std::string name;
  std::vector<int> indices;
  std::vector<double> weights;
  zm_Matrix matrix;
};
