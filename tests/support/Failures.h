#pragma once
// The message of the failure a statement raises.

#include <string>

#include "platform/runtime/Failure.h"

namespace pw::test {

// The message of the Failure the statement raises; empty when it runs
// through.
template <class Statement>
std::string FailureOf(Statement&& statement) {
  try {
    statement();
  } catch (const platform::Failure& failure) {
    return failure.Message();
  }
  return "";
}

}  // namespace pw::test
