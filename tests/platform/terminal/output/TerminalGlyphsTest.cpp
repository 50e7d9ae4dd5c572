#include <gtest/gtest.h>

#include <algorithm>

#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/output/Renderer.h"
#include "platform/terminal/output/TerminalGlyphs.h"
#include "platform/terminal/output/TerminfoReader.h"

namespace pw::platform::terminal {
namespace {

using test::Emulator;

// The alternate sets of two kinds of entry: xterm's, switched by the G0
// designation, and screen's, shifted in and out after enabling G1.
AlternateCharset Xterm() { return XtermAlternateCharset(); }
AlternateCharset Screen() {
  return {"++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e", "\x0f",
          "\x1b(B\x1b)0"};
}

void Put(platform::Screen& screen, int row, int col, std::string_view cp437) {
  screen.Locate(row, col);
  screen.Write(std::string(cp437));
}

// A frame of double lines with a shaded inside, a block, a single-line
// box and a row of letters and signs.
platform::Screen Sample() {
  platform::Screen screen;
  Put(screen, 1, 1, "\xC9" + std::string(30, '\xCD') + "\xBB");
  Put(screen, 2, 1, "\xBA\xB0\xB1\xB2\xDB\xBA");
  Put(screen, 3, 1, "\xC8" + std::string(30, '\xCD') + "\xBC");
  Put(screen, 4, 1, "\xDA\xC4\xC2\xBF\xC3\xC5\xB4\xC0\xC1\xD9");
  Put(screen, 5, 1, "caf\x82 \x81 \xA4 \xF8 \xE0");
  return screen;
}

struct CharsetCase {
  const char* name;
  const char* charset;
  AlternateCharset alternate;
  // Rows 1-5 as the terminal shows them; the emulator shows the block from
  // the alternate set as "0", the reverse blank as a blank, and "?" for a
  // byte that is no UTF-8 (it knows no Latin-1: the bytes are checked).
  std::vector<std::string> rows;
  std::string letters_sent;  // the bytes of row 5
};

std::string Repeated(std::string_view glyph, int count) {
  std::string run;
  for (int i = 0; i < count; ++i) run += glyph;
  return run;
}

std::vector<CharsetCase> Cases() {
  const std::vector<std::string> utf8 = {"╔" + Repeated("═", 30) + "╗", "║░▒▓█║",
                                         "╚" + Repeated("═", 30) + "╝", "┌─┬┐├┼┤└┴┘",
                                         "café ü ñ ° α"};
  const auto single = [](const char* block, const char* letters) {
    return std::vector<std::string>{"┌" + Repeated("─", 30) + "┐",
                                    std::string("│▒▒▒") + block + "│",
                                    "└" + Repeated("─", 30) + "┘", "┌─┬┐├┼┤└┴┘", letters};
  };
  const char* latin1_shown = "caf? ? ? ? ?";
  return {
      {"UTF-8", "UTF-8", Xterm(), utf8, "caf\xC3\xA9 \xC3\xBC \xC3\xB1 \xC2\xB0 \xCE\xB1"},
      {"Latin-1 in xterm", "ISO-8859-1", Xterm(), single(" ", latin1_shown),
       "caf\xE9 \xFC \xF1 \xB0 ?"},
      {"Latin-1 in screen", "ISO-8859-1", Screen(), single("0", latin1_shown),
       "caf\xE9 \xFC \xF1 \xB0 ?"},
      {"ASCII in xterm", "ANSI_X3.4-1968", Xterm(), single(" ", "caf? ? ? ° ?"),
       "caf? ? ? \x1b(0"
       "f\x1b(B ?"},
      {"ASCII in screen", "ANSI_X3.4-1968", Screen(), single("0", "caf? ? ? ° ?"),
       "caf? ? ? \x0e"
       "f\x0f ?"},
  };
}

std::string RowShown(const Emulator& emulator, int row) {
  std::string text = emulator.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(TerminalGlyphsTest, FramesShadesAndLettersShowInEveryCharacterSet) {
  for (const CharsetCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    platform::Screen screen = Sample();
    Renderer renderer;
    renderer.UseGlyphs(TerminalGlyphs(LocaleText(c.charset), c.alternate));
    renderer.UseRepeat(Repeat::kAny);
    renderer.RepaintAll(screen);
    const std::string sent = renderer.Render(screen);
    Emulator emulator(25, 80);
    emulator.Feed(sent);
    for (int row = 1; row <= 5; ++row)
      EXPECT_EQ(RowShown(emulator, row), c.rows[row - 1]) << "row " << row;
    EXPECT_NE(sent.find(c.letters_sent), std::string::npos);

    if (std::string_view(c.charset) == "UTF-8") continue;
    // Nothing a terminal of the character set would take for a control or
    // for another character set: no C1 bytes, and in ASCII no byte above 127.
    const bool ascii = std::string_view(c.charset) == "ANSI_X3.4-1968";
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [&](char byte) {
      const auto value = static_cast<unsigned char>(byte);
      return (value >= 0x80 && value < 0xA0) || (ascii && value >= 0x80);
    }));
    // The set is enabled once, before it is first entered, and left at the end.
    const std::size_t entered = sent.find(c.alternate.enter);
    ASSERT_NE(entered, std::string::npos);
    if (!c.alternate.enable.empty()) {
      EXPECT_EQ(sent.find(c.alternate.enable), entered - c.alternate.enable.size());
      EXPECT_EQ(sent.find(c.alternate.enable, entered), std::string::npos);
    }
    EXPECT_TRUE(sent.ends_with(c.alternate.leave) ||
                sent.rfind(c.alternate.leave) > sent.rfind(c.alternate.enter));
  }
}

// Another program may have changed the terminal's character sets: the set
// is enabled again before it is next used, and every flush leaves it.
TEST(TerminalGlyphsTest, AfterAnotherProgramTheSetIsEnabledAgain) {
  platform::Screen screen = Sample();
  Renderer renderer;
  renderer.UseGlyphs(TerminalGlyphs(LocaleText("ANSI_X3.4-1968"), Screen()));
  renderer.RepaintAll(screen);
  renderer.Render(screen);
  Put(screen, 2, 3, "\xB1");
  EXPECT_EQ(renderer.Render(screen).find(Screen().enable), std::string::npos);
  renderer.ForgetTerminal();
  Put(screen, 2, 3, "\xB2");
  const std::string sent = renderer.Render(screen);
  EXPECT_NE(sent.find(Screen().enable + Screen().enter + "a"), std::string::npos) << sent;
  EXPECT_TRUE(sent.ends_with(Screen().leave)) << sent;
}

// The choice per code: letters in the character set's one byte where it has
// them, lines always from the alternate set, signs from it where the
// character set lacks them, and ASCII stand-ins where the terminal has no
// alternate set.
TEST(TerminalGlyphsTest, EachCodeGoesOutInTheCharacterSetOrTheAlternateSet) {
  const AlternateCharset none{};
  const struct {
    const char* charset;
    AlternateCharset alternate;
    std::uint8_t code;
    TerminalGlyph expected;
  } cases[] = {
      {"UTF-8", Xterm(), 0xCD, {"═"}},
      {"UTF-8", Xterm(), 0x82, {"é"}},
      {"ISO-8859-1", Xterm(), 0x82, {"\xE9"}},
      {"ISO-8859-1", Xterm(), 0xE1, {"\xDF"}},  // sharp s
      {"ISO-8859-1", Xterm(), 0xE0, {"?"}},     // alpha
      {"ISO-8859-1", Xterm(), 0xF1, {"\xB1"}},  // plus-minus, in Latin-1 itself
      {"ISO-8859-1", Xterm(), 0xCD, {"q", true, false}},
      {"ISO-8859-1", Xterm(), 0xBA, {"x", true, false}},
      {"ISO-8859-1", Xterm(), 0xB0, {"a", true, false}},
      {"ISO-8859-15", Xterm(), 0x82, {"\xE9"}},
      {"KOI8-R", Xterm(), 0xCD, {"q", true, false}},  // KOI8-R has box lines of its own
      {"KOI8-R", Xterm(), 0x82, {"?"}},
      {"EUC-JP", Xterm(), 0xE0, {"?"}},  // alpha in two bytes, two cells wide
      {"ANSI_X3.4-1968", Xterm(), 0x82, {"?"}},
      {"ANSI_X3.4-1968", Xterm(), 0xF8, {"f", true, false}},  // degree sign
      {"ANSI_X3.4-1968", Xterm(), 0x1A, {">"}},               // xterm has no arrows
      {"ANSI_X3.4-1968", Screen(), 0x1A, {"+", true, false}},
      {"ANSI_X3.4-1968", Screen(), 0xDB, {"0", true, false}},
      {"ANSI_X3.4-1968", Xterm(), 0xDB, {" ", false, false, true}},  // in reverse video
      {"ANSI_X3.4-1968", none, 0xCD, {"-"}},
      {"ANSI_X3.4-1968", none, 0xBA, {"|"}},
      {"ANSI_X3.4-1968", none, 0xC9, {"+"}},
      {"ANSI_X3.4-1968", none, 0xB1, {":"}},
      {"ANSI_X3.4-1968", none, 0xF8, {"?"}},
      {"ANSI_X3.4-1968", Xterm(), 'A', {"A"}},
      {"ANSI_X3.4-1968", Xterm(), 0, {" "}},
      {"no such character set", Xterm(), 0x82, {"?"}},
      {"no such character set", Xterm(), 'z', {"z"}},
  };
  for (const auto& c : cases) {
    const TerminalGlyph glyph = TerminalGlyphs(LocaleText(c.charset), c.alternate).Of(c.code);
    EXPECT_EQ(glyph.bytes, c.expected.bytes) << c.charset << " " << int(c.code);
    EXPECT_EQ(glyph.alternate, c.expected.alternate) << c.charset << " " << int(c.code);
    EXPECT_EQ(glyph.repeatable, c.expected.repeatable) << c.charset << " " << int(c.code);
    EXPECT_EQ(glyph.reversed, c.expected.reversed) << c.charset << " " << int(c.code);
  }
}

TEST(TerminalGlyphsTest, TheAlternateSetIsReadFromTheEntry) {
  EXPECT_EQ(ReadTerminfo("xterm")->controls.alternate, XtermAlternateCharset());
  EXPECT_EQ(ReadTerminfo("screen")->controls.alternate, Screen());
  EXPECT_EQ(XtermControls().alternate, XtermAlternateCharset());
}

}  // namespace
}  // namespace pw::platform::terminal
