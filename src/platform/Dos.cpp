/*
 * Offers DOS-style services on top of the host system. Paths are turned into host paths by
 * directories_ before the host is touched, environment text is converted between code page 437 and
 * UTF-8, and failures leave as exceptions.
 */
#include "platform/Dos.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CodePage437.h"
#include "platform/Failure.h"
#include "platform/HostErrors.h"

namespace pw::platform {

Dos::Dos(Environment environment, const std::filesystem::path& host_start)
    : environment_(std::move(environment)),
      directories_(DriveMap(environment_), host_start) {}

std::optional<std::string> Dos::GetEnv(std::string_view name) const {
  const auto value = environment_.Get(Cp437ToUtf8(name));
  if (!value) return std::nullopt;
  return Utf8ToCp437(*value);
}

void Dos::ChangeDirectory(std::string_view dos_path) { directories_.ChangeDirectory(dos_path); }

void Dos::DeleteFile(std::string_view dos_path) {
  const std::filesystem::path host = HostPath(dos_path);
  // lstat looks at a link itself, so a link is removed whatever its target's mode. A missing file
  // passes this test and fails in unlink below.
  struct stat info;
  // A directory is no file to delete, and a file its owner may not write is
  // read-only: DOS refuses both.
  if (::lstat(host.c_str(), &info) == 0 &&
      (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR)))) {
    // unlink asks for write permission on the directory, not on the file, so the refusal has to be
    // made here.
    throw Failure("Path/File access error");
  }
  if (::unlink(host.c_str()) != 0) RaiseFileError(host);
}

std::filesystem::path Dos::HostPath(std::string_view dos_path) const {
  return directories_.HostPath(dos_path);
}

void Dos::Open(int number, std::string_view dos_path, FileMode mode, std::uint64_t read_limit) {
  files_.Open(number, HostPath(dos_path), mode, read_limit);
}

void Dos::EndProgram(int status) { throw ProgramEnd{status}; }

}  // namespace pw::platform
