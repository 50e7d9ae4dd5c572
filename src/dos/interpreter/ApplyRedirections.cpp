#include <fcntl.h>
#include <unistd.h>

#include "platform/Failure.h"
#include "dos/interpreter/Interpreter.h"

namespace pw::interpreter {
namespace {

void Connect(int fd, int standard_fd) {
  dup2(fd, standard_fd);
  close(fd);
}

}  // namespace

void ApplyRedirections(const platform::DosDirectories& directories,
                       const std::vector<Redirection>& redirections) {
  for (const Redirection& redirection : redirections) {
    const std::string host = directories.HostPath(DosText(redirection.target)).string();
    if (redirection.kind == Redirection::Kind::kInput) {
      const int fd = open(host.c_str(), O_RDONLY);
      if (fd < 0) throw platform::Failure("File not found");
      Connect(fd, STDIN_FILENO);
      continue;
    }
    // O_NOFOLLOW: a link planted at the name makes the open fail, so the
    // output can never land in the file the link points to.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW |
                      (redirection.kind == Redirection::Kind::kAppend ? O_APPEND : O_TRUNC);
    const int fd = open(host.c_str(), flags, 0666);
    if (fd < 0) throw platform::Failure("File creation error");
    Connect(fd, STDOUT_FILENO);
  }
}

}  // namespace pw::interpreter
