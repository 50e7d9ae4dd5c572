/*
 * Flattens a DosState into NUL-ended tokens, reads it back, and carries it between two processes
 * in a memory file. The loan fills the file when it is constructed, Announce tells the child which
 * descriptor to look for, and TakeBack reads the same file after the child has finished. On the
 * child's side the constructor decodes the state once and Return overwrites the bytes. Both sides
 * do nothing when their descriptor is negative, and bytes that do not decode leave the program's
 * state alone.
 */
#include "platform/doskernel/DosStateHandOver.h"

#include <vector>

#include "platform/host/MemoryFile.h"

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

}  // namespace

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
    // At a drive's root the path is empty but still gets its NUL, so it decodes as an empty path
    // and not as a lost directory.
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
    // The token after a "D" or "A" is taken as a path whatever it holds, so a directory named "=C"
    // is not mistaken for a record.
    if (with_path && ++at == tokens.size()) return std::nullopt;
    switch (token[0]) {
      case '=':
        state.drive = drive;
        break;
      case 'L':
        state.directories[drive] = std::nullopt;
        break;
      case 'D':
        state.directories[drive] = fs::path(tokens[at]);
        break;
      case 'A':
        state.anchors.emplace_back(drive, fs::path(tokens[at]));
        break;
      default:
        return std::nullopt;
    }
  }
  return state;
}

DosStateLoan::DosStateLoan(const DosDirectories& directories) : file_("paperwren-dos-state") {
  if (fd() >= 0) ReplaceDescriptorBytes(fd(), EncodeDosState(directories.state()));
}

void DosStateLoan::Announce(Environment& child_environment) const {
  // The number announced is the one the child sees, not fd(), which is valid in this process.
  if (fd() >= 0) child_environment.Set(kDosStateVariable, std::to_string(kDosStateDescriptor));
}

void DosStateLoan::TakeBack(DosDirectories& directories) const {
  if (fd() < 0) return;
  if (const auto state = DecodeDosState(ReadWholeDescriptor(fd()))) directories.TakeState(*state);
}

LentDosState::LentDosState() : fd_(TakePassedDescriptor(kDosStateVariable, kDosStateDescriptor)) {
  if (fd_ >= 0) state_ = DecodeDosState(ReadWholeDescriptor(fd_));
}

void LentDosState::Return(const DosState& state) const {
  if (fd_ >= 0) ReplaceDescriptorBytes(fd_, EncodeDosState(state));
}

}  // namespace pw::platform
