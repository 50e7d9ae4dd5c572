#include "platform/host/HostRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/host/HostErrors.h"
#include "platform/host/InPlaceSave.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/Failure.h"

namespace pw::platform {

HostTextReader::HostTextReader(const std::filesystem::path& host, std::uint64_t limit)
    : host_(host), unread_(limit) {
  // Looked at before opening, so that opening a device cannot act on it.
  struct stat info;
  if (::stat(host.c_str(), &info) != 0) RaiseFileError(host);
  if (!S_ISREG(info.st_mode)) throw Failure("Path/File access error");
  fd_ = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) RaiseFileError(host);
  // The name may have been given to something else in between.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    throw Failure("Path/File access error");
  }
  // A save in place killed in the middle is finished before the text is read.
  const TextRange text = SettleInterruptedSave(fd_);
  if (text.start > 0) ::lseek(fd_, static_cast<off_t>(text.start), SEEK_SET);
  unread_ = std::min(unread_, text.length);
}

HostTextReader::HostTextReader(int fd, std::uint64_t limit) : unread_(limit) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) throw Failure("Path/File access error");
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) throw Failure("Too many files");
}

HostTextReader::~HostTextReader() { ::close(fd_); }

int ReadAllBytes(int fd, std::string& bytes) {
  struct stat info;
  const bool sized = ::fstat(fd, &info) == 0 && info.st_size > 0;
  bytes.resize(sized ? static_cast<std::size_t>(info.st_size) + 1 : 4096);  // room to see the end
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t count =
        ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      bytes.resize(filled);
      return errno;
    }
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return 0;
}

bool HostTextReader::DecodeAny() {
  if (ended_) return false;
  if (end_ - begin_ < kLongestUtf8) Refill();
  if (begin_ == end_ || chunk_[begin_] == kEndOfFileMark) {
    ended_ = true;
    return false;
  }
  const std::string_view bytes(chunk_.data() + begin_, end_ - begin_);
  if (static_cast<unsigned char>(bytes[0]) < 0x80) {
    current_ = {bytes[0], 1};
  } else if (const auto next = NextUtf8(bytes)) {
    const auto code = CodeOf(next->code);
    current_ = {code ? static_cast<char>(*code) : '?', next->length};
  } else {
    current_ = {'?', bytes.size()};  // the file ends inside a character
  }
  decoded_ = true;
  return true;
}

// Moves the unused bytes to the front and reads until a whole character is
// there or the file (or the limit) gives no more.
void HostTextReader::Refill() {
  std::memmove(chunk_.data(), chunk_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  while (end_ < kLongestUtf8 && !drained_) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size() - end_, unread_));
    if (wanted == 0) {
      drained_ = true;
      break;
    }
    const ssize_t count = ::read(fd_, chunk_.data() + end_, wanted);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw Failure(FileErrorMessage(errno, host_));
    }
    if (count == 0) drained_ = true;
    end_ += static_cast<std::size_t>(count);
    unread_ -= static_cast<std::uint64_t>(count);
  }
}

}  // namespace pw::platform
