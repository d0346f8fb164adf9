/*
 * Forwards the kernel's reporting calls to the single zm_ErrorLog, so a mode, file or hook set
 * here applies to the reports of every caller. The two printf-style functions share one bounded
 * formatter.
 */
#include "kernel/core/zm_ReportError.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string formatLimited(const char* format, va_list args) {
  // One byte more than the limit, for the terminator. For 2000 characters vsnprintf writes the
  // first 1023 and returns 2000, which is not negative, so long text is cut rather than dropped.
  char buffer[zm_FormatLimit + 1];
  // A null format or an encoding error gives empty text, which zm_ReportPrintf still reports.
  if (format == nullptr || std::vsnprintf(buffer, sizeof buffer, format, args) < 0) {
    return std::string();
  }
  return buffer;
}

}  // namespace

void zm_ReportError(const std::string& className, const std::string& methodName, int32_t code,
                    const std::string& message) {
  zm_ErrorLog::instance().report(className, methodName, code, message);
}

void zm_ReportError(const std::string& className, const std::string& methodName, int32_t code) {
  zm_ErrorLog::instance().report(className, methodName, code);
}

void zm_ReportMessage(const std::string& message) {
  zm_ErrorLog::instance().reportMessage(message);
}

void zm_ReportPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = formatLimited(format, args);
  va_end(args);
  zm_ReportMessage(message);
}

std::string zm_FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The formatter uses up args, so it may be passed on only once between va_start and va_end.
  std::string text = formatLimited(format, args);
  va_end(args);
  return text;
}

bool zm_FlushReport() { return zm_ErrorLog::instance().flushOne(); }

void zm_SetReportMode(zm_ReportMode mode) { zm_ErrorLog::instance().setMode(mode); }

zm_ReportMode zm_GetReportMode() { return zm_ErrorLog::instance().getMode(); }

bool zm_SetReportFile(const std::string& fileName) {
  return zm_ErrorLog::instance().openFile(fileName);
}

void zm_SetDisplayHook(zm_DisplayHook hook) {
  zm_ErrorLog::instance().setDisplayHook(std::move(hook));
}
