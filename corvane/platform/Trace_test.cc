#include "corvane/platform/Trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "corvane/platform/Assert.h"

namespace {

std::vector<std::string>& records() {
  static std::vector<std::string> r;
  return r;
}
void collect(std::string_view record) { records().emplace_back(record); }

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records().clear();
    Quor::traceSinkIs(&collect);
  }
  void TearDown() override {
    Quor::traceSinkIs(nullptr);
    Quor::traceConfigIs("");
  }
};

struct CountsInsertions {
  int* count;
};
std::ostream& operator<<(std::ostream& os, const CountsInsertions& c) {
  ++*c.count;
  return os << "counted";
}

TEST_F(TraceTest, DisabledLevelEvaluatesNoInsertion) {
  Quor::TraceHandle handle("TraceTestGate", false);
  int evaluated = 0;
  auto sideEffect = [&] {
    return CountsInsertions{
        &++evaluated,
    };
  };
  QUOR_TRACE(handle, 8, "Test/Module", "fn", "value " << sideEffect());
  EXPECT_EQ(evaluated, 0);
  EXPECT_TRUE(records().empty());

  handle.levelIs(8, true);
  QUOR_TRACE(handle, 8, "Test/Module", "fn", "value " << U8{7} << ' ' << sideEffect());
  QUOR_TRACE(handle, 0, "Test/Module", "fn", "level 0 stays off " << sideEffect());
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].rfind("TraceTestGate 8 Test/Module:", 0), 0u) << records()[0];
  EXPECT_NE(records()[0].find(" fn: value 7 counted"), std::string::npos) << records()[0];
}

TEST_F(TraceTest, ConfigurationTextSelectsHandlesAndLevels) {
  Quor::TraceHandle a("TraceTestA", false);
  Quor::TraceHandle b("TraceTestB", false);
  Quor::traceConfigIs("TraceTestA/0,8,TraceTestB/2-4");
  EXPECT_EQ(a.levels(), (1u << 0) | (1u << 8));
  EXPECT_EQ(b.levels(), 0b11100u);
  Quor::traceConfigIs("*/1");
  EXPECT_EQ(a.levels(), 2u);
  EXPECT_EQ(b.levels(), 2u);
  Quor::TraceHandle later("TraceTestLater", false);
  EXPECT_EQ(later.levels(), 2u);
}

// The word a handle keeps for a fast path: the complement of its levels from construction to
// destruction, through every way levels change; zero before and after, which says nothing is
// known.
TEST_F(TraceTest, QuietLevelsWordIsTheComplementOfTheLevelsWhileTheHandleLives) {
  std::atomic<U32> quiet{0};
  Quor::traceConfigIs("TraceTestQuiet/8");
  {
    Quor::TraceHandle handle("TraceTestQuiet", false, &quiet);
    EXPECT_EQ(quiet.load(), ~(1u << 8));
    handle.levelIs(3, true);
    EXPECT_EQ(quiet.load(), ~((1u << 8) | (1u << 3)));
    handle.levelIs(8, false);
    EXPECT_EQ(quiet.load(), ~(1u << 3));
    handle.levelsIs(0);
    EXPECT_EQ(quiet.load(), ~0u);
    Quor::traceConfigIs("*/0-1");
    EXPECT_EQ(quiet.load(), ~0b11u);
    Quor::traceConfigIs("");
    EXPECT_EQ(quiet.load(), ~0u);
  }
  EXPECT_EQ(quiet.load(), 0u);
  // A handle on by default: every level on, nothing quiet.
  Quor::TraceHandle loud("TraceTestLoud", true, &quiet);
  EXPECT_EQ(quiet.load(), 0u);
  loud.levelIs(8, false);
  EXPECT_EQ(quiet.load(), 1u << 8);
}

// Changes from several threads at once leave the word equal to the complement of the final
// levels.
TEST_F(TraceTest, QuietLevelsWordFollowsConcurrentChanges) {
  std::atomic<U32> quiet{0};
  Quor::TraceHandle handle("TraceTestQuietThreads", false, &quiet);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t) {
    threads.emplace_back([&handle, t] {
      for (int i = 0; i < 2000; ++i) handle.levelIs(t, i % 2 == 0);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(handle.levels(), 0u);
  EXPECT_EQ(quiet.load(), ~handle.levels());
}

// Blanks and line ends are layout: kept in a handle name, they would leave the item without
// effect.
TEST_F(TraceTest, BlanksAroundItemsAndTheirSlashAreIgnored) {
  Quor::TraceHandle a("TraceTestA", false);
  Quor::TraceHandle b("TraceTestB", false);
  struct Case {
    const char* text;
    U32 a;
    U32 b;
  };
  const Case cases[] = {
      {" */8", 1u << 8, 1u << 8},
      {"*/8 ", 1u << 8, 1u << 8},
      {"\tTraceTestA/0-1\t", 0b11u, 0u},
      {"TraceTestA/0, 8 ,  TraceTestB/2", (1u << 0) | (1u << 8), 1u << 2},
      {"TraceTestA / 3", 1u << 3, 0u},
      {" , TraceTestB/4, ", 0u, 1u << 4},
      // A value written across lines (a shell's here-document, a file with CR LF endings).
      {"TraceTestA/1,\nTraceTestB/2\n", 1u << 1, 1u << 2},
      {"\r\nTraceTestA/5\r\n,\r\nTraceTestB/6", 1u << 5, 1u << 6},
  };
  for (const Case& c : cases) {
    Quor::traceConfigIs(c.text);
    EXPECT_EQ(a.levels(), c.a) << "'" << c.text << "'";
    EXPECT_EQ(b.levels(), c.b) << "'" << c.text << "'";
  }
  // Blanks inside a level stay an error.
  EXPECT_THROW(Quor::traceConfigIs("TraceTestA/0 - 8"), std::invalid_argument);
}

TEST_F(TraceTest, MalformedConfigurationIsRejected) {
  for (const char* bad : {"NoLevels", "A/", "A/x", "A/40", "A/5-2", "/3", "A/1,junk"}) {
    EXPECT_THROW(Quor::traceConfigIs(bad), std::invalid_argument) << bad;
  }
}

// The complaint about a bad CORVANE_TRACE value is this message on one line: what it quotes of
// the value is escaped and shortened.
TEST_F(TraceTest, RejectionQuotesTheItemOnOneShortLine) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"A/8\nB", "trace configuration: bad level in 'A/8\\x0aB'"},
      {"\x1b[2J", "trace configuration: expected Handle/levels, got '\\x1b[2J'"},
      {"A/" + std::string(1 << 20, '9'),
       "trace configuration: bad level in 'A/" + std::string(78, '9') + "...'"},
  };
  for (const auto& c : cases) {
    try {
      Quor::traceConfigIs(c.text);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// CORVANE_TRACE is read once, when the first handle is made: each case runs in a process of its
// own, started afresh, which makes a handle and ends. Standard error must be exactly the line.
TEST(TraceEnvironmentDeathTest, ComplaintsAboutTheValueAreOneLineAtFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string handles =
      " (the library's handles: AsicUtilsCorvaneMetaInfo, CorvaneBasicTypes; another name "
      "traces only a handle the program makes itself)\n";
  const struct {
    const char* value;
    std::string stderrText;
  } cases[] = {
      {"AsicUtilsCorvaneMetaInfo/8, CorvaneBasicTypes/0-8,*/0", ""},
      {"CorvaneBasicTyps/8",
       "corvane: CORVANE_TRACE names no trace handle of the library: 'CorvaneBasicTyps'" + handles},
      // Each unknown name once, sorted; blanks trimmed as for the known ones.
      {"Zed/1, CorvaneBasicTypes/8,Zed/2, \tAlpha\x1b /3",
       "corvane: CORVANE_TRACE names no trace handle of the library: 'Alpha\\x1b', 'Zed'" +
           handles},
      {"A/1,B/1,C/1,D/1,E/1,F/1,G/1",
       "corvane: CORVANE_TRACE names no trace handle of the library: 'A', 'B', 'C', 'D', 'E' "
       "and 2 more" +
           handles},
      {"CorvaneBasicTypes/40",
       "corvane: ignoring CORVANE_TRACE: trace configuration: level above 31 in "
       "'CorvaneBasicTypes/40'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ::setenv("CORVANE_TRACE", c.value, 1);
    EXPECT_EXIT(
        {
          const Quor::TraceHandle first("TraceTestFirst", false);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Eq(c.stderrText));
    ::unsetenv("CORVANE_TRACE");
  }
}

TEST(AssertDeathTest, WritesMessageThenStandardLine) {
  EXPECT_DEATH(
      {
        int value = 32;
        QUOR_SASSERT(value <= 0x1f, "Corvane/CorvaneMetaInfo", "void X::fIs(U8)",
                     " chipType: " << U8{10} << " bad");
      },
      " chipType: 10 bad\nCorvane/CorvaneMetaInfo:[0-9]+: void X::fIs\\(U8\\): Assertion "
      "'value <= 0x1f' failed\\.");
}

}  // namespace
