#include "platform/doskernel/ColorFile.h"

#include "platform/runtime/Failure.h"

namespace pw::platform {

ColorFilePair ReadColorFile(Dos& dos, const std::string& home) {
  ColorFilePair pair;
  try {
    dos.Open(kColorFileNumber, home + std::string(kColorFileName), FileMode::kInput,
             kSettingsFileLimit);
    pair.fore = dos.files().ReadNumber(kColorFileNumber);
    pair.back = dos.files().ReadNumber(kColorFileNumber);
    pair.both_read = true;
  } catch (const Failure&) {
    // The values read before the failure stay.
  }
  dos.files().Close(kColorFileNumber);
  if (!IsUsableColorPair(pair.fore, pair.back)) return {};
  // The program draws with a background of 0-7, and also uses it as a
  // foreground (reversed pairs, hidden output): it holds the colour shown.
  pair.back = ShownBackground(pair.back);
  return pair;
}

void WriteColorFile(Dos& dos, const std::string& home, int fore, int back) {
  dos.Open(kColorFileNumber, home + std::string(kColorFileName), FileMode::kOutput);
  dos.files().WriteNumber(kColorFileNumber, fore);
  dos.files().WriteLine(kColorFileNumber);
  dos.files().WriteNumber(kColorFileNumber, back);
  dos.files().WriteLine(kColorFileNumber);
  dos.files().Close(kColorFileNumber);
}

}  // namespace pw::platform
