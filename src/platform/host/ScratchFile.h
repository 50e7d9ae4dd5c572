#pragma once
// A file of the program's own for one job, such as the listing the command
// interpreter writes for the program to read back. It is made exclusively,
// never through a symbolic link, under a name no other run uses; the
// program reads it through the descriptor it made it with, and removes it
// only while its name still names that file.

#include <filesystem>
#include <string>
#include <string_view>

namespace pw::platform {

class ScratchFile {
 public:
  // Makes "<stem>XXXXXX<extension>" in a host directory, X a random letter
  // or digit; stem and extension are DOS text. Throws std::system_error
  // when the directory does not take it, or its disk has no room for a
  // file of a few lines.
  ScratchFile(const std::filesystem::path& directory, std::string_view stem,
              std::string_view extension);
  // Closes the descriptor; the file stays where it is.
  ~ScratchFile();
  ScratchFile(ScratchFile&& other) noexcept;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ScratchFile& operator=(ScratchFile&&) = delete;

  const std::filesystem::path& host() const { return host_; }
  int fd() const { return fd_; }
  // Removes the file, unless its name has come to stand for another one.
  void Remove();

 private:
  std::filesystem::path host_;
  int fd_ = -1;
};

}  // namespace pw::platform
