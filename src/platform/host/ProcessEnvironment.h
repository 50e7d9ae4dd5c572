#pragma once
// The environment this process was started with.

#include "platform/runtime/Environment.h"

namespace pw::platform {

Environment ProcessEnvironment();

}  // namespace pw::platform
