#pragma once
// Writing a whole buffer to a host file descriptor.

#include <string_view>

namespace pw::platform {

// Writes all of bytes; 0 when they were written, else the errno value. A
// descriptor that answers EAGAIN (opened non-blocking) is waited for; one
// that takes nothing for wait_ms milliseconds gives ETIMEDOUT.
int WriteAllBytes(int fd, std::string_view bytes, int wait_ms);

}  // namespace pw::platform
