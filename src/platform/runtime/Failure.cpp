#include "platform/runtime/Failure.h"

#include <string_view>

namespace pw::platform {
namespace {

std::uint32_t Fnv1a(std::uint32_t hash, std::string_view bytes) {
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

Failure::Failure(const std::string& message, std::source_location site)
    : std::runtime_error(message), message_(message) {
  // The "code address" is a digest of the raising site and the message: the
  // same fault always reports the same address.
  std::uint32_t hash = Fnv1a(2166136261u, site.file_name());
  hash = Fnv1a(hash, std::to_string(site.line()));
  hash = Fnv1a(hash, message);
  segment_ = static_cast<std::uint16_t>(hash >> 16);
  offset_ = static_cast<std::uint16_t>(hash);
}

}  // namespace pw::platform
