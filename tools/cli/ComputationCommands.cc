// corvane-qos egress-remarking, ffc, propagation, ...: one command per computation of the
// library's list (corvane/checked/Computations.h), its options made from the computation's
// registration. `--json` prints the library's JSON of the result; the text form is the renderer
// a file of this tool registers for the computation (EgressRemarkingText.cc and the like).

#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"

namespace Corvane::Cli {
namespace {

// Function-local so that registrations from other files' static objects find it constructed.
std::map<std::string_view, TextRenderer>& renderers() {
  static std::map<std::string_view, TextRenderer> map;
  return map;
}

// What the command line gave, by the option's position in the registration.
struct ComputationCommand {
  const Checked::Computation* computation = nullptr;
  TextRenderer render = nullptr;
  std::optional<Hardware::ChipType> chip;
  std::array<bool, Checked::ComputationArguments::kMaxOptions> flags{};
  std::array<std::optional<std::string>, Checked::ComputationArguments::kMaxOptions> numbers;
  bool json = false;
};

void runComputation(const ComputationCommand& command) {
  const Checked::Computation& c = *command.computation;
  Checked::ComputationArguments arguments(c, *command.chip);
  for (std::size_t i = 1; i < c.options.size(); ++i) {
    const Checked::ComputationOption& option = c.options[i];
    if (option.kind == Checked::OptionKind::flag) {
      arguments.set(option.name, command.flags[i]);
    } else if (command.numbers[i]) {
      arguments.set(option.name,
                    Checked::parseUnsigned(*command.numbers[i], option.noun, option.largest));
    }
  }
  if (command.json) {
    std::cout << c.run(arguments) << '\n';
  } else {
    command.render(arguments, std::cout);
  }
}

void addComputationCommand(CLI::App& app, const Checked::Computation& c, TextRenderer render) {
  auto command = std::make_shared<ComputationCommand>();
  command->computation = &c;
  command->render = render;
  CLI::App* sub = app.add_subcommand(std::string(c.name), std::string(c.summary));
  for (std::size_t i = 0; i < c.options.size(); ++i) {
    const Checked::ComputationOption& option = c.options[i];
    const std::string flag = "--" + std::string(option.name);
    switch (option.kind) {
      case Checked::OptionKind::chip:
        addChipOption(*sub, command->chip, option.help)->required();
        break;
      case Checked::OptionKind::flag:
        sub->add_flag(flag, command->flags[i], std::string(option.help));
        break;
      case Checked::OptionKind::number: {
        CLI::Option* added = sub->add_option(flag, command->numbers[i], std::string(option.help))
                                 ->type_name(std::string(option.valueName));
        if (option.required()) added->required();
        break;
      }
    }
  }
  addJsonFlag(*sub, command->json);
  sub->callback([command] { runComputation(*command); });
}

}  // namespace

TextRendererRegistration::TextRendererRegistration(std::string_view computation,
                                                   TextRenderer render) {
  renderers().emplace(computation, render);
}

std::vector<RegisteredCommand> computationCommands() {
  std::vector<RegisteredCommand> commands;
  for (const Checked::Computation& c : Checked::computations()) {
    const auto found = renderers().find(c.name);
    if (found == renderers().end()) {
      throw std::logic_error("corvane-qos has no text renderer for the computation " +
                             std::string(c.name));
    }
    const TextRenderer render = found->second;
    commands.push_back(
        {c.name, [&c, render](CLI::App& app) { addComputationCommand(app, c, render); }});
  }
  return commands;
}

}  // namespace Corvane::Cli
