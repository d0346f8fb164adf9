#pragma once

#include <cstdint>
#include <string>

#include "kernel/core/zm_ErrorLog.h"

// The kernel's reporting entry points, all working on zm_ErrorLog::instance().
// Kernel operations that reject their input report here with their class
// name, method name, a code numbered from 1 within the method and a message.

#if defined(__GNUC__)
#define ZM_PRINTF_FORMAT(formatIndex, firstArg) \
  __attribute__((format(printf, formatIndex, firstArg)))
#else
#define ZM_PRINTF_FORMAT(formatIndex, firstArg)
#endif

// The longest text that zm_ReportPrintf and zm_FormatString produce; longer
// output is cut to its first zm_FormatLimit characters.
constexpr int zm_FormatLimit = 1023;

void zm_ReportError(const std::string& className, const std::string& methodName, int32_t code,
                    const std::string& message);
void zm_ReportError(const std::string& className, const std::string& methodName, int32_t code);
void zm_ReportMessage(const std::string& message);
void zm_ReportPrintf(const char* format, ...) ZM_PRINTF_FORMAT(1, 2);
std::string zm_FormatString(const char* format, ...) ZM_PRINTF_FORMAT(1, 2);

bool zm_FlushReport();
void zm_SetReportMode(zm_ReportMode mode);
zm_ReportMode zm_GetReportMode();
bool zm_SetReportFile(const std::string& fileName);
// Lets a host (the GUI library) show reports of the display modes.
void zm_SetDisplayHook(zm_DisplayHook hook);
