#pragma once
// Running part of a test in a child process: as an ordinary user (the tests
// may run as root, whom permissions do not stop), or to kill it (SIGKILL) at
// a chosen moment.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace pw::test {

enum class RunAs { kThisUser, kOrdinaryUser };

// Hands the files under path to the user kOrdinaryUser runs as (nothing to
// do when the tests do not run as root).
void GiveToOrdinaryUser(const std::filesystem::path& path);

// Runs body in a child and returns the text it returned; "child failed"
// when it did not end normally (a child that hangs is ended after a while).
std::string InChild(RunAs who, const std::function<std::string()>& body);

// Runs body in a child and kills it the moment body calls ready; true when
// it was killed there.
bool KilledInChild(RunAs who, const std::function<void(const std::function<void()>& ready)>& body);

// Runs body in a child and kills it (SIGKILL) after the pause, wherever it
// is then; true when it was killed, not ended before.
bool KilledAfter(RunAs who, std::chrono::microseconds pause, const std::function<void()>& body);

}  // namespace pw::test
