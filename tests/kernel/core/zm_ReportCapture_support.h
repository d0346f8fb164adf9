#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Collects the text of every kernel report filed while it lives, in filing
// order, through the display hook. Both ends leave the log quiet: empty queue,
// mode 0 and the default hook.
class zm_ReportCapture {
 public:
  zm_ReportCapture();
  ~zm_ReportCapture();
  zm_ReportCapture(const zm_ReportCapture&) = delete;
  zm_ReportCapture& operator=(const zm_ReportCapture&) = delete;

  const std::vector<std::string>& texts() const { return texts_; }
  std::size_t count() const { return texts_.size(); }

 private:
  std::vector<std::string> texts_;
};

// Empties the log's queue and restores mode 0 and the default hook.
void zm_ResetReportLog();
