// corvane-qos value: any type of the library's reflection. With only a type, its attributes,
// constants, callables (and an enumeration's members) with the default value and its text form;
// with a text, or with --set, the value: every attribute, the canonical text, the truth value and,
// where the type is hashable, the hash. `value --list` lists every module and its types.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "corvane/checked/Reflection.h"

namespace Corvane::Cli {
namespace {

using Json = nlohmann::ordered_json;

// TYPE and TEXT are plain strings, so an empty string cannot tell "not given" from "given empty".
// The option pointers are kept so that runValue can ask each option's count() instead.
struct ValueOptions {
  std::string type;
  std::string text;
  CLI::Option* typeOption = nullptr;
  CLI::Option* textOption = nullptr;
  std::vector<std::string> sets;
  std::optional<std::string> call;  // given, even empty: an empty name is refused as unknown
  std::vector<std::string> arguments;
  bool list = false;
  bool json = false;
};

// Both overloads turn the library's kind name into a std::string for JSON values and table cells.
std::string kindText(Quor::TypeKind kind) { return std::string(Checked::kindName(kind)); }
std::string kindText(Quor::AttrKind kind) { return std::string(Checked::kindName(kind)); }

// ---- value --list ----

void runList(bool json) {
  // Prints {"modules": [{"name", "types": [{"name", "kind"}]}]}, indented by 2, with modules and
  // types in the reflection's order.
  if (json) {
    Json modules = Json::array();
    for (const Quor::TypeModule* module : Checked::modules()) {
      Json types = Json::array();
      for (const Quor::TypeInfo& type : module->types()) {
        types.push_back({{"name", type.name()}, {"kind", kindText(type.kind())}});
      }
      modules.push_back({{"name", module->name()}, {"types", types}});
    }
    std::cout << Json{{"modules", modules}}.dump(2) << '\n';
    return;
  }
  TextTable table({{"MODULE", TextTable::Align::left},
                   {"TYPE", TextTable::Align::left},
                   {"KIND", TextTable::Align::left}});
  // One row per type, with the module name repeated on each of its rows.
  for (const Quor::TypeModule* module : Checked::modules()) {
    for (const Quor::TypeInfo& type : module->types()) {
      table.addRow({module->name(), type.name(), kindText(type.kind())});
    }
  }
  table.print(std::cout);
}

// ---- value TYPE [TEXT] [--set A=V]... ----

// Applies one "--set ATTR=VALUE".
void applySet(const Quor::TypeInfo& type, Quor::Value& value, const std::string& assignment) {
  // Splits at the first '=', so the value may itself contain '='. For example, "dscp=5" gives name
  // "dscp" and value "5". "=5" is refused because the name is empty, while "dscp=" passes an empty
  // value text on to set.
  const std::size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) {
    throw UsageError("expected ATTR=VALUE, got '" + Checked::echoText(assignment) + "'");
  }
  const std::string name = assignment.substr(0, eq);
  // Its result is unused, and any error it throws passes out unchanged. Only a Checked::Error from
  // set is rewrapped as a UsageError that quotes the whole assignment.
  Checked::attribute(type, name);
  try {
    Checked::set(type, value, name, std::string_view(assignment).substr(eq + 1));
  } catch (const Checked::Error& e) {
    throw UsageError("--set " + Checked::echoText(assignment) + ": " + e.what());
  }
}

// Calls "--call NAME" with its "--arg ARG=VALUE"s on the value (or statically); the result's text.
std::optional<std::string> applyCall(const Quor::TypeInfo& type, Quor::Value* value,
                                     const std::string& name,
                                     const std::vector<std::string>& assignments) {
  // Each argument holds string_views into the assignment strings. Those strings belong to the
  // caller's options and outlive the call. For example, "count=3" becomes {"count", "3"}; an empty
  // name or a missing '=' is refused as in applySet.
  std::vector<Quor::Argument> arguments;
  for (const std::string& assignment : assignments) {
    const std::size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
      throw UsageError("expected ARG=VALUE, got '" + Checked::echoText(assignment) + "'");
    }
    arguments.push_back(
        {std::string_view(assignment).substr(0, eq), std::string_view(assignment).substr(eq + 1)});
  }
  return Checked::call(type, value, name, arguments);
}

std::string argumentsText(const Quor::AttributeInfo& attr) {
  // Renders "none" for a callable without arguments, otherwise "name: type" pairs joined by ", ".
  if (attr.arguments().empty()) return "none";
  std::string text;
  for (const Quor::ArgumentInfo& argument : attr.arguments()) {
    if (!text.empty()) text += ", ";
    text += argument.name + ": " + argument.typeName;
  }
  return text;
}

// The text of a value or constant attribute in `value`; nullopt for sets and callables, and for
// every attribute of an entity type (it has no value to read them from).
std::optional<std::string> attributeText(const Quor::TypeInfo& type, const Quor::Value* value,
                                         const Quor::AttributeInfo& attr) {
  // A constant's text comes from its attribute info, whatever the value. A value attribute is read
  // only when there is a value, and runValue passes null for entity types.
  if (attr.kind() == Quor::AttrKind::constant) return attr.constantText();
  if (attr.kind() == Quor::AttrKind::value && value != nullptr) {
    return type.get(*value, attr.name());
  }
  return std::nullopt;
}

// A callable called with --call, and the text of its result (none for a void callable).
struct CallResult {
  std::string name;
  std::optional<std::string> result;
};

// `value` is null only for entity types. Those take the "constructible" branch below, so *value is
// dereferenced only when a value exists.
void printJson(const Quor::TypeInfo& type, const Quor::Value* value, bool showValue,
               const std::optional<CallResult>& called) {
  Json attributes = Json::array();
  for (const Quor::AttributeInfo& attr : type.attributes()) {
    Json entry = {{"id", attr.fieldId()},
                  {"name", attr.name()},
                  {"kind", kindText(attr.kind())},
                  {"type", attr.typeName()},
                  {"settable", attr.settable()}};
    // The "value" key is omitted wherever attributeText gives nullopt: for sets, callables and
    // attributes of an entity type.
    if (const auto text = attributeText(type, value, attr)) entry["value"] = *text;
    if (attr.kind() == Quor::AttrKind::callable) {
      Json arguments = Json::array();
      for (const Quor::ArgumentInfo& argument : attr.arguments()) {
        arguments.push_back({{"name", argument.name}, {"type", argument.typeName}});
      }
      entry["static"] = attr.isStatic();
      entry["arguments"] = arguments;
    }
    attributes.push_back(entry);
  }
  Json out = {{"type", type.name()},
              {"module", type.moduleName()},
              {"kind", kindText(type.kind())},
              {"hashable", type.hashable()},
              {"attributes", attributes}};
  // "members" appears only for enumerations, each member with its name and number.
  if (type.kind() == Quor::TypeKind::enumeration) {
    Json members = Json::array();
    for (const auto& member : type.members()) {
      members.push_back({{"name", std::string(member.name)}, {"value", member.value}});
    }
    out["members"] = members;
  }
  // Exactly one tail is written. An entity gets "constructible". A shown value gets "text",
  // "truth" and "hash", with hash null when the type is not hashable. Otherwise the freshly made
  // value's text goes under "default".
  if (type.kind() == Quor::TypeKind::entity) {
    out["constructible"] = type.constructible();
  } else if (showValue) {
    out["text"] = type.encode(*value);
    out["truth"] = type.isTrue(*value);
    out["hash"] = type.hashable() ? Json(hex(type.hash(*value))) : Json(nullptr);
  } else {
    out["default"] = type.encode(*value);
  }
  // "call" records the callable's name, with a null result for a callable that returns nothing.
  if (called) {
    out["call"] = {{"name", called->name},
                   {"result", called->result ? Json(*called->result) : Json(nullptr)}};
  }
  std::cout << out.dump(2) << '\n';
}

void printText(const Quor::TypeInfo& type, const Quor::Value* value, bool showValue) {
  std::cout << type.name() << ": " << kindText(type.kind()) << " type of module "
            << type.moduleName() << (type.hashable() ? ", hashable" : ", not hashable") << '\n';

  // An entity type has no value to show its attributes' values from.
  std::vector<TextTable::Column> columns = {{"ID", TextTable::Align::right},
                                            {"ATTRIBUTE", TextTable::Align::left},
                                            {"KIND", TextTable::Align::left},
                                            {"TYPE", TextTable::Align::left},
                                            {"SETTABLE", TextTable::Align::left}};
  // An entity type gets no value column. Other types get VALUE when a decoded or edited value is
  // shown, and DEFAULT when only the fresh value is shown.
  if (type.kind() != Quor::TypeKind::entity) {
    columns.push_back({showValue ? "VALUE" : "DEFAULT", TextTable::Align::left});
  }
  TextTable attributes(std::move(columns));
  TextTable callables({{"ID", TextTable::Align::right},
                       {"CALLABLE", TextTable::Align::left},
                       {"STATIC", TextTable::Align::left},
                       {"RESULT", TextTable::Align::left},
                       {"ARGUMENTS", TextTable::Align::left}});
  // Each table is printed only if it received a row, preceded by a blank line; callables are split
  // from the other attributes into their own table.
  bool anyAttribute = false;
  bool anyCallable = false;
  for (const Quor::AttributeInfo& attr : type.attributes()) {
    const std::string id = std::to_string(attr.fieldId());
    if (attr.kind() == Quor::AttrKind::callable) {
      callables.addRow(
          {id, attr.name(), attr.isStatic() ? "yes" : "no", attr.typeName(), argumentsText(attr)});
      anyCallable = true;
    } else {
      attributes.addRow({id, attr.name(), kindText(attr.kind()), attr.typeName(),
                         attr.settable() ? "yes" : "no",
                         attributeText(type, value, attr).value_or("")});
      anyAttribute = true;
    }
  }
  if (anyAttribute) {
    std::cout << '\n';
    attributes.print(std::cout);
  }
  if (anyCallable) {
    std::cout << '\n';
    callables.print(std::cout);
  }
  if (type.kind() == Quor::TypeKind::enumeration) {
    TextTable members({{"VALUE", TextTable::Align::right}, {"MEMBER", TextTable::Align::left}});
    for (const auto& member : type.members()) {
      members.addRow({std::to_string(member.value), std::string(member.name)});
    }
    std::cout << '\n';
    members.print(std::cout);
  }

  std::cout << '\n';
  // An entity stops here, before encode, because its value pointer is null.
  if (type.kind() == Quor::TypeKind::entity) {
    std::cout << "constructed through the reflection: " << (type.constructible() ? "yes" : "no")
              << '\n';
    return;
  }
  const std::string text = type.encode(*value);
  // No text form is written as anything but the empty text; show it plainly.
  const std::string shown = text.empty() ? "(empty)" : text;
  if (!showValue) {
    std::cout << "default: " << shown << '\n';
    return;
  }
  std::cout << "text:  " << shown << '\n';
  if (type.kind() == Quor::TypeKind::enumeration) {
    // An enumeration's text is the name of one of its members.
    std::cout << "value: " << Checked::memberNumber(type, text) << '\n';
  }
  std::cout << "truth: " << (type.isTrue(*value) ? "true" : "false") << '\n';
  // The hash is printed as hexadecimal with "(seed 0)" after it, or "none" for a type that is not
  // hashable.
  std::cout << "hash:  " << (type.hashable() ? hex(type.hash(*value)) + " (seed 0)" : "none")
            << '\n';
}

void runValue(const ValueOptions& options) {
  // count() is nonzero even when TEXT is given as an empty string. That lets an empty text be
  // decoded instead of being treated as absent.
  const bool hasType = options.typeOption->count() != 0;
  const bool hasText = options.textOption->count() != 0;
  // --list is checked first and refuses only TYPE and --set; it then lists the types without
  // looking up any single type.
  if (options.list) {
    if (hasType || !options.sets.empty()) throw UsageError("--list takes no TYPE and no --set");
    runList(options.json);
    return;
  }
  if (!hasType) throw UsageError("give a TYPE, or --list to list the types");

  const Quor::TypeInfo& type = Checked::type(options.type);
  // Entity types have no value, so none is made. TEXT, --set and --call are refused, and the type
  // is described alone.
  if (type.kind() == Quor::TypeKind::entity) {
    if (hasText || !options.sets.empty() || options.call) {
      throw UsageError(type.name() +
                       " is an entity type: it has no text form and no settable attributes "
                       "(give only the type)");
    }
    if (options.json) {
      printJson(type, nullptr, false, std::nullopt);
    } else {
      printText(type, nullptr, false);
    }
    return;
  }

  // The value starts from TEXT when given, otherwise from the type's default. The --set
  // assignments are applied in command-line order, so a later one sees the earlier ones, and
  // --call then runs on the edited value.
  Quor::Value value = hasText ? Checked::decode(type, options.text) : Checked::makeValue(type);
  for (const std::string& assignment : options.sets) applySet(type, value, assignment);
  std::optional<CallResult> called;
  if (options.call) {
    called = CallResult{*options.call, applyCall(type, &value, *options.call, options.arguments)};
  } else if (!options.arguments.empty()) {
    throw UsageError("--arg needs --call");
  }

  // Any of TEXT, --set or --call switches the output from the default to the value. For example,
  // "value Corvane::PcpDeiMap" alone prints a DEFAULT column and a "default:" line, and adding one
  // --set prints VALUE and "text:".
  const bool showValue = hasText || !options.sets.empty() || called;
  // In text mode the call's result is printed first, followed by a blank line. In JSON it goes
  // inside the document as "call".
  if (called && !options.json) {
    std::cout << "call " << called->name << ": " << called->result.value_or("no result") << "\n\n";
  }
  if (options.json) {
    printJson(type, &value, showValue, called);
  } else {
    printText(type, &value, showValue);
  }
}

void addValueCommand(CLI::App& app) {
  auto options = std::make_shared<ValueOptions>();
  CLI::App* sub = app.add_subcommand(
      "value", "Show a type of the reflection, or decode, edit and show a value of it");
  options->typeOption =
      sub->add_option("TYPE", options->type, "qualified type name (Corvane::PcpDeiMap)");
  options->textOption =
      sub->add_option("TEXT", options->text, "a value in the type's text form to decode");
  // With allow_extra_args(false) each --set takes one word, so a following TYPE or TEXT is not
  // swallowed into the list; the same holds for --arg.
  sub->add_option("--set", options->sets, "set an attribute from its text form (repeatable)")
      ->type_name("ATTR=VALUE")
      ->allow_extra_args(false);
  // An optional string, so that "--call ''" counts as given and reaches Checked::call instead of
  // being ignored.
  sub->add_option("--call", options->call,
                  "call a callable of the type, on the value unless it is static")
      ->type_name("NAME");
  sub->add_option("--arg", options->arguments, "an argument of --call from its text (repeatable)")
      ->type_name("ARG=VALUE")
      ->allow_extra_args(false);
  sub->add_flag("--list", options->list, "list every module and its types");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runValue(*options); });
}

const CommandRegistration valueRegistration("value", &addValueCommand);

}  // namespace
}  // namespace Corvane::Cli
