// The menu table built on every pass.

#include <gtest/gtest.h>

#include <string>

#include "record/Program.h"
#include "shell/Shell.h"
#include "support/TestMachine.h"

namespace pw::test {
namespace {

struct Bench {
  TestMachine tm;
  Program program{tm.machine.platform()};
  const std::string& Entry(int code) { return program.state.MenuTable[code / 10][code % 10]; }
};

// The pull-down widths follow these lengths, trailing blanks included.
TEST(FillMenuTable, EntriesKeepTheirExactTexts) {
  Bench bench;
  FillMenuTable(bench.program);
  struct Case {
    int code;
    std::string text;
  };
  const std::string p1 = " This Space Available";
  const std::string p2 = " This space available ";
  const std::string p3 = " This space available";
  const std::string p4 = " This Space available";
  const Case cases[] = {
      {3, " Change directory "},
      {4, p1},
      {5, p1},
      {6, " Shell to DOS "},
      {7, " Quit program "},
      {11, p1},
      {12, " Send Formfeed to printer "},
      {13, " Send Reset to printer "},
      {14, p2},
      {16, p2},
      {17, p3},
      {21, p4},
      {27, p4},
      {31, p4 + std::string(23, ' ')},
      {32, p4},
      {34, " Set screen colors" + std::string(20, ' ')},
      {36, " Save configuration (becomes default) "},
      {37, " Delete old configuration file "},
      {41, p4},
      {47, p4},
      {51, p4},
      {52, " Information on Other products "},
      {54, p4},
      {61, " Command line options "},
      {62, " Read manual "},
      {63, p4},
      {67, p4},
  };
  for (const Case& c : cases) EXPECT_EQ(bench.Entry(c.code), c.text) << "code " << c.code;

  // The notice entry carries one blank on each side, like its neighbours.
  const std::string& notice = bench.Entry(53);
  ASSERT_GE(notice.size(), 3u);
  EXPECT_EQ(notice.front(), ' ');
  EXPECT_EQ(notice.back(), ' ');
  EXPECT_NE(notice[1], ' ');

  const auto& table = bench.program.state.MenuTable;
  const char* letters = "FPDSBEH";
  for (int menu = 0; menu < 7; ++menu) {
    EXPECT_EQ(table[menu][0][1], letters[menu]);
    EXPECT_TRUE(table[menu][8].empty()) << "menu " << menu;
    EXPECT_FALSE(table[menu][10].empty()) << "menu " << menu;
  }
  EXPECT_TRUE(table[7][0].empty());  // ends the bar

  const std::string& help = bench.program.state.KeyHelpLine;
  EXPECT_EQ(help.size(), 51u);
  EXPECT_EQ(static_cast<unsigned char>(help.front()), 181);
  EXPECT_EQ(static_cast<unsigned char>(help.back()), 198);
}

// The two File entries show the state in capitals; the state itself is kept
// as typed, and an empty mask goes back to "*.*".
TEST(FillMenuTable, FileEntriesShowDirectoryAndMaskInCapitals) {
  Bench bench;
  ShellState& state = bench.program.state;
  state.CurrentDir = "C:\\work\\Docs";
  FillMenuTable(bench.program);
  EXPECT_EQ(bench.Entry(1), " Display directory of files [C:\\WORK\\DOCS]");
  EXPECT_EQ(bench.Entry(2), " Select file mask [*.*]");
  EXPECT_EQ(state.FileMask, "*.*");
  EXPECT_EQ(state.CurrentDir, "C:\\work\\Docs");

  state.MaskInput = "*.txt";
  FillMenuTable(bench.program);
  EXPECT_EQ(bench.Entry(2), " Select file mask [*.TXT]");
  EXPECT_EQ(state.FileMask, "*.txt");

  state.MaskInput.clear();
  FillMenuTable(bench.program);
  EXPECT_EQ(state.FileMask, "*.*");
  EXPECT_EQ(bench.Entry(2), " Select file mask [*.*]");
}

// A directory too long for the pull-down keeps its drive and its end, so the
// entry still says where the user is and ends with its bracket.
TEST(FillMenuTable, DeepDirectoryIsShortenedInsideThePath) {
  struct Case {
    std::string current_dir, shown;
  };
  std::string deep = "C:";
  for (int i = 1; i <= 9; ++i) deep += "\\DIR0000" + std::to_string(i);
  const std::string long_name(60, 'N');
  const Case cases[] = {
      {deep, "C:\\...\\DIR00006\\DIR00007\\DIR00008\\DIR00009"},
      {"C:\\" + std::string(41, 'X'), "C:\\" + std::string(41, 'X')},  // fits as it is
      {"D:\\A\\" + long_name, "D:\\..." + long_name.substr(22)},       // the end of the last name
  };
  for (const Case& c : cases) {
    Bench bench;
    bench.program.state.CurrentDir = c.current_dir;
    FillMenuTable(bench.program);
    EXPECT_EQ(bench.Entry(1), " Display directory of files [" + c.shown + "]") << c.current_dir;
    EXPECT_LE(bench.Entry(1).size(), 74u);
    EXPECT_EQ(bench.program.state.CurrentDir, c.current_dir);
  }
}

}  // namespace
}  // namespace pw::test
