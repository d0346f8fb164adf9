// The text box's keys on a real window: modifiers and letters held through
// XTEST, key-down events handed to the box, characters typed through whole
// frames, the history by keys, the clipboard against xclip and input-method
// text committed into the box.
#include "textbox_support.h"  // gtest before Xlib

using namespace testsupport;

namespace {

// The caret stands at 3 after abc and at 1 after two Lefts, so Shift with Right selects the single
// byte from 1 to 2. The x then takes the place of b and leaves the caret behind itself, at 2.
TEST_F(TextBoxKeys, TypedLettersThenShiftArrowsSelect) {
  type("abc");
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(box->getCaret(), 3);
  press(kLeft);
  press(kLeft);
  // Shift is held on the X server, while press hands the box a key-down that carries no modifier.
  // The box has to look up the held keys by itself, so Shift must be down before the arrow and let
  // go after it.
  hold(XK_Shift_L, plat::VK_SHIFT, true);
  press(kRight);
  hold(XK_Shift_L, plat::VK_SHIFT, false);
  EXPECT_EQ(box->getAnchor(), 1);
  EXPECT_EQ(box->getEnd(), 2);
  EXPECT_TRUE(box->hasSelection());
  type("x");
  EXPECT_EQ(text(), "axc") << "a typed character replaces the selection";
  EXPECT_EQ(box->getCaret(), 2);
}

// Offsets are bytes of code page 932, so the text is six long: a at 0, the two-byte characters at
// 1 and 3, b at 5. Backspace at 5 must take bytes 3 and 4 together and land on 3, since stopping
// at 4 would leave half a character. The rows from Enter down to Down expect both text and caret
// untouched.
TEST_F(TextBoxKeys, EditingKeysOnAsciiAndJapaneseText) {
  const std::string kana = sjis("aあいb");  // a 82A0 82A2 b
  struct Case {
    const char* what;
    int caret;
    uint8_t key;
    std::string text;
    int wantCaret;
  } cases[] = {
      {"Backspace after a two-byte character", 5, kBack, sjis("aあb"), 3},
      {"Backspace after a one-byte character", 1, kBack, sjis("あいb"), 0},
      {"Backspace at 0", 0, kBack, kana, 0},
      {"Delete before a two-byte character", 1, kDelete, sjis("aいb"), 1},
      {"Delete at the end", 6, kDelete, kana, 6},
      {"Left over a two-byte character", 5, kLeft, kana, 3},
      {"Right over a two-byte character", 1, kRight, kana, 3},
      {"Left at 0", 0, kLeft, kana, 0},
      {"Right at the end", 6, kRight, kana, 6},
      {"Enter", 3, kEnter, kana, 3},   {"Escape", 3, kEscape, kana, 3},
      {"Tab", 3, kTab, kana, 3},       {"Home", 3, kHome, kana, 3},
      {"End", 3, kEnd, kana, 3},       {"Up", 3, kUp, kana, 3},
      {"Down", 3, kDown, kana, 3},
  };
  for (const Case& c : cases) {
    // The text is set anew for each row, so an edit in one row can't shift the offsets of the
    // next.
    box->setText(RyString(kana));
    select(c.caret, c.caret);
    press(c.key);
    EXPECT_EQ(text(), c.text) << c.what;
    EXPECT_EQ(box->getCaret(), c.wantCaret) << c.what;
  }
}

// In an empty box neither deleting key leaves a record or a last edit kind. With text present they
// differ: Backspace at 0 adds no record, but Delete at the end does set the edit kind, although
// the text stays the same.
TEST_F(TextBoxKeys, KeysThatChangeNothingRecordNothing) {
  press(kBack);
  press(kDelete);
  EXPECT_TRUE(box->getUndoRecords().empty());
  EXPECT_EQ(box->getLastEditKind(), RY_EDIT_NONE);
  box->setText("ab");
  // Counted after setText, so the comparison holds whether or not setText makes records of its
  // own.
  size_t records = box->getUndoRecords().size();
  press(kBack);  // caret 0
  EXPECT_EQ(box->getUndoRecords().size(), records);
  select(2, 2);
  press(kDelete);
  EXPECT_EQ(box->getLastEditKind(), RY_EDIT_DELETE) << "Delete at the end counts as a deletion";
  EXPECT_EQ(text(), "ab");
}

// Each row gives a virtual key with its character without and with Shift, where 0 means the key
// types nothing. Caps Lock acts as a second Shift over the whole table and not just on letters:
// together the two cancel out, and Caps Lock alone turns 1 into an exclamation mark.
TEST_F(TextBoxKeys, TheJapaneseLayoutWithShiftAndCapsLock) {
  struct Case {
    uint8_t vk;
    char plain, shifted;
  } cases[] = {{'1', '1', '!'},  {'2', '2', '"'},  {'7', '7', '\''}, {'9', '9', ')'},
               {'0', '0', 0},    {'A', 'a', 'A'},  {'Z', 'z', 'Z'},  {0x20, ' ', ' '},
               {0x60, '0', '0'}, {0x69, '9', '9'}, {0x6A, '*', '*'}, {0x6B, '+', '+'},
               {0x6C, 0, 0},     {0x6D, '-', '-'}, {0x6E, '.', '.'}, {0x6F, '/', '/'},
               {0xBA, ':', '*'}, {0xBB, ';', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '='},
               {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '@', '`'}, {0xDB, '[', '{'},
               {0xDC, '\x5C', '|'}, {0xDD, ']', '}'}, {0xDE, '^', '~'}, {0xE2, '\x5C', '_'},
               {0x1F, 0, 0},     {0xE3, 0, 0},     {0x08, 0, 0}};
  // Only the key code is passed in. The Shift and Caps Lock state comes from the keys held at the
  // time of the call, so the order of hold, toggleCaps and check is what the test is about.
  auto check = [&](bool shifted, const char* what) {
    for (const Case& c : cases)
      EXPECT_EQ(box->virtualKeyToChar(c.vk), shifted ? c.shifted : c.plain)
          << what << " " << std::hex << int(c.vk);
  };
  check(false, "plain");
  hold(XK_Shift_L, plat::VK_SHIFT, true);
  check(true, "Shift");
  toggleCaps();
  check(false, "Shift with Caps Lock");
  hold(XK_Shift_L, plat::VK_SHIFT, false);
  check(true, "Caps Lock");
  // The same rule seen through real typing: with Caps Lock alone both the digit and the letter
  // come out shifted.
  type("1a");
  EXPECT_EQ(text(), "!A");
}

// Copy leaves the text alone, paste and cut work on the selected bytes whichever end is the
// anchor, and select all moves anchor and end but not the caret.
TEST_F(TextBoxKeys, CtrlCommandsFollowTheHeldLetters) {
  box->setText("abcdef");
  select(2, 4);
  ctrl(XK_c, 'C');
  EXPECT_EQ(plat::getClipboardText(), "cd");
  EXPECT_EQ(text(), "abcdef");
  select(0, 0);
  ctrl(XK_a, 'A');
  EXPECT_EQ(box->getAnchor(), 0);
  EXPECT_EQ(box->getEnd(), 6);
  EXPECT_EQ(box->getCaret(), 0) << "select all leaves the caret";
  // The caret is still at 0 here, yet the typed letter replaces all six characters: the edit goes
  // by the selection and not by the caret.
  type("q");
  EXPECT_EQ(text(), "q");
  EXPECT_EQ(box->getCaret(), 1);

  // The same two bytes selected forwards and backwards. Both must give abXYef with the caret
  // behind the pasted text, 2 + 2 = 4, so the lower end has to be worked out and not taken from
  // the anchor.
  for (auto [anchor, end] : {std::pair{2, 4}, std::pair{4, 2}}) {
    box->setText("abcdef");
    ASSERT_TRUE(plat::setClipboardText("XY"));
    select(anchor, end);
    ctrl(XK_v, 'V');
    EXPECT_EQ(text(), "abXYef");
    EXPECT_EQ(box->getCaret(), 4);
    EXPECT_FALSE(box->hasSelection());
  }
  box->setText("abcdef");
  // A backward selection of bytes 1 to 5. The cut leaves the caret at the lower end, 1.
  select(5, 1);
  ctrl(XK_x, 'X');
  EXPECT_EQ(text(), "af");
  EXPECT_EQ(box->getCaret(), 1);
  EXPECT_EQ(plat::getClipboardText(), "bcde");
}

// With an empty clipboard and no selection, paste, copy and cut have nothing to work on, and the
// key falls through to ordinary typing in spite of the held Ctrl.
TEST_F(TextBoxKeys, CommandsThatFindNothingTypeTheirLetter) {
  // The clipboard belongs to the whole X server and may still hold text from elsewhere, which the
  // paste would insert in place of the letter v.
  ASSERT_TRUE(plat::setClipboardText(""));
  ctrl(XK_v, 'V');
  ctrl(XK_c, 'C');
  // Shift shows that the letter takes the normal typing path, since it arrives as a capital.
  hold(XK_Shift_L, plat::VK_SHIFT, true);
  ctrl(XK_x, 'X');
  EXPECT_EQ(text(), "vcX");
}

// The command is chosen by the letters held down, not by the key in the event: with Ctrl and Z
// held, a key-down for Q and one for End each undo one step.
TEST_F(TextBoxKeys, HoldingCtrlAndZUndoesOnEveryKey) {
  type("ab");
  // The caret move splits the typing into two steps. The first undo takes back only the c and
  // returns to ab with the caret at 2, where it stood after the b.
  press(kLeft);
  type("c");
  EXPECT_EQ(text(), "acb");
  hold(XK_Control_L, plat::VK_CONTROL, true);
  // Holding the keys must not itself count as a key-down for the box. If it did, the text would
  // already be empty after the Q.
  hold(XK_z, 'Z', true);
  press('Q');
  EXPECT_EQ(text(), "ab");
  EXPECT_EQ(box->getCaret(), 2);
  press(kEnd);
  EXPECT_EQ(text(), "");
  hold(XK_z, 'Z', false);
  hold(XK_y, 'Y', true);
  press('Y');
  EXPECT_EQ(text(), "ab");
}

// The history holds three states here: empty, abc and ab. Letters typed in one go make one step
// and the Backspace another, and undo and redo beyond either end leave the text as it is.
TEST_F(TextBoxKeys, TheHistoryByKeys) {
  type("abc");
  press(kBack);
  ctrl(XK_z, 'Z');
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(box->getCaret(), 3);
  ctrl(XK_z, 'Z');
  EXPECT_EQ(text(), "");
  ctrl(XK_z, 'Z');
  EXPECT_EQ(text(), "");
  ctrl(XK_y, 'Y');
  EXPECT_EQ(text(), "abc");
  ctrl(XK_y, 'Y');
  EXPECT_EQ(text(), "ab");
  ctrl(XK_y, 'Y');
  EXPECT_EQ(text(), "ab");

  // Browsing survives caret moves; a new edit ends it and forgets the redo.
  ctrl(XK_z, 'Z');
  press(kRight);
  ctrl(XK_z, 'Z');
  EXPECT_EQ(text(), "");
  // The history stands at the empty text with abc and ab still ahead. The z replaces both, so a
  // second redo has nowhere to go.
  type("z");
  ctrl(XK_z, 'Z');
  EXPECT_EQ(text(), "");
  ctrl(XK_y, 'Y');
  EXPECT_EQ(text(), "z");
  ctrl(XK_y, 'Y');
  EXPECT_EQ(text(), "z") << "the states after the new edit are gone";
}

// The box holds 1024 bytes, and full is exactly that: 1020 + 4. What doesn't fit must be cut from
// the inserted text; cutting the joined text at the limit would lose TAIL instead.
TEST_F(TextBoxKeys, InsertionsThatDoNotFitKeepTheTextAfterTheCaret) {
  std::string full = std::string(1020, 'a') + "TAIL";
  box->setText(RyString(full));
  select(10, 10);
  type("b");
  EXPECT_EQ(text(), full) << "no room for one more byte";
  box->setText(RyString(std::string(1017, 'a') + "TAIL"));  // room for three
  // Five bytes for three free places: x and the first two-byte character fill them exactly, and
  // the second character is dropped whole. The caret ends at 10 + 3 = 13, and 1017 - 10 = 1007
  // letters follow it.
  ASSERT_TRUE(plat::setClipboardText(sjis("xあい")));
  select(10, 10);
  ctrl(XK_v, 'V');
  EXPECT_EQ(text(), std::string(10, 'a') + sjis("xあ") + std::string(1007, 'a') + "TAIL");
  EXPECT_EQ(box->getCaret(), 13);
}

TEST_F(TextBoxKeys, WhileTheInputMethodIsOpenKeysTypeNothing) {
  // The flag is set by hand, so no composition runs; the test covers only how the box treats keys
  // while it is on.
  locked([&] { return box->stageRealisation()->imeOpen = true; });
  type("ab");
  EXPECT_EQ(text(), "");
  locked([&] { return box->stageRealisation()->imeOpen = false; });
}

// The text goes in at the caret, 1, and is four bytes long, which puts the caret at 5. One undo
// removes it as a whole.
TEST_F(TextBoxKeys, CommittedInputMethodTextIsInsertedOnce) {
  type("ad");
  press(kLeft);
  ASSERT_TRUE(plat::testing::commitImeText(box->stageRealisation()->window, sjis("漢字")));
  // The committed text arrives as a message of its own. Frames run before it is pending would find
  // nothing to insert.
  ASSERT_TRUE(
      waitUntil([] { return locked([] { return globalEngine->pendingInput().imeText; }); }));
  // The second frame would insert the text again if the first had not used up the result.
  frames(2);
  EXPECT_EQ(text(), "a" + sjis("漢字") + "d");
  EXPECT_EQ(box->getCaret(), 5);
  EXPECT_EQ(locked([] { return globalEngine->imeResultText(); }).toStdString(), "");
  ctrl(XK_z, 'Z');
  EXPECT_EQ(text(), "ad");
}

// The key that ends a composition is let go after the server committed: a
// pass may take the release's message and the result together.
TEST_F(TextBoxKeys, InputMethodTextThatComesWithAKeysReleaseIsInserted) {
  // The key events are sent one by one so the test decides what each frame finds: the press gets a
  // frame of its own, while the release is left waiting until the text is pending too.
  KeyCode shift = XKeysymToKeycode(server.dpy(), XK_Shift_L);
  XTestFakeKeyEvent(server.dpy(), shift, True, CurrentTime);
  server.sync();
  ASSERT_TRUE(keyChangeSeen(plat::VK_SHIFT, true, true));
  frames(1);  // takes the press
  XTestFakeKeyEvent(server.dpy(), shift, False, CurrentTime);
  server.sync();
  ASSERT_TRUE(keyChangeSeen(plat::VK_SHIFT, false, true));
  ASSERT_TRUE(plat::testing::commitImeText(box->stageRealisation()->window, sjis("漢字")));
  ASSERT_TRUE(
      waitUntil([] { return locked([] { return globalEngine->pendingInput().imeText; }); }));
  frames(2);
  EXPECT_EQ(text(), sjis("漢字"));
}

// The point is measured from the box's own corner, not from the screen's: the width of the text
// before the caret plus an inset of 2, and 2 down. The caret widget stands at the same x.
TEST_F(TextBoxKeys, TheCompositionPointFollowsTheCaretInTheBoxWindow) {
  type("abc");
  int x = locked([] { return globalEngine->imeX(); });
  EXPECT_EQ(x, box->textWidth("abc") + 2);
  EXPECT_EQ(locked([] { return globalEngine->imeY(); }), 2);
  EXPECT_EQ(box->getCaretWidget()->getX(), x);
}

// The caret widget also draws the highlight, which is clipped to the view: it starts at the inset
// of 2 when the selection begins further left, and ends at the box's width when it runs on to the
// right. Only a selection that fits has the full width of its text.
TEST_F(TextBoxKeys, ASelectionIsHighlightedWithinTheBox) {
  box->setText(RyString(std::string(300, 'm')));
  select(0, 300);  // the view scrolled to the end: the selection starts left of it
  EXPECT_GT(box->getFirstVisible(), 0);
  EXPECT_EQ(box->getCaretWidget()->getX(), 2);
  select(300, 0);  // the view at the start: the selection runs past the right edge
  EXPECT_EQ(box->getFirstVisible(), 0);
  EXPECT_EQ(box->getCaretWidget()->getX() + box->getCaretWidget()->getWidth(), box->getWidth());
  select(0, 0);
  select(0, 2);
  EXPECT_EQ(box->getCaretWidget()->getWidth(), box->textWidth("mm"));
}

// The blink time is a setting outside the box, held at 750 while the box has the focus and put
// back on leaving. The selection collapses to its end, 3, and not to its anchor, 1.
TEST_F(TextBoxKeys, FocusOutCollapsesTheSelectionAndRestoresTheBlinkTime) {
  EXPECT_EQ(getCaretBlinkTime(), 750u);
  EXPECT_TRUE(box->getBlinkAnimation()->running);
  box->setText("abcd");
  select(1, 3);
  top->setFocus();
  frames(3);
  EXPECT_EQ(box->getAnchor(), 3);
  EXPECT_EQ(box->getEnd(), 3);
  EXPECT_FALSE(box->hasSelection());
  EXPECT_EQ(getCaretBlinkTime(), savedCaretBlinkTime);
  // Either flag will do: the animation may still count as running as long as it has been told to
  // stop.
  EXPECT_FALSE(box->getBlinkAnimation()->running && !box->getBlinkAnimation()->stopped);
}

// The pointer over the box's pixel (x, y); the box stands at (10, 10) in the top.
void pointerOverBox(Server& server, double x, int y) {
  movePointer(server, kTopX + 10 + int(x), kTopY + 10 + y);
}

// While the button is down the anchor stays where the press fell, and the end follows the caret.
// Past the right edge the box scrolls by an animation, which needs no further pointer moves.
TEST_F(TextBoxKeys, ADragPastTheRightEdgeScrollsAndSelects) {
  box->setText(RyString(std::string(400, 'w')));
  frames(1);
  pointerOverBox(server, 30, 8);  // clear of the caret at 0, which keeps its presses
  frames(2);
  XTestFakeButtonEvent(server.dpy(), 1, True, CurrentTime);
  server.sync();
  ASSERT_TRUE(keyChangeSeen(plat::VK_LBUTTON, true));
  frames(2);
  // The offset depends on the font's widths, so it is remembered and compared later and not given
  // as a number.
  const int pressedAt = box->getCaret();
  EXPECT_GT(pressedAt, 0);
  EXPECT_EQ(box->getAnchor(), pressedAt);
  pointerOverBox(server, box->getWidth() + 10, 8);
  frames(2);
  EXPECT_EQ(box->getAutoScrollSpeed(), 3);
  EXPECT_TRUE(box->getAutoScrollAnimation()->running);
  // Scrolling takes a number of frames that depends on the animation, so the loop runs until the
  // view moves and gives up after 100.
  for (int i = 0; i < 100 && box->getFirstVisible() == 0; ++i) frames(1);
  EXPECT_GT(box->getFirstVisible(), 0) << "the view follows the caret";
  // Back over the box the speed drops to 0 while the button is still held: scrolling stops but the
  // drag goes on.
  pointerOverBox(server, 100, 8);
  frames(2);
  EXPECT_EQ(box->getAutoScrollSpeed(), 0);
  ASSERT_TRUE(pressLeftButton(server, false));
  frames(2);
  EXPECT_EQ(box->getAnchor(), pressedAt);
  EXPECT_EQ(box->getEnd(), box->getCaret());
  EXPECT_GT(box->getCaret(), box->getFirstVisible());
  EXPECT_TRUE(box->hasSelection());
  pointerOverBox(server, box->getWidth() + 10, 8);
  frames(2);
  EXPECT_EQ(box->getAutoScrollSpeed(), 0) << "released: no drag";
}

// ---- the clipboard against another X client

class TextBoxClipboard : public TextBoxKeys {};

// xclip waits for this program's answer, which spends none of xclip's
// processor time: its bound (timeout) is on the wall clock, a minute for an
// answer of milliseconds, which only an owner that never answers reaches.
TEST_F(TextBoxClipboard, CopiedTextIsPastedByXclip) {
  box->setText(RyString(sjis("日本語のtext")));
  // Nine bytes are four two-byte characters and the t.
  select(0, 9);
  ctrl(XK_c, 'C');
  EXPECT_EQ(shell("timeout 60 xclip -o -selection clipboard -t UTF8_STRING"), "日本語のt");
  // The STRING target carries Latin-1, which has none of the Japanese characters. Each becomes one
  // question mark, counted by character and not by byte: four, not eight.
  EXPECT_EQ(shell("timeout 60 xclip -o -selection clipboard -t STRING"), "????t");
  std::string targets = shell("timeout 60 xclip -o -selection clipboard -t TARGETS");
  for (const char* t : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
    EXPECT_NE(targets.find(t), std::string::npos) << t << " in " << targets;
}

TEST_F(TextBoxClipboard, TextSetWithXclipIsPastedIntoTheBox) {
  // xclip stays in the background to serve the selection. With its output sent away it doesn't
  // hold open the output that the shell call reads.
  shell("printf '%s' 'コピー済み' | xclip -i -selection clipboard >/dev/null 2>&1");
  // xclip takes the clipboard in its own time, so the text is polled for before the paste.
  ASSERT_TRUE(waitUntil([] { return plat::getClipboardText() == sjis("コピー済み"); }));
  box->setText("<>");
  select(1, 1);
  ctrl(XK_v, 'V');
  EXPECT_EQ(text(), "<" + sjis("コピー済み") + ">");
  ASSERT_TRUE(plat::setClipboardText("ours"));  // xclip lets go and ends
  EXPECT_EQ(plat::getClipboardText(), "ours");
}

// Text of this size is passed between X clients in pieces. The numbered lines make each stretch
// different, so a piece lost, doubled or out of order shows in the comparison.
TEST_F(TextBoxClipboard, LargeTextGoesBothWaysInIncrements) {
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(plat::setClipboardText(big));
  std::string out = shell("timeout 60 xclip -o -selection clipboard -t UTF8_STRING");
  // The sizes are compared first, and the texts only as a truth value, so a failure doesn't print
  // 300000 characters.
  EXPECT_EQ(out.size(), big.size());
  EXPECT_TRUE(out == big);
  FILE* p = popen("xclip -i -selection clipboard >/dev/null 2>&1", "w");
  ASSERT_NE(p, nullptr);
  fwrite(big.data(), 1, big.size(), p);
  pclose(p);
  std::string back;
  // Each try may take up to 3000 and the whole wait 8000. The last text read stays in back, so a
  // failure can report how much arrived.
  ASSERT_TRUE(waitUntil([&] { return (back = plat::getClipboardText(3000)).size() == big.size(); }, 8000))
      << back.size();
  EXPECT_TRUE(back == big);
  // Taking the clipboard over makes the background xclip end.
  ASSERT_TRUE(plat::setClipboardText(""));
}

TEST_F(TextBoxClipboard, AnOwnerThatNeverAnswersGivesNothingInTime) {
  // A window of the test's own connection takes the clipboard and never answers.
  Window silent = XCreateSimpleWindow(server.dpy(), server.root(), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(server.dpy(), "CLIPBOARD", False);
  XSetSelectionOwner(server.dpy(), clipboard, silent, CurrentTime);
  // The server must know the new owner before the clipboard is read, which happens outside this
  // connection's request queue.
  server.sync();
  uint32_t start = plat::tickCount();
  EXPECT_EQ(plat::getClipboardText(300), "");
  // The bound is far above the 300 asked for, so a slow machine passes while a wait without a
  // limit fails. The unsigned difference stays right if the tick count wraps.
  EXPECT_LT(plat::tickCount() - start, 2000u);
  // A selection whose owner window is destroyed has no owner, which is the second case: an empty
  // answer without a window to ask.
  XDestroyWindow(server.dpy(), silent);
  server.sync();
  EXPECT_EQ(plat::getClipboardText(), "") << "no owner";
}

}  // namespace
