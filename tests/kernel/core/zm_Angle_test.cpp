#include "kernel/core/zm_Angle.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(Angle, AddWrappedStepsBackByOnePi) {
  const struct {
    double start, added, expected;
  } cases[] = {
      {1, 3, 4 - kPi},       // above pi: one pi off, as callers expect
      {-1, -3, -4 + kPi},    // below -pi: one pi on
      {1, 2, 3},             // inside stays
      {kPi, 0, kPi},         // the ends stay
      {-kPi, 0, -kPi},
      {5, 5, 10 - kPi},      // only once, even when still outside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start + c.added);
    zm_Angle a(c.start, c.start, c.start);
    a.addWrapped(zm_Angle(c.added, c.added, c.added));
    EXPECT_DOUBLE_EQ(a.head, c.expected);
    EXPECT_DOUBLE_EQ(a.pitch, c.expected);
    EXPECT_DOUBLE_EQ(a.bank, c.expected);
  }
}

TEST(Angle, PrintFilesFullReports) {
  zm_ReportCapture reports;
  zm_Angle a;
  a.set(0.5, -1, 2);
  a.Print();
  a.Print("cam");
  EXPECT_EQ(reports.texts(),
            (std::vector<std::string>{
                "zm_Angle::Print -- ErrorCode 1\nAngle = (0.5, -1, 2)",
                "zm_Angle::Print -- ErrorCode 2\nAngle(cam) = (0.500000, -1.000000, 2.000000)\n"}));
}

}  // namespace
