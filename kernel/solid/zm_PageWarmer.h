#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Faults in, on a second thread, memory that the calling thread is about to
// fill for the first time. A large build writes hundreds of megabytes of
// fresh pages, and the kernel's first-touch faults (zeroing each page) cost
// about as much as constructing the elements themselves; asked ahead, those
// faults run beside the build instead of inside it.
//
// The helper only asks the kernel to populate the pages (madvise with
// MADV_POPULATE_WRITE), which never changes their contents, so the calling
// thread may write to the same memory at any time. Where the system cannot
// populate ahead, nothing happens and the pages fault in on first touch, as
// without a warmer.
//
// Streams: memory that fills in step (the halves, edges and loops of a face
// list, say) goes into separate streams, which are warmed a round at a time,
// each round the next equal share of every stream; lead ranges are warmed
// first, all of them.
class zm_PageWarmer {
 public:
  zm_PageWarmer() = default;
  ~zm_PageWarmer() { finish(); }
  zm_PageWarmer(const zm_PageWarmer&) = delete;
  zm_PageWarmer& operator=(const zm_PageWarmer&) = delete;

  // Pre: not started. A range the caller fills before the streams.
  void addLead(void* begin, std::size_t bytes);
  // Pre: not started. A range of the given stream; a stream's ranges are
  // warmed in the order they were added.
  void add(std::size_t stream, void* begin, std::size_t bytes);

  // Starts the helper thread when there is at least minimumBytes() to warm
  // and the system can populate ahead; otherwise does nothing.
  void start();
  // Stops the helper (it finishes the chunk it is in) and waits for it.
  // Call before the memory is freed; the destructor calls it too.
  void finish();
  bool running() const { return helper_.joinable(); }

  // Builds smaller than this are not worth a thread.
  static std::size_t minimumBytes();
  static void setMinimumBytes(std::size_t bytes);

 private:
  struct Range {
    char* begin;
    std::size_t bytes;
  };
  struct Stream {
    std::vector<Range> ranges;
    std::size_t bytes = 0;
  };

  void warmAll();
  // Warms bytes [from, to) of the stream, counted over its ranges in order.
  bool warmStream(const Stream& stream, std::size_t from, std::size_t to);
  bool warm(char* begin, std::size_t bytes);

  Stream lead_;
  std::vector<Stream> streams_;
  std::atomic<bool> stop_{false};
  std::thread helper_;
};
