// The button table of the digitizers.

#include "compute/rectify/VxButtonCommandInterpreter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Table = std::vector<std::pair<int, int>>;  // command, code

Table Read(const VxButtonCommandInterpreter& b) {
  Table t;
  for (int i = 0; i < b.GetNbrButtonEntrys(); ++i) t.emplace_back(b.GetButtonCommand(i), b.GetButtonCode(i));
  return t;
}

// The order is part of the expectation and does not follow the command numbers: index 11 holds
// command 12, and command 18 stands before 14. Codes are character codes, 88 being 'X'; the
// entries at indices 6 to 10 have code 0, no button.
const Table kDefault = {
    {5, 102}, {6, 101}, {7, 100}, {8, 99},  {9, 98},  {10, 97}, {11, 0},  {3, 0},   {4, 0},   {1, 0},
    {2, 0},   {12, 88}, {13, 65}, {18, 81}, {14, 89}, {15, 67}, {16, 69}, {17, 83}, {19, 70},
};

TEST(VxButtonCommandInterpreter, DefaultTableInItsOrder) {
  VxButtonCommandInterpreter b;
  EXPECT_EQ(b.GetNbrButtonEntrys(), 19);
  EXPECT_EQ(Read(b), kDefault);
  EXPECT_EQ(b.GetButtonCode(CmdIncPointCounterby1), 'f');
  EXPECT_EQ(b.GetButtonCode(CmdToggleMagnifySnap), 'F');
}

TEST(VxButtonCommandInterpreter, LookupsByCodeCommandAndIndex) {
  VxButtonCommandInterpreter b;
  struct Row {
    int code;
    eDigiButtonCommand command;
  };
  const Row byCode[] = {
      {'X', CmdJumpToEstimatedBiko},
      {'a', CmdDecPointCounterby100},
      {'Q', CmdContrastAdjust},
      {0, CmdCallFunction},  // the first unbound entry
      {'Z', CmdNone},
      {-1, CmdNone},
  };
  // Code 0 occurs five times in the table, and the search must stop at index 6, command 11.
  for (const Row& row : byCode) EXPECT_EQ(b.InterpretButton(row.code), row.command) << row.code;

  EXPECT_EQ(b.GetButtonCode(CmdAutoMeasureOnOff), 65);
  EXPECT_EQ(b.GetButtonCode(CmdCancelOperation), 0);
  EXPECT_EQ(b.GetButtonCode(CmdNone), 0);
  // Command 20 is not in the table, yet gives 0 like the unbound commands, so a 0 does not tell
  // the two cases apart.
  EXPECT_EQ(b.GetButtonCode(static_cast<eDigiButtonCommand>(20)), 0);

  // The valid indices are 0 to 18, so -1 and 19 are the nearest ones outside.
  for (int index : {-1, 19, 1000}) {
    EXPECT_EQ(b.GetButtonCommand(index), CmdNone) << index;
    EXPECT_EQ(b.GetButtonCode(index), 0) << index;
  }
  EXPECT_EQ(b.GetButtonCode(11), 88);  // an int is an index
}

TEST(VxButtonCommandInterpreter, SetButtonCommandChangesOrAppendsAndResetRestores) {
  VxButtonCommandInterpreter b;
  // The command already has an entry at index 11, so its code is replaced there, the count stays
  // 19 and 'X' no longer finds anything.
  b.SetButtonCommand(CmdJumpToEstimatedBiko, 120);
  EXPECT_EQ(b.GetNbrButtonEntrys(), 19);
  EXPECT_EQ(b.GetButtonCode(11), 120);
  EXPECT_EQ(b.InterpretButton(120), CmdJumpToEstimatedBiko);
  EXPECT_EQ(b.InterpretButton('X'), CmdNone);

  b.SetButtonCommand(static_cast<eDigiButtonCommand>(20), 1);
  EXPECT_EQ(b.GetNbrButtonEntrys(), 20);
  EXPECT_EQ(b.GetButtonCommand(19), 20);
  EXPECT_EQ(b.GetButtonCode(19), 1);

  // By now the table differs from the default in three commands, so a copy that merely started
  // from the default would be noticed.
  b.SetButtonCommand(CmdCancelOperation, 27);
  VxButtonCommandInterpreter copy(b);
  VxButtonCommandInterpreter assigned;
  assigned = b;
  EXPECT_EQ(Read(copy), Read(b));
  EXPECT_EQ(Read(assigned), Read(b));
  EXPECT_EQ(copy.InterpretButton(27), CmdCancelOperation);

  b.ResetToDefault();
  EXPECT_EQ(Read(b), kDefault);
  EXPECT_EQ(copy.GetNbrButtonEntrys(), 20);  // the copy keeps its own table
}

}  // namespace
