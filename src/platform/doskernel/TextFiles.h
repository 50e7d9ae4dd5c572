#pragma once
// Text files under file numbers, as the program's runtime reads and writes
// them. Lines end with CR LF when written; when read, a CR (with the LF after
// it skipped) or a lone LF ends a line, and a Ctrl-Z ends the file.
//
// Reading takes only regular files, a chunk at a time, and never more than
// the read limit given at Open; a line or field longer than 255 characters
// (or than the longest text given at OpenInput) is cut there, the rest of
// it passed over. Writing makes a new version that
// replaces the old file only when it is closed (see HostSave.h).
//
// Fields (numbers and texts, as in the configuration file):
//  - a number: leading blanks skipped; it runs to a blank, comma or line end;
//    blanks after it and one comma or line end are passed over; "Overflow"
//    outside 16 bits; an empty field is 0, any other text that is not one
//    number "Type mismatch";
//  - a text: leading blanks skipped; a quoted text runs to the next quote and
//    keeps commas and line ends, blanks and one comma or line end after the
//    closing quote are passed over; any other text runs to a comma or line
//    end, which is passed over, and loses its trailing blanks;
//  - "Input past end of file" when the file ends before a field begins; the
//    end of the file inside a field ends the field.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/HostRead.h"

namespace pw::platform {

enum class FileMode { kInput, kOutput };

// The longest line or field a read returns, as a DOS string.
inline constexpr std::size_t kLongestText = 255;

class TextFiles {
 public:
  TextFiles();
  ~TextFiles();

  // Opens a host file under a number; kInput reads at most read_limit bytes
  // of it, kOutput replaces an existing file. Failure "File not found"
  // (missing file), "Path not found" (missing directory), "Path/File access
  // error" (refused, or kInput of something that is not a regular file),
  // "File already open".
  void Open(int number, const std::filesystem::path& host, FileMode mode,
            std::uint64_t read_limit = kWholeFile);
  // Opens for reading the regular file behind a descriptor that stays the
  // caller's, from where its offset stands. A file of the program's own may
  // hold longer lines than a DOS string: longest_text then says how long.
  void OpenInput(int number, int fd, std::size_t longest_text = kLongestText);

  std::string ReadLine(int number);  // "Input past end of file" at the end
  std::int16_t ReadNumber(int number);
  std::string ReadText(int number);

  void Write(int number, std::string_view text);
  void WriteLine(int number, std::string_view text = {});
  void WriteNumber(int number, int value);  // " 7 " form, no line end

  // Closes a number; one that is not open is ignored. Write failures that
  // show only when the data reach the disk fail here ("Disk full",
  // "Device I/O error").
  void Close(int number);

 private:
  struct OpenFile;
  OpenFile& Get(int number, FileMode mode);
  // Drops an output file whose writing failed (its new version discarded,
  // the old file left whole) and raises the failure for the errno value.
  [[noreturn]] void Abandon(int number, int error);
  std::map<int, std::unique_ptr<OpenFile>> files_;
};

}  // namespace pw::platform
