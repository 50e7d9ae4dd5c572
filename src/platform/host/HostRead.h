#pragma once
// Reading host files: a whole file as bytes through a descriptor, and a text
// file as code page 437 characters.
//
// The text is read one chunk at a time, so that reading costs the same
// memory whatever the file holds.
//
// Only regular files are read, and they are opened without waiting: a pipe,
// a device or a directory under the name is refused before anything is read
// from it. A Ctrl-Z (character 26) ends the text, as it ends a DOS text
// file; so does the read limit given when the file is opened.

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace pw::platform {

// Reads the file from its start into bytes, leaving the descriptor's offset
// where it was; 0, or the errno value of a failed read.
int ReadAllBytes(int fd, std::string& bytes);

inline constexpr std::uint64_t kWholeFile = std::numeric_limits<std::uint64_t>::max();

class HostTextReader {
 public:
  // Opens host to read no more than limit bytes of it. Failure "File not
  // found", "Path not found", "Path/File access error" (refused, or not a
  // regular file), "Too many files".
  HostTextReader(const std::filesystem::path& host, std::uint64_t limit);
  // Reads, from where it stands, the regular file behind a descriptor that
  // stays the caller's ("Path/File access error" for anything else).
  HostTextReader(int fd, std::uint64_t limit);
  ~HostTextReader();
  HostTextReader(const HostTextReader&) = delete;
  HostTextReader& operator=(const HostTextReader&) = delete;

  // At the end of the text; reads the next chunk when the last one is used
  // up ("Device I/O error" when the host refuses it).
  bool AtEnd() { return !decoded_ && !Decode(); }
  // The next character; only when not at the end.
  char Peek() {
    if (!decoded_) Decode();
    return current_.code;
  }
  void Advance() {
    if (!decoded_) Decode();
    begin_ += current_.length;
    decoded_ = false;
  }

 private:
  struct Decoded {
    char code;
    std::size_t length;  // its bytes in the host file
  };
  static constexpr char kEndOfFileMark = 26;  // Ctrl-Z
  static constexpr std::size_t kLongestUtf8 = 4;

  // Decodes the next character into current_; false at the end. A plain
  // ASCII byte, the usual case, is taken here.
  bool Decode() {
    if (end_ - begin_ >= kLongestUtf8 && static_cast<unsigned char>(chunk_[begin_]) < 0x80 &&
        chunk_[begin_] != kEndOfFileMark) {
      current_ = {chunk_[begin_], 1};
      decoded_ = true;
      return true;
    }
    return DecodeAny();
  }
  bool DecodeAny();
  void Refill();

  std::filesystem::path host_;
  int fd_ = -1;
  std::uint64_t unread_;  // bytes the limit still allows
  bool drained_ = false;  // the host file gave its last byte
  bool ended_ = false;    // the text is over
  std::array<char, 4096> chunk_{};
  std::size_t begin_ = 0;  // the unused bytes of chunk_
  std::size_t end_ = 0;
  bool decoded_ = false;
  Decoded current_{};
};

}  // namespace pw::platform
