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
#include <thread>

#include "platform/runtime/Failure.h"
#include "companions/pwcmd/Interpreter.h"

namespace pw::interpreter {
namespace {

namespace fs = std::filesystem;

struct DirRequest {
  std::string pattern;  // the path and mask as given (code page 437), possibly empty
  bool wide = false;
  bool paged = false;
};

struct Entry {
  std::string host_name;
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

  // Size, time and kind of the entries, as DIR shows them: a link as what
  // it leads to, a broken one as itself. A large directory is looked at by
  // several threads at once, the system's lookups being most of the work.
  void Describe(std::vector<Entry>& entries) const {
    const int fd = ::dirfd(listing_.get());
    const auto describe = [&entries, fd](std::size_t begin, std::size_t end) {
      for (std::size_t at = begin; at < end; ++at) {
        Entry& entry = entries[at];
        struct stat status {};
        if (::fstatat(fd, entry.host_name.c_str(), &status, 0) != 0) {
          ::fstatat(fd, entry.host_name.c_str(), &status, AT_SYMLINK_NOFOLLOW);
        }
        entry.directory = S_ISDIR(status.st_mode);
        entry.size = entry.directory ? 0 : static_cast<std::uintmax_t>(status.st_size);
        entry.modified = status.st_mtime;
      }
    };
    constexpr std::size_t kEntriesPerThread = 1024;
    const std::size_t threads = std::clamp<std::size_t>(
        entries.size() / kEntriesPerThread, 1, std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    const std::size_t share = (entries.size() + threads - 1) / threads;
    std::vector<std::thread> helpers;
    for (std::size_t part = 1; part < threads; ++part) {
      helpers.emplace_back(describe, part * share, std::min(entries.size(), (part + 1) * share));
    }
    describe(0, std::min(entries.size(), share));
    for (std::thread& helper : helpers) helper.join();
  }

 private:
  std::unique_ptr<DIR, int (*)(DIR*)> listing_;
};

// The matching entries, "." and ".." first (below a drive's root), the rest
// by name. Names starting with a dot are hidden unless the mask asks for one.
class Listing {
 public:
  Listing(DirectoryReader& reader, const Target& target, bool at_drive_root) {
    if (!at_drive_root) {
      for (const char* dots : {".", ".."}) {
        if (MaskMatches(target.mask, dots)) entries_.push_back({dots, dots, dots});
      }
    }
    const std::size_t dots = entries_.size();
    const bool show_hidden = target.mask.starts_with('.');
    const bool every_name = target.mask == "*.*" || target.mask == "*";
    while (const dirent* found = reader.Next()) {
      const std::string_view host_name = found->d_name;
      if (host_name == "." || host_name == ".." || (host_name.starts_with('.') && !show_hidden)) continue;
      std::string dos_name = platform::DosSpelling(host_name);
      if (!every_name && !MaskMatches(target.mask, dos_name)) continue;
      std::string order = platform::FoldCase(dos_name);
      entries_.push_back({std::string(host_name), std::move(dos_name), std::move(order)});
    }
    reader.Describe(entries_);
    for (std::size_t at = 0; at < dots; ++at) in_order_.push_back(&entries_[at]);
    // Sorted by a key of the first 16 bytes held in place, the whole names
    // only where those are the same.
    struct Key {
      std::uint64_t high, low;
      const Entry* entry;
    };
    std::vector<Key> keys;
    keys.reserve(entries_.size() - dots);
    for (std::size_t at = dots; at < entries_.size(); ++at) {
      const std::string& order = entries_[at].order;
      std::uint64_t part[2] = {0, 0};
      for (std::size_t i = 0; i < 16 && i < order.size(); ++i) {
        part[i / 8] |= std::uint64_t{static_cast<unsigned char>(order[i])} << (8 * (7 - i % 8));
      }
      keys.push_back({part[0], part[1], &entries_[at]});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      if (a.high != b.high) return a.high < b.high;
      if (a.low != b.low) return a.low < b.low;
      const Entry& x = *a.entry;
      const Entry& y = *b.entry;
      return x.order != y.order ? x.order < y.order : x.host_name < y.host_name;
    });
    for (const Key& key : keys) in_order_.push_back(key.entry);
  }
  const std::vector<const Entry*>& entries() const { return in_order_; }

 private:
  std::vector<Entry> entries_;
  std::vector<const Entry*> in_order_;
};

std::string RightAligned(const std::string& text, std::size_t width) {
  const std::size_t used = DisplayWidth(text);
  return used >= width ? text : std::string(width - used, ' ') + text;
}

// "12-22-26  10:23a"; entries of the same minute share the text.
class DateAndTime {
 public:
  const std::string& Of(std::time_t when) {
    if (when / 60 == minute_ && !text_.empty()) return text_;
    minute_ = when / 60;
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    std::snprintf(text, sizeof text, "%02d-%02d-%02d  %2d:%02d%c", local.tm_mon + 1, local.tm_mday,
                  local.tm_year % 100, hour, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
    text_ = text;
    return text_;
  }

 private:
  std::time_t minute_ = 0;
  std::string text_;
};

// A number as "1,234,567" right-aligned in width columns, added to line.
void AppendGrouped(std::string& line, std::uintmax_t number, std::size_t width) {
  char text[32];
  char* at = text + sizeof text;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) *--at = ',';
    *--at = static_cast<char>('0' + number % 10);
    number /= 10;
    ++digits;
  } while (number > 0);
  const auto length = static_cast<std::size_t>(text + sizeof text - at);
  if (length < width) line.append(width - length, ' ');
  line.append(at, length);
}

void ListLong(Console& console, const std::vector<const Entry*>& entries) {
  DateAndTime date_and_time;
  std::string line;
  for (const Entry* listed : entries) {
    const Entry& entry = *listed;
    line = date_and_time.Of(entry.modified);
    line += "  ";
    if (entry.directory) {
      line += "  <DIR>       ";
    } else {
      AppendGrouped(line, entry.size, 14);
    }
    line += ' ';
    line += HostText(entry.name);
    console.Line(line);
  }
}

// Five columns of 16; a longer name takes as many columns as it needs.
void ListWide(Console& console, const std::vector<const Entry*>& entries) {
  constexpr std::size_t kColumn = 16, kColumns = 5;
  std::string line;
  std::size_t used = 0, line_width = 0;
  for (const Entry* entry : entries) {
    const std::string item = entry->directory ? "[" + entry->name + "]" : entry->name;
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
  std::optional<Listing> listing;
  if (reader.open()) listing.emplace(reader, target, at_drive_root);
  static const std::vector<const Entry*> kNothing;
  const std::vector<const Entry*>& entries = listing ? listing->entries() : kNothing;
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
  for (const Entry* entry : entries) {
    if (!entry->directory) {
      ++files;
      bytes += entry->size;
    }
  }
  std::string line = RightAligned(std::to_string(files), 9) + " file(s)";
  AppendGrouped(line, bytes, 15);
  console.Line(line + " bytes");
  line.assign(17, ' ');
  AppendGrouped(line, BytesFree(target.directory), 15);
  console.Line(line + " bytes free");
  return 0;
}

}  // namespace pw::interpreter
