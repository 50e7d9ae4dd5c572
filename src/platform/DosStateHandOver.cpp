/*
 * Shares the current drive, directories and anchors between a parent and its child through one
 * in-memory file. The parent fills it in DosStateLoan and names its descriptor with Announce; the
 * child reads it in LentDosState and writes its own state back with Return. TakeBack then reads
 * the file again, so it belongs after the child's end. Bytes that do not decode leave the parent's
 * directories unchanged.
 */
#include "platform/DosStateHandOver.h"

#include "platform/HostRead.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace pw::platform {
namespace {

namespace fs = std::filesystem;

// Every token ends with a NUL, which no host path holds: the mark, then
// "=X" for the current drive, "DX" and a path for drive X's directory, "LX"
// for a lost one, "AX" and a path for an anchor.
constexpr std::string_view kMark = "PWDOS1";

void Put(std::string& bytes, std::string_view token) {
  bytes += token;
  bytes += '\0';
}

bool IsDrive(char c) { return c >= 'C' && c <= 'Z'; }

std::string ReadWhole(int fd) {
  std::string bytes;
  ReadAllBytes(fd, bytes);
  return bytes;
}

void WriteWhole(int fd, std::string_view bytes) {
  // Emptying the file first keeps the tail of a longer earlier state from following the new one.
  if (::ftruncate(fd, 0) != 0) return;
  for (off_t offset = 0; !bytes.empty();) {
    // pwrite uses its own offset and leaves the file position alone, which parent and child share.
    // A short write continues with the bytes that remain.
    const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(count));
    offset += count;
  }
}

}  // namespace

// Current drive D with directory /work and no anchors gives the tokens PWDOS1, =D, DD and /work.
std::string EncodeDosState(const DosState& state) {
  std::string bytes;
  Put(bytes, kMark);
  Put(bytes, std::string("=") + state.drive);
  for (const auto& [drive, directory] : state.directories) {
    if (!directory) {
      Put(bytes, std::string("L") + drive);
      continue;
    }
    Put(bytes, std::string("D") + drive);
    Put(bytes, directory->native());
  }
  for (const auto& [drive, anchor] : state.anchors) {
    Put(bytes, std::string("A") + drive);
    Put(bytes, anchor.native());
  }
  return bytes;
}

std::optional<DosState> DecodeDosState(std::string_view bytes) {
  std::vector<std::string_view> tokens;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    tokens.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  if (tokens.size() < 2 || tokens[0] != kMark) return std::nullopt;
  DosState state;
  for (std::size_t at = 1; at < tokens.size(); ++at) {
    const std::string_view token = tokens[at];
    if (token.size() != 2 || !IsDrive(token[1])) return std::nullopt;
    const char drive = token[1];
    const bool with_path = token[0] == 'D' || token[0] == 'A';
    // The increment steps on to the path token, which the switch reads as tokens[at]; a D or A at
    // the very end has no path and is refused.
    if (with_path && ++at == tokens.size()) return std::nullopt;
    switch (token[0]) {
      case '=': state.drive = drive; break;
      // The drive keeps an entry without a path, so a lost directory stays distinct from a drive
      // that was not mentioned.
      case 'L': state.directories[drive] = std::nullopt; break;
      case 'D': state.directories[drive] = fs::path(tokens[at]); break;
      case 'A': state.anchors.emplace_back(drive, fs::path(tokens[at])); break;
      default: return std::nullopt;
    }
  }
  return state;
}

// Close-on-exec keeps the file from children it is not meant for. If it cannot be created, the
// other methods do nothing.
DosStateLoan::DosStateLoan(const DosDirectories& directories)
    : fd_(::memfd_create("paperwren-dos-state", MFD_CLOEXEC)) {
  if (fd_ >= 0) WriteWhole(fd_, EncodeDosState(directories.state()));
}

DosStateLoan::~DosStateLoan() {
  if (fd_ >= 0) ::close(fd_);
}

void DosStateLoan::Announce(Environment& child_environment) const {
  if (fd_ >= 0) child_environment.Set(kDosStateVariable, std::to_string(kDosStateDescriptor));
}

void DosStateLoan::TakeBack(DosDirectories& directories) const {
  if (fd_ < 0) return;
  if (const auto state = DecodeDosState(ReadWhole(fd_))) directories.TakeState(*state);
}

LentDosState::LentDosState() {
  const char* named = std::getenv(kDosStateVariable);
  // The comparison comes before the variable is removed, because named points into the
  // environment. Removing it keeps this process's own children from taking the loan for theirs.
  const bool lent = named && std::string_view(named) == std::to_string(kDosStateDescriptor);
  ::unsetenv(kDosStateVariable);
  // fcntl also shows whether the descriptor is open at all. The flag stops it from passing on to
  // later children.
  if (!lent || ::fcntl(kDosStateDescriptor, F_SETFD, FD_CLOEXEC) != 0) return;
  fd_ = kDosStateDescriptor;
  state_ = DecodeDosState(ReadWhole(fd_));
}

void LentDosState::Return(const DosState& state) const {
  if (fd_ >= 0) WriteWhole(fd_, EncodeDosState(state));
}

}  // namespace pw::platform
