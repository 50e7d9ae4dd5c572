// pwcmd [/C line]: with /C it runs the line and ends; with no tail it runs
// the user's shell for interactive use, ended by its exit command. The
// program that starts it lends it the current drive and directories, and
// gets back what became of them. A first argument that begins with '-' is
// an option: --help (-h), --version (-V), or one it does not know; what
// follows /C is the line, options or not.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "companions/pwcmd/Interpreter.h"
#include "platform/doskernel/Dos.h"
#include "platform/doskernel/DosStateHandOver.h"
#include "platform/host/ProcessEnvironment.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Failure.h"

namespace {

constexpr char kUsage[] =
    "Usage: pwcmd [/C line]\n\n"
    "The command interpreter of paperwren: with /C it runs the line and ends;\n"
    "without it, the user's shell for interactive use. Its own commands are\n"
    "DIR, CD or CHDIR, a drive letter and EXIT; see man paperwren.\n\n"
    "  -h, --help     print this help\n"
    "  -V, --version  print the version\n";

// A write past the file-size limit raises SIGXFSZ in the writer itself: the
// write then fails (EFBIG) and the interpreter goes on, where the default
// would end it with a core. The same signal from anyone else ends it as
// usual. A handler, unlike an ignored signal, does not pass on to the
// programs the interpreter starts.
void OnFileSizeLimit(int signal_number, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) return;
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pw;
  struct sigaction file_size_limit {};
  file_size_limit.sa_sigaction = OnFileSizeLimit;
  file_size_limit.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&file_size_limit.sa_mask);
  sigaction(SIGXFSZ, &file_size_limit, nullptr);
  // Only the first argument can be an option: the rest is the line.
  const platform::CommandLineOption option =
      platform::FirstOption(std::span(argv, std::min(argc, 2)));
  if (const auto status = platform::AnswerOption(option, "pwcmd", PW_VERSION, kUsage)) {
    return *status;
  }
  const std::vector<std::string> tail(argv + 1, argv + argc);
  // Nothing the interpreter starts sees the loan.
  const platform::LentDosState lent;
  interpreter::KeepConsole();
  // A listing into a file goes out in large pieces.
  static char output_buffer[1 << 16];
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);

  std::string line;
  if (!tail.empty()) {
    // The switch may stand alone or have the line glued on ("/Cdir").
    const std::string& first = tail.front();
    if (first.size() < 2 || first[0] != '/' || (first[1] != 'C' && first[1] != 'c')) {
      interpreter::Say("Invalid switch - " + first);
      return 1;
    }
    line = first.substr(2);
    for (auto arg = tail.begin() + 1; arg != tail.end(); ++arg) line += " " + *arg;
  }

  const platform::DriveMap drives(platform::ProcessEnvironment());
  platform::DosDirectories directories(
      drives, lent.state() ? std::filesystem::path() : platform::HostStartDirectory());
  const bool shared = lent.state() && directories.TakeState(*lent.state());
  if (lent.state() && !shared)
    directories = platform::DosDirectories(drives, platform::HostStartDirectory());
  int status = 1;
  try {
    status = tail.empty() ? interpreter::RunShell(directories)
                          : interpreter::RunLine(directories, interpreter::ParseCommandLine(line));
  } catch (const platform::Failure& failure) {
    interpreter::Say(failure.Message());
  } catch (const std::bad_alloc&) {
    interpreter::Say("Out of memory");
  }
  if (shared) lent.Return(directories.state());
  return status;
}
