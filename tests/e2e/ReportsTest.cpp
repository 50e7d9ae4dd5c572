// Reports a terminal sends unasked, or late, to whichever program runs, at
// the real terminal: none of them is taken for keys.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e/Panes.h"
#include "platform/machine/Keyboard.h"
#include "support/Files.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;
using platform::headless::HeadlessMachine;

// The colours other programs ask for, the strings terminals send, and the
// device attributes and strings in their 8-bit forms, raw and in UTF-8.
// Each holds digits or letters that would run or open something.
constexpr std::string_view kReports =
    "\x1b]11;rgb:ffff/ffff/ffff\x1b\\"
    "\x1b]10;rgb:6666/6666/6666\x07"
    "\x1b_Gi=31;6\x1b\\"
    "\x1b^pm 1\x1b\\"
    "\x1bXsos 6\x1b\\"
    "\x1bP1$r6m\x1b\\"
    "\x9b?62;1;6c"
    "\xc2\x9b?62;1;6c"
    "\x90"
    "1$r6m\x9c"
    "\x9d"
    "11;rgb:0/0/0\x9c";

// Whether the program has read all that was typed into the pane.
bool PaneInputRead(const TmuxPane& pane) {
  std::string tty = pane.Tmux("display -p '#{pane_tty}'");
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  int waiting = -1;
  const bool read = ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
  ::close(fd);
  return read;
}

// What the program sends after bytes are typed, once it has read them: a
// key it took would have its answer within the moment waited.
std::string SentAfter(const TmuxPane& pane, std::string_view bytes,
                      const std::filesystem::path& own) {
  static int count = 0;
  const std::filesystem::path sent = own / ("sent" + std::to_string(count));
  const std::filesystem::path done = own / ("done" + std::to_string(count++));
  pane.Tmux("pipe-pane -O " +
            Quoted("cat > " + Quoted(sent.string()) + "; : > " + Quoted(done.string())));
  pane.Send(bytes);
  EXPECT_TRUE(WaitFor([&] { return PaneInputRead(pane); }));
  std::this_thread::sleep_for(300ms);
  pane.Tmux("pipe-pane");
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(done); }));
  return ReadBytes(sent).value_or("(nothing recorded)");
}

// The reports wait in the terminal's input before the program starts,
// and come again at the menu: no command runs, no key counts, and the
// program answers none of them with a single byte.
TEST(EndToEndReportTest, ReportsAreNoKeysAtStartUpNorAtTheMenu) {
  TempDir dir;
  TempDir own;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto down =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kDown); });
  // The wrapper keeps the program waiting, the pane's input raw so that
  // nothing echoes, until the reports are in.
  const std::string ready = (own.path() / "ready").string();
  const std::string go = (own.path() / "go").string();
  const std::string wait_for_reports =
      "sh -c " +
      Quoted("stty raw -echo; : > " + Quoted(ready) + "; while [ ! -e " + Quoted(go) +
             " ]; do sleep 0.02; done; exec \"$@\"") +
      " sh";
  TmuxPane pane(dir.path(), false, 80, 25, {}, wait_for_reports);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(ready); }));
  pane.Send(kReports);
  WriteBytes(go, "");
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  EXPECT_EQ(SentAfter(pane, "", own.path()), "");
  EXPECT_EQ(SentAfter(pane, kReports, own.path()), "");
  pane.Send("\x1b[B");
  EXPECT_TRUE(PaneComesToShow(pane, down->screen()));
}

}  // namespace
}  // namespace pw::test
