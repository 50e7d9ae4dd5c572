#pragma once
// The mouse driver services: the only way the program talks to the driver.

#include <cstdint>
#include <string>

#include "platform/machine/Platform.h"

namespace pw {

// One driver request with these register values; on return they hold the
// registers as the driver left them.
void MouseCall(platform::Platform& pc, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
               std::int16_t& dx);
// Sets the colours to 7 on 0 and resets the driver; found = "YES" when one
// answered, else "NO". No request reaches a missing driver.
void MouseReset(platform::Platform& pc, std::string& found);
void MouseShow(platform::Platform& pc);
void MouseHide(platform::Platform& pc);
// Pauses ("T180p16"), shows the pointer when found is "YES", and returns the
// pointer cell (0-based) and "UP" or "DOWN". With "DOWN" the driver counts
// the releases from then on (MouseReleases).
void MouseStatus(platform::Platform& pc, std::int16_t& col, std::int16_t& row, std::string& button,
                 const std::string& found);
// How often the left or right button was let go since the last count.
void MouseReleases(platform::Platform& pc, std::int16_t& count);
// One click, one command: whether the button a command was left with
// (button "DOWN": the press that ran it) is held still, no release having
// come since. Such a press must not act again until the button is let go.
bool HeldFromBefore(platform::Platform& pc, const std::string& button, const std::string& found);

}  // namespace pw
