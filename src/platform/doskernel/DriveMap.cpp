/*
 * Resolves DOS paths to host paths and back. DriveMap holds a host root for each mapped letter,
 * DosDirectories holds the current drive, the directories and the anchors, and a Resolver made for
 * each lookup walks a path name by name against both. On the way back, DriveOf picks the root that
 * holds a host path and DosText spells what lies below it. Directories are kept relative to their
 * root, and a change to the state is checked before it is stored, so a refused one leaves the old
 * state in force.
 */
#include "platform/doskernel/DriveMap.h"

#include <algorithm>
#include <cctype>

#include "platform/host/HostDirectory.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/Failure.h"

namespace pw::platform {
namespace fs = std::filesystem;
namespace {

char DriveLetter(char drive) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// An absolute, normalised directory without a trailing separator.
fs::path RootDirectory(const fs::path& host) {
  fs::path root = fs::absolute(host).lexically_normal();
  // Normalising leaves "/data/" with an empty last name, which parent_path takes off. "/" has no
  // file name either, but it is its own root path and has to stay.
  if (!root.has_filename() && root != root.root_path()) root = root.parent_path();
  return root;
}

// Whether path runs along the start of anchor, name for name.
bool LeadsTo(const fs::path& path, const fs::path& anchor) {
  // "WORK" leads to "WORK/SUB" and to itself, but "WORK/SUB" does not lead to "WORK". An empty
  // path leads to every anchor.
  auto at = anchor.begin();
  for (const fs::path& name : path) {
    if (at == anchor.end() || *at != name) return false;
    ++at;
  }
  return true;
}

// "\NAME\SUB" for a path below a drive's root ("\" for the root itself).
std::string DosText(const fs::path& relative) {
  std::string text;
  for (const fs::path& name : relative) {
    if (name.empty()) continue;
    text += '\\';
    text += DosSpelling(name.native());
  }
  return text.empty() ? "\\" : text;
}

// A DOS path resolved against the current directories: its drive, the
// drive's host root and the host names below it.
struct ResolvedPath {
  char drive;
  fs::path root;
  fs::path relative;

  fs::path Host() const { return relative.empty() ? root : root / relative; }
};

class Resolver {
 public:
  // Keeps references and a pointer into the look-ahead, so a Resolver must not outlive the call
  // that makes it or a change of the look-ahead.
  Resolver(const DosState& state, NameLookups& lookups)
      : state_(state),
        lookups_(lookups),
        look_ahead_(lookups.look_ahead ? &*lookups.look_ahead : nullptr) {}

  ResolvedPath Resolve(const DriveMap& drives, std::string_view dos_path) const {
    const DosPathParts parts = SplitDosPath(dos_path);
    const char drive = parts.drive != 0 ? parts.drive : state_.drive;
    const auto root = drives.Root(drive);
    if (!root) throw Failure("Path not found");

    ResolvedPath resolved{drive, *root, {}};
    // An absolute path skips the current directory, so it still resolves on a drive whose
    // directory is lost. A drive without an entry starts at its root.
    if (!parts.absolute) {
      const auto current = state_.directories.find(drive);
      if (current != state_.directories.end()) {
        if (!current->second) throw Failure("Path not found");
        resolved.relative = *current->second;
      }
    }
    // Names below one that does not exist are taken as given.
    int missing = 0;
    for (const std::string& name : parts.names) {
      if (name == ".") continue;
      if (name == "..") {
        // A drive's root has no parent.
        if (missing > 0) --missing;
        // The parent of an empty path is empty, so surplus ".." names stay at the root. With NEW
        // missing, "NEW\..\WORK" raises the count to 1 and lowers it to 0 again, and WORK is then
        // looked up among the real entries.
        resolved.relative = resolved.relative.parent_path();
        continue;
      }
      std::optional<std::string> entry;
      if (missing == 0) entry = Entry(drive, resolved, name);
      if (!entry) ++missing;
      resolved.relative /= entry ? *entry : HostSpelling(name);
    }
    return resolved;
  }

 private:
  // The best host entry so far for one DOS name.
  struct Candidates {
    std::string dos_name;
    std::string folded;
    std::optional<std::string> exact, alike;
    bool exact_anchored = false, alike_anchored = false;

    std::optional<std::string> Best() const { return exact ? exact : alike; }
  };

  // The host entry of a directory that a DOS name stands for. The exact
  // spelling is tried first; only when it is missing is the directory read,
  // once for the name and the names looked up with it.
  std::optional<std::string> Entry(char drive, const ResolvedPath& directory,
                                   const std::string& dos_name) const {
    // Without the substitute one host name alone has this spelling.
    if (dos_name.find(kSubstitute) == std::string::npos) {
      const std::string host_name = HostSpelling(dos_name);
      if (HostEntryExists(directory.Host() / host_name)) return host_name;
    }
    const std::string host_directory = directory.Host().native();
    if (look_ahead_) {
      const auto known = look_ahead_->answers.find({host_directory, dos_name});
      // A kept answer may be empty, meaning that the directory was read and has no such entry;
      // that too saves another read.
      if (known != look_ahead_->answers.end()) return known->second;
    }
    std::vector<Candidates> wanted(1);
    wanted.front().dos_name = dos_name;
    if (look_ahead_) {
      for (const std::string& name : look_ahead_->names) {
        // The name asked for is already first in the list, and its position there is what the
        // return at the end relies on.
        if (name != dos_name) wanted.emplace_back().dos_name = name;
      }
    }
    for (Candidates& name : wanted) name.folded = FoldCase(name.dos_name);
    const bool listed = ForEachHostEntry(directory.Host(), [&](std::string_view host_name) {
      for (Candidates& name : wanted) {
        const Likeness likeness = Compare(host_name, name.dos_name, name.folded);
        // Several host names can share one DOS spelling, so an exact match does not end the
        // search. Once there is one, names that differ in case no longer matter, as Best prefers
        // the exact one.
        if (likeness == Likeness::kSame) {
          Prefer(name.exact, name.exact_anchored, drive, directory.relative, host_name);
        } else if (!name.exact && likeness == Likeness::kAlike) {
          Prefer(name.alike, name.alike_anchored, drive, directory.relative, host_name);
        }
      }
    });
    // A directory that could not be listed counts as having no such entry. No answer is kept for
    // it, so a later lookup tries again.
    if (!listed) return std::nullopt;
    ++lookups_.directory_reads;
    if (look_ahead_) {
      for (const Candidates& name : wanted) {
        look_ahead_->answers[{host_directory, name.dos_name}] = name.Best();
      }
    }
    return wanted.front().Best();
  }

  enum class Likeness { kOther, kSame, kAlike };
  // How a host name's DOS spelling compares with a DOS name. A name of
  // printable ASCII, as most are, is its own spelling but for a backslash.
  static Likeness Compare(std::string_view host_name, std::string_view dos_name,
                          std::string_view folded) {
    const bool ascii = IsPrintableAscii(host_name);
    // A printable ASCII host name has one DOS character for each byte, so a different length rules
    // it out before any character is compared.
    if (ascii && host_name.size() != dos_name.size()) return Likeness::kOther;
    const std::string spelling = ascii ? std::string() : DosSpelling(host_name);
    const std::string_view spelt = ascii ? host_name : std::string_view(spelling);
    const auto same_as = [](std::string_view spelt, std::string_view name, bool fold) {
      return std::ranges::equal(spelt, name, [fold](char a, char b) {
        // A backslash separates names in a DOS path and cannot be part of one, so a host name that
        // contains it is matched through the substitute character.
        const auto code = static_cast<std::uint8_t>(a == '\\' ? kSubstitute : a);
        // Only the host character is folded here; for this comparison the caller passes the DOS
        // name already folded.
        return (fold ? FoldCase(code) : code) == static_cast<std::uint8_t>(b);
      });
    };
    if (same_as(spelt, dos_name, false)) return Likeness::kSame;
    return same_as(spelt, folded, true) ? Likeness::kAlike : Likeness::kOther;
  }

  // Keeps the better of the candidate so far and another: one on the way to
  // an anchor, then the first in byte order.
  void Prefer(std::optional<std::string>& best, bool& best_anchored, char drive,
              const fs::path& parent, std::string_view host_name) const {
    const bool anchored = Anchored(drive, parent / host_name);
    // The result does not depend on the order in which the host lists entries. Of "foo" and "FOO",
    // both unanchored, "FOO" wins as the lower in byte order; if "foo" alone is on the way to an
    // anchor, it wins whichever comes first.
    if (best && (best_anchored > anchored || (best_anchored == anchored && *best < host_name))) {
      return;
    }
    best = std::string(host_name);
    best_anchored = anchored;
  }

  // A drive's current directory counts like an anchor, so its DOS name leads back to the same host
  // directory even where another entry is spelt alike.
  bool Anchored(char drive, const fs::path& relative) const {
    for (const auto& [anchor_drive, anchor] : state_.anchors) {
      if (anchor_drive == drive && LeadsTo(relative, anchor)) return true;
    }
    const auto current = state_.directories.find(drive);
    return current != state_.directories.end() && current->second &&
           LeadsTo(relative, *current->second);
  }

  const DosState& state_;
  NameLookups& lookups_;
  NameLookAhead* look_ahead_;
};

// A host path below a root as a handed-back state may hold it: relative,
// and without "." or "..".
bool PlainRelative(const fs::path& relative) {
  if (relative.is_absolute()) return false;
  // Host joins the path to the root as it stands, so a ".." in it could climb out of the drive. An
  // empty path passes, being the root itself.
  return std::ranges::none_of(relative,
                              [](const fs::path& name) { return name == "." || name == ".."; });
}

}  // namespace

DriveMap::DriveMap(const Environment& environment) {
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const auto value = environment.Get(std::string("PWDRIVE_") + letter);
    if (value && !value->empty()) roots_[letter] = RootDirectory(*value);
  }
  // Adds C: only when the loop has not mapped it. An empty PWDRIVE_C counts as unset.
  roots_.try_emplace('C', "/");
}

std::optional<fs::path> DriveMap::Root(char drive) const {
  const auto found = roots_.find(DriveLetter(drive));
  if (found == roots_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::pair<char, fs::path>> DriveMap::DriveOf(const fs::path& host) const {
  std::error_code error;
  // Both this path and the roots below have their symbolic links resolved, so a directory reached
  // through a link is still found under the root that really holds it.
  const fs::path target = fs::weakly_canonical(fs::absolute(host, error), error);
  if (error) return std::nullopt;
  std::optional<std::pair<char, fs::path>> best;
  std::ptrdiff_t best_depth = -1;
  // Letters come in order, so on equal depth C: (or the earlier letter) stays.
  for (const auto& [letter, root] : roots_) {
    const fs::path base = fs::weakly_canonical(root, error);
    if (error) continue;
    const auto [base_at, target_at] =
        std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    // The root has names left over, so the target is not below it. Whole names are compared:
    // "/data" does not hold "/database".
    if (base_at != base.end()) continue;
    const auto depth = std::distance(base.begin(), base.end());
    // Depth counts path elements. With C: at "/" (1) and D: at "/data" (2), "/data/x" goes to D:
    // with "x" as the relative path.
    if (depth <= best_depth) continue;
    fs::path relative;
    for (auto name = target_at; name != target.end(); ++name) {
      if (!name->empty()) relative /= *name;
    }
    best = {letter, relative};
    best_depth = depth;
  }
  return best;
}

char DriveMap::FreeLetter() const {
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (!roots_.contains(letter)) return letter;
  }
  return 0;
}

void DriveMap::Map(char drive, const fs::path& root) {
  roots_[DriveLetter(drive)] = RootDirectory(root);
}

// "d:\DATA\\SUB" gives drive D, absolute, with the names DATA and SUB, as runs of separators yield
// no empty names. "D:DATA" is not absolute and so starts from D:'s current directory.
DosPathParts SplitDosPath(std::string_view path) {
  DosPathParts parts;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    parts.drive = DriveLetter(path[0]);
    path.remove_prefix(2);
  }
  parts.absolute = !path.empty() && IsSeparator(path.front());
  std::string name;
  for (const char c : path) {
    if (!IsSeparator(c)) {
      name += c;
    } else if (!name.empty()) {
      parts.names.push_back(std::move(name));
      // A string that was moved from has no specified content, so it is emptied before the next
      // name is gathered.
      name.clear();
    }
  }
  if (!name.empty()) parts.names.push_back(std::move(name));
  return parts;
}

DosDirectories::DosDirectories(DriveMap drives, const fs::path& host_start)
    : drives_(std::move(drives)) {
  if (host_start.empty()) {
    // The current drive stays C:, so relative paths on it fail until a directory is made current;
    // absolute ones still work.
    state_.directories['C'] = std::nullopt;
    return;
  }
  auto start = drives_.DriveOf(host_start);
  if (!start && drives_.FreeLetter() != 0) {
    // A drive of its own, as the user would map one for it.
    added_drive_ = drives_.FreeLetter();
    drives_.Map(added_drive_, host_start);
    // The lookup is repeated to get the relative path, and it can still fail if the host path
    // cannot be resolved; the directory then counts as lost.
    start = drives_.DriveOf(host_start);
  }
  if (!start) {
    state_.directories['C'] = std::nullopt;
    return;
  }
  state_.drive = start->first;
  state_.directories[start->first] = start->second;
  // The anchor stays when the current directory moves on, so the start directory keeps winning
  // over entries spelt alike.
  state_.anchors.emplace_back(start->first, start->second);
}

std::string DosDirectories::CurrentDirectory(char drive) const {
  const auto found = state_.directories.find(drive != 0 ? DriveLetter(drive) : state_.drive);
  // A lost directory reads as the root here, while HostPath throws for it; this text alone does
  // not tell the two apart.
  if (found == state_.directories.end() || !found->second) return "\\";
  return DosText(*found->second);
}

std::string DosDirectories::CurrentFullName() const {
  return std::string(1, state_.drive) + ":" + CurrentDirectory();
}

// An empty DOS path has no names to add, so it resolves to the current directory itself.
fs::path DosDirectories::CurrentHostDirectory() const { return HostPath(""); }

fs::path DosDirectories::HostPath(std::string_view dos_path) const {
  return Resolver(state_, lookups_).Resolve(drives_, dos_path).Host();
}

std::optional<std::string> DosDirectories::DosName(const fs::path& host) const {
  const auto found = drives_.DriveOf(host);
  if (!found) return std::nullopt;
  return std::string(1, found->first) + ":" + DosText(found->second);
}

std::string DosDirectories::FullName(std::string_view dos_path) const {
  const ResolvedPath resolved = Resolver(state_, lookups_).Resolve(drives_, dos_path);
  return std::string(1, resolved.drive) + ":" + DosText(resolved.relative);
}

void DosDirectories::ChangeDirectory(std::string_view dos_path) {
  const DosPathParts parts = SplitDosPath(dos_path);
  // An empty name names no directory ("\" is the root of the current drive).
  if (parts.drive == 0 && !parts.absolute && parts.names.empty()) throw Failure("Path not found");
  const ResolvedPath resolved = Resolver(state_, lookups_).Resolve(drives_, dos_path);
  // The check comes before the store, so a failure leaves the drive's old directory in force.
  CheckEnterableDirectory(resolved.Host());
  state_.directories[resolved.drive] = resolved.relative;
}

void DosDirectories::LookAhead(std::vector<std::string> dos_names) {
  // Replaces an earlier look-ahead together with its answers. Answers are not refreshed when a
  // directory changes, so the caller has to stop before writing there.
  lookups_.look_ahead = NameLookAhead{std::move(dos_names), {}};
}

void DosDirectories::StopLookingAhead() { lookups_.look_ahead.reset(); }

void DosDirectories::ChangeDrive(char drive) {
  if (!drives_.Root(drive)) throw Failure("Invalid drive specification");
  state_.drive = DriveLetter(drive);
}

bool DosDirectories::Follow(const fs::path& host) {
  std::error_code error;
  if (!fs::is_directory(host, error)) return false;
  const auto found = drives_.DriveOf(host);
  if (!found) return false;
  state_.drive = found->first;
  state_.directories[found->first] = found->second;
  return true;
}

// Every drive and path is checked before the single assignment, so a bad entry at the end cannot
// leave half a state behind. A lost directory has no path to check.
bool DosDirectories::TakeState(const DosState& state) {
  if (!drives_.Root(state.drive)) return false;
  for (const auto& [drive, directory] : state.directories) {
    if (!drives_.Root(drive) || (directory && !PlainRelative(*directory))) return false;
  }
  for (const auto& [drive, anchor] : state.anchors) {
    if (!drives_.Root(drive) || !PlainRelative(anchor)) return false;
  }
  state_ = state;
  return true;
}

}  // namespace pw::platform
