#include "kernel/solid/zm_ElementArena.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "kernel/solid/zm_ForkSafeLock.h"
#include "kernel/solid/zm_Lasting.h"

namespace zm_ElementArena {

std::atomic<std::uintptr_t> rangeStart{0};
std::atomic<std::size_t> rangeSize{0};
std::atomic<std::uintptr_t> chunkBase[kChunks];

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Smaller blocks stay for reuse, as the heap keeps small chunks: a store
// made and dropped again and again then runs on warm memory.
constexpr std::size_t kDiscardFrom = std::size_t{2} << 20;
// Under a limit a piece takes at most this share of the address space left
// beyond what it must hold, so that the rest of the program keeps most of it.
constexpr std::size_t kShareOfWhatIsLeft = 4;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// A block handed back, waiting in its own first bytes for a request of its
// size (every block owns at least its 64-byte unit: blocks start 64-byte
// aligned in pieces whose ends are too). Handing a block back thus takes no
// memory: it happens while a store is emptied, also when memory has run out.
// Blocks of one size form a list; the first of each size also links to the
// first of the next size.
struct FreedBlock {
  FreedBlock* nextOfSize;
  FreedBlock* nextSize;
  std::size_t bytes;
};
static_assert(sizeof(FreedBlock) <= 64, "a freed block holds its links in its first unit");

// A reserved stretch of address space and the codes it backs. Pieces are
// never given back, so a code once handed out keeps its address.
struct Piece {
  std::uintptr_t start = 0;
  std::size_t bytes = 0;
  uint32_t firstCode = 0;
  std::size_t used = 0;  // bytes handed out from the start, guarded by the lock
};

struct Range {
  zm_ForkSafeLock lock;
  Piece pieces[kChunks];
  std::atomic<std::size_t> pieceCount{0};
  std::size_t chunksTaken = 0;
  FreedBlock* freed = nullptr;  // the first block of the first size
};

Range& range() {
  // Never freed: the range outlives every element store, static ones included.
  static zm_Lasting<Range> instance;
  return *instance;
}

// The link that leads to the first freed block of the size: one of the list
// of sizes, its end when no block of the size waits. The sizes are few (a
// handful per kind of element), so the walk is short.
FreedBlock** sizeLink(Range& r, std::size_t bytes) {
  FreedBlock** link = &r.freed;
  while (*link != nullptr && (*link)->bytes != bytes) {
    link = &(*link)->nextSize;
  }
  return link;
}

// A freed block of the size, out of the lists, or null.
void* takeFreed(Range& r, std::size_t bytes) {
  FreedBlock** link = sizeLink(r, bytes);
  FreedBlock* block = *link;
  if (block == nullptr) {
    return nullptr;
  }
  FreedBlock* next = block->nextOfSize;
  if (next != nullptr) {
    next->nextSize = block->nextSize;
    *link = next;
  } else {
    *link = block->nextSize;
  }
  return block;
}

// Puts the block first among the freed blocks of its size.
void keepFreed(Range& r, void* memory, std::size_t bytes) {
  FreedBlock** link = sizeLink(r, bytes);
  FreedBlock* first = *link;
  *link = new (memory) FreedBlock{first, first != nullptr ? first->nextSize : nullptr, bytes};
}

// Room for bytes in the piece at the given alignment, or 0.
std::uintptr_t takeFrom(Piece& piece, std::size_t bytes, std::size_t alignment) {
  const std::uintptr_t at = roundUp(piece.start + piece.used, alignment);
  if (at + bytes > piece.start + piece.bytes) {
    return 0;
  }
  piece.used = at + bytes - piece.start;
  return at;
}

// How much address space a new piece that must hold need bytes asks for:
// the rest of the codes without a limit, else a share of what the limit
// leaves, and never less than need.
std::size_t pieceBytesWanted(std::size_t need, std::size_t codeBytesLeft) {
  const std::size_t left = addressSpaceLeft();
  const std::size_t share = left == SIZE_MAX ? codeBytesLeft : left / kShareOfWhatIsLeft;
  return std::max(need, std::min(codeBytesLeft, share / kChunkBytes * kChunkBytes));
}

// Reserves a piece for a block of bytes at the alignment; false when the
// codes run out or the system refuses even the least that would do.
bool addPiece(Range& r, std::size_t bytes, std::size_t alignment) {
  const std::size_t count = r.pieceCount.load(std::memory_order_relaxed);
  const std::size_t codeBytesLeft = (kChunks - r.chunksTaken) * kChunkBytes;
  // Piece 0 starts at code 0, which means no element: its first unit stays
  // unused.
  const std::size_t need = roundUp(bytes + alignment + (count == 0 ? kUnit : 0), kChunkBytes);
  if (need > codeBytesLeft) {
    return false;
  }
  std::size_t size = pieceBytesWanted(need, codeBytesLeft);
  void* start = reserve(size);
  while (start == nullptr && size > need) {
    size = std::max(need, size / 2 / kChunkBytes * kChunkBytes);
    start = reserve(size);
  }
  if (start == nullptr) {
    return false;
  }
  Piece& piece = r.pieces[count];
  piece.start = reinterpret_cast<std::uintptr_t>(start);
  piece.bytes = size;
  piece.firstCode = static_cast<uint32_t>(r.chunksTaken << kChunkBits);
  piece.used = count == 0 ? kUnit : 0;
  const std::uintptr_t base = piece.start - std::uintptr_t{piece.firstCode} * kUnit;
  const std::size_t chunks = size / kChunkBytes;
  for (std::size_t c = r.chunksTaken; c < r.chunksTaken + chunks; ++c) {
    chunkBase[c].store(base, std::memory_order_relaxed);
  }
  r.chunksTaken += chunks;
  if (count == 0) {
    rangeStart.store(piece.start, std::memory_order_relaxed);
    rangeSize.store(size, std::memory_order_relaxed);
  }
  r.pieceCount.store(count + 1, std::memory_order_release);
  return true;
}

std::uintptr_t takeFromAnyPiece(Range& r, std::size_t bytes, std::size_t alignment) {
  const std::size_t count = r.pieceCount.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < count; ++i) {
    if (const std::uintptr_t at = takeFrom(r.pieces[i], bytes, alignment)) {
      return at;
    }
  }
  return 0;
}

}  // namespace

uint32_t rangeCodeBeyondFirst(const void* p) {
  const Range& r = range();
  const std::size_t count = r.pieceCount.load(std::memory_order_acquire);
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  for (std::size_t i = 1; i < count; ++i) {
    const Piece& piece = r.pieces[i];
    const std::uintptr_t offset = address - piece.start;
    if (offset < piece.bytes) {
      return piece.firstCode + static_cast<uint32_t>(offset / kUnit);
    }
  }
  return 0;
}

std::size_t reservedBytes() {
  const Range& r = range();
  const std::size_t count = r.pieceCount.load(std::memory_order_acquire);
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bytes += r.pieces[i].bytes;
  }
  return bytes;
}

void* allocate(std::size_t bytes) {
  Range& r = range();
  const std::lock_guard<zm_ForkSafeLock> hold(r.lock);
  if (void* reused = takeFreed(r, bytes)) {
    return reused;
  }
  const bool huge = bytes >= kHugePage;
  const std::size_t alignment = huge ? kHugePage : 64;
  std::uintptr_t at = takeFromAnyPiece(r, bytes, alignment);
  if (at == 0) {
    if (!addPiece(r, bytes, alignment)) {
      throw std::bad_alloc();
    }
    at = takeFrom(r.pieces[r.pieceCount.load(std::memory_order_relaxed) - 1], bytes, alignment);
  }
  void* memory = reinterpret_cast<void*>(at);
  // A large store's blocks run to hundreds of megabytes, which the first
  // writes fault in page by page; huge pages take the faults down by their
  // ratio (512 on x86-64).
  if (huge) {
    preferHugePages(memory, bytes);
  }
  return memory;
}

void release(void* memory, std::size_t bytes) noexcept {
  // Before another thread can take it: only the page that is to hold the
  // links stays.
  if (bytes >= kDiscardFrom) {
    discardPages(static_cast<char*>(memory) + sizeof(FreedBlock), bytes - sizeof(FreedBlock));
  }
  Range& r = range();
  const std::lock_guard<zm_ForkSafeLock> hold(r.lock);
  keepFreed(r, memory, bytes);
}

}  // namespace zm_ElementArena
