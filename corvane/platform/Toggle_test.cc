#include "corvane/platform/Toggle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "corvane/platform/internal/ToggleFile.h"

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

// A real file, seen through calls that can make it change or stall while it is read: a host
// rewriting it in place, or a file that looks regular but waits (a link to /proc/kmsg), which no
// file on disk does on demand. A "read" is one open of the file.
class RewrittenFile : public Quor::detail::ToggleFileCalls {
 public:
  // The reads (counted from 1) during which the file changes: its first read sees it truncated
  // (no bytes), and the look after the read sees the new size or modification time.
  int changesOnReads[2] = {0, 0};
  bool changeSize = true;
  bool changeTime = true;
  bool neverAnswers = false;
  int reads = 0;
  bool waitedInBlockingMode = false;

  int open(const char* path, int flags) override {
    ++reads;
    nonBlocking_ = (flags & O_NONBLOCK) != 0;
    lookedSinceOpen_ = 0;
    return ToggleFileCalls::open(path, flags);
  }
  int fstat(int fd, struct stat* info) override {
    const int result = ToggleFileCalls::fstat(fd, info);
    if (changing() && ++lookedSinceOpen_ > 1) {
      if (changeSize) info->st_size += 1;
      if (changeTime) info->st_mtim.tv_nsec = (info->st_mtim.tv_nsec + 1) % 1000000000;
    }
    return result;
  }
  ssize_t read(int fd, void* buffer, std::size_t size) override {
    if (neverAnswers) {
      if (nonBlocking_) {
        errno = EAGAIN;
        return -1;
      }
      waitedInBlockingMode = true;  // this read would never return
      return 0;
    }
    if (changing()) return 0;  // truncated, not yet rewritten
    return ToggleFileCalls::read(fd, buffer, size);
  }
  int poll(struct pollfd* /*fds*/, nfds_t /*count*/, int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return 0;  // nothing to read in all that time
  }

 private:
  bool changing() const { return reads == changesOnReads[0] || reads == changesOnReads[1]; }
  bool nonBlocking_ = false;
  int lookedSinceOpen_ = 0;
};

// A file rewritten in place while it is read is read once more; a file caught changing on both
// reads gives no text and says why. Size and modification time are each enough to see it.
TEST_F(ToggleTest, AFileChangedWhileReadIsReadOnceMore) {
  write("Qos.json", R"({"Feature": false})");
  const std::string path = (dir_ / "Qos.json").string();
  struct Case {
    const char* what;
    int changesOnReads[2];
    bool changeSize;
    bool changeTime;
    std::optional<std::string> text;
    int reads;
    const char* problem;
  };
  const Case cases[] = {
      {"unchanged", {0, 0}, true, true, R"({"Feature": false})", 1, ""},
      {"changed on the first read", {1, 0}, true, true, R"({"Feature": false})", 2, ""},
      {"size alone changed", {1, 0}, true, false, R"({"Feature": false})", 2, ""},
      {"time alone changed", {1, 0}, false, true, R"({"Feature": false})", 2, ""},
      {"changed on both reads",
       {1, 2},
       true,
       true,
       std::nullopt,
       2,
       "changed while it was read, twice (replace it by renaming a new file over it)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RewrittenFile file;
    file.changesOnReads[0] = c.changesOnReads[0];
    file.changesOnReads[1] = c.changesOnReads[1];
    file.changeSize = c.changeSize;
    file.changeTime = c.changeTime;
    const auto read = Quor::detail::readToggleFile(path, file);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(file.reads, c.reads);
  }
}

// A file that looks regular but never answers is given up after a bounded wait, without a read
// in blocking mode, which would wait for ever.
TEST_F(ToggleTest, AFileThatNeverAnswersIsGivenUp) {
  write("Qos.json", R"({"Feature": false})");
  RewrittenFile file;
  file.neverAnswers = true;
  const auto read = Quor::detail::readToggleFile((dir_ / "Qos.json").string(), file);
  EXPECT_FALSE(file.waitedInBlockingMode);
  EXPECT_EQ(read.text, std::nullopt);
  EXPECT_EQ(read.problem, "no answer within 250 ms: not a file that can be read");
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
