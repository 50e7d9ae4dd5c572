/*
 * Checks which questions are put to a terminal at start-up and what is concluded from the answers.
 * Decoded runs raw answer bytes through a real InputDecoder, and ReadAnswers and CursorIn judge
 * the events that come out, so a change in the decoder can fail these tests too. The answers are
 * literals, so no terminal is needed.
 */
#include <gtest/gtest.h>

#include "platform/terminal/input/AskTerminal.h"

namespace pw::platform::terminal {
namespace {

using namespace std::chrono_literals;

// The answers as the decoder gives them while they are awaited.
std::vector<InputEvent> Decoded(std::string_view bytes) {
  InputDecoder decoder(25ms);
  // This has to come before Feed: a decoder not awaiting answers swallows most of these bytes or
  // reads them as keys.
  decoder.AcceptAnswers(true);
  decoder.Feed(bytes, InputDecoder::Clock::time_point{});
  std::vector<InputEvent> events;
  while (auto event = decoder.NextEvent()) events.push_back(*event);
  return events;
}

TEST(AskTerminal, TheQuestionsEndWithTheOneEveryTerminalAnswers) {
  const std::string asked = StartUpQuestions(true, true);
  EXPECT_TRUE(asked.ends_with("\x1b[c")) << asked;
  EXPECT_NE(asked.find("\x1bP+q636F6C6F7273\x1b\\"), std::string::npos);  // colors
  EXPECT_NE(asked.find("\x1bP+q524742\x1b\\"), std::string::npos);        // RGB
  // Each probe prints a glyph at the top left, asks for one repetition and then for the cursor.
  // Column 3 in the answer means that the glyph was repeated, column 2 that it was not.
  EXPECT_NE(asked.find("\x1b[Hx\x1b[1b\x1b[6n\x1b[H\u2591\x1b[1b\x1b[6n"), std::string::npos);
  // Outside UTF-8 only an ASCII glyph is repeated; on the console nothing
  // is asked that it would show.
  EXPECT_EQ(StartUpQuestions(false, false), "\x1b[Hx\x1b[1b\x1b[6n\x1b[c");
  EXPECT_EQ(std::string(kCursorQuestion), "\x1b[6n\x1b[c");
}

// The answers real terminals give to StartUpQuestions, byte for byte.
TEST(AskTerminal, WhatEachTerminalsAnswersTell) {
  // The position answers decide the repeat value: columns 3 and 3 give kAny, 3 and 2 give kAscii,
  // 2 and 2 give kNone. A single 3 gives kAscii, and no position at all gives kNone. GNU screen
  // keeps 16 colours even when it passes on capabilities of the terminal around it.
  const struct {
    const char* name;
    std::string bytes;
    TerminalAnswers told;
  } cases[] = {
      {"xterm 379",
       "\x1b[1;3R\x1b[1;3R\x1b[>41;379;0c\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       {true, 256, true, Repeat::kAny, true}},
      {"an xterm before direct colour",
       "\x1b[1;3R\x1b[1;3R\x1bP>|XTerm(330)\x1b\\\x1b[?1;2c",
       {true, 256, false, Repeat::kAny, true}},
      {"tmux 3.3a repeats ASCII only",
       "\x1b[1;3R\x1b[1;2R\x1b[>84;0;0c\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c",
       {true, 256, false, Repeat::kAscii, true}},
      {"GNU screen",
       "\x1b[1;2R\x1b[1;2R\x1b[>83;40900;0c\x1b[?1;2c",
       {true, 16, false, Repeat::kNone, false}},
      {"GNU screen passing on its terminal's capabilities",
       "\x1b[1;2R\x1b[1;2R\x1b[>83;40900;0c\x1bP1+r636F6C6F7273=323536\x1b\\\x1bP1+r524742=38\x1b\\\x1b[?1;2c",
       {true, 16, false, Repeat::kNone, false}},
      {"mlterm",
       "\x1b[1;3R\x1b[1;3R\x1b[>24;279;0c\x1bP1+r636F6C6F7273=323536\x1b\\\x1bP0+r\x1b\\"
       "\x1b[?63;1;2;3;4;6;7;15;18;22;29c",
       {true, 256, false, Repeat::kAny, false}},
      {"a terminal with direct colour by XTGETTCAP",
       "\x1bP1+r524742=382F382F38\x1b\\\x1b[?62;22c",
       {true, 0, true, Repeat::kNone, false}},
      {"st", "\x1b[1;3R\x1b[1;3R\x1b[?6c", {true, 0, false, Repeat::kAny, false}},
      {"a terminal asked outside UTF-8",
       "\x1b[1;3R\x1b[?6c",
       {true, 0, false, Repeat::kAscii, false}},
      {"the Linux console", "\x1b[1;2R\x1b[1;2R\x1b[?6c", {true, 0, false, Repeat::kNone, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAnswers(Decoded(c.bytes)), c.told) << c.name;
}

TEST(AskTerminal, TheCursorIsTheFirstPositionAnswered) {
  // A position answer names the row first, so this is row 12, column 40.
  EXPECT_EQ(CursorIn(Decoded("\x1b[12;40R\x1b[?1;2c")), (CursorReport{12, 40}));
  EXPECT_EQ(CursorIn(Decoded("\x1b[?1;2c")), std::nullopt);
}

}  // namespace
}  // namespace pw::platform::terminal
