#pragma once
// A new text written over a file in place (where the directory takes no
// new file), so that the old or the new text is there whole at every
// instant, also when the program is killed in the middle.
//
// The save first writes, past the end of the old text, a trailer that says
// how long the old text is and where the new one goes; that one write lies
// within one page, so it is made whole or not at all. Then the new text
// goes past the old one, and only once it is on the disk is it copied over
// the old text and the file shortened to it. A save killed on the way
// leaves its trailer at the end of the file, and whoever opens the file
// next through this program finishes it: the new text when all of it had
// been written, else the old one.
//
// Saves and the readers that finish them take turns by a lock on the file
// (waited for a moment, no longer).

#include <cstdint>
#include <string_view>

namespace pw::platform {

// Writes text over the file open for reading and writing at fd, finishing
// first what a killed save left. 0, or the errno value; a failure before the
// new text is complete leaves the old text.
int SaveInPlace(int fd, std::string_view text);

// Where the text of a file open for reading at fd stands: from its start
// to its end, or, when a save in place was killed in the middle, the part
// that save left whole. The file is put right first where this user may
// write it; a save under way is waited for.
struct TextRange {
  std::uint64_t start = 0;
  std::uint64_t length = UINT64_MAX;  // to the end
};
TextRange SettleInterruptedSave(int fd);

}  // namespace pw::platform
