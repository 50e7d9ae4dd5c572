/*
 * Lets callers work in DOS names and code page 437 while the host side works in paths and UTF-8.
 * DOS paths are resolved against the directories kept in directories_, and the resulting host path
 * goes on to the file calls.
 */
#include "platform/doskernel/Dos.h"

#include <system_error>

#include "platform/host/HostDirectory.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/Failure.h"

namespace pw::platform {

namespace fs = std::filesystem;

fs::path HostStartDirectory() {
  std::error_code unknown;
  fs::path here = fs::current_path(unknown);
  return unknown ? fs::path() : here;
}

// DriveMap reads the member, not the moved-from parameter, so environment_ must be initialised
// before directories_.
Dos::Dos(Environment environment, const fs::path& host_start, bool start_removed)
    : environment_(std::move(environment)),
      directories_(DriveMap(environment_), host_start),
      start_removed_(start_removed) {
  if (const char drive = directories_.added_drive()) {
    // Recorded so that a DriveMap built later from this environment maps the same drive.
    environment_.Set(std::string("PWDRIVE_") + drive, host_start.string());
  }
}

std::optional<std::string> Dos::GetEnv(std::string_view name) const {
  const auto value = environment_.Get(Cp437ToUtf8(name));
  if (!value) return std::nullopt;
  return Utf8ToCp437(*value);
}

void Dos::ChangeDirectory(std::string_view dos_path) { directories_.ChangeDirectory(dos_path); }

void Dos::DeleteFile(std::string_view dos_path) { DeleteHostFile(HostPath(dos_path)); }

std::filesystem::path Dos::HostPath(std::string_view dos_path) const {
  return directories_.HostPath(dos_path);
}

std::string Dos::FullName(std::string_view dos_path) const {
  return directories_.FullName(dos_path);
}

void Dos::Open(int number, std::string_view dos_path, FileMode mode, std::uint64_t read_limit) {
  files_.Open(number, HostPath(dos_path), mode, read_limit);
}

NamedScratchFile Dos::MakeScratchFile(std::string_view stem, std::string_view extension) {
  const fs::path here = directories_.CurrentHostDirectory();
  try {
    ScratchFile file(here, stem, extension);
    // The bare name is enough here, as it resolves against the current directory.
    const std::string name = DosSpelling(file.host().filename().native());
    return {std::move(file), name};
  } catch (const std::system_error&) {
    // A directory the user may not write, or a read-only disk.
  }
  const auto tmpdir = environment_.Get("TMPDIR");
  // A relative TMPDIR is passed over: "tmp" gives /tmp, while "/var/tmp" is used as it is.
  const fs::path temporary = tmpdir && fs::path(*tmpdir).is_absolute() ? *tmpdir : "/tmp";
  try {
    ScratchFile file(temporary, stem, extension);
    // Only a name that leads back to this very file will do.
    const auto name = directories_.DosName(file.host());
    std::error_code unknown;
    if (name && fs::equivalent(directories_.HostPath(*name), file.host(), unknown)) {
      return {std::move(file), *name};
    }
    // No drive holds the file, or its name resolves elsewhere, so it is removed before the failure
    // is raised.
    file.Remove();
  } catch (const std::system_error&) {
  }
  throw Failure("File not found");
}

// Thrown rather than exiting at once, so locals between here and the handler are destroyed.
void Dos::EndProgram(int status) { throw ProgramEnd{status}; }

}  // namespace pw::platform
