/*
 * Runs an Xvfb server, drives it with xdotool, and judges screenshots of a terminal window cell by
 * cell against the expected colours. The constructor leaves display_ filled only when the server
 * answered and a pointer move succeeded. Tool then hands that display to the programs it runs, so
 * finding a window, capturing it, clicking and typing depend on it. The usual path goes from
 * WaitForWindow to Capture, whose TerminalPixels go to PixelMismatch, which picks a test by the
 * kind of glyph.
 */
#include "emulators/XDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;

// The screen is larger than any of the windows, so that the pointer can
// wait outside them.
constexpr int kScreenWidth = 1280, kScreenHeight = 800;
// Display numbers from 100 on, as many as there are process ids.
constexpr int kFirstDisplay = 100, kDisplays = 32768;

struct NeededTool {
  const char* program;
  const char* package;
};
// MissingTool reports the first absentee in this order, so a program that Tool is to run belongs
// in this list too.
constexpr NeededTool kTools[] = {{"Xvfb", "xvfb"},
                                 {"xdotool", "xdotool"},
                                 {"import", "imagemagick"},
                                 {"convert", "imagemagick"}};

// A binary PPM (P6) of 8-bit channels, as import writes it.
std::optional<Image> ReadPpm(const std::string& ppm) {
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  if (!(in >> magic >> width >> height >> maximum) || magic != "P6" || maximum != 255) return {};
  in.get();  // the one blank before the pixels
  Image image{width, height, {}};
  const std::size_t size = 3 * static_cast<std::size_t>(width) * height;
  // The pixels are copied from the string itself, not read through the stream, so the stream's
  // position after the header tells where they begin.
  const auto start = static_cast<std::size_t>(in.tellg());
  if (width <= 0 || height <= 0 || ppm.size() < start + size) return {};
  image.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start),
                   ppm.begin() + static_cast<std::ptrdiff_t>(start + size));
  return image;
}

// Packs a colour into one int as a map key: red 170, green 85, blue 0 gives 0xAA5500. Channels
// must stay within 0 to 255, or they would run into each other.
int Key(Rgb value) { return value.red << 16 | value.green << 8 | value.blue; }

Rgb Mean(const std::vector<Rgb>& pixels) {
  long red = 0, green = 0, blue = 0;
  for (const Rgb& pixel : pixels) {
    red += pixel.red;
    green += pixel.green;
    blue += pixel.blue;
  }
  // At least 1, so that no pixels give black and not a division by zero.
  const long count = std::max<long>(1, static_cast<long>(pixels.size()));
  return {static_cast<int>(red / count), static_cast<int>(green / count),
          static_cast<int>(blue / count)};
}

// The pixel nearest to a colour (largest channel difference).
Rgb Nearest(const std::vector<Rgb>& pixels, Rgb wanted) {
  // The search starts from the first pixel, so the list must not be empty.
  Rgb nearest = pixels.front();
  const auto distance = [&](Rgb pixel) {
    return std::max({std::abs(pixel.red - wanted.red), std::abs(pixel.green - wanted.green),
                     std::abs(pixel.blue - wanted.blue)});
  };
  for (const Rgb& pixel : pixels) {
    if (distance(pixel) < distance(nearest)) nearest = pixel;
  }
  return nearest;
}

// A light shade shows a quarter of its foreground, as dots or blended into
// one colour: the mean of the cell lies between the two colours, a tenth
// to two thirds of the way to the foreground.
bool ShadeMean(Rgb mean, Rgb background, Rgb foreground) {
  const int dr = foreground.red - background.red, dg = foreground.green - background.green,
            db = foreground.blue - background.blue;
  const double length = dr * dr + dg * dg + db * db;
  // With both colours the same there is no way between them to measure, and the division below
  // would be by zero.
  if (length == 0) return Near(mean, background);
  // Projects the mean onto the line from background to foreground: 0 is the background, 1 the
  // foreground. From (0,0,170) to (170,170,170), a mean of (42,42,170) gives 14280 / 57800, about
  // 0.25.
  const double way = ((mean.red - background.red) * dr + (mean.green - background.green) * dg +
                      (mean.blue - background.blue) * db) /
                     length;
  // The point on that line nearest the mean. The mean must also lie close to it, or an unrelated
  // colour could pass on its projection alone.
  const Rgb between{background.red + static_cast<int>(way * dr),
                    background.green + static_cast<int>(way * dg),
                    background.blue + static_cast<int>(way * db)};
  return way >= 0.1 && way <= 0.67 && Near(mean, between);
}

}  // namespace

// Counts exact colours, so slightly different blends count apart. On a tie the colour that reaches
// the count first wins; no pixels give black.
Rgb MostCommon(const std::vector<Rgb>& pixels) {
  std::map<int, int> counts;
  Rgb common{0, 0, 0};
  int most = 0;
  for (const Rgb& pixel : pixels) {
    if (++counts[Key(pixel)] > most) {
      most = counts[Key(pixel)];
      common = pixel;
    }
  }
  return common;
}

// Whole-number division sets the cell size, and half of what is left over goes before the first
// cell. A window of 804x508 gives cells of 10x20, left_ 2 and top_ 4. The members are set in the
// order the class declares them, so image_ and the cell sizes must stay declared before the
// borders computed from them.
TerminalPixels::TerminalPixels(Image image)
    : image_(std::move(image)),
      cell_width_(image_.width / platform::Screen::kCols),
      cell_height_(image_.height / platform::Screen::kRows),
      left_((image_.width - cell_width_ * platform::Screen::kCols) / 2),
      top_((image_.height - cell_height_ * platform::Screen::kRows) / 2) {}

std::vector<Rgb> TerminalPixels::Cell(int row, int col) const {
  std::vector<Rgb> pixels;
  for (int y = top_ + row * cell_height_; y < top_ + (row + 1) * cell_height_; ++y) {
    for (int x = left_ + col * cell_width_; x < left_ + (col + 1) * cell_width_; ++x)
      pixels.push_back(image_.At(x, y));
  }
  return pixels;
}

std::pair<int, int> TerminalPixels::Middle(int row, int col) const {
  return {left_ + col * cell_width_ + cell_width_ / 2,
          top_ + row * cell_height_ + cell_height_ / 2};
}

bool TerminalPixels::SameCell(const TerminalPixels& other, int row, int col) const {
  // Screenshots of different sizes have different grids; equal sizes also guarantee that both
  // cells have the same number of pixels for the loop below.
  if (image_.width != other.image_.width || image_.height != other.image_.height) return false;
  const std::vector<Rgb> mine = Cell(row, col), theirs = other.Cell(row, col);
  std::size_t differing = 0;
  for (std::size_t at = 0; at < mine.size(); ++at) differing += !Near(mine[at], theirs[at]);
  // A cell of 10x20 has 200 pixels: 9 differing pass (180 < 200), 10 do not.
  return differing * 20 < mine.size();
}

// The foreground flag matters only for text: a shade or a block cannot be judged without its
// foreground colour, so those are checked against it in either case.
std::string PixelMismatch(const TerminalPixels& pixels, const ExpectedCell& cell, bool foreground) {
  const std::vector<Rgb> shown = pixels.Cell(cell.row, cell.col);
  const Rgb background = PcColor(cell.background), glyph = PcColor(cell.foreground);
  switch (cell.glyph) {
    case Glyph::kShade: {
      const Rgb mean = Mean(shown);
      if (ShadeMean(mean, background, glyph)) return {};
      return "a mean of " + Hex(mean) + ", not between " + Hex(background) + " and " + Hex(glyph);
    }
    case Glyph::kBlock: {
      const Rgb common = MostCommon(shown);
      return Near(common, glyph) ? "" : Hex(common) + " where " + Hex(glyph) + " was expected";
    }
    // Blank and text cells: the background must be the most common colour. For text, one pixel
    // near the foreground is enough, since smoothed strokes may be mostly blends.
    default: {
      const Rgb common = MostCommon(shown);
      if (!Near(common, background))
        return "background " + Hex(common) + " where " + Hex(background) + " was expected";
      if (!foreground || cell.glyph == Glyph::kBlank) return {};
      const Rgb nearest = Nearest(shown, glyph);
      if (Near(nearest, glyph)) return {};
      return "no pixel of " + Hex(glyph) + ", the nearest " + Hex(nearest);
    }
  }
}

std::optional<std::string> XServer::MissingTool() {
  for (const NeededTool& tool : kTools) {
    if (FindOnPath(tool.program).empty())
      return std::string(tool.program) + " is not installed (Debian package " + tool.package + ")";
  }
  return std::nullopt;
}

// Tries up to three numbers and stops at the first that works. Process id 40000 gives :7332, then
// :15251. error_ keeps the message of a failed attempt even if a later one succeeds, so display()
// is what tells success.
XServer::XServer() {
  // The number is the test's process id, which no other test running has;
  // one taken by another server all the same (it ends at once) is followed
  // by others.
  for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt)
    Start(kFirstDisplay + (::getpid() + attempt * 7919) % kDisplays);
}

void XServer::Start(int number) {
  display_.clear();
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    error_ = "no pipe";
    return;
  }
  // The server writes its number to -displayfd once it takes connections.
  // Left to choose the number itself, it may take one that a server going
  // away still holds, and share it. -noreset: without it, the server
  // starts anew whenever its last client has gone, and refuses the
  // clients that come meanwhile.
  const std::filesystem::path log = logs_.path() / "Xvfb.log";
  std::filesystem::remove(log);
  // The 3 after -displayfd must match the 3 paired with the pipe's write end. The parent closes
  // its own copy of that end after the launch, so that a server that dies early ends the read
  // below and does not leave it waiting for the timeout.
  server_ = std::make_unique<Started>(Launch{
      {FindOnPath("Xvfb").string(), ":" + std::to_string(number), "-displayfd", "3", "-screen", "0",
       std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten",
       "tcp", "-noreset"},
      {"PATH=/usr/bin:/bin"},
      {},
      log,
      {{3, ready[1]}}});
  ::close(ready[1]);
  std::string told_number;
  pollfd told{ready[0], POLLIN, 0};
  // The number may come in pieces, so reading goes on to the newline. It also stops when nothing
  // comes for 10 s, or at end of file or an error; the comparison below then fails on the
  // incomplete text.
  while (told_number.find('\n') == std::string::npos && ::poll(&told, 1, 10000) > 0) {
    char chunk[16];
    const ssize_t count = ::read(ready[0], chunk, sizeof chunk);
    if (count <= 0) break;
    told_number.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(ready[0]);
  if (told_number != std::to_string(number) + "\n") {
    error_ =
        "Xvfb did not start on :" + std::to_string(number) + " within 10 s:\n" + server_->Log();
    return;
  }
  // Set before the pointer is moved, because Tool takes DISPLAY from it; cleared again below if
  // the move fails.
  display_ = ":" + std::to_string(number);
  // The pointer waits outside the windows until a test moves it; that it
  // moves tells that the server takes connections.
  if (!MovePointer(0, kScreenWidth - 1, kScreenHeight - 1) || !server_->Running()) {
    error_ = "Xvfb on " + display_ + " took no connection:\n" + server_->Log();
    display_.clear();
  }
}

XServer::~XServer() = default;

// server_ is still null when no pipe could be made, hence the checks.
std::string XServer::State() const {
  return "Xvfb on " + display_ + (server_ && server_->Running() ? " runs" : " has ended") + ":\n" +
         (server_ ? server_->Log() : "");
}

std::vector<std::string> XServer::Environment() const {
  return {"DISPLAY=" + display_, PathSetting()};
}

Finished XServer::Tool(const std::string& name, std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), FindOnPath(name).string());
  return RunBounded(arguments, Environment());
}

unsigned long XServer::WaitForWindow() const {
  unsigned long largest = 0;
  // Each look asks for all visible windows with a non-empty name and compares their areas. The
  // first look that finds one with an area ends the wait, so a larger window that appears later is
  // not considered.
  WaitFor(
      [&] {
        std::istringstream windows(
            Tool("xdotool", {"search", "--onlyvisible", "--name", "."}).output);
        long most = 0;
        for (unsigned long window; windows >> window;) {
          std::istringstream shell(
              Tool("xdotool", {"getwindowgeometry", "--shell", std::to_string(window)}).output);
          // Stay 0 when the geometry cannot be read, for instance because the window has just
          // closed; such a window is then never chosen.
          long width = 0, height = 0;
          for (std::string line; std::getline(shell, line);) {
            if (line.starts_with("WIDTH=")) width = std::atol(line.c_str() + 6);
            if (line.starts_with("HEIGHT=")) height = std::atol(line.c_str() + 7);
          }
          if (width * height > most) {
            most = width * height;
            largest = window;
          }
        }
        return largest != 0;
      },
      20s, 100ms);
  return largest;
}

std::optional<TerminalPixels> XServer::Capture(unsigned long window) const {
  // The depth of 8 makes the channel maximum 255, the only one ReadPpm accepts. A failed import
  // leaves no valid header, and so no image.
  const auto image =
      ReadPpm(Tool("import", {"-window", std::to_string(window), "-depth", "8", "ppm:-"}).output);
  if (!image) return std::nullopt;
  return TerminalPixels(*image);
}

void XServer::Save(const TerminalPixels& pixels, const std::filesystem::path& png) const {
  const std::filesystem::path ppm = png.string() + ".ppm";
  {
    // The inner block closes the file, so that all its bytes are written before convert reads it.
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << pixels.image().width << " " << pixels.image().height << "\n255\n";
    out.write(reinterpret_cast<const char*>(pixels.image().rgb.data()),
              static_cast<std::streamsize>(pixels.image().rgb.size()));
  }
  Tool("convert", {ppm.string(), png.string()});
  std::filesystem::remove(ppm);
}

// The click goes into the same xdotool command after the move, and --sync holds it back until the
// pointer has moved, so the button is not pressed at the old place.
bool XServer::MovePointer(unsigned long window, int x, int y, bool click) const {
  std::vector<std::string> arguments = {"mousemove", "--sync"};
  if (window != 0) arguments.insert(arguments.end(), {"--window", std::to_string(window)});
  arguments.insert(arguments.end(), {std::to_string(x), std::to_string(y)});
  if (click) arguments.insert(arguments.end(), {"click", "1"});
  return Tool("xdotool", arguments).status == 0;
}

bool XServer::Type(const std::vector<std::string>& keys) const {
  // One call types all keys in order, with a delay of 50 ms between them.
  std::vector<std::string> arguments = {"key", "--delay", "50"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Tool("xdotool", arguments).status == 0;
}

}  // namespace pw::test
