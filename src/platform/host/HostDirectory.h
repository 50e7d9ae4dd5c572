#pragma once
// Entries and directories on the host, as DOS needs to see them.

#include <filesystem>
#include <functional>
#include <string_view>

namespace pw::platform {

// Where the program starts: the process's current directory. One that has
// been removed is left for the nearest directory above it that still exists
// and may be entered (the root at worst), as a shell started there would
// take, and the process changes into it; removed then says so.
struct HostStart {
  std::filesystem::path directory;
  bool removed = false;
};
HostStart EnterHostStartDirectory();

// Whether anything (a link included, followed or not) has this name.
bool HostEntryExists(const std::filesystem::path& host);

// Calls visit with the name of every entry of the directory but "." and "..",
// in the directory's own order; false when it cannot be read.
bool ForEachHostEntry(const std::filesystem::path& directory,
                      const std::function<void(std::string_view name)>& visit);

// A directory the user may enter: "Path not found" when it is missing or no
// directory, "Path/File access error" when it may not be entered.
void CheckEnterableDirectory(const std::filesystem::path& host);

// Deletes a file as DOS would: a directory and a file its owner may not write
// (read-only) are refused with "Path/File access error"; other failures as
// RaiseFileError gives them.
void DeleteHostFile(const std::filesystem::path& host);

}  // namespace pw::platform
