#pragma once
// Small helpers of the DOS, file, printer and child tests: host files as
// byte strings, and the message of the failure a statement raises.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Failure.h"

namespace pw::test {

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a directory, to see that no stray file was left behind.
inline std::vector<std::string> NamesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The message of the Failure the statement raises; "(none)" when it runs
// through.
template <class Statement>
std::string FailureMessage(Statement&& statement) {
  try {
    statement();
  } catch (const platform::Failure& failure) {
    return failure.Message();
  }
  return "(none)";
}

}  // namespace pw::test
