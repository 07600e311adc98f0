/*
 * Exercises door::ReadInput, MorePrompt, PressEnter and CheckCarrier through a DoorHarness that
 * supplies the caller's line, the local keyboard, a screen model, a clock and a waiter. Each test
 * builds a fresh harness, queues keystrokes with Type (optionally at a time on the harness clock),
 * and calls the door function. It then checks InputLine and the other terminal state, the bytes
 * sent to the caller and the local screen. Tests that end the call wrap it in h.Run and expect its
 * status to be 0.
 */
#include <gtest/gtest.h>

#include "door/framework/input.hpp"
#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;
using fakes::Visible;

struct ReadCase {
  const char* name;
  // Typed all at once before the first read, so everything after the first carriage return waits
  // as type-ahead for later calls.
  std::string typed;
  std::vector<std::string> lines;  // what successive ReadInput calls return
  std::string echoed;              // what the caller receives (plain mode)
};

TEST(ReadInput, EditsEchoesAndSplitsTypeAhead) {
  // 255 characters fill the stored line; in the last case the extra "bc" is still echoed but never
  // reaches InputLine.
  const std::string full(255, 'a');
  // For "type-ahead", the first read echoes the whole typed "1;2;3\r\n" and returns "1"; the next
  // two reads take "2" and "3" from the type-ahead and echo each with its own line end.
  const ReadCase cases[] = {
      {"type-ahead", "1;2;3\r", {"1", "2", "3"}, "1;2;3\r\n2\r\n3\r\n"},
      {"trailing semicolon", "2;\r", {"2", ""}, "2;\r\n\r\n"},
      {"backspace", "ab\bc\r", {"ac"}, "ab\b \bc\r\n"},
      {"bell erases", "ab\ac\r", {"ac"}, "ab\b \bc\r\n"},
      {"backspace on empty line", "\b\ax\r", {"x"}, "x\r\n"},
      {"character 127 erases like backspace", "ab\x7f" "c\r", {"ac"}, "ab\b \bc\r\n"},
      {"arrow keys swallowed whole", "a\x1b[Ab\x1bOPc\r", {"abc"}, "abc\r\n"},
      {"line feed ignored", "ok\r\n", {"ok"}, "ok\r\n"},
      {"high characters", "\xe9\xb3\r", {"\xe9\xb3"}, "\xe9\xb3\r\n"},
      {"256th character echoed, not stored", full + "bc\r", {full}, full + "bc\r\n"},
  };
  for (const ReadCase& c : cases) {
    DoorHarness h;
    h.Remote(false);
    h.line->Type(c.typed);
    // One ReadInput per expected line; after the first, the answers come from TypeAhead rather
    // than from the line.
    for (const std::string& expected : c.lines) {
      door::ReadInput(h.door);
      EXPECT_EQ(h.door.term.InputLine, expected) << c.name;
    }
    EXPECT_EQ(Visible(h.Sent()), Visible(c.echoed)) << c.name;
    // In every case the expected lines use up all the type-ahead.
    EXPECT_TRUE(h.door.term.TypeAhead.empty()) << c.name;
  }
}

TEST(ReadInput, LocalKeyboardComesFirstAndEchoesOnBothSides) {
  DoorHarness h;
  h.Remote(false);
  h.line->Type("Z\r");
  h.keyboard.Type("k");
  h.keyboard.Press(fakes::FakeKeyboard::F(0x48));  // an extended key is ignored
  door::ReadInput(h.door);
  // The keyboard's key is read before the line's, so the two join as "kZ".
  EXPECT_EQ(h.door.term.InputLine, "kZ");
  EXPECT_EQ(h.screen.TextAt(1, 1, 2), "kZ");
}

TEST(ReadInput, WritesThePendingPromptOnTheSameLineFirst) {
  DoorHarness h;
  h.Remote(false);
  // ReadInput sends a waiting prompt before reading, so the answer follows it on the same line.
  h.door.term.PendingText = "Name? ";
  h.line->Type("Al\r");
  door::ReadInput(h.door);
  EXPECT_EQ(h.Sent(), "Name? Al\r\n");
  EXPECT_EQ(h.screen.TextAt(1, 1, 8), "Name? Al");
  // The prompt and its answer together count as one line shown.
  EXPECT_EQ(h.door.term.LinesShown, 1);
}

TEST(ReadInput, DeadlineRunsFromTheStartOfInputNotTheLastKey) {
  DoorHarness h;
  h.Remote(false);
  const double start = h.clock.now;
  // A key every ten seconds for 390 seconds: the keys never push the five-minute deadline back.
  for (int second = 10; second < 400; second += 10) h.line->Type("a", start + second);
  const int status = h.Run([&] { door::ReadInput(h.door); });
  EXPECT_EQ(status, 0);
  // The timeout fires in the second after 300 seconds, while keys would still be arriving.
  EXPECT_GE(h.clock.now, start + 301);
  EXPECT_LT(h.clock.now, start + 302);
  // On the same line as the partly typed answer.
  EXPECT_NE(h.Sent().find("aaaNo input in 5 minutes!  Returning to BBS."), std::string::npos);
  EXPECT_TRUE(h.line->released);
  EXPECT_EQ(h.line->events.back(), "dtr");  // files first, then DTR
}

TEST(ReadInput, WaitingSleepsInsteadOfSpinning) {
  DoorHarness h;
  h.Remote(false);
  // Nothing is typed, so only the five-minute timeout ends the read.
  h.Run([&] { door::ReadInput(h.door); });
  // One wait reaches the deadline: no pass of the loop without sleeping.
  EXPECT_LE(h.waiter.waits, 3);
}

TEST(ReadInput, LostCarrierWhileWaitingEndsTheCall) {
  DoorHarness h;
  h.Remote(false);
  h.door.info.BbsName = std::string(20, 'B');
  // Carrier drops 42 seconds in, well before the input deadline.
  h.line->carrierDropsAt = h.clock.now + 42;
  const int status = h.Run([&] { door::ReadInput(h.door); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h.clock.now, h.line->carrierDropsAt);
  // The start column matches (51 - name length) / 2: a 20-character name gives 15, "Test BBS"
  // gives 21.
  EXPECT_EQ(h.screen.TextAt(5, 15, 51), "Carrier Dropped - Returning to " + std::string(20, 'B'));
  EXPECT_EQ(h.screen.At(5, 15).fg, 12);
  // The line is released first, then DTR is handled, and nothing else is done to it.
  EXPECT_EQ(h.line->events, (std::vector<std::string>{"release", "dtr"}));
}

TEST(ReadInput, HangupSignalCountsAsLostCarrier) {
  DoorHarness h;
  h.Remote(false);
  // Carrier is still up; the received hangup signal alone ends the read.
  h.hangup.received = true;
  EXPECT_EQ(h.Run([&] { door::ReadInput(h.door); }), 0);
  EXPECT_TRUE(h.line->released);
}

TEST(CheckCarrier, VeryLongBbsNameStartsInColumnOne) {
  DoorHarness h;
  h.Remote(false);
  // (51 - 60) / 2 would be negative, so the message is held at column 1.
  h.door.info.BbsName = std::string(60, 'N');
  h.line->carrier = false;
  h.Run([&] { door::CheckCarrier(h.door); });
  EXPECT_EQ(h.screen.TextAt(5, 1, 15), "Carrier Dropped");
}

struct MoreCase {
  // Every line typed across the repeated prompts, queued before the first one.
  std::string answers;  // typed at successive prompts
  int prompts;
  int nonStop;
};

TEST(MorePrompt, AnswersByTheirLastCharacter) {
  // The last character decides: nothing, C or c continue; N or n set NonStop; anything else asks
  // again. So "abc" continues, "xn" goes non-stop, and q, y and z each bring the prompt back.
  const MoreCase cases[] = {
      {"\r", 1, 0},         {"C\r", 1, 0},          {"c\r", 1, 0},  {"abc\r", 1, 0},
      {"N\r", 1, 1},        {"xn\r", 1, 1},         {"q\rC\r", 2, 0}, {"y\rz\rn\r", 3, 1},
  };
  for (const MoreCase& c : cases) {
    DoorHarness h;
    h.Remote(false);
    h.line->Type(c.answers);
    door::MorePrompt(h.door);
    std::size_t prompts = 0;
    for (std::size_t at = 0; (at = h.Sent().find("More: (Enter) or (C)ontinue, or (N)onstop? ", at)) != std::string::npos;
         ++at) {
      ++prompts;
    }
    EXPECT_EQ(static_cast<int>(prompts), c.prompts) << Visible(c.answers);
    EXPECT_EQ(h.door.term.NonStop, c.nonStop) << Visible(c.answers);
    // Every answer resets the page count.
    EXPECT_EQ(h.door.term.LinesShown, 0);
  }
}

TEST(MorePrompt, NonStopSkipsThePause) {
  DoorHarness h;
  h.Remote(false);
  // With NonStop set nothing is sent, yet the count still resets.
  h.door.term.NonStop = 1;
  h.door.term.LinesShown = 22;
  door::MorePrompt(h.door);
  EXPECT_TRUE(h.Sent().empty());
  EXPECT_EQ(h.door.term.LinesShown, 0);
}

TEST(MorePrompt, PromptPiecesInTheirColours) {
  DoorHarness h;
  h.Remote(true);
  h.line->Type("\r");
  door::MorePrompt(h.door);
  const std::string white = "\x1b[1;37;40m";
  const std::string green = "\x1b[1;32;40m";
  // Each colour change is its own sequence, resent before every piece; the line end at the end is
  // the echo of the typed Enter.
  const std::string expected = "\r\n" + white + "More: (" + green + "Enter" + white + ") or (" + green + "C" + white +
                               ")ontinue, or (" + green + "N" + white + ")onstop? " + "\r\n";
  EXPECT_EQ(Visible(h.Sent()), Visible(expected));
}

TEST(PressEnter, ShowsThePromptAndTakesAnyLine) {
  DoorHarness h;
  h.Remote(false);
  h.line->Type("whatever\r");
  door::PressEnter(h.door);
  // The prompt has no line end, and any typed text is accepted and kept in InputLine.
  EXPECT_EQ(h.Sent(), "Press [ENTER] to continue...whatever\r\n");
  EXPECT_EQ(h.door.term.InputLine, "whatever");
}

TEST(ReadInput, LocalModeNeverTakesFromASerialPort) {
  DoorHarness h;
  h.Local();
  auto fake = std::make_unique<fakes::FakeLine>(h.clock);
  fake->Type("remote\r");
  fakes::FakeLine* line = fake.get();
  h.door.line = std::move(fake);
  h.keyboard.Type("here\r");
  door::ReadInput(h.door);
  EXPECT_EQ(h.door.term.InputLine, "here");
  // In local mode only the keyboard is read; the line's bytes are still waiting.
  EXPECT_TRUE(line->BytesWaiting());
}

}  // namespace
