// The kernel core tests' report capture, shared rather than copied.
#include "kernel/core/zm_ReportCapture_support.cpp"
