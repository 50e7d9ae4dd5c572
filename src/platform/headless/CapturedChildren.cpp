/*
 * Runs a child program to its end between two in-memory files and then draws what it wrote on the
 * screen. The scripted input fills the first file before the start, and the second is read only
 * after the child has ended, so no pipe has to be served meanwhile. The bytes then pass through
 * ShowChildOutput, which works on CP437 text one byte at a time.
 */
#include "platform/headless/CapturedChildren.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/HostRead.h"
#include "platform/runtime/CodePage437.h"

namespace pw::platform::headless {
namespace {

// An anonymous in-memory file; the child's input and output go through such
// files so that neither side can block the other.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("paperwren-child", MFD_CLOEXEC)) {
    if (fd_ < 0) throw StartError(errno);
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return fd_; }
  void Fill(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        throw StartError(errno);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // The child inherits this file offset along with the descriptor; without the rewind it would
    // start at the end and read nothing.
    lseek(fd_, 0, SEEK_SET);
  }
  std::string Contents() const {
    std::string bytes;
    ReadAllBytes(fd_, bytes);
    return bytes;
  }

 private:
  int fd_;
};

}  // namespace

int CapturedChildren::Run(const ChildSpec& child) {
  // Recorded before the start, so a child that fails to start is listed too.
  started_.push_back(child);
  MemoryFile input, output;
  input.Fill(input_.TakeChildInput());
  // Standard output and error share one descriptor and so one offset: their writes land in the
  // order made.
  const int status = SpawnAndWait(child, input.fd(), output.fd(), output.fd());
  ShowChildOutput(screen_, output.Contents());
  return status;
}

void ShowChildOutput(Screen& screen, std::string_view utf8) {
  const std::string text = Utf8ToCp437(utf8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    switch (c) {
      case '\n':
        screen.WriteLine();
        break;
      case '\r':
      case 7:
        screen.Write(std::string(1, static_cast<char>(c)));
        break;
      case '\b':
        // Only moves the cursor, erasing nothing; in column 1 it has no effect.
        if (screen.CursorCol() > 1) screen.Locate(screen.CursorRow(), screen.CursorCol() - 1);
        break;
      case '\t':
        // At least one blank, then on to column 9, 17 and so on: from column 3, six blanks. A
        // pending wrap stops it at the row's end.
        do screen.Write(" ");
        while (!screen.WrapPending() && (screen.CursorCol() - 1) % 8 != 0);
        break;
      case 27:  // an escape sequence: ESC [ parameters final-byte, or ESC and one byte
        if (i + 1 < text.size() && text[i + 1] == '[') {
          // For ESC [ 3 1 m this starts at the 3 and stops on the m, which the outer loop steps
          // over. An unfinished sequence swallows the rest of the text.
          i += 2;
          while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7E)) ++i;
        } else {
          ++i;
        }
        break;
      default:
        if (c >= 32) screen.Write(std::string(1, static_cast<char>(c)));
        break;
    }
  }
}

}  // namespace pw::platform::headless
