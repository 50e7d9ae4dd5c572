#include <array>
#include <string>

#include "menubar/MenuBar.h"
#include "platform/runtime/UpperCase.h"
#include "shell/Shell.h"

namespace pw {

namespace {

// The directory as the first File entry shows it: a name too long for the
// pull-down keeps its drive and its end, and loses the middle, so that
// C:\WORK\...\DIR00009 still says where the user is.
std::string ShownDirectory(const std::string& directory, std::size_t room) {
  if (directory.size() <= room) return directory;
  const std::string gap = "...";
  const std::size_t root_end = directory.find('\\');
  const std::string head = root_end == std::string::npos ? "" : directory.substr(0, root_end + 1);
  if (head.size() + gap.size() >= room)
    return gap + directory.substr(directory.size() - (room - gap.size()));
  const std::size_t tail_room = room - head.size() - gap.size();
  std::string tail = directory.substr(directory.size() - tail_room);
  // Whole names when one fits, else the end of the last.
  if (const std::size_t cut = tail.find('\\'); cut != std::string::npos) tail = tail.substr(cut);
  return head + gap + tail;
}

// The placeholder labels. They differ in capitals and trailing blanks, and
// each is used where it is because a pull-down is as wide as its longest
// entry.
const std::string kP1 = " This Space Available";
const std::string kP2 = " This space available ";
const std::string kP3 = " This space available";
const std::string kP4 = " This Space available";

constexpr int kMenus = 7;
constexpr int kEntries = 7;
constexpr int kHelpRow = 10;

// The blanks around each title set the spacing of the bar.
const std::array<std::string, kMenus> kTitles = {
    " F)ile  ", " P)rinter  ", " D)ummy  ", " S)etup  ", " B)lank  ", " E)xtra  ", " H)elp  ",
};

const std::array<std::string, kMenus> kHelpLines = {
    "Perform file and DOS operations",
    "Printer control",
    "Add new message here",
    "Set Program parameters and defaults",
    "Add new message here",
    "Other program functions",
    "Help with this program",
};

// Entries 1-7 of every menu but the two File entries that show the state.
const std::array<std::array<std::string, kEntries>, kMenus> kEntryTexts = {{
    {"", "", " Change directory ", kP1, kP1, " Shell to DOS ", " Quit program "},
    {kP1, " Send Formfeed to printer ", " Send Reset to printer ", kP2, kP2, kP2, kP3},
    {kP4, kP4, kP4, kP4, kP4, kP4, kP4},
    {kP4 + std::string(23, ' '), kP4, kP4, " Set screen colors" + std::string(20, ' '), kP4,
     " Save configuration (becomes default) ", " Delete old configuration file "},
    {kP4, kP4, kP4, kP4, kP4, kP4, kP4},
    {kP4, " Information on Other products ", " About Paperwren ", kP4, kP4, kP4, kP4},
    {" Command line options ", " Read manual ", kP4, kP4, kP4, kP4, kP4},
}};

}  // namespace

void FillMenuTable(Program& program) {
  ShellState& state = program.state;
  pw::MenuTable& table = state.MenuTable;
  for (int menu = 0; menu < kMenus; ++menu) {
    table[menu][0] = kTitles[menu];
    table[menu][kHelpRow] = kHelpLines[menu];
  }
  const std::string label = " Display directory of files [";
  table[0][1] =
      label +
      ShownDirectory(platform::UpperCase(state.CurrentDir), kMaxEntryWidth - label.size() - 1) +
      "]";
  state.FileMask = state.MaskInput.empty() ? "*.*" : state.MaskInput;
  table[0][2] = " Select file mask [" + platform::UpperCase(state.FileMask) + "]";
  for (int menu = 0; menu < kMenus; ++menu) {
    for (int entry = 1; entry <= kEntries; ++entry) {
      if (menu == 0 && entry <= 2) continue;
      table[menu][entry] = kEntryTexts[menu][entry - 1];
    }
    table[menu][kEntries + 1].clear();  // ends the list of entries
  }
  state.KeyHelpLine = "\xB5 Use Cursor/Letter/Number Keys To Make Selection \xC6";
  // A message of the start stands in the File menu's help line on the first
  // screen only.
  if (!state.StartMessage.empty()) {
    table[0][kHelpRow] = state.StartMessage;
    state.StartMessage.clear();
  }
}

}  // namespace pw
