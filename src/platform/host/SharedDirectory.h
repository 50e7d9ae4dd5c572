#pragma once
// The rule for entries of shared directories such as /tmp, which the kernel
// keeps for symbolic links there: in a directory with the sticky bit that
// everyone may write, an entry is trusted only when it belongs to the user
// or to the directory's owner, so that nobody can plant a link there for
// another user to write through, or a program for another user to start.

#include <sys/stat.h>

#include <filesystem>

namespace pw::platform {

// Whether the entry (described by its lstat) may be followed or used.
bool TrustedEntry(const std::filesystem::path& entry, const struct stat& entry_info);

// Whether the program file may be run: the entry that names it and, where
// that is a link, the file it leads to are both trusted.
bool MayRunProgram(const std::filesystem::path& program);

}  // namespace pw::platform
