/*
 * Queues kernel reports and prints them oldest first. The report methods drop everything in mode
 * 0; otherwise they build a record and pass it to enqueue, which in the at-once modes calls
 * flushOne. That takes one record off the queue and hands its text to deliver, which picks the
 * output by the mode in force at that moment, not the one at filing.
 */
#include "kernel/core/zm_ErrorLog.h"

zm_ErrorLog& zm_ErrorLog::instance() {
  // Function-local, so that kernel objects built before main may report.
  static zm_ErrorLog log;
  return log;
}

zm_ErrorLog::~zm_ErrorLog() {
  queue_.clear();  // still-queued reports are dropped unprinted
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

void zm_ErrorLog::report(const std::string& className, const std::string& methodName,
                         int32_t code, const std::string& message) {
  if (mode_ == 0) {
    return;
  }
  zm_ErrorRecord record;
  record.set(className, methodName, code, message);
  enqueue(record);
}

void zm_ErrorLog::report(const std::string& className, const std::string& methodName,
                         int32_t code) {
  report(className, methodName, code, std::string());
}

void zm_ErrorLog::reportMessage(const std::string& message) {
  if (mode_ == 0) {
    return;
  }
  zm_ErrorRecord record;
  record.setMessageOnly(message);
  enqueue(record);
}

void zm_ErrorLog::enqueue(const zm_ErrorRecord& record) {
  if (queue_.size() >= maxQueued) {
    queue_.pop_front();
  }
  queue_.push_back(record);
  // One report is printed per report filed, and it is the oldest. With three waiting from mode 2,
  // a switch to mode 1 and a new report print the first of the three and leave three queued.
  if (printsAtOnce(mode_)) {
    flushOne();
  }
}

bool zm_ErrorLog::printsAtOnce(zm_ReportMode mode) {
  return mode == 1 || mode == 3 || mode == 5 || mode == 7 || mode == 9;
}

bool zm_ErrorLog::flushOne() {
  if (mode_ == 0 || queue_.empty()) {
    return false;
  }
  // The text is taken before pop_front destroys the record, and the record goes before delivery,
  // so a failed write is not retried.
  std::string text = queue_.front().text();
  queue_.pop_front();
  return deliver(text);
}

bool zm_ErrorLog::deliver(const std::string& text) {
  switch (mode_) {
    case 1:
    case 2:
    case 7:
    case 8:
      // Without a hook the report still counts as delivered.
      if (hook_) {
        hook_(text);
      }
      return true;
    case 3:
    case 4:
      return std::fprintf(stderr, "%s\n", text.c_str()) >= 0;
    case 5:
    case 6:
      return std::fprintf(stdout, "%s\n", text.c_str()) >= 0;
    case 9:
      return file_ != nullptr && std::fprintf(file_, "%s\n", text.c_str()) >= 0;
    default:
      return false;  // the mode prints nowhere: the report is discarded
  }
}

bool zm_ErrorLog::openFile(const std::string& fileName) {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
  // A failed open leaves file_ null, because the former file is already closed; mode 9 then
  // discards its reports.
  file_ = std::fopen(fileName.c_str(), "a");
  return file_ != nullptr;
}
