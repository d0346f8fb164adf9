/*
 * Checks a history of commands whose arguments go onto one stack per type: bool, int, vector,
 * double and string. A command is opened, filled by pushes and closed before it can be read. Undo
 * and Redo then move a current index over the closed commands, with -1 as the position before the
 * first one. Misuse shows in a fallback return value and, for many calls, in a report that a
 * zm_ReportCapture collects as text, so the tests compare both.
 */
#include "kernel/solid/zm_History.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

using Texts = std::vector<std::string>;

// A history of commands with the given codes, each with one int argument
// equal to its code, closed.
zm_History historyOf(std::initializer_list<int32_t> codes) {
  zm_History history;
  for (int32_t code : codes) {
    history.Open(code);
    history.PushInt(code);
    history.Close();
  }
  return history;
}

TEST(History, ANewHistory) {
  zm_History history;
  zm_ReportCapture reports;
  EXPECT_EQ(history.GetComIndex(), -1);
  EXPECT_FALSE(history.Undo());
  EXPECT_FALSE(history.Redo());
  // On an empty history this is the one call of the test that files a report. The index, undo,
  // redo and mark calls treat -1 as an ordinary state and stay silent.
  EXPECT_EQ(history.GetCom().getCode(), -1);
  EXPECT_EQ(history.GetMarkStatus(), 0);
  history.SetMark(1);  // nothing to mark
  EXPECT_EQ(reports.texts(), Texts{"zm_History::GetCom -- ErrorCode 2\nStack Empty Error."});
}

TEST(History, ArgumentsOfOneCommand) {
  zm_History history;
  EXPECT_TRUE(history.Open(1));
  history.PushInt(5);
  history.PushVec({1, 2, 3});
  history.PushBool(true);
  history.PushDouble(1.5);
  history.PushStr("name");
  EXPECT_TRUE(history.Close());
  // The first Close ended the command, so with nothing open the second one returns false.
  EXPECT_FALSE(history.Close());
  const zm_HistoryCommand command = history.GetCom();
  EXPECT_EQ(command.getCode(), 1);
  // The starts are offsets into the typed stacks. Nothing was pushed before this command, so they
  // are 0.
  EXPECT_EQ(command.getIntStart(), 0);
  EXPECT_EQ(command.getVecStart(), 0);
  EXPECT_EQ(history.GetInt(0), 5);
  EXPECT_EQ(history.GetVec(0), zm_Vector(1, 2, 3));
  EXPECT_TRUE(history.GetBool(0));
  EXPECT_EQ(history.GetDouble(0), 1.5);
  EXPECT_EQ(history.GetStr(0), "name");
}

// Each row: what is asked, and the reports it files.
TEST(History, Reports) {
  // One misuse scenario. act gets a history of two closed commands, codes 1 and 2, holding the
  // ints 1 and 2, with the current index at 1.
  struct Case {
    const char* what;
    void (*act)(zm_History&);
    Texts reports;
  };
  const Case cases[] = {
      {"pushes with nothing open",
       [](zm_History& h) {
         h.PushBool(true);
         h.PushInt(1);
         h.PushVec({});
         h.PushDouble(1);
         h.PushStr("s");
         EXPECT_EQ(h.boolCount() + h.intCount() + h.vecCount() + h.doubleCount() + h.strCount(),
                   2);  // the two ints of the fixture
       },
       {"zm_History::PushBool -- ErrorCode 1\nCommand Open Error.",
        "zm_History::PushInt -- ErrorCode 1\nCommand Open Error.",
        "zm_History::PushVec -- ErrorCode 1\nCommand Open Error.",
        "zm_History::PushDouble -- ErrorCode 1\nCommand Open Error.",
        "zm_History::PushStr -- ErrorCode 1\nCommand Open Error."}},
      {"reads while open",
       [](zm_History& h) {
         // This command stays open to the end of the row, so the calls below are refused for that
         // reason, even with index 0, which would be valid once it is closed.
         h.Open(3);
         EXPECT_EQ(h.GetComIndex(), -1);
         EXPECT_EQ(h.GetCom().getCode(), -1);
         // The overload with an index numbers its reports apart from the one without: 3 here
         // against 1 above. Undo and Redo do the same with 2 and 1.
         EXPECT_EQ(h.GetCom(0).getCode(), -1);
         // The fallback for a bool is true, which a caller cannot tell from a stored true; the
         // report is what marks the failure.
         EXPECT_TRUE(h.GetBool(0));
         EXPECT_EQ(h.GetInt(0), -1);
         EXPECT_EQ(h.GetVec(0), zm_Vector());
         EXPECT_EQ(h.GetDouble(0), 0.0);
         EXPECT_EQ(h.GetStr(0), "");
         h.SetMark(1);
         EXPECT_EQ(h.GetMarkStatus(), 0);
         EXPECT_FALSE(h.Undo());
         EXPECT_FALSE(h.Undo(1));
         EXPECT_FALSE(h.Redo());
         EXPECT_FALSE(h.Redo(1));
         // A second Open is refused by its return value alone, so the expected list ends with
         // Redo.
         EXPECT_FALSE(h.Open(4));
       },
       {"zm_History::GetComIndex -- ErrorCode 1\nCommand Open Error.",
        "zm_History::GetCom -- ErrorCode 1\nCommand Open Error.",
        "zm_History::GetCom -- ErrorCode 3\nCommand Open Error.",
        "zm_History::GetBool -- ErrorCode 1\nCommand Open Error.",
        "zm_History::GetInt -- ErrorCode 1\nCommand Open Error.",
        "zm_History::GetVec -- ErrorCode 1\nCommand Open Error.",
        "zm_History::GetDouble -- ErrorCode 1\nCommand Open Error.",
        "zm_History::GetStr -- ErrorCode 1\nCommand Open Error.",
        "zm_History::SetMark -- ErrorCode 1\nCommand Open Error.",
        "zm_History::GetMarkStatus -- ErrorCode 1\nCommand Open Error.",
        "zm_History::Undo -- ErrorCode 1\nCommand Open Error.",
        "zm_History::Undo -- ErrorCode 2\nCommand Open Error.",
        "zm_History::Redo -- ErrorCode 1\nCommand Open Error.",
        "zm_History::Redo -- ErrorCode 2\nCommand Open Error."}},
      {"indices outside",
       [](zm_History& h) {
         // Moves the index from 1 to 0. Command 1 is still kept for a redo, but GetCom(1) must
         // refuse it.
         h.Undo();
         EXPECT_EQ(h.GetCom(1).getCode(), -1);  // beyond the current index
         EXPECT_EQ(h.GetCom(-1).getCode(), -1);
         EXPECT_EQ(h.GetCom(0).getCode(), 1);
         EXPECT_TRUE(h.GetBool(0));
         // The fixture pushed two ints, so 0 and 1 exist and 2 is the first index past the end.
         EXPECT_EQ(h.GetInt(2), -1);
         EXPECT_EQ(h.GetInt(-1), -1);
         EXPECT_EQ(h.GetStr(0), "");
       },
       {"zm_History::GetCom -- ErrorCode 4\nStack OverFlow Error.",
        "zm_History::GetCom -- ErrorCode 4\nStack OverFlow Error.",
        "zm_History::GetBool -- ErrorCode 2\nStack OverFlow Error.",
        "zm_History::GetInt -- ErrorCode 2\nStack OverFlow Error.",
        "zm_History::GetInt -- ErrorCode 2\nStack OverFlow Error.",
        "zm_History::GetStr -- ErrorCode 2\nStack OverFlow Error."}},
      {"negative step counts",
       [](zm_History& h) {
         // A negative count is refused outright and not taken as a move the other way, so the
         // index stays at 1.
         EXPECT_FALSE(h.Undo(-1));
         EXPECT_FALSE(h.Redo(-3));
         EXPECT_EQ(h.GetComIndex(), 1);
       },
       {"zm_History::Undo -- ErrorCode 3\nStep Count Error.",
        "zm_History::Redo -- ErrorCode 3\nStep Count Error."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zm_History history = historyOf({1, 2});
    // Created after the fixture, so that the list holds what act files and nothing from the setup.
    zm_ReportCapture reports;
    c.act(history);
    EXPECT_EQ(reports.texts(), c.reports);
  }
}

TEST(History, OpenTwiceAdvancesOnce) {
  zm_History history;
  EXPECT_TRUE(history.Open(1));
  // The refused Open leaves command 1 open. The Close below therefore ends that one, and the index
  // goes from -1 to 0 once.
  EXPECT_FALSE(history.Open(2));
  history.Close();
  EXPECT_EQ(history.GetComIndex(), 0);
  EXPECT_EQ(history.commandCount(), 1);
}

// The index moves of undo and redo, from a history of three commands.
TEST(History, UndoAndRedoMoveTheIndex) {
  struct Case {
    const char* what;
    std::vector<int> moves;  // -n: Undo(n), +n: Redo(n), 0: Undo(), 100: Redo(), 1000: Undo(0)
    int32_t index;
  };
  const Case cases[] = {
      {"undo one", {0}, 1},
      {"undo to the start and beyond", {0, 0, 0, 0}, -1},
      {"redo at the end", {100}, 2},
      {"redo ten from 0", {-2, 10}, 2},
      {"undo ten", {-10}, -1},
      {"undo none", {1000}, 2},
      {"undo, redo one", {0, 0, 100}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three closed commands put the index at 2. In the row "redo ten from 0", Undo(2) takes it to
    // 0 and Redo(10) stops at the last command, 2.
    zm_History history = historyOf({1, 2, 3});
    for (int move : c.moves) {
      // The special values must be tested before the sign, or 100 would run as Redo(100) and 1000
      // as Redo(1000).
      if (move == 0) {
        history.Undo();
      } else if (move == 100) {
        history.Redo();
      } else if (move == 1000) {
        history.Undo(0);
      } else if (move < 0) {
        history.Undo(-move);
      } else {
        history.Redo(move);
      }
    }
    EXPECT_EQ(history.GetComIndex(), c.index);
  }
}

TEST(History, OpeningAfterUndoDropsTheRedoTail) {
  zm_History history = historyOf({1, 2, 3});
  // Marks the command at the current index, 2. After the undo the same call marks the one at index
  // 1.
  history.SetMark(1);
  history.Undo();
  history.SetMark(1);  // the command at the reused position is marked
  history.Undo();
  // The index is 0 here, so the new command takes position 1, and the old commands 1 and 2 go
  // together with their ints.
  EXPECT_TRUE(history.Open(7));
  history.Close();
  EXPECT_EQ(history.commandCount(), 2);
  const zm_HistoryCommand command = history.GetCom();
  EXPECT_EQ(command.getCode(), 7);
  // The int of command 0 is the one left on the stack, so this command's ints would start at 1. It
  // pushed none, which keeps intCount at 1.
  EXPECT_EQ(command.getIntStart(), 1);
  EXPECT_EQ(history.intCount(), 1);
  // The dropped command at this position was marked; the new one must not inherit that.
  EXPECT_EQ(command.getMark(), 0);
  EXPECT_FALSE(history.Redo());
  // Five steps from index 1 stop at -1, so the next Open lands on position 0.
  history.Undo(5);
  history.Open(9);  // at position 0: everything goes
  history.Close();
  EXPECT_EQ(history.commandCount(), 1);
  EXPECT_EQ(history.intCount(), 0);
}

TEST(History, PrintAndPrintSize) {
  zm_History history;
  history.Open(4);
  history.PushBool(true);
  history.PushBool(false);
  history.PushDouble(1.5);
  history.PushVec({1, 2, 3});
  history.PushInt(8);
  history.PushInt(-2);
  history.Close();
  history.Open(5);
  history.PushStr("ab");
  history.PushStr("c");
  history.Close();
  history.Open(6);
  history.Close();
  // Moves the index to 1. Print stops there and leaves out command 6, while PrintSize still counts
  // it and gives ComSize 3.
  history.Undo();
  // Print and PrintSize write through the reports, one text for each line, so the capture must
  // exist before they run.
  zm_ReportCapture reports;
  history.Print();
  history.PrintSize();
  EXPECT_EQ(reports.texts(),
            (Texts{"Com[0] (4) = ", "\tBool = (t, f)", "\tInt = (8, -2)", "\tVec = ((1, 2, 3));",
                   "\tdouble = (1.500000);", "\tString = ();", "Com[1] (5) = ", "\tBool = ()",
                   "\tInt = ()", "\tVec = ();", "\tdouble = ();", "\tString = (ab, c);",
                   "ComSize = 3", "boolSize = 2", "intSize = 2", "vecSize = 1"}));
}

}  // namespace
