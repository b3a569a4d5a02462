#include "corvane/checked/Whereis.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>

#include "corvane/checked/ModelReader.h"
#include "corvane/platform/EchoText.h"

namespace Corvane::Checked {
namespace {

// The addresses of one instance of a class on a chip in a variant: count places from `first`,
// `step` apart (a table's entries are 1 apart, a register's array elements addrStride apart).
struct Range {
  U32 first;
  U32 last;  // the last address of the range
  U32 step;
  U32 count;
  Table table;
  Hardware::ChipType chip;
  U8 variant;
  U16 instance;
  U32 aux;
  U32 block;
};

struct Index {
  std::vector<Range> ranges;  // by first address
  std::vector<U32> lastUpTo;  // lastUpTo[i]: the largest `last` among ranges[0..i]
};

Index buildIndex() {
  Index index;
  for (const Table& t : tables()) {
    for (Hardware::ChipType chip : t.chipList()) {
      for (U8 v : t.variantList(chip)) {
        if (!t.shape(chip, v)) continue;
        const Entry entry(t.name(), chip, v);
        const Hardware::TableShape& s = entry.shape();
        const U32 count = t.isTable() ? s.entries : s.arrayElements;
        const U32 step = t.isTable() ? 1 : std::max<U32>(s.addrStride, 1);
        if (count == 0) continue;
        for (const Address& a : entry.addresses(0, 0)) {
          index.ranges.push_back({a.address, a.address + (count - 1) * step, step, count, t, chip,
                                  v, a.place.instance, a.aux.value_or(0), a.block.value_or(0)});
        }
      }
    }
  }
  std::sort(index.ranges.begin(), index.ranges.end(),
            [](const Range& a, const Range& b) { return a.first < b.first; });
  U32 last = 0;
  for (const Range& r : index.ranges) {
    last = std::max(last, r.last);
    index.lastUpTo.push_back(last);
  }
  return index;
}

const Index& index() {
  static const Index built = buildIndex();
  return built;
}

}  // namespace

std::vector<Location> whereis(U32 address, std::optional<U32> aux, std::optional<U32> block,
                              std::optional<Hardware::ChipType> chip) {
  const Index& idx = index();
  std::vector<Location> found;
  // Ranges that start after the address cannot hold it; among the others, walk back while some
  // range so far reaches the address.
  auto end = std::upper_bound(idx.ranges.begin(), idx.ranges.end(), address,
                              [](U32 a, const Range& r) { return a < r.first; });
  for (auto i = static_cast<std::size_t>(end - idx.ranges.begin()); i-- > 0;) {
    if (idx.lastUpTo[i] < address) break;
    const Range& r = idx.ranges[i];
    if (address > r.last || (address - r.first) % r.step != 0) continue;
    if ((chip && r.chip != *chip) || (aux && r.aux != *aux) || (block && r.block != *block)) {
      continue;
    }
    const U32 k = (address - r.first) / r.step;
    const Place place =
        r.table.isTable() ? Place{r.instance, k, 0} : Place{r.instance, 0, static_cast<U16>(k)};
    found.push_back({r.table, r.chip, r.variant, place, address, r.aux, r.block});
  }
  std::sort(found.begin(), found.end(), [](const Location& a, const Location& b) {
    return std::tuple(unsigned{a.chip}, a.table.name(), a.variant, a.place.instance) <
           std::tuple(unsigned{b.chip}, b.table.name(), b.variant, b.place.instance);
  });
  return found;
}

std::string describe(const Location& l) {
  std::string text = std::string(l.table.name()) + " on " +
                     std::string(Hardware::chipTypeName(l.chip)) + " variant " +
                     std::to_string(l.variant) + " instance " + std::to_string(l.place.instance);
  if (l.table.isTable()) {
    text += " entry " + std::to_string(l.place.entry);
  } else if (l.table.shape(l.chip, l.variant)->arrayElements != 1) {
    text += " array index " + std::to_string(l.place.arrayIndex);
  }
  return text;
}

namespace {

Placed open(const Location& l, const std::vector<U32>* image) {
  Placed p{l, Entry(l.table.name(), l.chip, l.variant), image != nullptr};
  if (image != nullptr) p.entry.setWords(*image);
  return p;
}

std::string nothingAt(U32 address, std::optional<U32> aux, std::optional<U32> block,
                      std::optional<Hardware::ChipType> chip, const std::vector<U32>* image) {
  std::string text = "nothing lies at address " + hex(U64{address});
  if (aux) text += " aux " + std::to_string(*aux);
  if (block) text += " block " + std::to_string(*block);
  text += chip ? " on " + std::string(Hardware::chipTypeName(*chip)) : " on any chip";
  if (image != nullptr) {
    text += " with an entry of " + std::to_string(image->size()) +
            (image->size() == 1 ? " word" : " words");
  }
  return text;
}

// The places of an address whose entries are as wide as the image (any without one); maybe none.
std::vector<Placed> openAt(U32 address, std::optional<U32> aux, std::optional<U32> block,
                           std::optional<Hardware::ChipType> chip, const std::vector<U32>* image) {
  std::vector<Placed> placed;
  for (const Location& l : whereis(address, aux, block, chip)) {
    if (image == nullptr || l.table.shape(l.chip, l.variant)->width == image->size()) {
      placed.push_back(open(l, image));
    }
  }
  return placed;
}

// JSON text laid out as the layer's other forms are (two blanks an indent level, "key": value),
// written directly: a log's places are written by the million, and building a tree of values
// for each costs ten times more than the text itself.
class JsonText {
 public:
  explicit JsonText(std::string& out) : out_(out) {}

  void open(char bracket) {
    out_ += bracket;
    ++depth_;
    first_ = true;
  }
  void close(char bracket) {
    --depth_;
    if (!first_) newline();
    out_ += bracket;
    first_ = false;
  }
  // The start of the next member of an object or item of an array.
  void item() {
    if (!first_) out_ += ',';
    newline();
    first_ = false;
  }
  void key(std::string_view name) {
    item();
    string(name);
    out_ += ": ";
  }
  void string(std::string_view text) {
    out_ += '"';
    // Names and hex numbers, the bulk of a log's text, need no escape: appended whole.
    const auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<U8>(c) >= 0x20; };
    if (std::all_of(text.begin(), text.end(), plain)) {
      out_ += text;
      out_ += '"';
      return;
    }
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\b':
          out_ += "\\b";
          break;
        case '\f':
          out_ += "\\f";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        default:
          if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out_ += escaped;
          } else {
            out_ += c;
          }
      }
    }
    out_ += '"';
  }
  void number(U64 value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, end);
  }
  void member(std::string_view name, std::string_view text) {
    key(name);
    string(text);
  }
  void memberNumber(std::string_view name, U64 value) {
    key(name);
    number(value);
  }
  // Starts at `depth` levels of indent, for a value written inside a larger text.
  void setDepth(unsigned depth) { depth_ = depth; }

 private:
  void newline() {
    out_ += '\n';
    out_.append(2 * depth_, ' ');
  }

  std::string& out_;
  unsigned depth_ = 0;
  bool first_ = true;
};

void wordsText(JsonText& json, const std::vector<U32>& words) {
  json.open('[');
  for (const U32 word : words) {
    json.item();
    json.string(wordHex(word));
  }
  json.close(']');
}

// What the computations make of the place's image: [{"computation", "arguments", "readings":
// [{"about": {...}, "value", "meaning"}]}].
void modelText(JsonText& json, const std::vector<ModelReading>& model) {
  json.open('[');
  for (const ModelReading& m : model) {
    json.item();
    json.open('{');
    json.member("computation", m.computation->name);
    json.member("arguments", m.arguments);
    json.key("readings");
    json.open('[');
    for (const Reading& r : m.readings) {
      json.item();
      json.open('{');
      json.key("about");
      json.open('{');
      for (const auto& [key, value] : r.about) json.member(key, value);
      json.close('}');
      json.memberNumber("value", r.value);
      json.member("meaning", r.meaning);
      json.close('}');
    }
    json.close(']');
    json.close('}');
  }
  json.close(']');
}

void placedText(JsonText& json, const Placed& p, const ModelReader* reader = nullptr) {
  const Location& l = p.location;
  json.open('{');
  json.member("table", l.table.name());
  json.member("kind", l.table.kind());
  json.member("chip", Hardware::chipTypeName(l.chip));
  json.memberNumber("variant", l.variant);
  json.memberNumber("instance", l.place.instance);
  json.memberNumber("entry", l.place.entry);
  json.memberNumber("arrayIndex", l.place.arrayIndex);
  json.member("address", hex(U64{l.address}));
  json.memberNumber("aux", l.aux);
  json.memberNumber("block", l.block);
  json.key("fields");
  json.open('[');
  for (const Field& f : p.entry.fields()) {
    json.item();
    json.open('{');
    json.member("name", f.info.name);
    json.member("hwName", f.info.hwName);
    json.memberNumber("offset", f.offset);
    json.memberNumber("width", f.width);
    if (p.decoded) json.member("value", hex(p.entry.get(f)));
    json.close('}');
  }
  json.close(']');
  if (p.decoded) {
    json.key("bitsOutsideFields");
    wordsText(json, p.entry.bitsOutsideFields());
  }
  if (reader != nullptr) {
    if (const std::vector<ModelReading> model = reader->read(p); !model.empty()) {
      json.key("model");
      modelText(json, model);
    }
  }
  json.close('}');
}

// The places, each with the model's reading of its image where `readers` gives a reader for
// its chip.
void placesText(JsonText& json, const std::vector<Placed>& placed,
                const std::function<const ModelReader*(Hardware::ChipType)>& readers = {}) {
  json.open('[');
  for (const Placed& p : placed) {
    json.item();
    placedText(json, p, readers && p.decoded ? readers(p.location.chip) : nullptr);
  }
  json.close(']');
}

// A write and an error of a log as items of their lists, two levels in.
void writeText(std::string& out, const LogWrite& w, const ModelReader* reader) {
  JsonText json(out);
  json.setDepth(2);
  json.open('{');
  json.memberNumber("line", w.line);
  json.key("places");
  placesText(json, w.places, [reader](Hardware::ChipType) { return reader; });
  json.close('}');
}

void errorText(std::string& out, const LogError& e) {
  JsonText json(out);
  json.setDepth(2);
  json.open('{');
  json.memberNumber("line", e.line);
  json.member("message", e.message);
  json.close('}');
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of a line, between blanks (a line from Python may keep its newline).
void splitWords(std::string_view line, std::vector<std::string>& tokens) {
  tokens.clear();
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) return;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    tokens.emplace_back(line.substr(start, i - start));
  }
}

U32 logNumber(std::string_view text, std::string_view what) {
  return static_cast<U32>(parseUnsigned(text, what, 0xffffffff));
}

std::optional<U32> tryLogNumber(std::string_view text) {
  try {
    return logNumber(text, "number");
  } catch (const BadInput&) {
    return std::nullopt;
  }
}

// A line is read with aux and block when the next two words read as numbers and place the write,
// else as words alone: hex words without 0x (3fff3fff) are no aux and block. An address that
// nothing on the chip lies at is reported as such: how many words the line holds says nothing
// then, and counting aux and block among them would misreport the line.
std::vector<Placed> placeWrite(const std::vector<std::string>& tokens, Hardware::ChipType chip) {
  const U32 address = logNumber(tokens[0], "address");
  std::optional<std::string> withAuxBlock;
  if (tokens.size() >= 4) {
    const std::optional<U32> aux = tryLogNumber(tokens[1]);
    const std::optional<U32> block = tryLogNumber(tokens[2]);
    if (aux && block) {
      const std::vector<U32> words = parseWords(std::span(tokens).subspan(3));
      std::vector<Placed> placed = openAt(address, aux, block, chip, &words);
      if (!placed.empty()) return placed;
      withAuxBlock = nothingAt(address, aux, block, chip, &words);
    }
  }
  const std::vector<U32> words = parseWords(std::span(tokens).subspan(1));
  if (words.empty()) throw BadInput("no image words after the address");
  if (whereis(address, {}, {}, chip).empty()) {
    throw BadInput(nothingAt(address, {}, {}, chip, nullptr));
  }
  std::vector<Placed> placed = openAt(address, {}, {}, chip, &words);
  if (placed.empty()) {
    // Neither reading places the line: both are said.
    const std::string asWords = "with an entry of " + std::to_string(words.size()) +
                                (words.size() == 1 ? " word" : " words");
    throw BadInput(withAuxBlock ? *withAuxBlock + ", nor " + asWords
                                : nothingAt(address, {}, {}, chip, &words));
  }
  return placed;
}

}  // namespace

std::vector<Placed> placesAt(U32 address, std::optional<U32> aux, std::optional<U32> block,
                             std::optional<Hardware::ChipType> chip,
                             const std::vector<U32>* image) {
  std::vector<Placed> placed = openAt(address, aux, block, chip, image);
  if (placed.empty()) throw BadInput(nothingAt(address, aux, block, chip, image));
  return placed;
}

std::string toJson(const Placed& placed) {
  std::string out;
  JsonText json(out);
  placedText(json, placed);
  return out;
}

std::string whereisJson(U32 address, std::optional<U32> aux, std::optional<U32> block,
                        std::optional<Hardware::ChipType> chip, const std::vector<U32>* image) {
  const std::vector<Placed> placed = placesAt(address, aux, block, chip, image);
  // A reader for each chip an image is decoded on, made when first needed.
  std::map<Hardware::ChipType, ModelReader> readers;
  const auto readerOf = [&readers](Hardware::ChipType c) -> const ModelReader* {
    return &readers.try_emplace(c, c).first->second;
  };
  std::string out;
  JsonText json(out);
  json.open('{');
  json.member("address", hex(U64{address}));
  json.key("places");
  placesText(json, placed, readerOf);
  json.close('}');
  return out;
}

std::optional<std::variant<LogWrite, LogError>> WriteLog::read(std::string_view line) {
  const U64 number = ++lines_;
  if (line.size() > kLogLineMaxChars) {
    return LogError{number, "the line is longer than " + std::to_string(kLogLineMaxChars) +
                                " characters, more than any write"};
  }
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  thread_local std::vector<std::string> tokens;
  splitWords(line, tokens);
  if (tokens.empty()) return std::nullopt;
  try {
    return LogWrite{number, placeWrite(tokens, chip_)};
  } catch (const Error& e) {
    return LogError{number, Quor::oneLineText(e.what(), 1000)};
  }
}

LogFile::LogFile(std::string_view path) : path_(path), buffer_(std::size_t{1} << 16) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
    name_ = "standard input";
    return;
  }
  name_ = echoText(path);
  const auto refuse = [&](const std::string& why) {
    return BadInput("cannot read '" + name_ + "': " + why);
  };
  // O_NONBLOCK: a FIFO without a writer would block the open itself; it is refused below.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw refuse(std::error_code(errno, std::generic_category()).message());
  ownsFd_ = true;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int error = errno;
    ::close(fd_);
    throw refuse(std::error_code(error, std::generic_category()).message());
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    const char* what = S_ISDIR(st.st_mode)    ? "a directory"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISCHR(st.st_mode)  ? "a character device"
                       : S_ISBLK(st.st_mode)  ? "a block device"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "not a file";
    throw refuse(std::string("it is ") + what +
                 ", not a regular file (give '-' to read standard input)");
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags != -1) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

LogFile::~LogFile() {
  if (ownsFd_) ::close(fd_);
}

bool LogFile::fill() {
  if (eof_) return false;
  if (begin_ == end_) {
    begin_ = end_ = 0;
  } else if (begin_ > 0) {
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= begin_;
    begin_ = 0;
  }
  while (true) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Standard input left non-blocking by whoever opened it: wait for it as a reader would.
      struct pollfd ready {
        fd_, POLLIN, 0
      };
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    throw std::runtime_error("cannot read '" + name_ +
                             "': " + std::error_code(errno, std::generic_category()).message());
  }
}

std::optional<std::string_view> LogFile::nextLine() {
  // The line is cut at kLogLineMaxChars + 1 characters: enough for WriteLog::read to know it is
  // too long.
  constexpr std::size_t kKept = kLogLineMaxChars + 1;
  line_.clear();
  // The rest of a line given out cut, skipped before the next one.
  while (skippingRest_) {
    if (begin_ == end_ && !fill()) return std::nullopt;
    const char* start = buffer_.data() + begin_;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (newline == nullptr) {
      begin_ = end_;
    } else {
      begin_ = static_cast<std::size_t>(newline - buffer_.data()) + 1;
      skippingRest_ = false;
    }
  }
  bool any = false;
  while (true) {
    if (begin_ == end_ && !fill()) {
      if (!any) return std::nullopt;
      return std::string_view(line_);
    }
    any = true;
    const char* start = buffer_.data() + begin_;
    const char* stop = buffer_.data() + end_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    const char* last = newline != nullptr ? newline : stop;
    const std::size_t room = kKept - std::min(kKept, line_.size());
    line_.append(start, std::min(room, static_cast<std::size_t>(last - start)));
    begin_ = static_cast<std::size_t>(last - buffer_.data());
    if (newline != nullptr) {
      ++begin_;
      return std::string_view(line_);
    }
    // Too long already: said now, not once the line ends, which an endless one never does.
    if (line_.size() == kKept) {
      skippingRest_ = true;
      return std::string_view(line_);
    }
  }
}

WriteLogJsonWriter::WriteLogJsonWriter(std::ostream& out, Hardware::ChipType chip, bool model)
    : out_(out), reader_(model ? std::make_unique<ModelReader>(chip) : nullptr) {
  std::string text;
  JsonText json(text);
  json.open('{');
  json.member("chip", Hardware::chipTypeName(chip));
  json.key("writes");
  out_ << text << '[';
}

WriteLogJsonWriter::~WriteLogJsonWriter() {
  if (spill_ != nullptr) std::fclose(spill_);
}

void WriteLogJsonWriter::write(const LogWrite& write) {
  text_.assign(anyWrite_ ? ",\n    " : "\n    ");
  anyWrite_ = true;
  writeText(text_, write, reader_.get());
  out_ << text_;
}

// The errors' text past this many bytes goes to a temporary file.
constexpr std::size_t kErrorsHeldBytes = std::size_t{1} << 16;

void WriteLogJsonWriter::error(const LogError& error) {
  std::string text = anyError_ ? ",\n    " : "\n    ";
  anyError_ = true;
  errorText(text, error);
  if (spill_ == nullptr && errors_.size() + text.size() > kErrorsHeldBytes) {
    // Without a temporary file the errors stay in memory: nothing is lost.
    spill_ = std::tmpfile();
    if (spill_ != nullptr) {
      if (std::fwrite(errors_.data(), 1, errors_.size(), spill_) != errors_.size()) {
        throw std::runtime_error("cannot hold the errors in a temporary file");
      }
      errors_.clear();
      errors_.shrink_to_fit();
    }
  }
  if (spill_ != nullptr) {
    if (std::fwrite(text.data(), 1, text.size(), spill_) != text.size()) {
      throw std::runtime_error("cannot hold the errors in a temporary file");
    }
  } else {
    errors_ += text;
  }
}

void WriteLogJsonWriter::finish() {
  out_ << (anyWrite_ ? "\n  ]," : "],") << "\n  \"errors\": [";
  if (spill_ != nullptr) {
    if (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0) {
      throw std::runtime_error("cannot read back the errors from a temporary file");
    }
    char chunk[1 << 14];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, spill_)) > 0;) out_.write(chunk, n);
    if (std::ferror(spill_)) {
      throw std::runtime_error("cannot read back the errors from a temporary file");
    }
  }
  out_ << errors_ << (anyError_ ? "\n  ]" : "]") << "\n}\n";
}

std::string writeLogJson(Hardware::ChipType chip, const std::vector<LogWrite>& writes,
                         const std::vector<LogError>& errors, bool model) {
  std::ostringstream out;
  WriteLogJsonWriter writer(out, chip, model);
  for (const LogWrite& w : writes) writer.write(w);
  for (const LogError& e : errors) writer.error(e);
  writer.finish();
  std::string text = std::move(out).str();
  text.pop_back();  // the newline
  return text;
}

}  // namespace Corvane::Checked
