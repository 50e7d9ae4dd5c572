#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "companions/pwcmd/Interpreter.h"
#include "platform/runtime/Failure.h"

namespace pw::interpreter {
namespace {

namespace fs = std::filesystem;

struct DirRequest {
  std::string pattern;  // the path and mask as given (code page 437), possibly empty
  bool wide = false;
  bool paged = false;
};

// One entry of a listing, kept small: a directory of a million names is held
// whole for its order, while its entries are looked at and its lines made a
// few thousand at a time.
struct Entry {
  std::uint64_t key_high = 0, key_low = 0;  // the first 16 bytes of the order
  std::uint32_t name_at = 0;                // the host name, NUL-ended, in the listing's names
  // Printable ASCII without a backslash: its own DOS spelling, and the
  // order is its upper case.
  bool plain = false;
};

// What DIR shows of an entry besides its name.
struct Description {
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

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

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

bool IsPlain(std::string_view host_name) {
  return std::all_of(host_name.begin(), host_name.end(),
                     [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; });
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The matching entries, "." and ".." first (below a drive's root), the rest
// by name without regard to case, the host's bytes between names alike.
// Names starting with a dot are hidden unless the mask asks for one. The
// directory is read once and each entry the mask takes is looked at once.
class Listing {
 public:
  Listing(DIR* directory, const Target& target, bool at_drive_root) {
    if (!at_drive_root) {
      for (const char* dots : {".", ".."}) {
        if (MaskMatches(target.mask, dots)) Add(dots, dots, true);
      }
    }
    const std::size_t dots = entries_.size();
    const bool show_hidden = target.mask.starts_with('.');
    const bool every_name = target.mask == "*.*" || target.mask == "*";
    while (const dirent* found = ::readdir(directory)) {
      const std::string_view host_name = found->d_name;
      if (host_name == "." || host_name == ".." || (host_name.starts_with('.') && !show_hidden))
        continue;
      const bool plain = IsPlain(host_name);
      const std::string dos_name =
          plain || every_name ? std::string() : platform::DosSpelling(host_name);
      const std::string_view matched = plain ? host_name : std::string_view(dos_name);
      if (!every_name && !MaskMatches(target.mask, matched)) continue;
      Add(host_name, plain ? std::string_view() : dos_name, plain);
    }
    std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(dots), entries_.end(),
              [this](const Entry& a, const Entry& b) { return Before(a, b); });
  }

  bool empty() const { return entries_.empty(); }
  // Each entry in order with its description, which is looked up a window
  // of entries at a time (in name order they lie close together on the
  // disk), the next window while the lines of this one are made; also
  // counts the files and their bytes.
  void ForEach(int fd, const std::function<void(const Entry&, const Description&)>& shown) {
    constexpr std::size_t kWindow = 16384;
    std::vector<Description> described[2];
    const auto window_end = [this](std::size_t begin) {
      return std::min(entries_.size(), begin + kWindow);
    };
    std::vector<std::thread> looking = Describe(fd, 0, window_end(0), described[0]);
    for (std::size_t begin = 0, window = 0; begin < entries_.size();
         begin += kWindow, window ^= 1) {
      for (std::thread& helper : looking) helper.join();
      const std::size_t end = window_end(begin);
      looking = Describe(fd, end, window_end(end), described[window ^ 1]);
      for (std::size_t at = begin; at < end; ++at) {
        const Description& description = described[window][at - begin];
        if (!description.directory) {
          ++files_;
          bytes_ += description.size;
        }
        shown(entries_[at], description);
      }
    }
    for (std::thread& helper : looking) helper.join();
  }
  std::uintmax_t files() const { return files_; }
  std::uintmax_t bytes() const { return bytes_; }

  const char* HostName(const Entry& entry) const { return names_.data() + entry.name_at; }
  std::string DosName(const Entry& entry) const {
    return entry.plain ? std::string(HostName(entry)) : platform::DosSpelling(HostName(entry));
  }

 private:
  // dos_name: the DOS spelling when the name is not plain, if it is at hand.
  void Add(std::string_view host_name, std::string_view dos_name, bool plain) {
    if (names_.size() + host_name.size() + 1 > std::numeric_limits<std::uint32_t>::max()) {
      throw platform::Failure("Out of memory");
    }
    Entry entry;
    entry.name_at = static_cast<std::uint32_t>(names_.size());
    entry.plain = plain;
    names_.append(host_name);
    names_ += '\0';
    const std::string order = plain ? std::string() : Order(host_name, dos_name);
    std::uint64_t part[2] = {0, 0};
    for (std::size_t i = 0; i < 16 && i < (plain ? host_name.size() : order.size()); ++i) {
      const char c = plain ? Upper(host_name[i]) : order[i];
      part[i / 8] |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * (7 - i % 8));
    }
    entry.key_high = part[0];
    entry.key_low = part[1];
    entries_.push_back(entry);
  }

  static std::string Order(std::string_view host_name, std::string_view dos_name) {
    return platform::FoldCase(dos_name.empty() ? platform::DosSpelling(host_name)
                                               : std::string(dos_name));
  }

  // By the first 16 bytes of the order, held in place; by whole names only
  // where those are the same.
  bool Before(const Entry& a, const Entry& b) const {
    if (a.key_high != b.key_high) return a.key_high < b.key_high;
    if (a.key_low != b.key_low) return a.key_low < b.key_low;
    const char* x = HostName(a);
    const char* y = HostName(b);
    if (a.plain && b.plain) {
      for (std::size_t at = 0;; ++at) {
        const auto c = static_cast<unsigned char>(Upper(x[at]));
        const auto d = static_cast<unsigned char>(Upper(y[at]));
        if (c != d) return c < d;
        if (c == 0) break;
      }
    } else {
      const int order = Order(x, {}).compare(Order(y, {}));
      if (order != 0) return order < 0;
    }
    return std::strcmp(x, y) < 0;
  }

  // Size, time and kind of entries begin to end, as DIR shows them: a link
  // as what it leads to, a broken one as itself. They are looked at by the
  // threads returned, several for many entries, the system's lookups being
  // most of the work.
  std::vector<std::thread> Describe(int fd, std::size_t begin, std::size_t end,
                                    std::vector<Description>& described) const {
    described.assign(end - begin, {});
    const auto describe = [this, fd, begin, &described](std::size_t from, std::size_t to) {
      for (std::size_t at = from; at < to; ++at) {
        const char* name = HostName(entries_[at]);
        struct stat status {};
        if (::fstatat(fd, name, &status, 0) != 0) ::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW);
        Description& description = described[at - begin];
        description.directory = S_ISDIR(status.st_mode);
        description.size = description.directory ? 0 : static_cast<std::uintmax_t>(status.st_size);
        description.modified = status.st_mtime;
      }
    };
    constexpr std::size_t kEntriesPerThread = 1024;
    const std::size_t count = end - begin;
    std::vector<std::thread> helpers;
    if (count == 0) return helpers;
    const std::size_t threads =
        std::clamp<std::size_t>(count / kEntriesPerThread, 1,
                                std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    const std::size_t share = (count + threads - 1) / threads;
    for (std::size_t part = 0; part < threads; ++part) {
      const std::size_t from = begin + part * share, to = std::min(end, begin + (part + 1) * share);
      try {
        helpers.emplace_back(describe, from, to);
      } catch (const std::system_error&) {
        describe(from, to);  // no thread to be had under a process or memory limit: here, then
      }
    }
    return helpers;
  }

  std::vector<Entry> entries_;
  std::string names_;
  std::uintmax_t files_ = 0, bytes_ = 0;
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

void ListLong(Console& console, Listing& listing, int fd) {
  DateAndTime date_and_time;
  std::string line;
  listing.ForEach(fd, [&](const Entry& entry, const Description& description) {
    line = date_and_time.Of(description.modified);
    line += "  ";
    if (description.directory) {
      line += "  <DIR>       ";
    } else {
      AppendGrouped(line, description.size, 14);
    }
    line += ' ';
    line +=
        entry.plain ? std::string_view(listing.HostName(entry)) : HostText(listing.DosName(entry));
    console.Line(line);
  });
}

// Five columns of 16; a longer name takes as many columns as it needs.
void ListWide(Console& console, Listing& listing, int fd) {
  constexpr std::size_t kColumn = 16, kColumns = 5;
  std::string line;
  std::size_t used = 0, line_width = 0;
  listing.ForEach(fd, [&](const Entry& entry, const Description& description) {
    const std::string name = listing.DosName(entry);
    const std::string item = description.directory ? "[" + name + "]" : name;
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
  });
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
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(target.directory.c_str()),
                                                      ::closedir);
  // The current directory gone from under the interpreter is no directory
  // to list; another one that is missing is a listing of nothing.
  if (!directory && target.current && (errno == ENOENT || errno == ENOTDIR)) {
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
  if (directory) listing.emplace(directory.get(), target, at_drive_root);
  if (!listing || listing->empty()) {
    console.Line("File not found");
    return 0;
  }
  if (request.wide) {
    ListWide(console, *listing, ::dirfd(directory.get()));
  } else {
    ListLong(console, *listing, ::dirfd(directory.get()));
  }
  const std::uintmax_t files = listing->files(), bytes = listing->bytes();
  std::string line = RightAligned(std::to_string(files), 9) + " file(s)";
  AppendGrouped(line, bytes, 15);
  console.Line(line + " bytes");
  line.assign(17, ' ');
  AppendGrouped(line, BytesFree(target.directory), 15);
  console.Line(line + " bytes free");
  return 0;
}

}  // namespace pw::interpreter
