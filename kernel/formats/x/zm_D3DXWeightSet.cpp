/*
 * Keeps bone indices and weights in two parallel vectors that grow and shrink together, so one
 * bounds check against the index count covers both.
 */
#include "kernel/formats/x/zm_D3DXWeightSet.h"

void zm_D3DXWeightSet::resize(int n) {
  // A negative n would convert to a huge unsigned size below.
  if (n <= 0) return;
  indices.resize(n, 0);
  weights.resize(n, 0.0);
}

void zm_D3DXWeightSet::append(int index, double weight) {
  indices.push_back(index);
  weights.push_back(weight);
}

void zm_D3DXWeightSet::setIndex(int i, int index) {
  if (has(i)) indices[i] = index;
}

int zm_D3DXWeightSet::getIndex(int i) const { return has(i) ? indices[i] : -1; }

void zm_D3DXWeightSet::setWeight(int i, double weight) {
  if (has(i)) weights[i] = weight;
}

// Stored weights are not range-checked, so -1.0 alone does not prove i was outside.
double zm_D3DXWeightSet::getWeight(int i) const { return has(i) ? weights[i] : -1.0; }

void zm_D3DXWeightSet::setMatrixElement(int row, int column, double value) {
  if (row >= 0 && row < 4 && column >= 0 && column < 4) matrix[row][column] = value;
}
