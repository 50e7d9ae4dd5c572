/*
 * Checks how InputDecoder turns terminal bytes into keys, mouse reports, cursor reports and
 * replies. The tests pass the time in themselves, so nothing sleeps: Feed adds bytes at a given
 * moment, Deadline tells how long unfinished input is held, Expire ends that wait and NextEvent
 * hands out what is ready. One table of cases is run in its own chunks and again byte by byte.
 * Other tests cover character sets, awaited answers, time limits and random streams with fixed
 * seeds.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/terminal/input/InputDecoder.h"

namespace pw::platform::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = InputDecoder::Clock;

// A key is either a character or a scan code, with 0 in the other field, as the PC gives its
// extended keys.
Key Char(std::uint8_t ch) { return Key{ch, 0}; }
Key Ext(std::uint8_t scan_code) { return Key{0, scan_code}; }
// Columns and rows count from 0 here but from 1 in the terminal's reports: "\x1b[<0;80;25m" is
// column 79, row 24. The button is a bit, 1 for left, 2 for right and 4 for middle, and not the
// number in the report.
MouseReport Mouse(MouseReport::Action action, std::uint16_t button, int col, int row) {
  return MouseReport{action, button, col, row};
}
constexpr auto kPress = MouseReport::Action::kPress;
constexpr auto kRelease = MouseReport::Action::kRelease;
constexpr auto kMotion = MouseReport::Action::kMotion;
constexpr auto kWheelUp = MouseReport::Action::kWheelUp;
constexpr auto kWheelDown = MouseReport::Action::kWheelDown;

// Takes the finished events only. Input that is still incomplete stays in the decoder, which can
// be fed further afterwards.
std::vector<InputEvent> Drain(InputDecoder& decoder) {
  std::vector<InputEvent> events;
  while (auto event = decoder.NextEvent()) events.push_back(*event);
  return events;
}

// Feeds each chunk as one read; expire decides what is left unfinished at
// the end, as after a wait in which nothing more came.
std::vector<InputEvent> Decode(const std::vector<std::string>& chunks, bool expire = false) {
  InputDecoder decoder(25ms);
  const Clock::time_point start{};
  // All chunks carry the same time, so no delay passes between them and a sequence cut anywhere
  // can still be completed.
  for (const auto& chunk : chunks) decoder.Feed(chunk, start);
  // The deadline itself already counts as passed, so exactly the delay is enough.
  if (expire) decoder.Expire(start + 25ms);
  return Drain(decoder);
}

// The expected list is the whole output: an event too many fails the case just as a missing one
// does.
struct DecoderCase {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<InputEvent> expected;
  // When false, input left unfinished at the end gives no event, which is how a lone Esc can be
  // expected to yield nothing yet.
  bool expire = false;
};

// The older mouse report has one byte for each value, raised by 32: X10(0, 10, 5) ends in the
// bytes 32, 42 and 37. Code 3 is a release, and 32 added to the code means motion, so 34 is motion
// with button 2. Values above 223 do not fit in a byte.
std::string X10(int code, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(code + 32) + static_cast<char>(col + 32) +
         static_cast<char>(row + 32);
}

// Both table tests use this list, which is built once at the first call. Some literals are split
// in two because a digit or a letter from a to f right after a \x escape would be read as part of
// it: "\x1b" "1" is two bytes, "\x1b1" would be one escape.
const std::vector<DecoderCase>& Cases() {
  // Input that must give nothing is mostly followed by a plain character, which shows that nothing
  // leaked and that decoding goes on. The number after the semicolon in a key sequence is 1 plus
  // Shift 1, Alt 2, Ctrl 4 and Meta 8: 5 is Ctrl, 9 is Meta, and 7 is Alt with Ctrl, which counts
  // as Alt. In malformed UTF-8 the byte that breaks a character is read afresh, so "\xc3(" still
  // gives the bracket.
  static const std::vector<DecoderCase> cases = {
      {"printable", {"aZ1 ~"}, {Char('a'), Char('Z'), Char('1'), Char(' '), Char('~')}},
      // Ctrl+J is line feed, not Enter, as on the PC.
      {"enter ctrl-j backspace tab",
       {"\r\n\x7f\x08\t"},
       {Char(13), Char(10), Char(8), Char(8), Char(9)}},
      {"control letters stay", {"\x01\x1a"}, {Char(1), Char(26)}},
      {"csi arrows",
       {"\x1b[A\x1b[B\x1b[D\x1b[C"},
       {Ext(scan::kUp), Ext(scan::kDown), Ext(scan::kLeft), Ext(scan::kRight)}},
      {"ss3 arrows",
       {"\x1bOA\x1bOB\x1bOD\x1bOC"},
       {Ext(scan::kUp), Ext(scan::kDown), Ext(scan::kLeft), Ext(scan::kRight)}},
      {"home and end forms",
       {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
       {Ext(71), Ext(79), Ext(71), Ext(79), Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"editing keys", {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}, {Ext(82), Ext(83), Ext(73), Ext(81)}},
      {"f1-f4 ss3", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {Ext(59), Ext(60), Ext(61), Ext(62)}},
      {"f1-f5 tilde",
       {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"},
       {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
      {"f6-f12",
       {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
       {Ext(64), Ext(65), Ext(66), Ext(67), Ext(68), Ext(133), Ext(134)}},
      {"linux console f1-f5",
       {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
       {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
      // Ctrl, Alt (or Meta) and Shift as the PC codes them; Alt wins over
      // Ctrl, and Shift leaves the cursor keys as they are.
      {"ctrl arrows",
       {"\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C"},
       {Ext(141), Ext(145), Ext(115), Ext(116)}},
      {"alt arrows",
       {"\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C\x1b[1;9A"},
       {Ext(152), Ext(160), Ext(155), Ext(157), Ext(152)}},
      {"shift arrows stay arrows", {"\x1b[1;2A\x1b[1;2D\x1bO2C"}, {Ext(72), Ext(75), Ext(77)}},
      {"ctrl alt arrow is alt", {"\x1b[1;7B"}, {Ext(160)}},
      {"modified function and editing keys",
       {"\x1b[1;2P\x1b[1;5R\x1b[5;3~\x1bO5Q\x1b[24;5~\x1b[3;5~\x1b[1;5H"},
       {Ext(84), Ext(96), Ext(153), Ext(95), Ext(138), Ext(147), Ext(119)}},
      // Esc and then a key, as a terminal that holds a lone Esc back until
      // the next byte sends them, or Alt with a key: both keys, since the
      // program takes no Alt keys.
      {"esc before a key's sequence",
       {"\x1b\x1b[A\x1b\x1bOD\x1b\x1b[[A"},
       {Char(27), Ext(72), Char(27), Ext(75), Char(27), Ext(59)}},
      {"esc before a report stays a key", {"\x1b\x1b[<0;1;1M"}, {Char(27), Mouse(kPress, 1, 0, 0)}},
      {"shift tab", {"\x1b[Z"}, {Ext(15)}},
      {"esc with letters",
       {"\x1bq\x1bW\x1bP"},
       {Char(27), Char('q'), Char(27), Char('W'), Char(27), Char('P')},
       true},
      {"esc with a digit enter or other key",
       {"\x1b"
        "1\x1b\r\x1b\n\x1b \x1b\x7f\x1b\xc3\xa9"},
       {Char(27), Char('1'), Char(27), Char(13), Char(27), Char(10), Char(27), Char(' '), Char(27),
        Char(8), Char(27), Char(130)}},
      {"esc esc letter",
       {"\x1b\x1bx\x1b\x1b\x1b"
        "1"},
       {Char(27), Char(27), Char('x'), Char(27), Char(27), Char(27), Char('1')}},
      {"utf8 mapped to cp437", {"\xc3\xa9\xe2\x96\x88\xc2\xbd"}, {Char(130), Char(219), Char(171)}},
      {"utf8 outside cp437 or for control glyphs ignored",
       {"\xe2\x82\xac\xe2\x98\xba\xe2\x99\xaax"},
       {Char('x')}},
      {"malformed utf8 ignored", {"\xc3(\xff\x80y"}, {Char('('), Char('y')}},
      {"unknown sequences swallowed whole",
       {"\x1b[99~a\x1b[?1;2cb\x1b[>0;276;0cc\x1b[2 qd\x1b[12;40Re\x1bO9Xf"},
       {Char('a'), Char('b'), Char('c'), Char('d'), Char('e'), Char('f')}},
      {"overlong sequence swallowed", {"\x1b[" + std::string(200, '1') + "~g"}, {Char('g')}},
      {"control byte breaks a sequence", {"\x1b[12\rh"}, {Char(13), Char('h')}},
      {"esc restarts a sequence", {"\x1b[1\x1b[A"}, {Ext(scan::kUp)}},
      {"split csi", {"\x1b", "[", "1", "5", "~"}, {Ext(63)}},
      {"split utf8", {"\xe2", "\x96", "\x88"}, {Char(219)}},
      {"split mouse report", {"\x1b[<0;1", "0;5", "M"}, {Mouse(kPress, 1, 9, 4)}},
      {"lone esc after the delay", {"\x1b"}, {Char(27)}, true},
      {"esc esc", {"\x1b\x1b"}, {Char(27), Char(27)}, true},
      {"esc then key in a later read", {"\x1b"}, {}, false},
      {"esc O alone", {"\x1bO"}, {Char(27), Char('O')}, true},
      {"esc esc O alone", {"\x1b\x1bO"}, {Char(27), Char(27), Char('O')}, true},
      {"unfinished sequence dropped at the delay", {"\x1b[1;"}, {}, true},
      {"sgr buttons",
       {"\x1b[<0;1;1M\x1b[<1;2;1M\x1b[<2;3;1M\x1b[<0;80;25m"},
       {Mouse(kPress, 1, 0, 0), Mouse(kPress, 4, 1, 0), Mouse(kPress, 2, 2, 0),
        Mouse(kRelease, 1, 79, 24)}},
      {"sgr motion with and without a button",
       {"\x1b[<35;3;4M\x1b[<32;5;6M\x1b[<36;1;2M"},
       {Mouse(kMotion, 0, 2, 3), Mouse(kMotion, 1, 4, 5), Mouse(kMotion, 1, 0, 1)}},
      {"wheel steps; extra buttons and wheel releases ignored",
       {"\x1b[<64;1;1M\x1b[<65;3;2M\x1b[<64;1;1m\x1b[<66;1;1M\x1b[<128;1;1Mz"},
       {Mouse(kWheelUp, 0, 0, 0), Mouse(kWheelDown, 0, 2, 1), Char('z')}},
      {"x10 reports",
       {X10(0, 10, 5) + X10(3, 10, 5) + X10(34, 2, 2)},
       {Mouse(kPress, 1, 9, 4), Mouse(kRelease, 0, 9, 4), Mouse(kMotion, 2, 1, 1)}},
      {"x10 report bytes are no keys", {"\x1b[M", " !", "\""}, {Mouse(kPress, 1, 0, 1)}},
      {"dec cursor report",
       {"\x1b[?12;40R\x1b[?3;7;1R"},
       {CursorReport{12, 40}, CursorReport{3, 7}}},
      // Strings a terminal sends unasked are swallowed whole, whatever
      // they hold; what follows them counts.
      {"osc ended by st", {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\1"}, {Char('1')}},
      {"osc ended by bel",
       {"\x1b]10;rgb:0000/0000/0000\x07"
        "2"},
       {Char('2')}},
      {"apc pm sos", {"\x1b_Gi=31;OK\x1b\\\x1b^note 6\x1b\\\x1bXstart 7\x1b\\x"}, {Char('x')}},
      {"bel ends no other string",
       {"\x1b_a\x07"
        "1\x1b\\y"},
       {Char('y')}},
      {"esc breaks off a string", {"\x1b]11;?\x1b[A"}, {Ext(scan::kUp)}},
      {"utf-8 text in a string is no st",
       {"\x1b]2;\xc5\x9c\xc3\xa9\x1b\\"
        "e"},
       {Char('e')}},
      // The 8-bit controls, raw or in UTF-8, as their 7-bit forms.
      {"8-bit strings",
       {"\x9d"
        "11;rgb:1/2/3\x9c\x9f"
        "1\x9c\x9e"
        "2\x9c\x98"
        "3\x9c\x90"
        ">|x 4\x9c"
        "z"},
       {Char('z')}},
      {"8-bit osc ended by bel",
       {"\x9d"
        "4;1;rgb:0/0/0\x07"
        "5"},
       {Char('5')}},
      {"8-bit csi",
       {"\x9b"
        "A\x9b"
        "1;5D\x9b?62c\x9b"
        "12;40R"},
       {Ext(scan::kUp), Ext(115)}},
      {"c1 controls in utf-8",
       {"\xc2\x9b"
        "B\xc2\x9d"
        "11;x\xc2\x9c\xc2\x9f"
        "7\x9c"
        "q"},
       {Ext(scan::kDown), Char('q')}},
      {"st alone and other c1 controls mean nothing",
       {"\x9c\xc2\x9c\x85\xc2\x8d"
        "f"},
       {Char('f')}},
      {"esc ] alone at the delay", {"\x1b]"}, {Char(27), Char(']')}, true},
      {"esc X alone at the delay", {"\x1bX"}, {Char(27), Char('X')}, true},
      {"8-bit osc alone at the delay", {"\x9d"}, {}, true},
      {"unfinished string dropped at the delay", {"\x1b]11;rgb:ff"}, {}, true},
  };
  return cases;
}

TEST(InputDecoderTest, TurnsBytesIntoKeysMouseAndCursorReports) {
  for (const DecoderCase& c : Cases()) {
    EXPECT_EQ(Decode(c.chunks, c.expire), c.expected) << c.name;
  }
}

// A terminal's bytes may be split between reads at any place, so the place must not change the
// events. This also puts every Esc at the end of a read, where it must be held and not given as a
// key.
TEST(InputDecoderTest, EveryCaseGivesTheSameEventsByteByByte) {
  for (const DecoderCase& c : Cases()) {
    std::vector<std::string> bytes;
    for (const auto& chunk : c.chunks) {
      // The arguments make a string of one character, so each byte becomes a chunk of its own.
      for (char byte : chunk) bytes.emplace_back(1, byte);
    }
    EXPECT_EQ(Decode(bytes, c.expire), c.expected) << c.name;
  }
}

// Typed characters come in the locale's character set; those code page 437
// has become its codes, the rest are no keys. Esc sequences are the same.
TEST(InputDecoderTest, CharactersAreTakenInTheLocalesCharacterSet) {
  // The same byte depends on the set: 0xE9 is a whole letter in ISO-8859-1 and becomes 0x82, but
  // in UTF-8 it opens a longer character, which the x after it breaks off, so only the x is left.
  const struct {
    const char* charset;
    std::string typed;
    std::vector<InputEvent> expected;
  } cases[] = {
      {"UTF-8", "\xC3\xA9\xC3\xBC", {Char(0x82), Char(0x81)}},
      {"UTF-8", "\xE9x", {Char('x')}},
      {"ISO-8859-1", "\xE9\xFC\xF1\xC4", {Char(0x82), Char(0x81), Char(0xA4), Char(0x8E)}},
      {"ISO-8859-1", "\xC9\xB0", {Char(0x90), Char(0xF8)}},
      {"ISO-8859-1", "\xD7\x9B\x1b[A", {Ext(scan::kUp)}},  // no times sign, no C1 control
      // Where the set has no character from 128 to 159, those bytes are
      // the C1 controls; where it has, they are characters.
      {"ISO-8859-1",
       "\x9b"
       "A\x9d"
       "11;x\x9c\xE9",
       {Ext(scan::kUp), Char(0x82)}},
      {"ANSI_X3.4-1968",
       "\x9b?62c\x9f"
       "1\x9c"
       "a",
       {Char('a')}},
      {"KOI8-R",
       "\x9c\x9b"
       "A",
       {Char(0xF8), Char(0xF5), Char('A')}},  // degree sign, bottom half integral
      {"ISO-8859-15",
       "\xA4"
       "e",
       {Char('e')}},  // the euro sign
      {"ANSI_X3.4-1968",
       "\xE9"
       "a\x1b"
       "f",
       {Char('a'), Char(27), Char('f')}},
  };
  for (const auto& c : cases) {
    InputDecoder decoder(25ms);
    // The set has to be chosen before the bytes are fed, since it also decides whether those from
    // 128 to 159 are controls or characters.
    decoder.UseCharset(LocaleText(c.charset));
    decoder.Feed(c.typed, Clock::time_point{});
    EXPECT_EQ(Drain(decoder), c.expected) << c.charset << " " << c.typed;
  }
}

TEST(InputDecoderTest, AnswersOnlyWhileAwaited) {
  InputDecoder decoder(25ms);
  // "\x1b[1;4R" has two readings: F3 with modifier 4, or the cursor in row 1, column 4. Only
  // AcceptAnswers tells them apart, so the same bytes give a key here and a position below.
  decoder.Feed("\x1b[1;4R\x1b[12;40R\x1bP>|XTerm(379)\x1b\\\x1b[?1;2c", Clock::time_point{});
  EXPECT_EQ(Drain(decoder), std::vector<InputEvent>{Ext(106)});  // Alt+Shift+F3, then swallowed

  using Kind = TerminalReply::Kind;
  const std::string answers =
      "\x1b[1;4R\x1b[?2;3R\x1b[>41;379;0c\x1bP>|XTerm(379)\x1b\\\x1bP1+r636F=323536\x1b\\"
      "\x1bP" +
      std::string(300, 'x') + "\x1b\\\x1bP0+r\x1bq\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  // A reply holds the text without its introducer, private marker and ending: "\x1b[>41;379;0c"
  // becomes "41;379;0". The kind tells which sort of answer it was.
  const std::vector<InputEvent> expected = {
      CursorReport{1, 4}, CursorReport{2, 3}, TerminalReply{Kind::kSecondaryAttributes, "41;379;0"},
      TerminalReply{Kind::kControlString, ">|XTerm(379)"},
      TerminalReply{Kind::kControlString, "1+r636F=323536"},
      // An overlong string is dropped; one broken off by Esc gives way to what follows.
      Char(27), Char('q'),
      TerminalReply{Kind::kPrimaryAttributes, "64;1;2;6;9;15;16;17;18;21;22;28"}};
  decoder.AcceptAnswers(true);
  decoder.Feed(answers, Clock::time_point{});
  EXPECT_EQ(Drain(decoder), expected);
  // The same decoder is used again, which also shows that the first pass left nothing behind that
  // changes the second.
  for (char byte : answers) decoder.Feed(std::string(1, byte), Clock::time_point{});
  EXPECT_EQ(Drain(decoder), expected);
}

// While answers are awaited the 8-bit forms are answers too; outside that
// time the same bytes give nothing at all.
TEST(InputDecoderTest, EightBitAnswersAreReadAsTheSevenBitOnes) {
  using Kind = TerminalReply::Kind;
  // The position is in row 2 on purpose for the second round: as a modified F3 starts with 1,
  // these bytes cannot be taken for a key when no answer is awaited.
  const std::string answers =
      "\x9b"
      "2;3R\x9b>41;390;0c\x90>|XTerm(390)\x9c\xc2\x90"
      "1+r524742\xc2\x9c\x9d"
      "11;rgb:0/0/0\x9c\x1b]10;rgb:f/f/f\x07\x9b?64;1c";
  // Seven sequences give five events: the two colour strings, one opened by 0x9d and one by Esc ],
  // are swallowed even while answers are awaited.
  const std::vector<InputEvent> expected = {CursorReport{2, 3},
                                            TerminalReply{Kind::kSecondaryAttributes, "41;390;0"},
                                            TerminalReply{Kind::kControlString, ">|XTerm(390)"},
                                            TerminalReply{Kind::kControlString, "1+r524742"},
                                            TerminalReply{Kind::kPrimaryAttributes, "64;1"}};
  for (const bool awaited : {true, false}) {
    InputDecoder decoder(25ms);
    decoder.AcceptAnswers(awaited);
    decoder.Feed(answers, Clock::time_point{});
    EXPECT_EQ(Drain(decoder), awaited ? expected : std::vector<InputEvent>{}) << awaited;
    for (char byte : answers) decoder.Feed(std::string(1, byte), Clock::time_point{});
    EXPECT_EQ(Drain(decoder), awaited ? expected : std::vector<InputEvent>{}) << awaited;
  }
}

// A string split across reads is whole while its bytes keep coming; one
// that stops for the escape delay, or goes on for a second, is given up
// and the keys after it count.
TEST(InputDecoderTest, StringThatDoesNotEndIsGivenUp) {
  const Clock::time_point start{};
  {
    InputDecoder decoder(25ms);
    decoder.Feed("\x1b]11;rgb:ff", start);
    // New bytes start the delay again, which moves the deadline from 25 ms to 45 ms. The Expire at
    // 44 ms therefore gives up nothing, and the Esc held here joins the backslash to end the
    // string.
    decoder.Feed("ff/0/0\x1b", start + 20ms);
    decoder.Expire(start + 44ms);
    decoder.Feed("\\5", start + 40ms);
    EXPECT_EQ(Drain(decoder), std::vector<InputEvent>{Char('5')});
  }
  {
    InputDecoder decoder(25ms);
    decoder.Feed("\x1b]11;rgb:ff", start);
    ASSERT_EQ(decoder.Deadline(), start + 25ms);
    // The part received so far is dropped without an event. The decoder no longer knows that it
    // was inside a string, so the rest is read as nine keys, its terminator as Esc and a
    // backslash.
    decoder.Expire(start + 25ms);
    decoder.Feed("ff/0/0\x1b\\5", start + 30ms);
    EXPECT_EQ(Drain(decoder),
              (std::vector<InputEvent>{Char('f'), Char('f'), Char('/'), Char('0'), Char('/'),
                                       Char('0'), Char(27), Char('\\'), Char('5')}));
  }
  {
    // Typing after Esc and ] with a long escape delay: a second at most.
    InputDecoder decoder(5s);
    decoder.Feed("\x1b]", start);
    decoder.Feed("ab", start + 400ms);
    decoder.Feed("c", start + 800ms);
    // The last byte came at 800 ms, and the escape delay alone would hold the string until 5.8 s.
    // The limit of one second from its first byte is earlier and wins.
    ASSERT_EQ(decoder.Deadline(), start + 1s);
    // One millisecond before the limit the string is still open, so the d that follows belongs to
    // it and is no key.
    decoder.Expire(start + 999ms);
    decoder.Feed("d", start + 999ms);
    // More than the opening had come, so the whole string is dropped and no key is made of it; the
    // 1 is the first event.
    decoder.Expire(start + 1s);
    EXPECT_FALSE(decoder.Deadline());
    decoder.Feed("1", start + 1100ms);
    EXPECT_EQ(Drain(decoder), std::vector<InputEvent>{Char('1')});
    // Here nothing follows the opening, so it may have been typed: at the limit it becomes the two
    // keys Esc and ^, not a dropped string.
    decoder.Feed("\x1b^", start + 2s);
    decoder.Expire(start + 3s);
    EXPECT_EQ(Drain(decoder), (std::vector<InputEvent>{Char(27), Char('^')}));
  }
}

TEST(InputDecoderTest, LoneEscWaitsForTheDelay) {
  InputDecoder decoder(40ms);
  const Clock::time_point start{};
  decoder.Feed("\x1b", start);
  ASSERT_EQ(decoder.Deadline(), start + 40ms);
  // One millisecond short of the delay the Esc is still held.
  decoder.Expire(start + 39ms);
  EXPECT_FALSE(decoder.HasEvents());
  // A byte coming late still completes the sequence: only the reader,
  // after waiting in vain, decides that the Esc stood alone.
  decoder.Feed("[B", start + 100ms);
  EXPECT_EQ(Drain(decoder), std::vector<InputEvent>{Ext(scan::kDown)});
  // With nothing unfinished there is no deadline, so a reader has no reason to wake up early.
  EXPECT_FALSE(decoder.Deadline());

  decoder.Feed("\x1b", start + 200ms);
  decoder.Expire(start + 240ms);
  EXPECT_EQ(Drain(decoder), std::vector<InputEvent>{Char(27)});
  EXPECT_FALSE(decoder.Deadline());
}

TEST(InputDecoderTest, EscapeDelayFollowsEscdelay) {
  // Only a whole number from 0 up is taken, and 0 is a valid delay of its own. Anything else falls
  // back to 25 ms, also "10x", which is not read as 10.
  const std::pair<std::optional<std::string>, std::chrono::milliseconds> cases[] = {
      {std::nullopt, 25ms}, {"100", 100ms}, {"0", 0ms},
      {"fast", 25ms},       {"-5", 25ms},   {"10x", 25ms}};
  for (const auto& [setting, expected] : cases) {
    EXPECT_EQ(EscapeDelayFrom(setting), expected) << setting.value_or("unset");
  }
}

// Streams made of keys, known sequences, unknown sequences and mouse
// reports, cut at random places: exactly the keys and reports put in come
// out, so nothing inside a sequence ever leaks as a key.
TEST(InputDecoderTest, RandomStreamsGiveExactlyTheirEvents) {
  // The seed is fixed, so each run builds the same streams and the round named in a failure can be
  // repeated.
  std::mt19937 random(1234);
  // Gives a number from 0 to n - 1; n must be above 0.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::pair<std::string, Key> known[] = {{"\x1b[A", Ext(72)},    {"\x1bOB", Ext(80)},
                                               {"\x1b[24~", Ext(134)}, {"\x1b[1;5D", Ext(115)},
                                               {"\x1b[[C", Ext(61)},   {"\xc3\xa9", Char(130)},
                                               {"\r", Char(13)},       {"\x7f", Char(8)}};
  for (int round = 0; round < 300; ++round) {
    std::string stream;
    std::vector<InputEvent> expected;
    for (int token = 0; token < 40; ++token) {
      // Every token is complete in itself, so the expected events can be listed in order without
      // regard to the tokens around them.
      switch (pick(5)) {
        case 0: {
          // 32 to 126, the printable ASCII characters, which come out as they went in.
          const char ch = static_cast<char>(' ' + pick(95));
          stream += ch;
          expected.push_back(Char(static_cast<std::uint8_t>(ch)));
          break;
        }
        case 1: {
          const auto& [bytes, key] = known[pick(std::size(known))];
          stream += bytes;
          expected.push_back(key);
          break;
        }
        case 2: {  // a sequence nobody knows: private marker, numbers, odd final
          stream += "\x1b[";
          if (pick(2)) stream += "?>="[pick(3)];
          // Up to five digits and semicolons in any order, so empty and missing numbers occur too.
          for (int i = pick(6); i > 0; --i) stream += "0123456789;"[pick(11)];
          // The 28 finals are the lower-case letters without f and m, and four signs. The c among
          // them ends an attributes answer, but as this decoder awaits none it gives no event
          // either. Nothing is added to expected.
          stream += "abcdeghijklnopqrstuvwxyz`{|}"[pick(28)];
          break;
        }
        case 3: {
          const int col = 1 + pick(120), row = 1 + pick(50), button = pick(3);
          const bool release = pick(2);
          stream += "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" +
                    std::to_string(row) + (release ? "m" : "M");
          // Turns the report's button numbers 0, 1 and 2 into the bits for left, middle and right.
          static constexpr std::uint16_t kBits[] = {1, 4, 2};
          expected.push_back(Mouse(release ? kRelease : kPress, kBits[button], col - 1, row - 1));
          break;
        }
        default:
          stream += X10(pick(3), 1 + pick(200), 1 + pick(200));
          // The report is always six bytes, so the tail of the stream is exactly this token. Its
          // event is taken from a decoder that gets it alone, which checks that neighbours and
          // cuts change nothing; the table cases check the values. Columns and rows from 96 on
          // give bytes above 127, which must not be taken for controls or UTF-8.
          expected.push_back(Decode({stream.substr(stream.size() - 6)}).front());
      }
    }
    InputDecoder decoder(25ms);
    for (std::size_t at = 0; at < stream.size();) {
      // Pieces of 1 to 9 bytes cut through most longer sequences sooner or later; substr shortens
      // the last piece to what is left.
      const std::size_t length = 1 + static_cast<std::size_t>(pick(9));
      decoder.Feed(std::string_view(stream).substr(at, length), Clock::time_point{});
      at += length;
    }
    ASSERT_EQ(Drain(decoder), expected) << "round " << round;
  }
}

TEST(InputDecoderTest, ArbitraryBytesNeverBreakTheDecoder) {
  std::mt19937 random(99);
  // One decoder serves all rounds, so what one round leaves unfinished meets the bytes of the
  // next.
  InputDecoder decoder(25ms);
  Clock::time_point now{};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    // 0 to 63 bytes, so that empty reads are tried as well.
    for (int i = static_cast<int>(random() % 64); i > 0; --i) {
      // Weighted toward the bytes that open and shape sequences.
      static constexpr char kSpecial[] = "\x1b[O<M;?~0159\x80\xc3\xe2";
      // About half of the bytes come from the list; the subtraction keeps its terminating null out
      // of the choice.
      bytes +=
          random() % 2 ? kSpecial[random() % (sizeof kSpecial - 1)] : static_cast<char>(random());
    }
    decoder.Feed(bytes, now);
    // 30 ms is longer than the escape delay, so pending input is always overdue here. Only about
    // one round in three expires it; in the others late bytes are added to it.
    now += 30ms;
    if (random() % 3 == 0) decoder.Expire(now);
    for (auto event = decoder.NextEvent(); event; event = decoder.NextEvent()) {
      if (const MouseReport* mouse = std::get_if<MouseReport>(&*event)) {
        // Reports count from 1 and events from 0, so a report that names column or row 0 would
        // show up here as -1 if it were let through.
        ASSERT_GE(mouse->col, 0);
        ASSERT_GE(mouse->row, 0);
      }
    }
  }
  // After the garbage, the decoder still reads a plain key.
  decoder.Expire(now + 1s);
  // The Expire above is late enough for both the escape delay and the one-second limit on strings.
  // What it releases has to be taken out first, or it would stand before the arrow key in the
  // comparison below.
  while (decoder.NextEvent()) {
  }
  decoder.Feed("\x1b[A", now + 2s);
  EXPECT_EQ(Drain(decoder), std::vector<InputEvent>{Ext(scan::kUp)});
}

}  // namespace
}  // namespace pw::platform::terminal
