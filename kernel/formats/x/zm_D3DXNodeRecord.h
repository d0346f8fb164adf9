#pragma once

#include <memory>
#include <string>

#include "kernel/core/zm_Matrix.h"

class zm_D3DXFrame;

// What the .x reader keeps about one block of the file: its type and name
// (the words before its "{"), the transform of a "FrameTransformMatrix"
// block inside it, and the skeleton frame later made for it. Every node of
// the reader's block tree owns one.
class zm_D3DXNodeRecord {
 public:
  zm_D3DXNodeRecord(std::string type, std::string name)
      : type(std::move(type)), name(std::move(name)) {}

  std::string getType() const { return type; }
  std::string getName() const { return name; }
  const zm_Matrix& getMatrix() const { return matrix ? *matrix : identity(); }
  // Row and column from 0 to 3; others change nothing.
  void setMatrixElement(int row, int column, double value) {
    if (row < 0 || row >= 4 || column < 0 || column >= 4) return;
    if (!matrix) matrix = std::make_unique<zm_Matrix>();
    (*matrix)[row][column] = value;
  }
  zm_D3DXFrame* getFrame() const { return frame; }
  void setFrame(zm_D3DXFrame* newFrame) { frame = newFrame; }

 private:
  static const zm_Matrix& identity() {
    static const zm_Matrix unit;
    return unit;
  }

  // The identity while null: most blocks carry no transform, and a file of
  // many blocks should not pay a matrix for each.
  std::unique_ptr<zm_Matrix> matrix;
  std::string type;
  std::string name;
  zm_D3DXFrame* frame = nullptr;  // not owned
};
