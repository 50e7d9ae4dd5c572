#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/Failure.h"
#include "dos/interpreter/Interpreter.h"

namespace pw::interpreter {
namespace {

namespace fs = std::filesystem;

struct DirRequest {
  std::string pattern;  // the path and mask as given, possibly empty
  bool wide = false;
  bool paged = false;
};

struct Entry {
  std::string name;
  bool directory = false;
  std::uintmax_t size = 0;
  std::time_t modified = 0;
};

// Switches start at a "/" and may be glued to the path or to each other, as
// in C:\*.*/w/p. DIR takes one path: words apart are joined back with a
// blank, so that a host directory whose name holds blanks can be listed.
DirRequest ParseArguments(const std::vector<std::string>& args) {
  DirRequest request;
  for (const std::string& arg : args) {
    const std::size_t slash = arg.find('/');
    const std::string words = arg.substr(0, slash);
    if (!words.empty()) request.pattern += (request.pattern.empty() ? "" : " ") + words;
    for (std::size_t at = slash; at != std::string::npos;) {
      const std::size_t next = arg.find('/', at + 1);
      const std::string sw = arg.substr(at + 1, next == std::string::npos ? next : next - at - 1);
      if (sw.size() == 1 && std::toupper(static_cast<unsigned char>(sw[0])) == 'W') {
        request.wide = true;
      } else if (sw.size() == 1 && std::toupper(static_cast<unsigned char>(sw[0])) == 'P') {
        request.paged = true;
      } else {
        throw platform::Failure("Invalid switch - /" + sw);
      }
      at = next;
    }
  }
  return request;
}

struct Target {
  fs::path directory;
  std::string mask;
};

fs::path Tidy(fs::path host) {
  host = host.lexically_normal();
  if (!host.has_filename() && host.has_relative_path()) host = host.parent_path();
  return host;
}

// The directory to list and the mask within it: a pattern naming a directory
// lists all of it; otherwise its last name is the mask.
Target Resolve(const platform::DosDirectories& directories, const std::string& pattern) {
  if (pattern.empty()) return {directories.CurrentHostDirectory(), "*.*"};
  const fs::path host = directories.HostPath(DosText(pattern));
  std::error_code ignored;
  if (pattern.back() == '\\' || pattern.back() == ':' || fs::is_directory(host, ignored)) {
    return {Tidy(host), "*.*"};
  }
  const std::size_t cut = pattern.find_last_of("\\:");
  if (cut == std::string::npos) return {directories.CurrentHostDirectory(), pattern};
  return {Tidy(directories.HostPath(DosText(pattern.substr(0, cut + 1)))), pattern.substr(cut + 1)};
}

std::time_t ModifiedTime(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 && lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mtime;
}

std::string FoldedName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The matching entries, "." and ".." first (below a drive's root), the rest
// by name. Names starting with a dot are hidden unless the mask asks for one.
std::vector<Entry> ReadEntries(const Target& target, bool at_drive_root) {
  std::vector<Entry> entries;
  std::error_code error;
  fs::directory_iterator it(target.directory, error);
  if (error) return entries;  // missing, not a directory, or not to be read
  if (!at_drive_root) {
    for (const char* dots : {".", ".."}) {
      if (MaskMatches(target.mask, dots)) {
        entries.push_back({dots, true, 0, ModifiedTime(target.directory / dots)});
      }
    }
  }
  const bool show_hidden = target.mask.starts_with('.');
  std::vector<Entry> named;
  for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
    Entry entry;
    entry.name = it->path().filename().string();
    if ((entry.name.starts_with('.') && !show_hidden) || !MaskMatches(target.mask, entry.name)) {
      continue;
    }
    std::error_code unknown;
    entry.directory = it->is_directory(unknown);
    if (!entry.directory) {
      const std::uintmax_t size = it->file_size(unknown);
      entry.size = unknown ? 0 : size;
    }
    entry.modified = ModifiedTime(it->path());
    named.push_back(std::move(entry));
  }
  std::sort(named.begin(), named.end(), [](const Entry& a, const Entry& b) {
    return FoldedName(a.name) < FoldedName(b.name);
  });
  entries.insert(entries.end(), named.begin(), named.end());
  return entries;
}

// 1234567 -> "1,234,567"
std::string Grouped(std::uintmax_t number) {
  std::string digits = std::to_string(number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  const std::size_t used = DisplayWidth(text);
  return used >= width ? text : std::string(width - used, ' ') + text;
}

// "12-22-26  10:23a"
std::string DateAndTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  std::snprintf(text, sizeof text, "%02d-%02d-%02d  %2d:%02d%c", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, hour, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
  return text;
}

void ListLong(Console& console, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    const std::string size = entry.directory ? "  <DIR>       " : RightAligned(Grouped(entry.size), 14);
    console.Line(DateAndTime(entry.modified) + "  " + size + " " + entry.name);
  }
}

// Five columns of 16; a longer name takes as many columns as it needs.
void ListWide(Console& console, const std::vector<Entry>& entries) {
  constexpr std::size_t kColumn = 16, kColumns = 5;
  std::string line;
  std::size_t used = 0;
  for (const Entry& entry : entries) {
    const std::string item = entry.directory ? "[" + entry.name + "]" : entry.name;
    const std::size_t columns = DisplayWidth(item) / kColumn + 1;
    if (used > 0 && used + columns > kColumns) {
      console.Line(line);
      line.clear();
      used = 0;
    }
    if (!line.empty()) line += std::string(used * kColumn - DisplayWidth(line), ' ');
    line += item;
    used += columns;
  }
  if (!line.empty()) console.Line(line);
}

std::uintmax_t BytesFree(const fs::path& directory) {
  struct statvfs volume {};
  if (statvfs(directory.c_str(), &volume) != 0) return 0;
  return static_cast<std::uintmax_t>(volume.f_bavail) * volume.f_frsize;
}

}  // namespace

int DirCommand(const platform::DosDirectories& directories, const std::vector<std::string>& args) {
  const DirRequest request = ParseArguments(args);
  const Target target = Resolve(directories, request.pattern);
  const std::optional<std::string> dos_name = directories.DosName(target.directory);
  if (!dos_name) throw platform::Failure("Path not found");

  Console console(request.paged);
  // No header line ahead of "Directory of" holds a colon: readers of the
  // listing take the first colon for the drive's.
  console.Line("");
  console.Line(std::string(" Volume in drive ") + dos_name->front() + " has no label");
  console.Line(" Directory of " + HostText(*dos_name));
  console.Line("");

  const bool at_drive_root = dos_name->size() == 3;
  const std::vector<Entry> entries = ReadEntries(target, at_drive_root);
  if (entries.empty()) {
    console.Line("File not found");
    return 0;
  }
  if (request.wide) {
    ListWide(console, entries);
  } else {
    ListLong(console, entries);
  }
  std::uintmax_t files = 0, bytes = 0;
  for (const Entry& entry : entries) {
    if (!entry.directory) {
      ++files;
      bytes += entry.size;
    }
  }
  console.Line(RightAligned(std::to_string(files), 9) + " file(s)" +
               RightAligned(Grouped(bytes), 15) + " bytes");
  console.Line(std::string(17, ' ') + RightAligned(Grouped(BytesFree(target.directory)), 15) +
               " bytes free");
  return 0;
}

}  // namespace pw::interpreter
