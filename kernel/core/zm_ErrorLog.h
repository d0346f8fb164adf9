#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "kernel/core/zm_ErrorRecord.h"

// Where reports go, chosen by the log's mode:
//   0            drop every report (the default);
//   1, 3, 5, 7, 9  queue it, then print the oldest queued report at once;
//   any other    queue it only, until zm_FlushReport prints the oldest.
// Printing goes to the display hook in modes 1, 2, 7 and 8, to standard error
// in 3 and 4, to standard output in 5 and 6, to the log file in 9, and
// nowhere in any other mode.
using zm_ReportMode = int32_t;

// Receives the text of one report, without a final line break.
using zm_DisplayHook = std::function<void(const std::string& text)>;

// The process-wide kernel error log. The kernel has no threads; the log is
// used from one thread at a time and takes no lock.
class zm_ErrorLog {
 public:
  // At most this many reports wait in the queue; a new report beyond it
  // discards the oldest, so a report filed every frame cannot exhaust memory.
  static constexpr std::size_t maxQueued = 1024;

  // The one log, built on first use.
  static zm_ErrorLog& instance();

  ~zm_ErrorLog();
  zm_ErrorLog(const zm_ErrorLog&) = delete;
  zm_ErrorLog& operator=(const zm_ErrorLog&) = delete;

  void report(const std::string& className, const std::string& methodName, int32_t code,
              const std::string& message);
  void report(const std::string& className, const std::string& methodName, int32_t code);
  void reportMessage(const std::string& message);

  // Removes the oldest queued report and prints it as the mode says. True
  // only when a report was removed and delivered; false when the mode is 0 or
  // the queue is empty (nothing removed), and also when the mode discards the
  // report or its output could not be written (the report is gone all the
  // same).
  bool flushOne();

  // Closes the open log file, if any, and opens the named one for appending.
  bool openFile(const std::string& fileName);
  bool hasFile() const { return file_ != nullptr; }

  void setMode(zm_ReportMode mode) { mode_ = mode; }
  zm_ReportMode getMode() const { return mode_; }
  bool isEmpty() const { return queue_.empty(); }
  std::size_t queuedCount() const { return queue_.size(); }

  // An empty hook restores the default, which shows nothing.
  void setDisplayHook(zm_DisplayHook hook) { hook_ = std::move(hook); }

 private:
  zm_ErrorLog() = default;

  void enqueue(const zm_ErrorRecord& record);
  bool deliver(const std::string& text);
  static bool printsAtOnce(zm_ReportMode mode);

  std::deque<zm_ErrorRecord> queue_;
  zm_ReportMode mode_ = 0;
  std::FILE* file_ = nullptr;
  zm_DisplayHook hook_;
};
