/*
 * Checks how the report mode routes error reports: mode 0 drops them, an odd mode prints while
 * reporting, and an even mode queues until zm_FlushReport takes them out one at a time. The log is
 * one shared instance, so the fixture resets it before and after each test and collects hook
 * output in shown. Tests set a mode, report something, and then look at the hook, the captured
 * streams, the log file or the queue length.
 */
#include "kernel/core/zm_ErrorLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/core/zm_ReportError.h"

namespace {

const char* const kZeroScaleText = "zm_MatrixAdmin::setScale -- ErrorCode 1\nZero Scale Error.";

// The arguments come out as class::method, the code, a line break and the message, which is the
// text kZeroScaleText spells out.
void reportZeroScale() { zm_ReportError("zm_MatrixAdmin", "setScale", 1, "Zero Scale Error."); }

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string tempPath(const char* name) { return ::testing::TempDir() + name; }

// Closes the log file by asking for one that cannot be opened.
void closeLogFile() { EXPECT_FALSE(zm_SetReportFile("/nonexistent-folder/zm_log.txt")); }

class ErrorLog : public ::testing::Test {
 protected:
  void SetUp() override {
    zm_ResetReportLog();
    // The hook captures this, so it must not be called once the fixture is gone.
    zm_SetDisplayHook([this](const std::string& text) { shown.push_back(text); });
  }
  void TearDown() override { zm_ResetReportLog(); }

  std::vector<std::string> shown;
};

TEST_F(ErrorLog, ModeZeroDropsEveryReport) {
  EXPECT_EQ(zm_GetReportMode(), 0);
  reportZeroScale();
  zm_ReportMessage("line");
  EXPECT_TRUE(zm_ErrorLog::instance().isEmpty());
  // False here means that there was nothing to print, so the two reports were not queued either.
  EXPECT_FALSE(zm_FlushReport());
}

TEST_F(ErrorLog, EvenModeQueuesUntilFlushedOldestFirst) {
  zm_SetReportMode(2);
  zm_ReportMessage("one");
  zm_ReportMessage("two");
  zm_ReportMessage("three");
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(zm_FlushReport());
  EXPECT_TRUE(zm_FlushReport());
  EXPECT_TRUE(zm_FlushReport());
  // One call prints one report, so three calls empty the queue and the fourth finds nothing.
  EXPECT_FALSE(zm_FlushReport());
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ErrorLog, OddModePrintsTheOldestQueuedReportFirst) {
  zm_SetReportMode(2);
  zm_ReportMessage("old 1");
  zm_ReportMessage("old 2");
  zm_SetReportMode(3);
  ::testing::internal::CaptureStderr();
  // The new report joins the end of the queue and the odd mode then prints just one entry, the
  // oldest. "old 2" and "new" stay behind, hence the count of 2 below.
  zm_ReportMessage("new");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "old 1\n");
  EXPECT_EQ(zm_ErrorLog::instance().queuedCount(), 2u);
}

TEST_F(ErrorLog, ReportTextGoesWhereTheModeSays) {
  const std::string withBreak = std::string(kZeroScaleText) + "\n";
  struct Case {
    int mode;
    std::string hook, err, out;
  };
  // Modes 1 and 7 reach the hook, 3 stderr, 5 stdout and 9 the log file. The streams get a line
  // break after the text, the hook gets the bare text.
  const Case cases[] = {
      {1, kZeroScaleText, "", ""}, {7, kZeroScaleText, "", ""}, {3, "", withBreak, ""},
      {5, "", "", withBreak},      {9, "", "", ""},  // no log file open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    shown.clear();
    zm_SetReportMode(c.mode);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    reportZeroScale();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(shown.empty() ? "" : shown.front(), c.hook);
    // This holds for mode 9 as well: a report with no open file to go to is dropped, not kept for
    // later.
    EXPECT_TRUE(zm_ErrorLog::instance().isEmpty());
  }
}

TEST_F(ErrorLog, EvenModesPrintToTheirStreamOnFlush) {
  zm_SetReportMode(4);
  reportZeroScale();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(zm_FlushReport());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kZeroScaleText) + "\n");
  zm_SetReportMode(6);
  zm_ReportError("zm_Matrix", "inverse", 3);
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(zm_FlushReport());
  // The first line break ends the header line, the second is the one added for a stream; with no
  // message there is nothing between them.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "zm_Matrix::inverse -- ErrorCode 3\n\n");
}

TEST_F(ErrorLog, ModeWithoutOutputDiscardsWithoutClaimingSuccess) {
  zm_SetReportMode(12);
  zm_ReportMessage("a");
  zm_ReportMessage("b");
  EXPECT_EQ(zm_ErrorLog::instance().queuedCount(), 2u);
  // Mode 12 is even and therefore queues, but it has no output. The flush still removes one
  // report, from 2 to 1, so a false result does not prove that the queue is empty.
  EXPECT_FALSE(zm_FlushReport());
  EXPECT_EQ(zm_ErrorLog::instance().queuedCount(), 1u);
  EXPECT_TRUE(shown.empty());
}

TEST_F(ErrorLog, LogFileIsAppendedToAndReplacedByTheNextOne) {
  const std::string first = tempPath("zm_log_first.txt");
  const std::string second = tempPath("zm_log_second.txt");
  { std::ofstream(first) << "kept\n"; }
  // The log appends, so a file left by an earlier run would spoil the comparison below.
  std::remove(second.c_str());

  ASSERT_TRUE(zm_SetReportFile(first));
  zm_SetReportMode(9);
  reportZeroScale();
  ASSERT_TRUE(zm_SetReportFile(second));  // closes the first
  zm_ReportPrintf("count %d", 7);
  // A failed open still closes the current file. The message after it has nowhere to go and must
  // not turn up in the second file.
  closeLogFile();
  zm_ReportMessage("after close");

  // The line written beforehand survives because opening the log does not truncate the file.
  EXPECT_EQ(readFile(first), "kept\n" + std::string(kZeroScaleText) + "\n");
  EXPECT_EQ(readFile(second), "count 7\n");
  EXPECT_TRUE(zm_ErrorLog::instance().isEmpty());
}

TEST_F(ErrorLog, PrintfCutsLongOutput) {
  const std::string longText(2000, 'x');
  zm_SetReportMode(1);
  zm_ReportPrintf("%s", longText.c_str());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], longText.substr(0, 1023));
  // The formatted text would have 2001 characters; the limit of 1023 applies here too, and the
  // exclamation mark is lost.
  EXPECT_EQ(zm_FormatString("%s!", longText.c_str()).size(), 1023u);
  EXPECT_EQ(zm_FormatString("%d-%s", 4, "b"), "4-b");
}

TEST_F(ErrorLog, ReportWithoutMessagePrintsHeaderLineOnly) {
  zm_SetReportMode(1);
  zm_ReportError("zm_IdPool", "resize", 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"zm_IdPool::resize -- ErrorCode 2\n"}));
}

TEST_F(ErrorLog, QueueIsBoundedAndKeepsTheNewestReports) {
  zm_SetReportMode(2);
  const int extra = 5;
  for (int i = 0; i < static_cast<int>(zm_ErrorLog::maxQueued) + extra; ++i) {
    zm_ReportPrintf("%d", i);
  }
  EXPECT_EQ(zm_ErrorLog::instance().queuedCount(), zm_ErrorLog::maxQueued);
  EXPECT_TRUE(zm_FlushReport());
  // Numbers 0 to maxQueued + 4 are reported, so the five oldest, 0 to 4, are pushed out and the
  // first one left is 5.
  EXPECT_EQ(shown.front(), std::to_string(extra));
}

TEST_F(ErrorLog, ChangingTheModeNeitherPrintsNorDiscards) {
  zm_SetReportMode(2);
  zm_ReportMessage("waiting");
  // Passing through mode 0 affects new reports only; what is already queued survives it.
  zm_SetReportMode(0);
  zm_SetReportMode(8);
  EXPECT_EQ(zm_ErrorLog::instance().queuedCount(), 1u);
  EXPECT_TRUE(shown.empty());
}

TEST(ErrorRecord, HeaderFlagFollowsTheSetterUsed) {
  zm_ErrorRecord record;
  EXPECT_EQ(record.getCode(), -1);
  EXPECT_TRUE(record.hasHeader());
  record.setMessageOnly("plain");
  EXPECT_FALSE(record.hasHeader());
  // Filling in single fields does not bring the header back once setMessageOnly has switched it
  // off.
  record.setClassName("zm_Vector");
  record.setCode(4);
  EXPECT_FALSE(record.hasHeader());
  EXPECT_EQ(record.text(), "plain");
  // The full set switches the header on again and clears the old message, so "plain" no longer
  // appears in the text.
  record.set("zm_Vector", "normalize", 2);
  EXPECT_TRUE(record.hasHeader());
  EXPECT_EQ(record.text(), "zm_Vector::normalize -- ErrorCode 2\n");
}

}  // namespace
