#pragma once
// The companion programs installed with the program: the command
// interpreter and the manual viewer. Installed, they live in the program's
// own libexec directory, off the user's PATH; in the build tree they stand
// beside the program.

#include <filesystem>
#include <optional>
#include <string_view>

namespace pw::platform {

// The companion of that name for the program at program_path: in the
// libexec directory relative to it when there, else beside it; nothing when
// neither holds an executable file of that name.
std::optional<std::filesystem::path> CompanionOf(const std::filesystem::path& program_path,
                                                 std::string_view name);

// The companion for the running program (found from /proc/self/exe).
std::optional<std::filesystem::path> CompanionProgram(std::string_view name);

// Whether a path names the running program's own file, by any name or link
// (the same device and inode as /proc/self/exe).
bool IsThisProgram(const std::filesystem::path& path);

}  // namespace pw::platform
