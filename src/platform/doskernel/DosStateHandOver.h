#pragma once
// The DOS state a child interpreter shares with the program: the current
// drive and the drives' current directories go to it, and what it made of
// them comes back, as a change of drive or directory made in the
// interpreter stays in effect after it ends.
//
// The program lends the state in a memory file that the child gets as its
// descriptor kDosStateDescriptor, with kDosStateVariable naming it in the
// child's environment; the interpreter takes both away from whatever it
// starts, and before it ends writes its own state over the one lent. A
// child that knows nothing of it leaves the state as it was.

#include <optional>
#include <string>

#include "platform/doskernel/DriveMap.h"
#include "platform/host/MemoryFile.h"
#include "platform/runtime/Environment.h"

namespace pw::platform {

inline constexpr char kDosStateVariable[] = "PWDOSSTATE";
inline constexpr int kDosStateDescriptor = 3;

// The state as bytes, and back; nothing for bytes that are no state.
std::string EncodeDosState(const DosState& state);
std::optional<DosState> DecodeDosState(std::string_view bytes);

// The program's side, for one child.
class DosStateLoan {
 public:
  // A loan that cannot be made (no memory file) lends nothing.
  explicit DosStateLoan(const DosDirectories& directories);

  // The descriptor to pass on (-1: none), and the variable that names it.
  int fd() const { return file_.fd(); }
  void Announce(Environment& child_environment) const;
  // Takes over the state the child left.
  void TakeBack(DosDirectories& directories) const;

 private:
  MemoryFile file_;
};

// The interpreter's side.
class LentDosState {
 public:
  // Takes the lent state, if this process was given one: the variable is
  // removed from the environment and the descriptor closed for whatever
  // the process starts.
  LentDosState();
  std::optional<DosState> state() const { return state_; }
  // Writes the state back over the one lent; nothing when none was.
  void Return(const DosState& state) const;

 private:
  int fd_ = -1;
  std::optional<DosState> state_;
};

}  // namespace pw::platform
