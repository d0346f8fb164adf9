#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The names of a skeleton's frames, kept for as long as the skeleton: each
// written once, behind its length, into blocks that never move, so that a
// frame holds one pointer for its name. A file of a million frames then pays
// for their names' bytes, not for a million strings.
class zm_D3DXNameStore {
 public:
  // Where the name is kept; null for the empty name.
  const char* keep(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::size_t size = sizeof(std::uint32_t) + name.size();
    char* kept = room(size);
    const auto length = static_cast<std::uint32_t>(name.size());
    std::memcpy(kept, &length, sizeof length);
    std::memcpy(kept + sizeof length, name.data(), name.size());
    return kept;
  }

  static std::string read(const char* kept) {
    if (!kept) return std::string();
    std::uint32_t length = 0;
    std::memcpy(&length, kept, sizeof length);
    return std::string(kept + sizeof length, length);
  }

 private:
  static constexpr std::size_t blockSize = std::size_t{1} << 16;

  // A name larger than a quarter block gets a block of its own, so that the
  // room left in the current one is not thrown away.
  char* room(std::size_t size) {
    if (size > blockSize / 4) {
      blocks.insert(blocks.begin(), std::make_unique<char[]>(size));
      return blocks.front().get();
    }
    if (size > left) {
      blocks.push_back(std::make_unique<char[]>(blockSize));
      left = blockSize;
    }
    char* at = blocks.back().get() + (blockSize - left);
    left -= size;
    return at;
  }

  std::vector<std::unique_ptr<char[]>> blocks;
  std::size_t left = 0;  // free bytes at the end of the last block
};
