// The engine console: lines handed to a sink exactly, also when the sink writes a line of its own,
// and the two standard streams in the order the lines were written although standard output is
// buffered until the frame ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/console.h"

using engine::Console;
using engine::Debug;
using engine::LogType;

namespace {

// Restores the previous sink when it goes.
struct SinkScope {
  explicit SinkScope(Console::Sink sink) : previous(Console::SetSink(std::move(sink))) {}
  ~SinkScope() { Console::SetSink(previous); }
  Console::Sink previous;
};

TEST(ConsoleTest, SinkGetsEachLineExactly) {
  std::vector<std::pair<LogType, std::string>> got;
  SinkScope scope([&](LogType type, const std::string& text) { got.emplace_back(type, text); });
  const std::string longLine(5000, 'x');
  Debug::Log("short");
  Debug::LogWarning(longLine);
  Debug::LogError("");
  Debug::Log("short again");  // shorter than the line before it: nothing of that one is left
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (std::pair<LogType, std::string>{LogType::Log, "short"}));
  EXPECT_EQ(got[1], (std::pair<LogType, std::string>{LogType::Warning, longLine}));
  EXPECT_EQ(got[2], (std::pair<LogType, std::string>{LogType::Error, ""}));
  EXPECT_EQ(got[3], (std::pair<LogType, std::string>{LogType::Log, "short again"}));
}

TEST(ConsoleTest, SinkThatWritesALineKeepsItsOwnText) {
  std::vector<std::string> got;
  std::string outerAfter;
  SinkScope scope([&](LogType, const std::string& text) {
    got.push_back(text);
    if (text == "outer line") {
      Debug::Log("inner");
      outerAfter = text;  // the text handed in must not have changed under the sink
    }
  });
  Debug::Log("outer line");
  EXPECT_EQ(got, (std::vector<std::string>{"outer line", "inner"}));
  EXPECT_EQ(outerAfter, "outer line");
}

TEST(ConsoleTest, CaptureTakesTheLinesAndEchoPassesThemOn) {
  std::vector<std::string> sunk;
  SinkScope scope([&](LogType, const std::string& text) { sunk.push_back(text); });
  {
    Console::Capture cap;
    Debug::Log("captured");
    EXPECT_EQ(cap.texts(), std::vector<std::string>{"captured"});
    Console::SetEcho(true);
    Debug::LogError("echoed");
    Console::SetEcho(false);
    EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{"echoed"});
  }
  Debug::Log("after");
  EXPECT_EQ(sunk, (std::vector<std::string>{"echoed", "after"}));
}

TEST(ConsoleTest, StandardStreamsKeepTheOrderOfTheLines) {
  // Both streams into one file, as when a terminal or a log collector shows them together.
  char path[] = "/tmp/console_test_XXXXXX";
  int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  std::fflush(stdout);
  std::fflush(stderr);
  int savedOut = ::dup(1), savedErr = ::dup(2);
  ::dup2(fd, 1);
  ::dup2(fd, 2);
  Debug::Log("one");
  Debug::LogError("two");
  Debug::Log("three");
  Debug::LogWarning("four");
  Debug::Log("five");
  Console::FlushFrame();
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  ::close(fd);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path);
  EXPECT_EQ(text.str(), "one\n[error] two\nthree\n[warning] four\nfive\n");
}

// Writes a line when the process exits, after the console has gone through its own exit work.
struct WritesAtExit {
  ~WritesAtExit() { Debug::Log("from a destructor at exit"); }
};

TEST(ConsoleTest, LinesWrittenWhileTheProcessExitsStillReachTheSink) {
  // A fresh process, so that the object below is made before the console is first used and is
  // therefore destroyed after it: objects that outlive main, and other threads, log at exit too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static WritesAtExit last;
        Console::SetSink([](LogType, const std::string& text) {
          if (text.size() > 100) std::fprintf(stderr, "sink: %zu bytes\n", text.size());
          else std::fprintf(stderr, "sink: %s\n", text.c_str());
        });
        // A long line first: the buffer this thread hands lines to the sink in is on the heap then,
        // and the thread's own objects are gone before `last` writes.
        Debug::Log(std::string(100000, 'x'));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "sink: 100000 bytes\nsink: from a destructor at exit\n");
}

}  // namespace
