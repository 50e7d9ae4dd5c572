/*
 * Reads the colour file from the settled home directory and repacks its pair as the viewer's
 * colours.
 */
#include "companions/pwman/HomeColors.h"

#include "platform/dos/ColorFile.h"
#include "platform/dos/ConfigFile.h"

namespace pw::manual {

ViewerColors HomeColors(platform::Dos& dos) {
  const platform::ColorFilePair pair = platform::ReadColorFile(dos, platform::SettledHomeDir(dos));
  return {pair.fore, pair.back};
}

}  // namespace pw::manual
