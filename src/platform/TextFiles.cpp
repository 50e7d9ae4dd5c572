#include "platform/TextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/CodePage437.h"
#include "platform/Failure.h"
#include "platform/HostErrors.h"
#include "platform/HostRead.h"
#include "platform/HostWrite.h"
#include "platform/Numbers.h"

namespace pw::platform {
namespace fs = std::filesystem;
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Files are written through blocking descriptors: no write is waited for.
constexpr int kNoWait = 0;

// Reads the rest of a file into bytes; 0 or the errno value.
int ReadAll(int fd, std::string& bytes) {
  char chunk[8192];
  for (;;) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count == 0) return 0;
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
}

// A name for the new file beside the target that no other writer uses.
fs::path TemporaryBeside(const fs::path& target) {
  static std::atomic<unsigned> serial{0};
  return target.parent_path() / ("." + target.filename().string() + "." +
                                 std::to_string(::getpid()) + "." + std::to_string(serial++));
}

// Makes a completed rename survive a crash; the file itself is already on
// the disk, so a directory that cannot be synced changes nothing for it.
void SyncDirectoryOf(const fs::path& file) {
  const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

struct TextFiles::OpenFile {
  FileMode mode = FileMode::kInput;

  // Reading: the whole file in code page 437 and the read position.
  std::string text;
  std::size_t position = 0;

  // Writing: the descriptor, the file written, and the new file beside it
  // that replaces it on close (empty when a device is written directly).
  int fd = -1;
  fs::path target;
  fs::path temporary;

  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // An output file that was never closed is discarded: the old file stays.
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
  }

  bool AtEnd() const { return position >= text.size(); }
  char Peek() const { return text[position]; }
  bool AtLineEnd() const { return !AtEnd() && (Peek() == '\r' || Peek() == '\n'); }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) ++position;
  }
  // CR LF, a lone CR or a lone LF.
  void PassLineEnd() {
    if (AtEnd()) return;
    if (Peek() == '\r') {
      ++position;
      if (!AtEnd() && Peek() == '\n') ++position;
    } else if (Peek() == '\n') {
      ++position;
    }
  }
  // What follows a field: blanks, then one comma or line end.
  void PassFieldEnd() {
    SkipBlanks();
    if (!AtEnd() && Peek() == ',') {
      ++position;
    } else {
      PassLineEnd();
    }
  }

  // Reads the whole file for reading.
  void Load(const fs::path& host) {
    const int input = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) RaiseFileError(host);
    std::string bytes;
    const int error = ReadAll(input, bytes);  // a directory gives EISDIR here
    ::close(input);
    if (error != 0) throw Failure(FileErrorMessage(error, host));
    text = Utf8ToCp437(bytes);
  }

  // Starts writing a file that replaces host when it is closed.
  void Create(const fs::path& host) {
    // A symbolic link is written through: the file it names is replaced.
    std::error_code error;
    target = fs::is_symlink(host, error) ? fs::weakly_canonical(host, error) : host;
    if (error) target = host;
    struct stat info;
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) throw Failure("Path/File access error");
    if (exists && !S_ISREG(info.st_mode)) {
      // Devices and pipes are written as they are; there is nothing to replace.
      fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) RaiseFileError(target);
      return;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) throw Failure("Path/File access error");

    // The new file is written beside the old one and renamed over it on
    // close, so the old file stays whole until the new one is complete.
    do {
      temporary = TemporaryBeside(target);
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) {
      temporary.clear();
      RaiseFileError(target);
    }
    // The replacement keeps the permissions of the file it replaces.
    if (exists) ::fchmod(fd, info.st_mode & 07777);
  }

  // Puts the written file in place of the target; 0 or the errno value.
  int Finish() {
    if (!temporary.empty() && ::fsync(fd) != 0) return errno;
    const int closed = ::close(fd);
    fd = -1;
    // Linux closes the descriptor even when close is interrupted.
    if (closed != 0 && errno != EINTR) return errno;
    if (temporary.empty()) return 0;
    if (::rename(temporary.c_str(), target.c_str()) != 0) return errno;
    temporary.clear();
    SyncDirectoryOf(target);
    return 0;
  }
};

TextFiles::TextFiles() = default;
TextFiles::~TextFiles() = default;

void TextFiles::Open(int number, const fs::path& host, FileMode mode) {
  if (files_.contains(number)) throw Failure("File already open");
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  if (mode == FileMode::kInput) {
    file->Load(host);
  } else {
    file->Create(host);
  }
  files_[number] = std::move(file);
}

void TextFiles::OpenInput(int number, int fd) {
  if (files_.contains(number)) throw Failure("File already open");
  std::string bytes;
  if (const int error = ReadAllBytes(fd, bytes); error != 0) throw Failure(FileErrorMessage(error, {}));
  auto file = std::make_unique<OpenFile>();
  file->text = Utf8ToCp437(bytes);
  files_[number] = std::move(file);
}

TextFiles::OpenFile& TextFiles::Get(int number, FileMode mode) {
  const auto found = files_.find(number);
  if (found == files_.end()) throw Failure("Bad file number");
  if (found->second->mode != mode) throw Failure("Bad file mode");
  return *found->second;
}

void TextFiles::Abandon(int number, int error) {
  const std::string message = FileErrorMessage(error, files_.at(number)->target);
  files_.erase(number);
  throw Failure(message);
}

std::string TextFiles::ReadLine(int number) {
  OpenFile& file = Get(number, FileMode::kInput);
  if (file.AtEnd()) throw Failure("Input past end of file");
  const std::size_t end = std::min(file.text.find_first_of("\r\n", file.position), file.text.size());
  std::string line = file.text.substr(file.position, end - file.position);
  file.position = end;
  file.PassLineEnd();
  return line;
}

std::int16_t TextFiles::ReadNumber(int number) {
  OpenFile& file = Get(number, FileMode::kInput);
  file.SkipBlanks();
  if (file.AtEnd()) throw Failure("Input past end of file");
  const std::size_t start = file.position;
  while (!file.AtEnd() && !IsBlank(file.Peek()) && file.Peek() != ',' && !file.AtLineEnd()) {
    ++file.position;
  }
  const std::string field = file.text.substr(start, file.position - start);
  file.PassFieldEnd();
  // An empty field is 0; text that is not a number is refused.
  if (field.empty()) return 0;
  const auto value = ParseWholeNumber(field);
  if (!value) throw Failure("Type mismatch");
  return ToInt16(*value);
}

std::string TextFiles::ReadText(int number) {
  OpenFile& file = Get(number, FileMode::kInput);
  file.SkipBlanks();
  if (file.AtEnd()) throw Failure("Input past end of file");
  if (file.Peek() == '"') {
    const std::size_t start = file.position + 1;
    const std::size_t end = std::min(file.text.find('"', start), file.text.size());
    file.position = std::min(end + 1, file.text.size());
    file.PassFieldEnd();
    return file.text.substr(start, end - start);
  }
  const std::size_t start = file.position;
  while (!file.AtEnd() && file.Peek() != ',' && !file.AtLineEnd()) ++file.position;
  std::size_t end = file.position;
  while (end > start && IsBlank(file.text[end - 1])) --end;
  if (!file.AtEnd() && file.Peek() == ',') {
    ++file.position;
  } else {
    file.PassLineEnd();
  }
  return file.text.substr(start, end - start);
}

void TextFiles::Write(int number, std::string_view text) {
  OpenFile& file = Get(number, FileMode::kOutput);
  if (const int error = WriteAllBytes(file.fd, Cp437ToUtf8(text), kNoWait)) Abandon(number, error);
}

void TextFiles::WriteLine(int number, std::string_view text) {
  Write(number, std::string(text) + "\r\n");
}

void TextFiles::WriteNumber(int number, int value) { Write(number, NumberText(value)); }

void TextFiles::Close(int number) {
  const auto found = files_.find(number);
  if (found == files_.end()) return;
  if (found->second->mode == FileMode::kOutput) {
    if (const int error = found->second->Finish()) Abandon(number, error);
  }
  files_.erase(found);
}

}  // namespace pw::platform
