#pragma once

#include <cstddef>
#include <string>

// The blocks of a text file in the order they opened: each block's head (the
// text before its opening brace) and the block it lies in. A reader of a
// brace-structured format keeps one to know where it stands and to tell its
// callers what the file held.
//
// The blocks are packed into one byte string - per block the distance back
// to its parent, the head's length and the head - so a file of many small
// blocks costs about what its text does, not a node and a few allocations
// per block. A block is named by its place in that string; the root, which
// holds every top-level block and has no head, is 0.
class zm_BlockOutline {
 public:
  using Block = std::size_t;
  static constexpr Block root = 0;
  // No block: the root's parent, and past the last block.
  static constexpr Block none = static_cast<Block>(-1);

  zm_BlockOutline() { clear(); }

  // Only the root is left.
  void clear();
  // Adds a block inside parent (the root or a block already added) and
  // returns it. Blocks must be added parents first, as a file opens them.
  Block open(Block parent, const std::string& head);

  Block parent(Block block) const;
  std::string head(Block block) const;
  // The first block after the root, the block added after the given one;
  // none past the last.
  Block first() const { return next(root); }
  Block next(Block block) const;
  // The first block with this head; none when no block has it.
  Block find(const std::string& head) const;

 private:
  static void appendCount(std::string* bytes, std::size_t count);
  // The count at *at, moving *at past it.
  std::size_t readCount(std::size_t* at) const;

  std::string bytes;  // a one-byte marker for the root, then the blocks
};
