#pragma once
// Reading a whole host file through a descriptor.

#include <string>

namespace pw::platform {

// Reads the file from its start into bytes, leaving the descriptor's offset
// where it was; 0, or the errno value of a failed read.
int ReadAllBytes(int fd, std::string& bytes);

}  // namespace pw::platform
