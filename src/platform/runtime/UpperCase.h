#pragma once
// Upper case as the program's runtime knows it: the letters a-z only, every
// other code page 437 character unchanged.

#include <string>
#include <string_view>

namespace pw::platform {

std::string UpperCase(std::string_view text);

}  // namespace pw::platform
