#include "platform/machine/Sound.h"
#include "ui/Mouse.h"

namespace pw {

void MouseCall(platform::Platform& pc, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
               std::int16_t& dx) {
  platform::RegisterBlock registers;
  registers.ax = static_cast<std::uint16_t>(ax);
  registers.bx = static_cast<std::uint16_t>(bx);
  registers.cx = static_cast<std::uint16_t>(cx);
  registers.dx = static_cast<std::uint16_t>(dx);
  pc.CallInterrupt(platform::kMouseInterrupt, registers);
  ax = static_cast<std::int16_t>(registers.ax);
  bx = static_cast<std::int16_t>(registers.bx);
  cx = static_cast<std::int16_t>(registers.cx);
  dx = static_cast<std::int16_t>(registers.dx);
}

void MouseReset(platform::Platform& pc, std::string& found) {
  pc.screen.SetColors(7, 0);
  // A machine without a driver has no handler behind the vector: nothing is
  // asked of it.
  if (!pc.InterruptHandlerPresent(platform::kMouseInterrupt)) {
    found = "NO";
    return;
  }
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(pc, ax, bx, cx, dx);
  found = ax == -1 ? "YES" : "NO";
}

void MouseShow(platform::Platform& pc) {
  std::int16_t ax = 1, bx = 0, cx = 0, dx = 0;
  MouseCall(pc, ax, bx, cx, dx);
}

void MouseHide(platform::Platform& pc) {
  std::int16_t ax = 2, bx = 0, cx = 0, dx = 0;
  MouseCall(pc, ax, bx, cx, dx);
}

void MouseStatus(platform::Platform& pc, std::int16_t& col, std::int16_t& row, std::string& button,
                 const std::string& found) {
  button = "UP";
  // A sixteenth-note rest, the only pacing of the polling loops. It paces
  // them, not the user: a key or a mouse report ends it at once.
  platform::PlayMusic(pc.sound, "T180p16", platform::Rests::kPacing);
  if (found == "YES") MouseShow(pc);
  std::int16_t ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(pc, ax, bx, cx, dx);
  col = static_cast<std::int16_t>(cx / 8);
  row = static_cast<std::int16_t>(dx / 8);
  if (bx & 3) {  // left or right; the middle button alone does not count
    button = "DOWN";
    std::int16_t releases = 0;
    MouseReleases(pc, releases);
  }
}

void MouseReleases(platform::Platform& pc, std::int16_t& count) {
  std::int16_t ax = 6, cx = 0, dx = 0;
  count = 0;
  MouseCall(pc, ax, count, cx, dx);  // BX: the count
}

bool HeldFromBefore(platform::Platform& pc, const std::string& button, const std::string& found) {
  if (found != "YES" || button != "DOWN") return false;
  std::int16_t releases = 0;
  MouseReleases(pc, releases);
  return releases == 0;
}

}  // namespace pw
