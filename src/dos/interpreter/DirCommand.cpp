#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/Failure.h"
#include "dos/interpreter/Interpreter.h"

namespace pw::interpreter {
namespace {

namespace fs = std::filesystem;

struct DirRequest {
  std::string pattern;  // the path and mask as given (code page 437), possibly empty
  bool wide = false;
  bool paged = false;
};

struct Entry {
  std::string name;    // the DOS spelling
  std::string order;   // what the listing is sorted by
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
    const std::string words = DosText(arg.substr(0, slash));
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
  bool current = false;  // the current directory of a drive, named by no path
};

fs::path Tidy(fs::path host) {
  host = host.lexically_normal();
  if (!host.has_filename() && host.has_relative_path()) host = host.parent_path();
  return host;
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The directory to list and the mask within it: a pattern naming a directory
// lists all of it; otherwise its last name is the mask.
Target Resolve(const platform::DosDirectories& directories, const std::string& pattern) {
  if (pattern.empty()) return {directories.CurrentHostDirectory(), "*.*", true};
  const std::size_t cut = pattern.find_last_of("\\:");
  const std::string last = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  if (last.empty()) return {Tidy(directories.HostPath(pattern)), "*.*", pattern.back() == ':'};
  if (!HasWildcard(last)) {
    const fs::path host = directories.HostPath(pattern);
    std::error_code ignored;
    if (fs::is_directory(host, ignored)) return {Tidy(host), "*.*"};
  }
  if (cut == std::string::npos) return {directories.CurrentHostDirectory(), last, true};
  const std::string where = pattern.substr(0, cut + 1);
  return {Tidy(directories.HostPath(where)), last, where.size() == 2 && where[1] == ':'};
}

// A directory read once; each entry the mask takes is looked at once.
class DirectoryReader {
 public:
  explicit DirectoryReader(const fs::path& directory)
      : listing_(::opendir(directory.c_str()), ::closedir) {}
  bool open() const { return listing_ != nullptr; }
  const dirent* Next() { return ::readdir(listing_.get()); }

  // The entry as DIR shows it: a link is shown as what it leads to, a
  // broken one as itself.
  Entry Describe(const char* host_name, std::string dos_name) const {
    struct stat status {};
    const int fd = ::dirfd(listing_.get());
    if (::fstatat(fd, host_name, &status, 0) != 0) {
      ::fstatat(fd, host_name, &status, AT_SYMLINK_NOFOLLOW);
    }
    Entry entry;
    entry.order = platform::FoldCase(dos_name);
    entry.name = std::move(dos_name);
    entry.directory = S_ISDIR(status.st_mode);
    entry.size = entry.directory ? 0 : static_cast<std::uintmax_t>(status.st_size);
    entry.modified = status.st_mtime;
    return entry;
  }

 private:
  std::unique_ptr<DIR, int (*)(DIR*)> listing_;
};

// The matching entries, "." and ".." first (below a drive's root), the rest
// by name. Names starting with a dot are hidden unless the mask asks for one.
std::vector<Entry> ReadEntries(DirectoryReader& reader, const Target& target, bool at_drive_root) {
  std::vector<Entry> entries;
  if (!at_drive_root) {
    for (const char* dots : {".", ".."}) {
      if (MaskMatches(target.mask, dots)) entries.push_back(reader.Describe(dots, dots));
    }
  }
  const bool show_hidden = target.mask.starts_with('.');
  std::vector<Entry> named;
  while (const dirent* found = reader.Next()) {
    const std::string_view host_name = found->d_name;
    if (host_name == "." || host_name == ".." || (host_name.starts_with('.') && !show_hidden)) continue;
    std::string dos_name = platform::DosSpelling(host_name);
    if (!MaskMatches(target.mask, dos_name)) continue;
    named.push_back(reader.Describe(found->d_name, std::move(dos_name)));
  }
  std::sort(named.begin(), named.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.name < b.name;
  });
  entries.insert(entries.end(), std::make_move_iterator(named.begin()), std::make_move_iterator(named.end()));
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
    console.Line(DateAndTime(entry.modified) + "  " + size + " " + HostText(entry.name));
  }
}

// Five columns of 16; a longer name takes as many columns as it needs.
void ListWide(Console& console, const std::vector<Entry>& entries) {
  constexpr std::size_t kColumn = 16, kColumns = 5;
  std::string line;
  std::size_t used = 0, line_width = 0;
  for (const Entry& entry : entries) {
    const std::string item = entry.directory ? "[" + entry.name + "]" : entry.name;
    const std::size_t columns = item.size() / kColumn + 1;
    if (used > 0 && used + columns > kColumns) {
      console.Line(line);
      line.clear();
      used = line_width = 0;
    }
    if (!line.empty()) line += std::string(used * kColumn - line_width, ' ');
    line += HostText(item);
    line_width = used * kColumn + item.size();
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
  DirectoryReader reader(target.directory);
  // The current directory gone from under the interpreter is no directory
  // to list; another one that is missing is a listing of nothing.
  if (!reader.open() && target.current && (errno == ENOENT || errno == ENOTDIR)) {
    throw platform::Failure("Path not found");
  }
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
  const std::vector<Entry> entries =
      reader.open() ? ReadEntries(reader, target, at_drive_root) : std::vector<Entry>();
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
