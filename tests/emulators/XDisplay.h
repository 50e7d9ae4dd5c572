#pragma once
// A virtual X server of its own for one test (Xvfb, on a display number
// of its own, so that parallel runs never meet), the window shown on it,
// its pixels and the mouse and keys of its user (xdotool).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emulators/Commands.h"
#include "emulators/Expectations.h"
#include "support/TestMachine.h"

namespace pw::test {

// Pixels as rows of red, green and blue bytes.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb At(int x, int y) const {
    const std::uint8_t* pixel = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
    return {pixel[0], pixel[1], pixel[2]};
  }
};

// The pixels of a window that shows an 80x25 terminal, cell by cell: the
// cells fill the window but for an even border, which the division by 80
// and 25 leaves over.
class TerminalPixels {
 public:
  explicit TerminalPixels(Image image);
  const Image& image() const { return image_; }
  // The pixels of a cell (0-based).
  std::vector<Rgb> Cell(int row, int col) const;
  // The middle of a cell in window coordinates.
  std::pair<int, int> Middle(int row, int col) const;
  // Whether a cell shows the same in both: all but one pixel in twenty the
  // same colour. Glyphs drawn over their neighbours' edges blend into them
  // a little differently as the order of drawing goes.
  bool SameCell(const TerminalPixels& other, int row, int col) const;

 private:
  Image image_;
  int cell_width_, cell_height_, left_, top_;
};

// What a cell of a screenshot shows compared with what it should: empty
// when it matches; the colours of the glyph checked only where asked.
std::string PixelMismatch(const TerminalPixels& pixels, const ExpectedCell& cell, bool foreground);
// The colour that fills most of a cell.
Rgb MostCommon(const std::vector<Rgb>& pixels);

class XServer {
 public:
  // The tools the tests use beside the server; the first one missing.
  static std::optional<std::string> MissingTool();

  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // ":N"; empty when the server did not start (error() says why).
  const std::string& display() const { return display_; }
  const std::string& error() const { return error_; }
  // What the server wrote, and whether it still runs.
  std::string State() const;
  // DISPLAY and PATH, for the programs shown on it.
  std::vector<std::string> Environment() const;

  // The largest window shown, once one is; 0 when none comes in time.
  unsigned long WaitForWindow() const;
  std::optional<TerminalPixels> Capture(unsigned long window) const;
  // Saves the pixels as a PNG file.
  void Save(const TerminalPixels& pixels, const std::filesystem::path& png) const;
  // The pointer moved to a point of the window (or of the screen when
  // window is 0), and button 1 pressed and released there when click.
  bool MovePointer(unsigned long window, int x, int y, bool click = false) const;
  // Keys by their X names ("space", "s", "4") typed where the pointer is.
  bool Type(const std::vector<std::string>& keys) const;

 private:
  void Start(int number);
  Finished Tool(const std::string& name, std::vector<std::string> arguments) const;

  TempDir logs_;
  std::unique_ptr<Started> server_;
  std::string display_;
  std::string error_;
};

}  // namespace pw::test
