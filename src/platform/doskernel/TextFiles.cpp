/*
 * Reads and writes text files under numbers, each entry holding either a reader or a writer. Every
 * read or write goes through Get, which checks the number and the mode, so the helpers of OpenFile
 * can use the reader without testing for it. Reads take characters up to a delimiter and then pass
 * over it, leaving the next call at the start of the next field or line. Writes are converted to
 * UTF-8, and a failed write or close gives up the number before it throws.
 */
#include "platform/doskernel/TextFiles.h"

#include <optional>

#include "platform/host/HostErrors.h"
#include "platform/host/HostRead.h"
#include "platform/host/HostSave.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"

namespace pw::platform {
namespace fs = std::filesystem;
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// Open for reading or for writing: one of the two is there.
struct TextFiles::OpenFile {
  std::optional<HostTextReader> in;
  std::optional<HostFileSave> out;
  std::size_t longest_text = kLongestText;

  FileMode mode() const { return in ? FileMode::kInput : FileMode::kOutput; }
  bool AtEnd() { return in->AtEnd(); }
  char Peek() { return in->Peek(); }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) in->Advance();
  }
  // Passes over the character c when it comes next.
  bool Pass(char c) {
    if (AtEnd() || Peek() != c) return false;
    in->Advance();
    return true;
  }
  // CR LF, a lone CR or a lone LF.
  void PassLineEnd() {
    // Each step is optional: CR LF takes both, a lone LF only the second. LF CR counts as two line
    // ends.
    Pass('\r');
    Pass('\n');
  }
  // What follows a field: blanks, then one comma or line end.
  void PassFieldEnd() {
    SkipBlanks();
    if (!Pass(',')) PassLineEnd();
  }
  // Takes the characters for which keep holds; a run longer than the
  // longest text is cut there, and the rest of it is passed over.
  template <class Keep>
  std::string Take(Keep keep) {
    std::string taken;
    while (!AtEnd() && keep(Peek())) {
      if (taken.size() < longest_text) taken += Peek();
      in->Advance();
    }
    return taken;
  }
};

TextFiles::TextFiles() = default;
TextFiles::~TextFiles() = default;

void TextFiles::Open(int number, const fs::path& host, FileMode mode, std::uint64_t read_limit) {
  // Checked before the host file is touched, so a number in use cannot cause another file to be
  // opened for writing.
  if (files_.contains(number)) throw Failure("File already open");
  auto file = std::make_unique<OpenFile>();
  if (mode == FileMode::kInput) {
    file->in.emplace(host, read_limit);
  } else {
    file->out.emplace(host);
  }
  // Entered only after the file is open, so an exception while opening leaves the number free.
  files_[number] = std::move(file);
}

void TextFiles::OpenInput(int number, int fd, std::size_t longest_text) {
  if (files_.contains(number)) throw Failure("File already open");
  auto file = std::make_unique<OpenFile>();
  file->in.emplace(fd, kWholeFile);
  file->longest_text = longest_text;
  files_[number] = std::move(file);
}

TextFiles::OpenFile& TextFiles::Get(int number, FileMode mode) {
  const auto found = files_.find(number);
  if (found == files_.end()) throw Failure("Bad file number");
  if (found->second->mode() != mode) throw Failure("Bad file mode");
  return *found->second;
}

void TextFiles::Abandon(int number, int error) {
  // The message needs the target name held by the entry, so it is built before the entry is
  // erased. References to the entry are invalid from then on.
  const std::string message = FileErrorMessage(error, files_.at(number)->out->target());
  files_.erase(number);
  throw Failure(message);
}

std::string TextFiles::ReadLine(int number) {
  OpenFile& file = Get(number, FileMode::kInput);
  if (file.AtEnd()) throw Failure("Input past end of file");
  // Blanks, commas and quotes stay in the line. An empty line gives an empty text, and a last line
  // without a line end is still returned.
  std::string line = file.Take([](char c) { return !IsLineEnd(c); });
  file.PassLineEnd();
  return line;
}

std::int16_t TextFiles::ReadNumber(int number) {
  OpenFile& file = Get(number, FileMode::kInput);
  file.SkipBlanks();
  if (file.AtEnd()) throw Failure("Input past end of file");
  // A blank ends a number as a comma does: "12 34" gives 12 on one call and 34 on the next.
  const std::string field =
      file.Take([](char c) { return !IsBlank(c) && c != ',' && !IsLineEnd(c); });
  file.PassFieldEnd();
  // An empty field is 0; text that is not a number is refused.
  if (field.empty()) return 0;
  const auto value = ParseWholeNumber(field);
  // The field and its delimiter are already passed, so a read after this failure goes on with the
  // next field.
  if (!value) throw Failure("Type mismatch");
  return ToInt16(*value);
}

std::string TextFiles::ReadText(int number) {
  OpenFile& file = Get(number, FileMode::kInput);
  file.SkipBlanks();
  if (file.AtEnd()) throw Failure("Input past end of file");
  // Between quotes, commas, line ends and outer blanks belong to the text. Without a closing quote
  // it runs to the end of the file.
  if (file.Pass('"')) {
    std::string text = file.Take([](char c) { return c != '"'; });
    file.Pass('"');
    file.PassFieldEnd();
    return text;
  }
  // Blanks inside the text stay and those at its end go: "NEW YORK  ,5" gives "NEW YORK" and
  // leaves 5 for the next read.
  std::string text = file.Take([](char c) { return c != ',' && !IsLineEnd(c); });
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  if (!file.Pass(',')) file.PassLineEnd();
  return text;
}

void TextFiles::Write(int number, std::string_view text) {
  OpenFile& file = Get(number, FileMode::kOutput);
  if (const int error = file.out->Write(Cp437ToUtf8(text))) Abandon(number, error);
}

void TextFiles::WriteLine(int number, std::string_view text) {
  Write(number, std::string(text) + "\r\n");
}

void TextFiles::WriteNumber(int number, int value) { Write(number, NumberText(value)); }

void TextFiles::Close(int number) {
  const auto found = files_.find(number);
  // Closing a number that is not open does nothing.
  if (found == files_.end()) return;
  if (found->second->out) {
    // Finish can report an error that no write did. Abandon then erases the entry and throws, so
    // the erase below is not reached with a stale iterator.
    if (const int error = found->second->out->Finish()) Abandon(number, error);
  }
  files_.erase(found);
}

}  // namespace pw::platform
