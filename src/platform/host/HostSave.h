#pragma once
// A new version of a host file, written so that a failure or a killed
// program never leaves the file half written.
//
// Where the directory takes new files, the new version is made beside the
// old one and renamed over it when it is complete: until then the old file
// stays whole. The new version has no name while it is written where the
// file system allows it; otherwise, and for the moment between naming and
// renaming, it carries a name of its own kind, and a later save of the same
// file removes such a name when the process that made it is gone.
//
// Where the directory takes no new file (or may not rename over this one)
// but the file itself may be written, as in a shared setup, the new text is
// kept until Finish and then written over the old in place, by way of a
// journal in the file that keeps the old or the new text whole at every
// instant (see InPlaceSave.h); a failure leaves the old text.
//
// Devices and pipes are written directly.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace pw::platform {

class HostFileSave {
 public:
  // Starts the new version of host; a symbolic link is written through,
  // except one that another user planted in a shared directory such as /tmp
  // (sticky and open to all), which is refused as the kernel would refuse
  // it. Failure "Path not found", "Path/File access error" (a directory, a
  // read-only file, such a link, a refusal), "Disk full", "Device I/O error".
  explicit HostFileSave(const std::filesystem::path& host);
  // A version that was never finished is discarded: the old file stays.
  ~HostFileSave();
  HostFileSave(const HostFileSave&) = delete;
  HostFileSave& operator=(const HostFileSave&) = delete;

  // 0 when the bytes were taken, else the errno value.
  int Write(std::string_view bytes);
  // Puts the new version in place; 0 or the errno value (the old file whole).
  int Finish();

  // The file that is replaced (the one a symbolic link names).
  const std::filesystem::path& target() const { return target_; }

 private:
  enum class Kind { kReplace, kInPlace, kDevice };
  void StartReplacement(bool exists, mode_t old_mode);
  void StartInPlace();
  int NameTheUnnamed();
  int CloseDescriptor();

  Kind kind_ = Kind::kReplace;
  std::filesystem::path target_;
  int fd_ = -1;
  // kReplace: the name the new version has so far, empty while it has none.
  std::filesystem::path temporary_;
  // kInPlace: the new text, written at Finish.
  std::string pending_;
};

}  // namespace pw::platform
