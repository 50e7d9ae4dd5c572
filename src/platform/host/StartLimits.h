#pragma once
// The limits a user may set on this process (ulimit) that leave the program
// unable to run at all, told before the terminal is touched, and the one
// line that names what ran out when the start fails nonetheless.

#include <exception>
#include <optional>
#include <string>

namespace pw::platform {

// The most descriptors the program has open at once (the terminal, the
// resize watch, the state lent to a child, a listing, a printer command's
// pipe) with room to spare.
inline constexpr long kDescriptorsNeeded = 16;

// What keeps the program from running, as one line, or nothing: fewer open
// files allowed than kDescriptorsNeeded (a soft limit is raised where the
// hard one allows), or no file to be written at all.
std::optional<std::string> LimitTooLow();

// The line that tells what ran out, for a failure nobody caught.
std::string WhatRanOut(const std::exception& failure);

}  // namespace pw::platform
