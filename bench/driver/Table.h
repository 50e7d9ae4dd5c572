#pragma once
// The one table the driver prints: our figure, the reference's, their
// ratio, the bound ours must reach and whether it does.

#include <iosfwd>

#include "Figures.h"

namespace bench {

struct Results {
  Figures without_mouse;
  Figures with_mouse;
  Figures reference;
  Settings settings;
};

void PrintTable(std::ostream& out, const Results& results);

}  // namespace bench
