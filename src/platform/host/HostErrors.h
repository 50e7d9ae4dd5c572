#pragma once
// The DOS messages that failed host file calls stand for.

#include <filesystem>
#include <source_location>
#include <string>

namespace pw::platform {

// The message for an errno value from a call on the host file at path: a
// missing entry is "File not found" when its directory exists and "Path not
// found" when it does not; a refusal is "Path/File access error"; no room
// is "Disk full"; anything else "Device I/O error".
std::string FileErrorMessage(int error, const std::filesystem::path& host);

// Throws Failure with the message for errno as it stands after a failed
// call; the failure names the caller's site.
[[noreturn]] void RaiseFileError(const std::filesystem::path& host,
                                 std::source_location site = std::source_location::current());

}  // namespace pw::platform
