#include "corvane/checked/BitMap.h"

#include <algorithm>
#include <string_view>

namespace Corvane::Checked {

char fieldKey(std::size_t i) noexcept {
  constexpr std::string_view keys =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  return i < keys.size() ? keys[i] : '#';
}

std::vector<BitMapRow> bitMapRows(unsigned words, const std::vector<Field>& fields) {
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
  std::vector<BitMapRow> result;
  for (unsigned w = 0; w < words; ++w) {
    const unsigned low = 32 * w;
    // One row of 32 cells per lane; bit 31 of the word in cell 0.
    std::vector<std::string> rows(laneEnd.empty() ? 1 : laneEnd.size(), std::string(32, '.'));
    std::vector<bool> used(rows.size(), false);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const unsigned begin = std::max(low, unsigned{fields[i].offset});
      const unsigned end = std::min(low + 32, unsigned{fields[i].offset} + fields[i].width);
      for (unsigned bit = begin; bit < end; ++bit) rows[laneOf[i]][31 - (bit - low)] = fieldKey(i);
      if (begin < end) used[laneOf[i]] = true;
    }
    bool first = true;
    for (std::size_t lane = 0; lane < rows.size(); ++lane) {
      if (!used[lane]) continue;
      result.push_back({w, first, std::move(rows[lane])});
      first = false;
    }
    if (first) result.push_back({w, true, std::string(32, '.')});
  }
  return result;
}

}  // namespace Corvane::Checked
