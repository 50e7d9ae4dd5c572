#include "dos/DosCommands.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/Failure.h"

namespace pw {

// The listing's header is its first line with a colon: the drive letter
// stands just before it and the directory's full name runs to the line's end.
// Everything that reaches the screen meanwhile is written in BackColor on
// BackColor and stays invisible.
//
// The header is all that is read, so the listing asks for the listing file
// alone: the interpreter need not look at every entry of a start directory
// of a million names, nor write them all to disk, for a header that is the
// same for any mask.
//
// The listing file is the program's own: made anew for this run under a
// name of its own (in the temporary directory when the start directory
// takes none), read back through the program's own descriptor, and removed
// only while its name still names it. A failure leaves it behind. Its
// header may name a directory as deep as the host allows, so its lines are
// read whole, not cut to a DOS string.
void FindStartDir(Program& program) {
  ShellState& state = program.state;
  platform::Platform& pc = program.pc;

  pc.screen.SetColors(state.BackColor, state.BackColor);
  pc.screen.Clear();
  platform::NamedScratchFile listing = pc.dos.MakeScratchFile("direct\xDB", ".txt");
  const std::string own_name = platform::DosSpelling(listing.file.host().filename().native());
  RunCommand(program,
             "dir " + InterpreterWord(own_name) + " >" + InterpreterWord(listing.dos_name));

  constexpr std::size_t kHeaderWords = 32;  // " Directory of " and the drive
  pc.dos.files().OpenInput(1, listing.file.fd(), platform::kLongestHostPath + kHeaderWords);
  std::string ListingLine;
  try {
    ListingLine = pc.dos.files().ReadLine(1);
    while (ListingLine.find(':') == std::string::npos) ListingLine = pc.dos.files().ReadLine(1);
  } catch (platform::Failure& failure) {
    // An interpreter that did nothing wrote no listing: the failure says
    // why, once the program has ended.
    failure.SetDetail(state.InterpreterTrouble);
    throw;
  }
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
  state.CurrentFullName = state.StartDir;
  if (pc.dos.start_removed()) state.StartMessage = kStartDirRemoved;
  listing.file.Remove();
}

}  // namespace pw
