// The text box without a window: the character rule, the refresh (the
// limit, clamping, scrolling to the caret), placing the caret with the
// pointer, the drag's auto-scroll speed and the history's merge and trim.
#include <gtest/gtest.h>

#include <string>

#include "gui/core/RyEngine.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyThread.h"
#include "gui/core/RyStringStyle.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyTextBox.h"
#include "platform/cp932.h"

namespace {

// The literals here are UTF-8, while the box works on CP932 bytes, so test text is converted
// first. Positions in these tests are byte offsets into the converted text: "aあ" is three bytes,
// with あ at 1 and 2.
RyString sjis(const char* utf8) { return RyString(plat::utf8ToCp932(utf8)); }
// Counts bytes, not characters, so it can be used directly as a caret position at the end of the
// text: 2 for a lone あ.
int len(const RyString& s) { return int(s.toStdString().size()); }

// Only the horizontal position is set; the other fields keep their defaults, so a test using this
// varies nothing but x.
RyEventState at(double x) {
  RyEventState e;
  e.localX = x;
  return e;
}

TEST(TextBytes, TheCharacterWalkFindsLeadAndTrailBytes) {
  // a, あ (82 A0), b, 0x80 counted as a lead byte with its next byte, c
  RyString text(std::string("a\x82\xA0" "b\x80x" "c"));
  // The indexes -1 and 7 lie just outside the seven bytes and must answer false to both questions.
  // Byte 5 is a plain x, yet counts as a trail byte because 0x80 before it is taken as a lead
  // byte.
  struct Case {
    int i;
    bool starts, trail;
  } cases[] = {{-1, false, false}, {0, false, false}, {1, true, false}, {2, false, true},
               {3, false, false},  {4, true, false},  {5, false, true}, {6, false, false},
               {7, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(isDoubleByteCharAt(text, c.i), c.starts) << c.i;
    EXPECT_EQ(isTrailByteAt(text, c.i), c.trail) << c.i;
  }
  // The edges of the lead-byte ranges: 0x9F ends the lower one and 0xFC the upper one. 0xA0 must
  // stay outside, or the single-byte half-width katakana that follow it could be mistaken for the
  // start of a pair.
  EXPECT_FALSE(isLeadByte(0x7F));
  EXPECT_TRUE(isLeadByte(0x9F));
  EXPECT_FALSE(isLeadByte(0xA0));
  EXPECT_TRUE(isLeadByte(0xFC));
  EXPECT_FALSE(isLeadByte(0xFD));
  // The result is a byte count that never splits a pair: two bytes would cut あ after its lead
  // byte, so only the a fits, while three hold both. A limit beyond the text gives its full
  // length, 7.
  EXPECT_EQ(wholeCharsWithin(text, 2), 1);
  EXPECT_EQ(wholeCharsWithin(text, 3), 3);
  EXPECT_EQ(wholeCharsWithin(text, 0), 0);
  EXPECT_EQ(wholeCharsWithin(text, 100), 7);
}

// The constructor stores the text without applying the limit, so 1100 bytes survive until
// refresh() cuts them to 1024. setText(), in contrast, applies the limit itself, which the next
// test relies on.
TEST(TextBox, ANewBoxKeepsItsTextWholeUntilTheFirstRefresh) {
  RyTextBox box(RyString(std::string(1100, 'a')));
  EXPECT_EQ(box.getWidth(), 463);
  EXPECT_EQ(box.getHeight(), 18);
  EXPECT_EQ(box.getCaretImage()->width, 3);
  EXPECT_EQ(box.getCaretImage()->height, 13);
  EXPECT_EQ(len(box.getText()), 1100);
  EXPECT_EQ(box.getLastEditKind(), RY_EDIT_NONE);
  box.refresh();
  EXPECT_EQ(len(box.getText()), 1024);
}

TEST(TextBox, TheRefreshCutsTheEndAtTheLimitKeepingCharactersWhole) {
  const std::string kanji = plat::utf8ToCp932("漢");
  struct Case {
    std::string text;
    int kept;
  } cases[] = {
      {std::string(1030, 'a'), 1024},
      {std::string(1022, 'a') + kanji + "bcd", 1024},  // the character fills 1022 and 1023
      {std::string(1023, 'a') + kanji + "b", 1023},    // it would start at 1023
      {std::string(1024, 'a'), 1024},
  };
  for (const Case& c : cases) {
    RyTextBox box("");
    box.setText(RyString(c.text));
    EXPECT_EQ(len(box.getText()), c.kept);
    // The kept part must be a prefix of what was set: the cut takes bytes from the end and alters
    // none before it.
    EXPECT_EQ(box.getText().toStdString(), c.text.substr(0, size_t(c.kept)));
  }
}

TEST(TextBox, AnEmptyTextRefreshesToZero) {
  RyTextBox box("");
  // The arguments are caret, anchor and end. With no text each one has to fall to 0, and as anchor
  // and end then meet, the selection disappears too.
  box.setCaretAndSelection(5, 7, 2);
  box.refresh();
  EXPECT_EQ(box.getCaret(), 0);
  EXPECT_EQ(box.getAnchor(), 0);
  EXPECT_EQ(box.getEnd(), 0);
  EXPECT_EQ(box.getFirstVisible(), 0);
  EXPECT_FALSE(box.hasSelection());
}

TEST(TextBox, PositionsAreClampedAndNeverStandInsideACharacter) {
  RyTextBox box(sjis("aあいb"));  // a 82A0 82A2 b
  struct Case {
    int caret, anchor, end;
    // In the first case 2 and 4 are trail bytes and move back to their lead bytes 1 and 3, while 6
    // is the text length and stays. In the second, -4 rises to 0 and 99 drops to 6.
    int wantCaret, wantAnchor, wantEnd;
  } cases[] = {{2, 4, 6, 1, 3, 6}, {-4, 99, 3, 0, 6, 3}, {5, 5, 5, 5, 5, 5}};
  for (const Case& c : cases) {
    box.setCaretAndSelection(c.caret, c.anchor, c.end);
    box.refresh();
    EXPECT_EQ(box.getCaret(), c.wantCaret);
    EXPECT_EQ(box.getAnchor(), c.wantAnchor);
    EXPECT_EQ(box.getEnd(), c.wantEnd);
    // A selection exists when anchor and end differ after the correction; the caret has no say in
    // it.
    EXPECT_EQ(box.hasSelection(), c.wantAnchor != c.wantEnd);
  }
}

// The smallest first byte, off a trail byte, from which the text up to the
// caret is narrower than the box less one pixel.
int expectedFirst(RyTextBox& box, const RyString& text, int caret) {
  int first = 0;
  // Stopping at the caret bounds the search even when no text would be narrow enough.
  while (first < caret && box.textWidth(text.substring(first, caret)) >= box.getWidth() - 1)
    ++first;
  // The step goes forward because the loop has already found the text from this character's lead
  // byte too wide; going back would push the caret out of view again.
  if (isTrailByteAt(text, first)) ++first;
  return first;
}

TEST(TextBox, TheViewFollowsTheCaretBothWays) {
  // One sample has only single-byte characters, the other only double-byte ones. Eight copies make
  // 160 and 176 bytes: enough to overflow the box, yet well under the 1024-byte limit, so nothing
  // is cut.
  for (const char* sample : {"0123456789abcdefghij", "漢字かなカナ混じりの文"}) {
    RyString text = sjis(sample);
    std::string whole;
    for (int i = 0; i < 8; ++i) whole += text.toStdString();
    RyString longText(whole);
    RyTextBox box("");
    box.setText(longText);
    box.setCaretAndSelection(len(longText), len(longText), len(longText));
    box.refresh();
    EXPECT_GT(box.getFirstVisible(), 0) << sample;
    EXPECT_EQ(box.getFirstVisible(), expectedFirst(box, longText, len(longText))) << sample;
    // The caption runs from the first visible byte to the end of the text; it is not shortened to
    // what fits the width.
    EXPECT_EQ(box.getCaption().toStdString(), whole.substr(size_t(box.getFirstVisible())));
    int first = box.getFirstVisible();
    // Four bytes on is a character boundary in both samples, four single bytes or two pairs, so
    // the refresh has no reason to move the caret itself.
    box.setCaretAndSelection(first + 4, first + 4, first + 4);  // inside the view: it stays
    box.refresh();
    EXPECT_EQ(box.getFirstVisible(), first);
    box.setCaretAndSelection(0, 0, 0);
    box.refresh();
    EXPECT_EQ(box.getFirstVisible(), 0) << sample;
  }
}

TEST(TextBox, ABoxNarrowerThanOneCharacterStillRefreshes) {
  // At width 1 the text before the caret would have to be narrower than 0 pixels, which even an
  // empty range cannot be. Scrolling therefore has to end at the caret instead of waiting for a
  // fit.
  for (int width : {1, 2, 5}) {
    RyTextBox box("");
    box.resize(width, 18);
    RyString text = sjis("あいうえおabc");
    box.setText(text);
    // The start, the boundary before う, and the end at byte 13. None is a trail byte, so the caret
    // passed in can be compared with the first visible byte as it stands.
    for (int caret : {0, 4, len(text)}) {
      box.setCaretAndSelection(caret, caret, caret);
      box.refresh();
      EXPECT_LE(box.getFirstVisible(), caret) << width;
      EXPECT_FALSE(isTrailByteAt(text, box.getFirstVisible()));
    }
  }
}

TEST(TextBox, APressPlacesTheCaretOnACharacterBoundary) {
  RyTextBox box(sjis("ab漢字cd"));
  RyString text = box.getText();
  int total = box.textWidth(text);
  // The sweep starts left of the box and ends past the last character, and the added 0.7 gives the
  // handlers fractional positions, as the event's coordinate is a double.
  for (int x = -5; x < total + 20; ++x) {
    box.onLeftDown(at(x + 0.7));
    EXPECT_FALSE(isTrailByteAt(text, box.getCaret())) << x;
    EXPECT_EQ(box.getAnchor(), box.getCaret());
    // Ends the drag at the same point, so that the next press starts afresh with its own anchor.
    box.onLeftUp(at(x + 0.7));
  }
  box.onLeftDown(at(total + 10));
  EXPECT_EQ(box.getCaret(), len(text)) << "right of the last character";
  // A release moves the caret and the selection's end but leaves the anchor at 8, where the press
  // put it. The selection thus runs backwards, from 8 to 0, and still counts as one.
  box.onLeftUp(at(-3));
  EXPECT_EQ(box.getCaret(), 0) << "released left of the box: the first visible byte";
  EXPECT_EQ(box.getAnchor(), len(text));
  EXPECT_TRUE(box.hasSelection());
}

TEST(TextBox, DraggingPastAnEdgeSetsTheAutoScrollSpeed) {
  RyTextBox box(RyString(std::string(200, 'w')));
  box.onLeftDown(at(5));
  struct Case {
    // The expected speeds fit 2 plus one for each full 10 pixels past the edge, negative on the
    // left. At 600 the pointer is 137 past 463, giving 2 + 13 = 15; at -100 it gives -(2 + 10) =
    // -12. At 463 itself the pointer is already outside.
    double x;
    int speed;
  } cases[] = {{463, 2}, {472.9, 2}, {473, 3}, {475.9, 3}, {600, 15},
               {-0.5, -2}, {-9.9, -2}, {-10, -3}, {-15, -3}, {-100, -12}};
  for (const Case& c : cases) {
    box.onMouseMove(at(c.x));
    EXPECT_EQ(box.getAutoScrollSpeed(), c.speed) << c.x;
  }
  box.onMouseMove(at(40));
  EXPECT_EQ(box.getAutoScrollSpeed(), 0);
  // The anchor is still where the press at 5 fell, before the first character, however far the
  // pointer went in between.
  EXPECT_EQ(box.getAnchor(), 0);
  EXPECT_EQ(box.getEnd(), box.getCaret());
  EXPECT_GT(box.getCaret(), 0);
  box.onMouseMove(at(600));
  // The scroll step is called directly, with no frame loop running; it must keep the selection's
  // end on the caret just as a pointer move does.
  box.onAutoScroll(RyAnimeData{});
  EXPECT_EQ(box.getEnd(), box.getCaret());
  box.onLeftUp(at(10));
  EXPECT_EQ(box.getAutoScrollSpeed(), 0);
  box.onMouseMove(at(600));
  EXPECT_EQ(box.getAutoScrollSpeed(), 0) << "no drag after the release";
}

TEST(TextBox, AutoScrollNeverLeavesTheCaretInsideACharacter) {
  // The single-byte a puts the lead bytes on odd offsets, 1 to 29, and the trail bytes on even
  // ones, so moving an even number of bytes from 0 would land inside a character.
  RyString text = sjis("aあいうえおかきくけこさしすせそ");
  RyTextBox box(text);
  box.onLeftDown(at(0));
  // By the speeds tested above, these positions give 2, 3 and 4, so both even and odd speeds are
  // tried. The 60 steps also go on after the end is reached, where the caret must stay.
  for (double x : {470.0, 473.0, 490.0}) {
    box.onMouseMove(at(x));
    for (int i = 0; i < 20; ++i) {
      box.onAutoScroll(RyAnimeData{});
      EXPECT_FALSE(isTrailByteAt(text, box.getCaret()));
    }
  }
  EXPECT_EQ(box.getCaret(), len(text));
  box.onMouseMove(at(-12));
  for (int i = 0; i < 40; ++i) {
    box.onAutoScroll(RyAnimeData{});
    EXPECT_FALSE(isTrailByteAt(text, box.getCaret()));
  }
  EXPECT_EQ(box.getCaret(), 0);
}

// A box that is an item of a 2D stage gives the composition point in the
// stage's coordinates and fades its caret.
TEST(TextBox, AsA2DItemTheBoxGivesStagePointsAndFadesItsCaret) {
  auto* stage = new Ry2DStage(520, 40, "box");
  stage->x = 300;
  stage->y = 600;
  stage->openTopLevel(true, nullptr, nullptr);
  {
    Ry2DScene scene;
    Ry2DItem root(0, 0, 5, 520, 40);
    scene.addItem(&root);
    stage->attachScene(&scene);
    auto* box = new RyTextBox("");
    box->setGeometry(20, 10, 463, 18);
    ASSERT_TRUE(root.addWidget(box, true));
    ASSERT_EQ(box->getEngine(), globalEngine);
    box->setText("abc");
    box->setCaretAndSelection(3, 3, 3);
    box->refresh();
    // Held until the inner block ends, so the engine's composition point is read, the caret faded
    // and the box deleted under the lock. It is released before the stage is deleted.
    RyLockGuard hold(globalLock);
    // The stage's own position, 300 and 600, must not appear in the result. Vertically the sum is
    // the root item's 5, the box's 10 and a margin of 2, which makes 17.
    EXPECT_EQ(globalEngine->imeX(), 20 + box->textWidth("abc") + 2);
    EXPECT_EQ(globalEngine->imeY(), 5 + 10 + 2);
    // The blink handler gets a hand-made progress value, so both phases can be checked without
    // waiting for an animation to run.
    RyAnimeData data;
    data.progress = 0.25;
    box->onCaretBlink(data);
    EXPECT_EQ(box->getCaretWidget()->item2DRealisation()->opacity, 254);  // trunc(0.99999 x 255)
    data.progress = 0.75;
    box->onCaretBlink(data);
    EXPECT_EQ(box->getCaretWidget()->item2DRealisation()->opacity, 0);
    delete box;
    // The scene is a local of this block and the stage outlives it, so the stage has to let go of
    // it before the block ends.
    stage->attachScene(nullptr);
  }
  delete stage;
  freeDeletedObjects();
}

// ---- history

std::vector<std::string> texts(const RyTextBox& box) {
  // Oldest record first, the order in which the box keeps them.
  std::vector<std::string> out;
  for (const RyTextUndoRecord& r : box.getUndoRecords()) out.push_back(r.text.toStdString());
  return out;
}

TEST(TextBoxHistory, LikeEditsMergeAndCutsAndPastesNever) {
  RyTextBox box("");
  // pushUndo() takes the kind of the edit about to happen and the state before it. A push of the
  // same insert or plain kind as the last adds no record: "a" is swallowed by the run that began
  // at "", and "ab" is stored once, when the kind changes.
  box.pushUndo(RY_EDIT_INSERT, 0, 0, 0, "");
  box.pushUndo(RY_EDIT_INSERT, 1, 1, 1, "a");
  box.pushUndo(RY_EDIT_NONE, 2, 2, 2, "ab");
  box.pushUndo(RY_EDIT_NONE, 1, 1, 1, "ab");
  box.pushUndo(RY_EDIT_INSERT, 1, 1, 1, "abc");
  EXPECT_EQ(texts(box), (std::vector<std::string>{"", "ab", "abc"}));
  box.pushUndo(RY_EDIT_PASTE, 0, 0, 0, "x");
  box.pushUndo(RY_EDIT_PASTE, 0, 0, 0, "y");
  box.pushUndo(RY_EDIT_CUT, 0, 0, 0, "z");
  EXPECT_EQ(texts(box), (std::vector<std::string>{"", "ab", "abc", "x", "y", "z"}));
  // A record carries the kind that was current before its push, so "z", pushed for the cut, is
  // marked as a paste.
  EXPECT_EQ(box.getUndoRecords().back().kind, RY_EDIT_PASTE) << "the kind before the push";
  EXPECT_EQ(box.getLastEditKind(), RY_EDIT_CUT);
}

TEST(TextBoxHistory, ARecordEqualToTheOneBeforeItIsDropped) {
  RyTextBox box("");
  box.pushUndo(RY_EDIT_PASTE, 0, 0, 0, "same");
  // Only the text is compared: the positions differ here, 3 against 0, and pastes do not merge,
  // yet no second record appears.
  box.pushUndo(RY_EDIT_PASTE, 3, 3, 3, "same");
  box.pushUndo(RY_EDIT_DELETE, 3, 3, 3, "same");
  EXPECT_EQ(texts(box), (std::vector<std::string>{"same"}));
}

TEST(TextBoxHistory, TheThirtyFirstRecordDropsTheOldest) {
  RyTextBox box("");
  // Pastes are used because they never merge, so each push makes a record. After 31 of them "0" is
  // gone and "1" to "30" remain.
  for (int i = 0; i < 31; ++i) box.pushUndo(RY_EDIT_PASTE, i, i, i, RyString(std::to_string(i)));
  ASSERT_EQ(box.getUndoRecords().size(), 30u);
  EXPECT_EQ(box.getUndoRecords().front().text.toStdString(), "1");
  EXPECT_EQ(box.getUndoRecords().back().text.toStdString(), "30");
}

TEST(TextBoxHistory, UndoAndRedoWalkTheRecordsAndRestoreEverything) {
  RyTextBox box("");
  box.setText("one");  // record ""
  box.setCaretAndSelection(2, 1, 3);
  box.refresh();
  box.setText("two");  // record "one", caret 2, selection 1..3
  // Stores the present text before browsing starts. The records are then "", "one" and "two", and
  // without the last one redo would have no way back to "two".
  box.pushUndo(RY_EDIT_HISTORY, box.getCaret(), box.getAnchor(), box.getEnd(), box.getText());
  box.undo();
  EXPECT_EQ(box.getText().toStdString(), "one");
  EXPECT_EQ(box.getCaret(), 2);
  EXPECT_EQ(box.getAnchor(), 1);
  EXPECT_EQ(box.getEnd(), 3);
  EXPECT_TRUE(box.hasSelection());
  box.undo();
  EXPECT_EQ(box.getText().toStdString(), "");
  box.undo();
  EXPECT_EQ(box.getText().toStdString(), "") << "nothing older";
  // The position counts back from the newest record: 0 is "two", 1 is "one" and 2 is "". An undo
  // at the oldest record leaves it unchanged.
  EXPECT_EQ(box.getUndoPosition(), 2);
  box.redo();
  box.redo();
  EXPECT_EQ(box.getText().toStdString(), "two");
  box.redo();
  EXPECT_EQ(box.getText().toStdString(), "two") << "nothing newer";
  EXPECT_EQ(box.getUndoPosition(), 0);
}

TEST(TextBoxHistory, AnEditWhileBrowsingForgetsWhatRedoCouldBringBack) {
  RyTextBox box("");
  box.setText("a");
  box.setText("b");
  box.pushUndo(RY_EDIT_HISTORY, 0, 0, 0, box.getText());
  box.undo();  // at "a"
  box.pushUndo(RY_EDIT_NONE, 0, 0, 0, box.getText());
  EXPECT_EQ(box.getLastEditKind(), RY_EDIT_HISTORY) << "caret moves keep browsing";
  // An insert ends the browsing: the newer record "b" is dropped, the position returns to 0, and
  // "a", which is both a record and the present text, is listed once.
  box.pushUndo(RY_EDIT_INSERT, 0, 0, 0, box.getText());
  EXPECT_EQ(box.getUndoPosition(), 0);
  EXPECT_EQ(texts(box), (std::vector<std::string>{"", "a"}));
}

TEST(TextBoxHistory, ANewBoxHasNothingToUndo) {
  // Text given to the constructor makes no record, unlike setText(), so the push below stores the
  // only one and undo and redo have nowhere to go.
  RyTextBox box("x");
  box.pushUndo(RY_EDIT_HISTORY, 0, 0, 0, box.getText());
  box.undo();
  EXPECT_EQ(box.getText().toStdString(), "x");
  box.redo();
  EXPECT_EQ(box.getText().toStdString(), "x");
  EXPECT_EQ(box.getUndoRecords().size(), 1u);
}

TEST(TextBoxHistory, SettingTheSameTextThenUndoingSkipsTheRepeat) {
  RyTextBox box("");
  box.setText("old");
  // This records "old", and the push after it adds nothing as the text is equal. One undo
  // therefore goes from "old" straight to "" instead of appearing to do nothing.
  box.setText("old");
  box.pushUndo(RY_EDIT_HISTORY, 0, 0, 0, box.getText());
  box.undo();
  EXPECT_EQ(box.getText().toStdString(), "");
}

}  // namespace
