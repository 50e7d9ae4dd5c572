#pragma once
// A file in memory, passed to a child as one of its descriptors, to hand
// bytes to it and take back what it wrote.

#include <string>
#include <string_view>

namespace pw::platform {

class MemoryFile {
 public:
  // A file that cannot be made holds nothing: fd() is -1.
  explicit MemoryFile(const char* name);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

// The bytes a descriptor holds from where it stands, and new bytes written
// over the whole of it (nothing is done on a failure).
std::string ReadWholeDescriptor(int fd);
void ReplaceDescriptorBytes(int fd, std::string_view bytes);

// The descriptor a parent passed on, named by the variable in the environment
// with its number: the variable is removed and the descriptor closed for
// whatever this process starts. -1 when none was passed.
int TakePassedDescriptor(const char* variable, int descriptor);

}  // namespace pw::platform
