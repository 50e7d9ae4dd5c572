#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "companions/pwcmd/Interpreter.h"
#include "platform/host/HostRead.h"
#include "platform/host/ProcessEnvironment.h"
#include "platform/machine/Printer.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Failure.h"

namespace pw::interpreter {
namespace {

enum class Device { kNone, kNul, kCon, kPrinter };

// The console as the interpreter found it: its standard input and output.
int console_in = STDIN_FILENO;
int console_out = STDOUT_FILENO;

// A device name stands for the device in any directory, in any case, with
// any extension or a colon after it.
Device DeviceNamed(std::string_view target) {
  std::string_view name = target;
  if (name.ends_with(':')) name.remove_suffix(1);
  if (const std::size_t last = name.find_last_of("\\/:"); last != std::string_view::npos) {
    name.remove_prefix(last + 1);
  }
  name = name.substr(0, name.find('.'));
  const std::string upper = platform::FoldCase(name);
  if (upper == "NUL") return Device::kNul;
  if (upper == "CON") return Device::kCon;
  if (upper == "PRN" || upper == "LPT1") return Device::kPrinter;
  return Device::kNone;
}

void Connect(int fd, int standard_fd) {
  if (fd == standard_fd) return;
  dup2(fd, standard_fd);
  close(fd);
}

int OpenDevice(Device device, bool input, Redirected& redirected) {
  switch (device) {
    case Device::kCon:
      return fcntl(input ? console_in : console_out, F_DUPFD_CLOEXEC, 0);
    case Device::kPrinter:
      if (!input) {
        redirected.printer_output = memfd_create("pwcmd-printer", MFD_CLOEXEC);
        if (redirected.printer_output < 0) throw platform::Failure("File creation error");
        return fcntl(redirected.printer_output, F_DUPFD_CLOEXEC, 0);
      }
      [[fallthrough]];  // nothing comes from a printer
    default:
      return open("/dev/null", (input ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
  }
}

// Whether bytes are UTF-8 text, as host programs write it.
bool IsText(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return false;
  while (!bytes.empty()) {
    const auto next = platform::NextUtf8(bytes);
    if (!next || (next->code == U'\uFFFD' && !bytes.starts_with("\xEF\xBF\xBD"))) return false;
    bytes.remove_prefix(next->length);
  }
  return true;
}

}  // namespace

void KeepConsole() {
  console_in = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
  console_out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
}

Redirected ApplyRedirections(const platform::DosDirectories& directories,
                             const std::vector<Redirection>& redirections) {
  Redirected redirected;
  for (const Redirection& redirection : redirections) {
    const bool input = redirection.kind == Redirection::Kind::kInput;
    const std::string dos_target = DosText(redirection.target);
    if (const Device device = DeviceNamed(dos_target); device != Device::kNone) {
      Connect(OpenDevice(device, input, redirected), input ? STDIN_FILENO : STDOUT_FILENO);
      continue;
    }
    const std::string host = directories.HostPath(dos_target).string();
    if (input) {
      const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) throw platform::Failure("File not found");
      Connect(fd, STDIN_FILENO);
      continue;
    }
    // O_NOFOLLOW: a link planted at the name makes the open fail, so the
    // output can never land in the file the link points to.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC |
                      (redirection.kind == Redirection::Kind::kAppend ? O_APPEND : O_TRUNC);
    const int fd = open(host.c_str(), flags, 0666);
    if (fd < 0) throw platform::Failure("File creation error");
    Connect(fd, STDOUT_FILENO);
  }
  return redirected;
}

void FinishRedirections(const Redirected& redirected) {
  if (redirected.printer_output < 0) return;
  std::fflush(stdout);
  std::string bytes;
  platform::ReadAllBytes(redirected.printer_output, bytes);
  close(redirected.printer_output);
  if (bytes.empty()) return;
  // A DOS printer takes code page 437 and CR LF; what is not text goes as it is.
  if (IsText(bytes)) {
    std::string dos;
    for (const char c : platform::Utf8ToCp437(bytes)) {
      if (c == '\n' && (dos.empty() || dos.back() != '\r')) dos += '\r';
      dos += c;
    }
    bytes = std::move(dos);
  }
  platform::MakeLpt1Printer(platform::ProcessEnvironment())->Write(bytes);
}

}  // namespace pw::interpreter
