#include "kernel/formats/zm_BlockOutline.h"

namespace {

// Counts are written seven bits to a byte, low bits first; a set top bit
// says another byte follows.
constexpr unsigned char moreBytes = 0x80;
constexpr unsigned char lowBits = 0x7f;

}  // namespace

void zm_BlockOutline::clear() {
  bytes.clear();
  bytes.shrink_to_fit();
  bytes.push_back('\0');
}

// The distance to the parent is 0 for the root (a block lies at least one
// byte after any other block), so top-level blocks cost one byte for it.
zm_BlockOutline::Block zm_BlockOutline::open(Block parentBlock, const std::string& head) {
  const Block block = bytes.size();
  appendCount(&bytes, parentBlock == root ? 0 : block - parentBlock);
  appendCount(&bytes, head.size());
  bytes += head;
  return block;
}

zm_BlockOutline::Block zm_BlockOutline::parent(Block block) const {
  if (block == root || block >= bytes.size()) return none;
  std::size_t at = block;
  const std::size_t distance = readCount(&at);
  return distance == 0 ? root : block - distance;
}

std::string zm_BlockOutline::head(Block block) const {
  if (block == root || block >= bytes.size()) return std::string();
  std::size_t at = block;
  readCount(&at);
  const std::size_t length = readCount(&at);
  return bytes.substr(at, length);
}

zm_BlockOutline::Block zm_BlockOutline::next(Block block) const {
  if (block >= bytes.size()) return none;
  std::size_t at = block + 1;  // past the root's marker
  if (block != root) {
    at = block;
    readCount(&at);
    at += readCount(&at);
  }
  return at < bytes.size() ? at : none;
}

zm_BlockOutline::Block zm_BlockOutline::find(const std::string& wanted) const {
  for (Block block = first(); block != none; block = next(block)) {
    if (head(block) == wanted) return block;
  }
  return none;
}

void zm_BlockOutline::appendCount(std::string* out, std::size_t count) {
  while (count > lowBits) {
    out->push_back(static_cast<char>((count & lowBits) | moreBytes));
    count >>= 7;
  }
  out->push_back(static_cast<char>(count));
}

std::size_t zm_BlockOutline::readCount(std::size_t* at) const {
  std::size_t count = 0;
  for (int shift = 0; *at < bytes.size(); shift += 7) {
    const auto byte = static_cast<unsigned char>(bytes[(*at)++]);
    count |= static_cast<std::size_t>(byte & lowBits) << shift;
    if (!(byte & moreBytes)) break;
  }
  return count;
}
