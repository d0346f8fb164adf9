// The program tests ask the server about the program's windows while the
// program comes and goes; a window that is gone must read as gone, not end
// the test process.
#include <gtest/gtest.h>

#include "support/x_server.h"

TEST(ServerQueries, AWindowOfAClientThatIsGoneReadsAsGone) {
  testsupport::ServerBase server;
  ASSERT_NE(server.dpy(), nullptr);
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XSync(other, False);
  ASSERT_TRUE(server.exists(gone));
  XCloseDisplay(other);
  server.sync();

  EXPECT_FALSE(server.exists(gone));
  EXPECT_EQ(server.parentOf(gone), 0u);
  EXPECT_EQ(server.property(gone, "WM_NAME"), "");
  server.sync();  // the errors of the queries above arrive here at the latest
}
