#pragma once
// The home directory and the configuration file PAPRWREN.CFG in it: the one
// rule by which the program and the manual viewer find the home directory
// that holds their files.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/doskernel/Dos.h"

namespace pw::platform {

inline constexpr std::string_view kConfigFileName = "PAPRWREN.CFG";
inline constexpr int kConfigFileNumber = 7;

// The home directory PAPRWREN names, with a closing backslash added unless
// it has one; empty (the current directory) when it is unset or empty.
std::string HomeFromEnvironment(const Dos& dos);

// The six fields of the configuration file; the third is a home directory,
// written with its closing backslash (none is added), or empty.
struct ConfigFields {
  std::int16_t number1 = 0;
  std::int16_t number2 = 0;
  std::string home;
  std::string text4;
  std::string text5;
  std::string text6;
};

// Reads home + "PAPRWREN.CFG" into fields, in their order. False when the
// file is missing or a field cannot be read (past the end, a number out of
// range): the fields read before that have their new values, the others
// keep theirs.
bool ReadConfigFile(Dos& dos, const std::string& home, ConfigFields& fields);

// The home directory the program settles on at its start: PAPRWREN's,
// replaced by the configuration file's third field where it has one.
std::string SettledHomeDir(Dos& dos);

}  // namespace pw::platform
