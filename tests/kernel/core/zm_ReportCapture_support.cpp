#include "kernel/core/zm_ReportCapture_support.h"

#include "kernel/core/zm_ReportError.h"

void zm_ResetReportLog() {
  zm_ErrorLog& log = zm_ErrorLog::instance();
  log.setDisplayHook(nullptr);
  log.setMode(2);  // a mode whose flush always removes and delivers
  while (log.flushOne()) {
  }
  log.setMode(0);
}

zm_ReportCapture::zm_ReportCapture() {
  zm_ResetReportLog();
  zm_SetDisplayHook([this](const std::string& text) { texts_.push_back(text); });
  zm_SetReportMode(7);  // queue, then print the oldest (the new one) at once
}

zm_ReportCapture::~zm_ReportCapture() { zm_ResetReportLog(); }
