/*
 * Gives the image tests their scratch files, expected pixels and comparisons. Pixels from zm_Image
 * and from convert both end up as flat RGBA byte vectors, so a test can compare them directly or
 * through zm_LargestDifference. The shell commands put paths in single quotes, so a path may not
 * hold a single quote itself.
 */
#include "zm_ImageOracle_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

zm_ScratchFolder::zm_ScratchFolder() {
  // mkdtemp overwrites the six X characters in place, so this must be a writable array and is
  // copied to folder_ only afterwards.
  char pattern[] = "/tmp/quintel_image_XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("no scratch folder");
  folder_ = pattern;
}

zm_ScratchFolder::~zm_ScratchFolder() {
  std::string command = "rm -rf '" + folder_ + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder_.c_str());
}

bool zm_RunConvert(const std::string& arguments) {
  std::string command = "convert " + arguments + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> zm_ConvertToRgba(const std::string& file) {
  std::string command = "convert '" + file + "' -depth 8 rgba:- 2>/dev/null";
  std::vector<uint8_t> bytes;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return bytes;
  uint8_t chunk[4096];
  std::size_t count;
  while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);
  // A convert that fails midway may already have sent some pixels; dropping them makes every
  // failure come back as empty.
  if (pclose(pipe) != 0) bytes.clear();
  return bytes;
}

std::vector<uint8_t> zm_ReadFileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as empty, the same as an empty file.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void zm_WriteFileBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> zm_ImageRgba(const zm_Image& image) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < image.getHeight(); ++y) {
    for (int x = 0; x < image.getWidth(); ++x) {
      bytes.push_back(static_cast<uint8_t>(image.getR(x, y)));
      bytes.push_back(static_cast<uint8_t>(image.getG(x, y)));
      bytes.push_back(static_cast<uint8_t>(image.getB(x, y)));
      bytes.push_back(static_cast<uint8_t>(image.getA(x, y)));
    }
  }
  return bytes;
}

zm_Image zm_PatternImage(int width, int height) {
  zm_Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixel (1, 2) gets red 37 + 22 = 59, green 106 + 7 = 113, blue 26 + 101 = 127 and alpha 255
      // - 7 = 248.
      image.setRGBA(x, y, (x * 37 + y * 11) % 256, (y * 53 + 7) % 256, (x * y * 13 + 101) % 256,
                    255 - (x + 3 * y) % 256);
    }
  }
  return image;
}

int zm_LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Two bytes differ by 255 at most, so 256 fails every tolerance a test could set.
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}
