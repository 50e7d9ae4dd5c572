#include "dos/DosCommands.h"
#include "platform/Failure.h"

namespace pw {

// The listing's header is its first line with a colon: the drive letter
// stands just before it and the directory's full name runs to the line's end.
// Everything that reaches the screen meanwhile is written in BackColor on
// BackColor and stays invisible.
void FindStartDir(Program& program) {
  ShellState& state = program.state;
  platform::Platform& pc = program.pc;
  const std::string listing_file = "direct\xDB.txt";

  pc.screen.SetColors(state.BackColor, state.BackColor);
  pc.screen.Clear();
  RunCommand(program, "dir >" + listing_file);

  pc.dos.Open(1, listing_file, platform::FileMode::kInput);
  std::string ListingLine = pc.dos.files().ReadLine(1);
  while (ListingLine.find(':') == std::string::npos) ListingLine = pc.dos.files().ReadLine(1);
  const int ColonPos = static_cast<int>(ListingLine.find(':')) + 1;
  pc.screen.WriteNumber(ColonPos);
  pc.screen.WriteLine();
  // A colon in the first position leaves no room for a drive letter.
  if (ColonPos < 2) throw platform::Failure("Illegal function call");
  const std::string FoundDir = ListingLine.substr(ColonPos - 2);
  pc.screen.WriteLine(state.StartDir);
  pc.dos.files().Close(1);

  state.StartDir = FoundDir;
  state.CurrentDir = state.StartDir;
  pc.dos.DeleteFile(listing_file);
}

}  // namespace pw
