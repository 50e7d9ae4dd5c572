#pragma once
// Run-time failures and the ways the program's routines react to them.
//
// A failing operation throws Failure with the message the user will read.
// Routines that guard a statement catch Failure (and nothing else) where the
// program arms its trap; every other failure reaches the fatal error report.

#include <cstdint>
#include <source_location>
#include <stdexcept>
#include <string>
#include <utility>

namespace pw::platform {

class Failure : public std::runtime_error {
 public:
  // The site is the place that raised the failure; it fixes the code address
  // the fatal report shows, so the same fault always reads the same.
  explicit Failure(const std::string& message,
                   std::source_location site = std::source_location::current());

  const std::string& Message() const { return message_; }
  std::uint16_t Segment() const { return segment_; }
  std::uint16_t Offset() const { return offset_; }
  // What the host told of the failure, in UTF-8, for the user once the
  // program has ended and its screen is gone; empty when it adds nothing.
  const std::string& Detail() const { return detail_; }
  void SetDetail(std::string detail) { detail_ = std::move(detail); }

 private:
  std::string message_;
  std::string detail_;
  std::uint16_t segment_;
  std::uint16_t offset_;
};

// The normal end of the program with an exit status. Not a Failure: no trap
// ever sees it.
struct ProgramEnd {
  int status;
};

// The resume-at-the-next-statement trap: runs one statement and skips it
// silently when it fails.
template <class Statement>
void ResumeNext(Statement&& statement) {
  try {
    statement();
  } catch (const Failure&) {
  }
}

}  // namespace pw::platform
