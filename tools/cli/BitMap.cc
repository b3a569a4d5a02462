#include "BitMap.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Corvane::Cli {

char fieldKey(std::size_t i) {
  constexpr std::string_view keys =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  return i < keys.size() ? keys[i] : '#';
}

void drawBitMap(std::ostream& os, unsigned words, const std::vector<Checked::Field>& fields) {
  // Lanes: each field goes to the first lane where it overlaps nothing. The fields come by
  // offset, so a lane is free once its last field ends at or before this one's start.
  std::vector<unsigned> laneEnd;
  std::vector<std::size_t> laneOf(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::size_t lane = 0;
    while (lane < laneEnd.size() && laneEnd[lane] > fields[i].offset) ++lane;
    if (lane == laneEnd.size()) laneEnd.push_back(0);
    laneEnd[lane] = static_cast<unsigned>(fields[i].offset) + fields[i].width;
    laneOf[i] = lane;
  }

  const std::string label = "word " + std::to_string(words == 0 ? 0 : words - 1);
  const std::string indent(label.size() + 2, ' ');
  os << indent << "31    24 23    16 15     8 7      0\n";
  for (unsigned w = 0; w < words; ++w) {
    const unsigned low = 32 * w;
    // One row of 32 cells per lane with bits in this word; bit 31 of the word in cell 0.
    std::vector<std::string> rows(laneEnd.empty() ? 1 : laneEnd.size(), std::string(32, '.'));
    std::vector<bool> used(rows.size(), false);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const unsigned begin = std::max(low, unsigned{fields[i].offset});
      const unsigned end = std::min(low + 32, unsigned{fields[i].offset} + fields[i].width);
      for (unsigned bit = begin; bit < end; ++bit) rows[laneOf[i]][31 - (bit - low)] = fieldKey(i);
      if (begin < end) used[laneOf[i]] = true;
    }
    // The lanes with bits in this word; a word without fields shows one row of free bits.
    std::vector<std::size_t> shown;
    for (std::size_t lane = 0; lane < rows.size(); ++lane) {
      if (used[lane]) shown.push_back(lane);
    }
    if (shown.empty()) shown.push_back(0);
    bool first = true;
    for (std::size_t lane : shown) {
      std::string line = first ? "word " + std::to_string(w) : std::string();
      line.resize(indent.size(), ' ');
      for (unsigned byte = 0; byte < 4; ++byte) {
        line += rows[lane].substr(8 * byte, 8);
        if (byte != 3) line += ' ';
      }
      if (first) line += "  " + std::to_string(low + 31) + ".." + std::to_string(low);
      os << line << '\n';
      first = false;
    }
  }
}

}  // namespace Corvane::Cli
