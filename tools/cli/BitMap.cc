/*
 * Writes an entry's bit map as text: first a bit ruler, then each row from the library's
 * bitMapRows, split into four bytes separated by spaces.
 */
#include "BitMap.h"

#include <string>

namespace Corvane::Cli {

void drawBitMap(std::ostream& os, unsigned words, const std::vector<Checked::Field>& fields) {
  // The indent fits the last word's label, which is the widest; when words is 0 the label is "word
  // 0".
  const std::string label = "word " + std::to_string(words == 0 ? 0 : words - 1);
  const std::string indent(label.size() + 2, ' ');
  os << indent << "31    24 23    16 15     8 7      0\n";
  for (const Checked::BitMapRow& row : Checked::bitMapRows(words, fields)) {
    std::string line = row.firstOfWord ? "word " + std::to_string(row.word) : std::string();
    line.resize(indent.size(), ' ');
    for (unsigned byte = 0; byte < 4; ++byte) {
      line += row.cells.substr(8 * byte, 8);
      if (byte != 3) line += ' ';
    }
    if (row.firstOfWord) {
      // Word 1, for example, ends with 63..32, which is 32*word+31 down to 32*word.
      line += "  " + std::to_string(32 * row.word + 31) + ".." + std::to_string(32 * row.word);
    }
    os << line << '\n';
  }
}

}  // namespace Corvane::Cli
