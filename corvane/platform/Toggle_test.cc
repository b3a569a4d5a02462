#include "corvane/platform/Toggle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test gets its own toggle directory, so "reported once per file" starts afresh.
class ToggleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = fs::temp_directory_path() / ("corvane-toggle-" + std::to_string(::getpid())) / name;
    fs::create_directories(dir_);
    ::setenv("CORVANE_TOGGLE_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("CORVANE_TOGGLE_DIR");
    std::error_code ignored;
    fs::remove_all(dir_.parent_path(), ignored);
  }
  void write(const std::string& file, const std::string& text) {
    std::ofstream(dir_ / file, std::ios::binary) << text;
  }
  // Reads the toggle twice and returns both answers' agreement and what standard error got.
  bool readTwice(const char* toggle, const char* file, bool defaultState, std::string& stderrText) {
    ::testing::internal::CaptureStderr();
    bool first = Quor::getToggleState(toggle, file, defaultState);
    bool second = Quor::getToggleState(toggle, file, defaultState);
    stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, second) << toggle;
    return first;
  }
  static int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  fs::path dir_;
};

struct FileCase {
  const char* what;
  std::optional<std::string> content;  // nullopt: no file
  bool defaultState;
  bool expected;
  const char* message;  // nullptr: nothing on standard error
};

TEST_F(ToggleTest, FileCases) {
  const FileCase cases[] = {
      {"no file", std::nullopt, true, true, nullptr},
      {"no file, default off", std::nullopt, false, false, nullptr},
      {"true", R"({"Feature": true})", false, true, nullptr},
      {"false", R"({"Feature": false, "Other": true})", true, false, nullptr},
      {"key absent", R"({"Other": false})", true, true, nullptr},
      {"empty object", "{}", false, false, nullptr},
      {"other key not a bool", R"({"Feature": true, "Other": 1})", false, true, nullptr},
      {"bad JSON", R"({"Feature": tru)", true, true, "not valid JSON"},
      {"empty file", "", false, false, "not valid JSON"},
      {"number beyond a double", R"({"Other": 1e400, "Feature": false})", true, true,
       "number overflow"},
      {"not an object", "[true]", false, false, "not a JSON object"},
      {"string value", R"({"Feature": "false"})", true, true, "is not true or false"},
      {"number value", R"({"Feature": 0})", true, true, "is not true or false"},
      {"null value", R"({"Feature": null})", false, false, "is not true or false"},
      // The parser would stop at a NUL byte and take the object before it.
      {"NUL and garbage after the object",
       std::string(R"({"Feature": false})") + '\0' + "{]garbage", true, true,
       "a NUL byte at offset 18"},
      {"NUL alone after the object", std::string(R"({"Feature": false})") + '\0', true, true,
       "a NUL byte at offset 18"},
      // A name given twice gives the default, whichever of its values comes last.
      {"toggle given twice, last false", R"({"Feature": true, "Feature": false})", true, true,
       R"(the name "Feature" is given twice)"},
      {"toggle given twice, last true", R"({"Feature": false, "Feature": true})", false, false,
       R"(the name "Feature" is given twice)"},
      {"other toggle given twice", R"({"Other": true, "Feature": false, "Other": true})", true,
       true, R"(the name "Other" is given twice)"},
      {"name twice in a nested object", R"({"Other": {"x": 1, "x": 2}, "Feature": false})", true,
       true, R"(the name "x" is given twice)"},
      {"same name in different objects",
       R"({"Other": [{"Feature": 1}, {"Feature": 2}], "Feature": false})", true, false, nullptr},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = "case" + std::to_string(index++) + ".json";
    if (c.content) write(file, *c.content);
    std::string err;
    EXPECT_EQ(readTwice("Feature", file.c_str(), c.defaultState, err), c.expected);
    if (c.message == nullptr) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(lines(err), 1) << err;  // reported once, though read twice
      EXPECT_NE(err.find(file), std::string::npos) << err;
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
  }
}

TEST_F(ToggleTest, AMalformedFileIsReportedOnceForAllItsToggles) {
  write("Qos.json", R"({"A": 1, "B": "x"})");
  std::string err;
  EXPECT_TRUE(readTwice("A", "Qos.json", true, err));
  std::string more;
  EXPECT_FALSE(readTwice("B", "Qos.json", false, more));
  EXPECT_EQ(lines(err), 1) << err;
  EXPECT_EQ(more, "");
}

TEST_F(ToggleTest, NoVariableOrEmptyVariableGivesTheDefault) {
  write("Qos.json", R"({"Feature": false})");
  std::string err;
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    if (value == nullptr) {
      ::unsetenv("CORVANE_TOGGLE_DIR");
    } else {
      ::setenv("CORVANE_TOGGLE_DIR", value, 1);
    }
    EXPECT_TRUE(readTwice("Feature", "Qos.json", true, err));
    EXPECT_EQ(err, "");
  }
}

TEST_F(ToggleTest, FileNamesThatLeaveTheDirectoryAreRefused) {
  // A readable toggle file one level up, which a careless reader would reach.
  std::ofstream(dir_.parent_path() / "Up.json") << R"({"Feature": false})";
  fs::create_directories(dir_ / "sub");
  write("sub/Qos.json", R"({"Feature": false})");
  for (const char* file : {"../Up.json", "sub/Qos.json", "/etc/passwd", "..", ".", ""}) {
    SCOPED_TRACE(file);
    std::string err;
    EXPECT_TRUE(readTwice("Feature", file, true, err));
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("must not contain '/'"), std::string::npos) << err;
  }
}

TEST_F(ToggleTest, UnusableFilesAreReported) {
  fs::create_directories(dir_ / "Dir.json");
  std::string err;
  EXPECT_FALSE(readTwice("Feature", "Dir.json", false, err));
  EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;

  write("Big.json", "{\"Feature\": false" + std::string(2 << 20, ' ') + "}");
  EXPECT_TRUE(readTwice("Feature", "Big.json", true, err));
  EXPECT_NE(err.find("larger than"), std::string::npos) << err;
}

// A link to a file that does not exist is a mistake of the set-up, reported, unlike an absent file.
TEST_F(ToggleTest, ALinkToAMissingFileIsReported) {
  fs::create_symlink(dir_ / "Gone.json", dir_ / "Link.json");
  std::string err;
  EXPECT_TRUE(readTwice("Feature", "Link.json", true, err));
  EXPECT_NE(err.find("Link.json': a symbolic link to a file that does not exist; using defaults"),
            std::string::npos)
      << err;
  EXPECT_EQ(lines(err), 1) << err;
  EXPECT_TRUE(readTwice("Feature", "Gone.json", true, err));
  EXPECT_EQ(err, "");
}

// A FIFO would make open(2) wait for a writer, for ever. The reads run in a child that an alarm
// ends, so that a wait fails the test instead of hanging it.
using ToggleDeathTest = ToggleTest;

TEST_F(ToggleDeathTest, AFifoOrALinkToOneGivesTheDefaultWithoutWaiting) {
  ASSERT_EQ(::mkfifo((dir_ / "Fifo.json").c_str(), 0600), 0);
  fs::create_symlink(dir_ / "Fifo.json", dir_ / "Link.json");
  for (const char* file : {"Fifo.json", "Link.json"}) {
    SCOPED_TRACE(file);
    EXPECT_EXIT(
        {
          ::alarm(5);
          const bool on = Quor::getToggleState("Feature", file, true);
          const bool onAgain = Quor::getToggleState("Feature", file, true);
          const bool off = Quor::getToggleState("Feature", file, false);
          std::_Exit(on && onAgain && !off ? 0 : 3);
        },
        ::testing::ExitedWithCode(0),
        "^corvane: toggle file '[^\n]*/" + std::string(file) +
            "': not a regular file; using defaults\n$");
  }
}

// Files that fail while being read, and files larger than they announce, give the default and one
// report; nothing is thrown into the host.
TEST_F(ToggleTest, ReadFailuresAndUnannouncedSizesGiveTheDefault) {
  struct Case {
    const char* target;
    const char* file;
    const char* message;
  };
  for (const Case& c : {Case{"/proc/self/mem", "Mem.json", "read error"},
                        Case{"/proc/self/pagemap", "Pagemap.json", "larger than 1048576 bytes"}}) {
    if (::access(c.target, R_OK) != 0) continue;  // not readable on this kernel
    fs::create_symlink(c.target, dir_ / c.file);
    std::string err;
    EXPECT_TRUE(readTwice("Feature", c.file, true, err)) << c.target;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.target << ": " << err;
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_FALSE(readTwice("Feature", c.file, false, err)) << c.target;
  }
}

// A report is one line of printable text of bounded length, whatever the directory's name and
// whatever bytes of the file the JSON parser quotes.
TEST_F(ToggleTest, ReportsEscapeAndShortenWhatTheyQuote) {
  const fs::path escDir = dir_ / "esc\x1b[2J\ndir";
  fs::create_directories(escDir);
  ::setenv("CORVANE_TOGGLE_DIR", escDir.c_str(), 1);
  std::ofstream(escDir / "Qos.json", std::ios::binary) << "{\"Feature\": tru\x7f\xff}";
  std::ofstream(escDir / "Long.json", std::ios::binary)
      << "{\"Feature\": \"" + std::string(100000, 'a') + "\x01\"}";
  for (const char* file : {"Qos.json", "Long.json"}) {
    std::string err;
    EXPECT_TRUE(readTwice("Feature", file, true, err)) << file;
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_LT(err.size(), 600u) << file;
    EXPECT_NE(err.find("esc\\x1b[2J\\x0adir/"), std::string::npos) << err;
    EXPECT_NE(err.find(file), std::string::npos) << err;
    EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
    for (std::size_t i = 0; i + 1 < err.size(); ++i) {
      const auto byte = static_cast<unsigned char>(err[i]);
      EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << file << " byte " << i << " of " << err;
    }
  }
}

TEST_F(ToggleTest, InProcessStateWinsOverTheFileUntilCleared) {
  write("Qos.json", R"({"Feature": true})");
  Quor::setToggleState("Feature", "Qos.json", false);
  EXPECT_FALSE(Quor::getToggleState("Feature", "Qos.json", true));
  EXPECT_TRUE(Quor::getToggleState("Feature", "Other.json", true));  // other file: not set
  Quor::setToggleState("Feature", "Qos.json", true);
  Quor::setToggleState("Feature", "Qos.json", false);
  EXPECT_FALSE(Quor::getToggleState("Feature", "Qos.json", true));
  Quor::clearToggleState("Feature", "Qos.json");
  EXPECT_TRUE(Quor::getToggleState("Feature", "Qos.json", false));
  // Also without any file or directory.
  ::unsetenv("CORVANE_TOGGLE_DIR");
  Quor::setToggleState("Absent", "Nowhere.json", true);
  EXPECT_TRUE(Quor::getToggleState("Absent", "Nowhere.json", false));
  Quor::clearToggleState("Absent", "Nowhere.json");
  EXPECT_FALSE(Quor::getToggleState("Absent", "Nowhere.json", false));
}

}  // namespace
