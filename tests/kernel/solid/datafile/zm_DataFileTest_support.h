#pragma once

#include <cstdio>
#include <string>

#include "kernel/solid/zm_DataBase.h"

// A folder of its own for each test's files, removed with everything in it.
class zm_TempFolder {
 public:
  zm_TempFolder();
  ~zm_TempFolder();
  zm_TempFolder(const zm_TempFolder&) = delete;
  zm_TempFolder& operator=(const zm_TempFolder&) = delete;
  std::string path(const std::string& name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
};

std::string zm_ReadWholeFile(const std::string& path);
void zm_WriteWholeFile(const std::string& path, const std::string& bytes);

// A tetrahedron (without its shell, which the data file does not keep) plus
// a wire edge and an isolated vertex, made and edited with the operators so
// that vertices, half-edges, edges and loops all have freed ids and a reused
// id; vertices, edges and loops carry materials, sizes and widths.
void zm_MakeEditedSolid(zm_DataBase& store);

// Differences between two stores as the file keeps them: live elements and
// their links (zm_DataBase::compare), freed ids and next ids of the four
// pools, materials, draw sizes and widths, and positions within `tolerance`
// of their magnitude. Empty when equal.
// Without sizes, b's draw sizes and widths must all be -1 (not read).
std::string zm_StoreDifferences(const zm_DataBase& a, const zm_DataBase& b, double tolerance,
                                bool sizes = true);
