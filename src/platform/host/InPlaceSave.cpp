#include "platform/host/InPlaceSave.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

namespace pw::platform {
namespace {

// A write that lies within one page of the file is made whole or not at
// all, also when the process is killed during it.
constexpr std::uint64_t kPage = 4096;

// The trailer: a mark, the old text's length, where the new text goes, its
// length and its sum, and the sum of all that.
constexpr std::string_view kMark = "PWINPL01";
constexpr std::size_t kFields = 5;
constexpr std::size_t kTrailerSize = kMark.size() + 8 * kFields;

struct Journal {
  std::uint64_t old_length;
  std::uint64_t new_at;
  std::uint64_t new_length;
  std::uint64_t new_sum;
};

std::uint64_t Sum(std::string_view bytes) {
  std::uint64_t sum = 14695981039346656037ull;  // FNV-1a
  for (const unsigned char byte : bytes) sum = (sum ^ byte) * 1099511628211ull;
  return sum;
}

void PutNumber(std::string& bytes, std::uint64_t number) {
  for (int shift = 0; shift < 64; shift += 8) bytes += static_cast<char>((number >> shift) & 0xFF);
}

std::uint64_t NumberAt(std::string_view bytes, std::size_t at) {
  std::uint64_t number = 0;
  for (int i = 7; i >= 0; --i)
    number = (number << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return number;
}

std::string Trailer(const Journal& journal) {
  std::string bytes(kMark);
  PutNumber(bytes, journal.old_length);
  PutNumber(bytes, journal.new_at);
  PutNumber(bytes, journal.new_length);
  PutNumber(bytes, journal.new_sum);
  PutNumber(bytes, Sum(bytes));
  return bytes;
}

// Where the trailer of a journal goes: right after the new text, or at the
// next page when it would cross a page's end there.
std::uint64_t TrailerAt(const Journal& journal) {
  const std::uint64_t after = journal.new_at + journal.new_length;
  return after % kPage + kTrailerSize <= kPage ? after : (after / kPage + 1) * kPage;
}

int WriteAt(int fd, std::string_view bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(count));
    offset += static_cast<std::uint64_t>(count);
  }
  return 0;
}

// Reads length bytes at offset; fewer where the file ends. 0 or the errno.
int ReadAt(int fd, std::string& bytes, std::uint64_t offset, std::uint64_t length) {
  bytes.assign(static_cast<std::size_t>(length), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  bytes.resize(done);
  return 0;
}

int Sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int ShortenTo(int fd, std::uint64_t length) {
  if (::ftruncate(fd, static_cast<off_t>(length)) != 0) return errno;
  return Sync(fd);
}

// The journal of a save killed in the middle, read from the end of the file.
std::optional<Journal> JournalLeft(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size < kTrailerSize) return std::nullopt;
  std::string trailer;
  if (ReadAt(fd, trailer, size - kTrailerSize, kTrailerSize) != 0 ||
      trailer.size() != kTrailerSize) {
    return std::nullopt;
  }
  if (!trailer.starts_with(kMark)) return std::nullopt;
  const Journal journal{NumberAt(trailer, 8), NumberAt(trailer, 16), NumberAt(trailer, 24),
                        NumberAt(trailer, 32)};
  if (Trailer(journal) != trailer || TrailerAt(journal) != size - kTrailerSize ||
      journal.new_at < journal.old_length || journal.new_at < journal.new_length) {
    return std::nullopt;
  }
  return journal;
}

// The new text when all of it reached the journal.
std::optional<std::string> NewText(int fd, const Journal& journal) {
  std::string text;
  if (ReadAt(fd, text, journal.new_at, journal.new_length) != 0 ||
      text.size() != journal.new_length || Sum(text) != journal.new_sum) {
    return std::nullopt;
  }
  return text;
}

// Finishes the save the journal stands for: the new text over the old and
// the file shortened to it, or, when the new text is not whole, the file
// shortened to the old one. Each step may be repeated, so a finish that is
// killed in turn is finished by the next.
int Finish(int fd, const Journal& journal) {
  const std::optional<std::string> text = NewText(fd, journal);
  if (!text) return ShortenTo(fd, journal.old_length);
  if (const int error = WriteAt(fd, *text, 0)) return error;
  if (const int error = Sync(fd)) return error;
  return ShortenTo(fd, text->size());
}

// Whether the file-size limit lets the file grow to size: a write that
// crosses the limit would be cut short, and the trailer must never be.
bool FileMayGrowTo(std::uint64_t size) {
  rlimit limit{};
  return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         size <= limit.rlim_cur;
}

// The lock on the file, held while it lives. A save takes a moment; a lock
// held much longer is someone else's, and is not waited for any more.
class FileLock {
 public:
  FileLock(int fd, int kind) : fd_(fd) { Take(kind); }
  ~FileLock() { ::flock(fd_, LOCK_UN); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  void Take(int kind) {
    constexpr int kWaits = 200, kWaitMs = 10;
    for (int wait = 0; wait < kWaits && ::flock(fd_, kind | LOCK_NB) != 0 &&
                       (errno == EWOULDBLOCK || errno == EINTR);
         ++wait) {
      ::poll(nullptr, 0, kWaitMs);
    }
  }

 private:
  int fd_;
};

}  // namespace

int SaveInPlace(int fd, std::string_view text) {
  FileLock lock(fd, LOCK_EX);
  if (const auto left = JournalLeft(fd)) {
    if (const int error = Finish(fd, *left)) return error;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) return errno;
  const auto old_length = static_cast<std::uint64_t>(info.st_size);
  const Journal journal{old_length, std::max<std::uint64_t>(old_length, text.size()), text.size(),
                        Sum(text)};
  const std::uint64_t trailer_at = TrailerAt(journal);
  if (!FileMayGrowTo(trailer_at + kTrailerSize)) return EFBIG;
  // From the trailer on, the file tells a later reader how to finish.
  if (const int error = WriteAt(fd, Trailer(journal), trailer_at)) {
    ShortenTo(fd, old_length);
    return error;
  }
  const int journal_error = WriteAt(fd, text, journal.new_at);
  if (const int error = journal_error != 0 ? journal_error : Sync(fd)) {
    ShortenTo(fd, old_length);
    return error;
  }
  // A failure from here on leaves the journal whole, for the next reader to
  // finish with the new text.
  return Finish(fd, journal);
}

TextRange SettleInterruptedSave(int fd) {
  FileLock lock(fd, LOCK_SH);  // a save under way ends first
  if (!JournalLeft(fd)) return {};
  lock.Take(LOCK_EX);
  const std::optional<Journal> journal = JournalLeft(fd);
  if (!journal) return {};
  // The same file opened anew for writing, where its permissions let this user.
  const std::string same_file = "/proc/self/fd/" + std::to_string(fd);
  const int writable = ::open(same_file.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (writable >= 0) {
    const int error = Finish(writable, *journal);
    ::close(writable);
    if (error == 0) return {};
  }
  // Not to be put right by this user: the part the save left whole is read.
  if (NewText(fd, *journal)) return {journal->new_at, journal->new_length};
  return {0, journal->old_length};
}

}  // namespace pw::platform
