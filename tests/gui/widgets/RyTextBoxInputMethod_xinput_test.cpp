// A real input method: an XIM server with a Japanese conversion engine
// (uim-xim with anthy) runs on the test display; a child process of this
// program, started with XMODIFIERS naming the server, types romaji into a
// focused text box through XTEST, converts and commits, and the box holds
// the converted text. Skipped when the server cannot run here.
#include "input_method_support.h"

#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyStageItem.h"
#include "gui/widgets/RyTextBox.h"
#include "platform/cp932.h"

using namespace testsupport;

namespace {

const char* kChildFlag = "QUINTEL_IME_CHILD";

TEST(InputMethod, RomajiConvertedByTheServerArrivesAsTheResultText) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "the child runs the other test";
  std::string noLocale = missingJapaneseLocale();
  if (!noLocale.empty()) GTEST_SKIP() << noLocale;
  Server server;
  std::string home = "/tmp/quintel-uim-" + std::to_string(getpid());
  std::string mkdir = "mkdir -p " + home;
  ASSERT_EQ(std::system(mkdir.c_str()), 0);
  pid_t im = spawnProgram({"uim-xim", "--engine=anthy"}, {"LC_ALL=ja_JP.UTF-8", "HOME=" + home}, true);
  if (!im) GTEST_SKIP() << "uim-xim is not installed";
  // The server reads its conversion engine's dictionaries first: on a busy
  // machine that takes a while.
  bool ended = false;
  bool listed = waitUntil([&] {
    ended = ended || waitpid(im, nullptr, WNOHANG) == im;
    return ended || serverListed(server.dpy(), "@server=uim");
  }, kServerComesWithinMs) && !ended;
  int status = -1;
  if (listed) {
    status = runInputMethodChild("InputMethod.Child", home);
  }
  if (!ended) {
    kill(im, SIGTERM);
    waitpid(im, nullptr, 0);
  }
  std::string rm = "rm -rf " + home;
  EXPECT_EQ(std::system(rm.c_str()), 0);
  if (ended) GTEST_SKIP() << "uim-xim cannot run here: it ended at start";
  ASSERT_TRUE(listed) << "uim-xim runs, but never listed itself among the input methods within "
                      << kServerComesWithinMs / 1000 << " s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(InputMethod, Child) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "run by the test above with the server";
  Server server;
  FocusedBox focusedBox;
  ASSERT_TRUE(focusedBox.open(server));
  RyTextBox* box = focusedBox.box;
  ASSERT_TRUE(inputContextComes(box->stageRealisation()));
  unsigned long boxXid = focusedBox.xid;
  auto text = [&] { return box->getText().toStdString(); };
  Typist typist(server);
  ASSERT_TRUE(typist.key(XK_a));
  ASSERT_TRUE(comes([&] { return text() == "a"; }, "the a typed with the input method off"))
      << plat::cp932ToUtf8(text());
  ASSERT_TRUE(typist.key(XK_space, true));  // on
  EXPECT_FALSE(preeditShown(server, boxXid)) << "nothing composed yet";
  ASSERT_TRUE(typist.type({XK_n, XK_i, XK_h, XK_o, XK_n, XK_n}));
  ASSERT_TRUE(comes([&] { return preeditShown(server, boxXid); }, "the preedit of にほん"));
  EXPECT_EQ(text(), "a") << "composing types nothing";
  EXPECT_TRUE(locked([&] { return box->stageRealisation()->imeOpen; }));
  ASSERT_TRUE(typist.key(XK_Return));  // commit the kana
  std::string kana = "a" + plat::utf8ToCp932("にほん");
  ASSERT_TRUE(comes([&] { return text().size() >= kana.size(); }, "the kana committed by Return"))
      << plat::cp932ToUtf8(text());
  EXPECT_EQ(text(), kana) << plat::cp932ToUtf8(text());
  EXPECT_EQ(box->getCaret(), int(text().size()));

  EXPECT_FALSE(preeditShown(server, boxXid)) << "nothing composed after the commit";

  std::string before = text();
  ASSERT_TRUE(typist.type({XK_k, XK_a, XK_n, XK_j, XK_i}));
  ASSERT_TRUE(comes([&] { return preeditShown(server, boxXid); }, "the preedit of かんじ"));
  ASSERT_TRUE(typist.key(XK_space));   // convert
  ASSERT_TRUE(typist.key(XK_Return));  // commit the first candidate
  ASSERT_TRUE(comes([&] { return text().size() > before.size(); },
                    "the conversion of かんじ committed by Return"));
  std::string converted = text().substr(before.size());
  EXPECT_NE(converted, plat::utf8ToCp932("かんじ")) << plat::cp932ToUtf8(converted);
  for (size_t i = 0; i < converted.size(); i += 2)
    EXPECT_TRUE(isDoubleByteCharAt(RyString(converted), int(i))) << plat::cp932ToUtf8(converted);
  int x = locked([] { return globalEngine->imeX(); });
  EXPECT_EQ(x, box->textWidth(box->getText()) + 2) << "the composition point follows the caret";
}

}  // namespace
