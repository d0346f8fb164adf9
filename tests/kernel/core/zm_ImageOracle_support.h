#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_Image.h"

// Files and expected pixels for the image file tests. ImageMagick's convert
// makes files in the forms under test and decodes files into plain RGBA
// bytes (top row first), which stand as the expected pixels.
class zm_ScratchFolder {
 public:
  zm_ScratchFolder();
  ~zm_ScratchFolder();
  zm_ScratchFolder(const zm_ScratchFolder&) = delete;
  zm_ScratchFolder& operator=(const zm_ScratchFolder&) = delete;

  std::string path(const std::string& fileName) const { return folder_ + "/" + fileName; }

 private:
  std::string folder_;
};

// Runs "convert <arguments>"; true when it succeeds.
bool zm_RunConvert(const std::string& arguments);
// The file's pixels as RGBA bytes of 8 bits, top row first; empty when
// convert fails.
std::vector<uint8_t> zm_ConvertToRgba(const std::string& file);

std::vector<uint8_t> zm_ReadFileBytes(const std::string& file);
void zm_WriteFileBytes(const std::string& file, const std::vector<uint8_t>& bytes);

// The image's pixels as RGBA bytes, top row first.
std::vector<uint8_t> zm_ImageRgba(const zm_Image& image);

// An image of the size with a pattern that gives every pixel its own colour
// and alpha, so that a misplaced row or column shows.
zm_Image zm_PatternImage(int width, int height);

// The largest difference between two equally long byte runs (256 when the
// lengths differ).
int zm_LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
