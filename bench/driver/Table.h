#pragma once
// The one table the driver prints: our figure, the reference's, their
// ratio, the bound ours must reach and whether it does.

#include <iosfwd>
#include <string>
#include <vector>

#include "Figures.h"

namespace bench {

// The first screen and Down with one of the backend's palettes.
struct PaletteRun {
  std::string name;  // as the table's run column shows it
  Figures paperwren;
};

// The first screen in a directory of many files.
struct BigDirectoryRun {
  int files = 0;
  Figures paperwren;
  Figures reference;
};

// The first screen inside a terminal multiplexer (and for paperwren one
// listing).
struct MultiplexerRun {
  std::string name;  // "tmux 3.3a"
  Figures paperwren;
  Figures reference;
};

// The first screen in a terminal shorter than the screen.
struct ShortTerminalRun {
  int rows = 0;
  Figures paperwren;
};

struct Results {
  Figures without_mouse;
  Figures with_mouse;
  Figures reference;
  std::vector<ShortTerminalRun> short_terminals;
  std::vector<PaletteRun> palettes;
  std::vector<BigDirectoryRun> big_directories;
  std::vector<MultiplexerRun> multiplexers;
  Settings settings;
};

void PrintTable(std::ostream& out, const Results& results);

}  // namespace bench
