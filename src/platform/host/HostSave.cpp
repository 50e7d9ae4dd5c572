#include "platform/host/HostSave.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <tuple>

#include "platform/host/HostErrors.h"
#include "platform/host/HostWrite.h"
#include "platform/host/InPlaceSave.h"
#include "platform/host/SharedDirectory.h"
#include "platform/runtime/Failure.h"

namespace pw::platform {
namespace fs = std::filesystem;
namespace {

// Files are written through blocking descriptors: no write is waited for.
constexpr int kNoWait = 0;

fs::path DirectoryOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The temporary names of saves of target: "." + name + ".save-PID-SERIAL".
std::string TemporaryPrefix(const fs::path& target) {
  return "." + target.filename().string() + ".save-";
}

fs::path TemporaryName(const fs::path& target) {
  static std::atomic<unsigned> serial{0};
  return DirectoryOf(target) /
         (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(serial++));
}

// The process that made a temporary name, or 0 when the name is not one.
pid_t MakerOf(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  const auto dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
  pid_t pid = 0;
  const auto [pid_end, pid_error] = std::from_chars(name.data(), name.data() + dash, pid);
  if (pid_error != std::errc() || pid_end != name.data() + dash || pid <= 0) return 0;
  unsigned serial = 0;
  const char* const end = name.data() + name.size();
  const auto [serial_end, serial_error] = std::from_chars(name.data() + dash + 1, end, serial);
  if (serial_error != std::errc() || serial_end != end) return 0;
  return pid;
}

// A save killed between naming its new version and renaming it leaves that
// name behind (and where the file system cannot make unnamed files, a save
// killed while writing). Only names of that kind are removed, only regular
// files of this user, and only when the process that made them is gone.
void RemoveLeftoverSaves(const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code error;
  for (fs::directory_iterator entry(DirectoryOf(target), error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::path& path = entry->path();
    const pid_t maker = MakerOf(path.filename().string(), prefix);
    if (maker == 0 || maker == ::getpid()) continue;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
      continue;
    if (::kill(maker, 0) == 0 || errno != ESRCH) continue;
    ::unlink(path.c_str());
  }
}

// Whether renaming over the existing file in its directory is allowed: the
// directory takes new entries, and in a directory with the sticky bit only
// the owner of the file or of the directory may replace the file.
bool MayReplace(const fs::path& directory, const struct stat& file) {
  struct stat info;
  if (::stat(directory.c_str(), &info) != 0) return false;
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  const uid_t user = ::geteuid();
  return !(info.st_mode & S_ISVTX) || user == 0 || file.st_uid == user || info.st_uid == user;
}

// A file without a name in directory, where the file system makes such
// files and the descriptor can be named later (through /proc); -1 otherwise
// with errno, which says "not supported" by EOPNOTSUPP, EISDIR or EINVAL.
int OpenUnnamed(const fs::path& directory) {
  if (::access("/proc/self/fd", X_OK) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

bool Unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Makes a completed rename survive a crash; the file itself is already on
// the disk, so a directory that cannot be synced changes nothing for it.
void SyncDirectoryOf(const fs::path& file) {
  const int fd = ::open(DirectoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The file a save of host writes: host, or the file at the end of its chain
// of symbolic links, each link looked at where it stands. The directories on
// the way are left to the kernel, which applies the same rule to them.
fs::path FollowLinks(const fs::path& host) {
  constexpr int kMostLinks = 40;  // as many as the kernel follows
  fs::path path = host;
  for (int link = 0; link < kMostLinks; ++link) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (!TrustedEntry(path, info)) throw Failure("Path/File access error");
    std::error_code error;
    const fs::path named = fs::read_symlink(path, error);
    if (error) throw Failure(FileErrorMessage(error.value(), path));
    path = named.is_absolute() ? named : DirectoryOf(path) / named;
  }
  throw Failure(FileErrorMessage(ELOOP, host));
}

}  // namespace

HostFileSave::HostFileSave(const fs::path& host) : target_(FollowLinks(host)) {
  struct stat info;
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) throw Failure("Path/File access error");
  if (exists && !S_ISREG(info.st_mode)) {
    // Devices and pipes are written as they are; there is nothing to
    // replace. A pipe nobody reads fails at once instead of waiting.
    kind_ = Kind::kDevice;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) RaiseFileError(target_);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return;
  }
  if (exists && !MayReplace(DirectoryOf(target_), info)) {
    StartInPlace();
  } else {
    StartReplacement(exists, info.st_mode);
  }
}

void HostFileSave::StartReplacement(bool exists, mode_t old_mode) {
  // A read-only file is not replaced, as DOS would not write it.
  if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    throw Failure("Path/File access error");
  }
  RemoveLeftoverSaves(target_);
  fd_ = OpenUnnamed(DirectoryOf(target_));
  if (fd_ < 0 && Unsupported(errno)) {
    do {
      temporary_ = TemporaryName(target_);
      fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EEXIST);
    if (fd_ < 0) temporary_.clear();
  }
  if (fd_ < 0) RaiseFileError(target_);
  // The replacement keeps the permissions of the file it replaces.
  if (exists) ::fchmod(fd_, old_mode & 07777);
}

void HostFileSave::StartInPlace() {
  kind_ = Kind::kInPlace;
  // Read as well as written: a save killed before left its journal in it.
  fd_ = ::open(target_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) RaiseFileError(target_);
}

HostFileSave::~HostFileSave() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

int HostFileSave::Write(std::string_view bytes) {
  if (kind_ == Kind::kInPlace) {
    pending_ += bytes;
    return 0;
  }
  return WriteAllBytes(fd_, bytes, kNoWait);
}

int HostFileSave::Finish() {
  if (kind_ == Kind::kDevice) return CloseDescriptor();
  if (kind_ == Kind::kInPlace) {
    const int error = SaveInPlace(fd_, pending_);
    const int closed = CloseDescriptor();
    return error != 0 ? error : closed;
  }
  if (::fsync(fd_) != 0) return errno;
  if (temporary_.empty()) {
    if (const int error = NameTheUnnamed()) return error;
  }
  if (const int error = CloseDescriptor()) return error;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
  temporary_.clear();
  SyncDirectoryOf(target_);
  return 0;
}

// Gives the complete unnamed file a temporary name beside the target, from
// which it is renamed over the target. 0 or the errno value.
int HostFileSave::NameTheUnnamed() {
  const std::string descriptor = "/proc/self/fd/" + std::to_string(fd_);
  for (;;) {
    const fs::path name = TemporaryName(target_);
    if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
}

int HostFileSave::CloseDescriptor() {
  const int closed = ::close(fd_);
  fd_ = -1;
  // Linux closes the descriptor even when close is interrupted.
  return closed != 0 && errno != EINTR ? errno : 0;
}

}  // namespace pw::platform
