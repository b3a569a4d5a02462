#pragma once

// What an image means in the model's terms, at a place that a computation of the list fills:
// each key's selection in an egress remarking select register, each profile's strengths in the
// propagation register, what an FFC word in a context action memory encodes. whereis shows it
// below a decoded place's fields, and its JSON carries it as "model".
//
//   const Checked::ModelReader reader(chip);           // the computations run once
//   for (const Checked::ModelReading& m : reader.read(placed)) ...

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/checked/Computations.h"
#include "corvane/checked/Whereis.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"

namespace Corvane::Checked {

struct ModelReading {
  const Computation* computation;
  std::string arguments;  // the options it ran with, as the tool spells them
  std::vector<Reading> readings;
};

class CORVANE_API ModelReader {
 public:
  // Every computation of the list at its default options (a required number at each of its
  // choices); those the chip lacks are left out.
  explicit ModelReader(Hardware::ChipType chip);
  // Nothing for a place of another chip, one without an image, or one of a table no computation
  // fills.
  std::vector<ModelReading> read(const Placed& placed) const;

 private:
  struct Run {
    const Computation* computation;
    std::string arguments;
    ImageReader reader;
    std::set<std::pair<std::string, U8>> places;  // the tables and variants its writes go to
  };
  struct Words {
    const Computation* computation;
    std::string arguments;
    WordTable table;
  };
  Hardware::ChipType chip_;
  std::vector<Run> runs_;
  std::vector<Words> words_;
};

}  // namespace Corvane::Checked
