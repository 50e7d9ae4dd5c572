/*
 * Reads the colour file from the settled home directory and hands its colour pair to the viewer.
 */
#include "companions/pwman/HomeColors.h"

#include "platform/doskernel/ColorFile.h"
#include "platform/doskernel/ConfigFile.h"

namespace pw::manual {

ViewerColors HomeColors(platform::Dos& dos) {
  const platform::ColorFilePair pair = platform::ReadColorFile(dos, platform::SettledHomeDir(dos));
  return {pair.fore, pair.back};
}

}  // namespace pw::manual
