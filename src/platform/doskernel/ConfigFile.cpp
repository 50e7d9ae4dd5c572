/*
 * Finds the home directory in two steps: the environment says where the configuration file lies,
 * and that file's third field may then name another home.
 */
#include "platform/doskernel/ConfigFile.h"

#include "platform/doskernel/ColorFile.h"
#include "platform/runtime/Failure.h"

namespace pw::platform {

std::string HomeFromEnvironment(const Dos& dos) {
  std::string home = dos.GetEnv("PAPRWREN").value_or("");
  if (!home.empty() && home.back() != '\\') home += '\\';
  return home;
}

bool ReadConfigFile(Dos& dos, const std::string& home, ConfigFields& fields) {
  TextFiles& files = dos.files();
  bool read = true;
  try {
    dos.Open(kConfigFileNumber, home + std::string(kConfigFileName), FileMode::kInput,
             kSettingsFileLimit);
    fields.number1 = files.ReadNumber(kConfigFileNumber);
    fields.number2 = files.ReadNumber(kConfigFileNumber);
    fields.home = files.ReadText(kConfigFileNumber);
    fields.text4 = files.ReadText(kConfigFileNumber);
    fields.text5 = files.ReadText(kConfigFileNumber);
    fields.text6 = files.ReadText(kConfigFileNumber);
  } catch (const Failure&) {
    read = false;
  }
  // Runs after a failure too, freeing the number for the next Open; Close ignores a number that
  // never opened.
  files.Close(kConfigFileNumber);
  return read;
}

std::string SettledHomeDir(Dos& dos) {
  const std::string home = HomeFromEnvironment(dos);
  ConfigFields fields;
  // Preset, so a read that fails before the third field leaves it; a field read as empty replaces
  // it.
  fields.home = home;
  ReadConfigFile(dos, home, fields);
  return fields.home;
}

}  // namespace pw::platform
