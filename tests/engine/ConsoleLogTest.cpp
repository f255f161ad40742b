// What the console shows of the log: markup as terminal colour or as plain text, and only the lines
// a player or developer needs unless verbose, while every sink still gets every line unchanged.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ConsoleText.h"
#include "engine/core/Log.h"

namespace {

TEST(ConsoleText, MarkupBecomesTerminalColourOrPlainText) {
  struct Case {
    const char* line;
    const char* plain;
    const char* coloured;
  };
  const Case cases[] = {
      {"<color=green>-------- IS SDK INITILIZATION COMPLETE--------</color>",
       "-------- IS SDK INITILIZATION COMPLETE--------",
       "\x1b[38;2;0;128;0m-------- IS SDK INITILIZATION COMPLETE--------\x1b[39m"},
      {"<color=Green><b>Custom Firebase Fetched</b></color>", "Custom Firebase Fetched",
       "\x1b[38;2;0;128;0m\x1b[1mCustom Firebase Fetched\x1b[22m\x1b[39m"},
      {"<color=#ff8000ff>a<color=red>b</color>c</color>", "abc",
       "\x1b[38;2;255;128;0ma\x1b[38;2;255;0;0mb\x1b[38;2;255;128;0mc\x1b[39m"},
      {"<size=20><i>big</i></size>", "big", "\x1b[3mbig\x1b[23m"},
      // An open tag is closed at the end of the line, so the next line is not coloured.
      {"<color=red>left open", "left open", "\x1b[38;2;255;0;0mleft open\x1b[0m"},
      // What is not markup stays: comparisons, unknown tags, unknown colours, a lone bracket.
      {"a < b > c", "a < b > c", "a < b > c"},
      {"<unknown> <color=notacolour>x", "<unknown> <color=notacolour>x", "<unknown> <color=notacolour>x"},
      {"{\"a\":\"<\"}", "{\"a\":\"<\"}", "{\"a\":\"<\"}"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(engine::consoleText(c.line, false), c.plain);
    EXPECT_EQ(engine::consoleText(c.line, true), c.coloured);
  }
}

TEST(ConsoleLog, TheConsoleShowsNoticesWarningsAndErrorsAndVerboseShowsAllWhileSinksGetEveryLine) {
  engine::LogCapture capture;
  engine::log::setConsoleEnabled(true);
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "default");
    engine::log::setConsoleVerbose(verbose);
    capture.clear();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    engine::log::info("<color=green>an ad layer line</color>");
    engine::log::notice("Level 4: \"Level 04\"");
    engine::log::warning("<b>careful</b>");
    engine::log::error("broken");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Not a terminal here: the markup is dropped.
    EXPECT_EQ(out, verbose ? "an ad layer line\nLevel 4: \"Level 04\"\n" : "Level 4: \"Level 04\"\n");
    EXPECT_EQ(err, "WARNING: careful\nERROR: broken\n");
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.lines()[0].text, "<color=green>an ad layer line</color>");
    EXPECT_EQ(capture.lines()[1].level, engine::LogLevel::Info);
    EXPECT_EQ(capture.lines()[2].text, "<b>careful</b>");
  }
  engine::log::setConsoleVerbose(false);
}

}  // namespace
