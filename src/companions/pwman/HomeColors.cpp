#include "companions/pwman/HomeColors.h"

#include <string>

#include "platform/runtime/Failure.h"

namespace pw::manual {
namespace {

constexpr int kColorFile = 1;

// A foreground 0-15 on a background 0-7, the two different: the pairs the
// program's colour screen offers.
bool Usable(int fore, int back) { return fore >= 0 && fore <= 15 && back >= 0 && back <= 7 && fore != back; }

}  // namespace

ViewerColors HomeColors(platform::Dos& dos) {
  std::string home = dos.GetEnv("PAPRWREN").value_or("");
  if (!home.empty() && home.back() != '\\') home += '\\';
  ViewerColors colors;
  try {
    dos.Open(kColorFile, home + "COLOR.DAT", platform::FileMode::kInput);
    const int fore = dos.files().ReadNumber(kColorFile);
    const int back = dos.files().ReadNumber(kColorFile);
    if (Usable(fore, back)) colors = {fore, back};
  } catch (const platform::Failure&) {
    // No file, a short one or no numbers in it: the plain colours.
  }
  dos.files().Close(kColorFile);
  return colors;
}

}  // namespace pw::manual
