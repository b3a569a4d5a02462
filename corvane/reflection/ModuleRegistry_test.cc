/*
 * Tests a process-wide registry of reflected types by checking what it does by name. Four test
 * types are registered into one module, and a fifth, with constants and callables, into a second.
 * The registrars are namespace-scope objects, so registration runs at load. Each test looks types
 * up by name through the shared ModuleRegistry instance. It then checks construct, encode and
 * decode, equal, hash, wrap, truth values, kinds and attributes, and each error these raise. Since
 * the registry is global and shared, the tests read it and add nothing to it; the failed
 * registrations are shown to leave no trace.
 */
#include "corvane/reflection/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corvane/reflection/EnumType.h"
#include "corvane/reflection/HostTypes.h"

namespace RegistryTest {

// A hashable record with its own hash, and a non-hashable one compared through isEq.
struct Key {
  std::string fapName;
  Ilvo::IntfId intfId;
  Key() = default;
  Key(std::string n, Ilvo::IntfId i) : fapName(std::move(n)), intfId(i) {}
  // Parses the same text encodeTo writes, with fapName then intfId in fixed order. A missing or
  // reordered attribute fails in needSep or decodeAttr instead of being skipped.
  explicit Key(Quor::CharRange& range) {
    range.needPre("RegistryTest::Key", "fapName");
    fapName = Quor::decodeAttr<std::string>(range, "fapName");
    range.needSep("intfId");
    intfId = Quor::decodeAttr<Ilvo::IntfId>(range, "intfId");
    range.needEnd();
  }
  void encodeTo(std::string& out) const {
    out += "RegistryTest::Key(";
    Quor::encodeAttr(out, "fapName", fapName);
    out += ", ";
    Quor::encodeAttr(out, "intfId", intfId);
    out += ')';
  }
  bool operator==(const Key&) const = default;
  // The seed is mixed in first, so equal keys with equal seeds hash equal. The registry's
  // hash(value, 5) is expected to give exactly this result.
  U64 hash(U64 seed) const { return Quor::HashState(seed).mix(fapName).mix(intfId).value(); }
};

// Has neither operator== nor hash, so it is registered as non-hashable and compared only through
// isEq.
struct Pair {
  U8 pcp = 0;
  U8 dei = 0;
  Pair() = default;
  explicit Pair(Quor::CharRange& range) {
    range.needPre("RegistryTest::Pair", "pcp");
    pcp = Quor::decodeAttr<U8>(range, "pcp");
    range.needSep("dei");
    dei = Quor::decodeAttr<U8>(range, "dei");
    range.needEnd();
  }
  void encodeTo(std::string& out) const {
    out += "RegistryTest::Pair(";
    Quor::encodeAttr(out, "pcp", pcp);
    out += ", ";
    Quor::encodeAttr(out, "dei", dei);
    out += ')';
  }
  // Both pointers must point at Pair objects, because the casts are unchecked. Equal means both
  // pcp and dei match.
  static bool isEq(const void* a, const void* b) {
    const auto& x = *static_cast<const Pair*>(a);
    const auto& y = *static_cast<const Pair*>(b);
    return x.pcp == y.pcp && x.dei == y.dei;
  }
};

// The members are numbered in declaration order, modeOff as 0 and modeOn as 1. A
// default-constructed Mode is modeOff, as the kind and hash tests rely on.
QUOR_ENUM(Mode, modeOff, modeOn)

// Registered at load, as a module of the library would be.
const Quor::ModuleRegistrar registrar(Quor::TypeModule("Test/RegistryTypes")
                                          .add<Key>("RegistryTest::Key", true)
                                          .add<Pair>("RegistryTest::Pair", false)
                                          .add<Mode>("RegistryTest::Mode", true)
                                          .add<U5>("U5", false));

// A type with constants and callable attributes: a static one, one that changes the value and a
// const one.
struct Counter {
  U8 count = 0;
  Counter() = default;
  // Decodes bare number text such as "5", not a named form like Key's. encodeTo writes it back the
  // same way.
  explicit Counter(Quor::CharRange& range) : count(Quor::AttrCodec<U8>::decode(range)) {}
  void encodeTo(std::string& out) const { Quor::AttrCodec<U8>::encode(out, count); }
  bool operator==(const Counter&) const = default;

  // Widens to U16 so the sum does not wrap at 255. For example, a=255 and b=0x1f give 286.
  static U16 sum(U8 a, U5 b) { return static_cast<U16>(a + b.value()); }
  // With modeOn, by is added to count; with modeOff, count is replaced by by. Starting at 5, (3,
  // modeOn) gives 8, then (2, modeOff) gives 2.
  void bump(U8 by, Mode mode) { count = static_cast<U8>(mode == modeOn ? count + by : by); }
  // Const, so calling it leaves the value unchanged. A count of 2 returns 4.
  U8 twice() const { return static_cast<U8>(count * 2); }
};

// Registered after Test/RegistryTypes (same file, so in this order): the constant and the
// argument typed Mode show Mode's registered name.
const Quor::ModuleRegistrar callablesRegistrar(
    Quor::TypeModule("Test/Callables")
        .add(Quor::TypeInfo("RegistryTest::Counter", Quor::detail::makeTypeOps<Counter>(false))
                 .constant("limit", U8{200})
                 .constant("defaultMode", modeOn)
                 .callable<&Counter::sum>("sum", {"a", "b"})
                 .callable<&Counter::bump>("bump", {"by", "mode"})
                 .callable<&Counter::twice>("twice", {})));

}  // namespace RegistryTest

namespace {

// Throws UnknownNameError for a name no module registered, rather than returning null. findType is
// the non-throwing form.
const Quor::TypeInfo& type(std::string_view name) {
  return Quor::ModuleRegistry::instance().type(name);
}

TEST(ModuleRegistry, StaticRegistrarRegistersTheModuleAtLoad) {
  const auto& module = Quor::ModuleRegistry::instance().module("Test/RegistryTypes");
  // Types keep the order of add calls: Key first, U5 fourth.
  ASSERT_EQ(module.types().size(), 4u);
  EXPECT_EQ(module.types()[0].name(), "RegistryTest::Key");
  EXPECT_EQ(module.types()[3].name(), "U5");
  EXPECT_EQ(type("RegistryTest::Pair").moduleName(), "Test/RegistryTypes");
  const auto modules = Quor::ModuleRegistry::instance().modules();
  EXPECT_TRUE(std::any_of(modules.begin(), modules.end(),
                          [](const auto* m) { return m->name() == "Test/RegistryTypes"; }));
  // modules() comes back sorted by name whatever the order in which registrars ran.
  EXPECT_TRUE(std::is_sorted(modules.begin(), modules.end(),
                             [](const auto* a, const auto* b) { return a->name() < b->name(); }));
}

TEST(ModuleRegistry, OperationsByName) {
  const auto& key = type("RegistryTest::Key");
  const Quor::Value def = key.construct();
  // A default Key encodes its empty name as quotes and its id as 0.
  EXPECT_EQ(key.encode(def), R"(RegistryTest::Key(fapName="", intfId=0))");
  const Quor::Value et1 = key.decode(R"(RegistryTest::Key(fapName="fap0", intfId=12))");
  EXPECT_EQ(et1.as<RegistryTest::Key>(), RegistryTest::Key("fap0", 12));
  EXPECT_EQ(key.encode(et1), R"(RegistryTest::Key(fapName="fap0", intfId=12))");
  EXPECT_FALSE(key.equal(def, et1));
  const Quor::Value copy = et1;
  EXPECT_TRUE(key.equal(copy, et1));
  EXPECT_TRUE(key.hashable());
  EXPECT_EQ(key.hash(copy), key.hash(et1));
  // Shows the registry forwards the seed to Key::hash unchanged.
  EXPECT_EQ(key.hash(et1, 5), RegistryTest::Key("fap0", 12).hash(5));
  EXPECT_NE(key.hash(et1), key.hash(def));

  const auto& pair = type("RegistryTest::Pair");
  RegistryTest::Pair p31;
  p31.pcp = 3;
  p31.dei = 1;
  // decode and wrap give values that isEq compares field by field.
  EXPECT_TRUE(pair.equal(pair.decode("RegistryTest::Pair(pcp=3, dei=1)"), pair.wrap(p31)));
  EXPECT_FALSE(pair.equal(pair.construct(), pair.wrap(p31)));
  const auto& mode = type("RegistryTest::Mode");
  EXPECT_EQ(mode.encode(mode.decode("modeOn")), "modeOn");
  // An enum's hash with the default seed equals hashSingleAttr(0, member).
  EXPECT_EQ(mode.hash(mode.construct()), Quor::hashSingleAttr(0, RegistryTest::modeOff));
}

TEST(ModuleRegistry, DecodingFailuresPassThrough) {
  // Missing dei: the decoder's parse error reaches the caller unchanged.
  EXPECT_THROW(type("RegistryTest::Pair").decode("RegistryTest::Pair(pcp=3)"), Quor::ParseError);
  try {
    (void)type("U5").decode("40");
    FAIL();
  } catch (const Pelago::RangeException& e) {
    EXPECT_STREQ(e.what(), "U5::value < 0 or > 0x1f not allowed");
  }
}

TEST(ModuleRegistry, NonHashableTypeRefusesToHash) {
  const auto& pair = type("RegistryTest::Pair");
  EXPECT_FALSE(pair.hashable());
  // Hashing a type registered with hashable false throws instead of returning a value.
  try {
    (void)pair.hash(pair.construct());
    FAIL();
  } catch (const Quor::NonHashableTypeError& e) {
    EXPECT_STREQ(e.what(), "type 'RegistryTest::Pair' is not hashable");
  }
}

TEST(ModuleRegistry, UnknownNamesAndMisuseAreReported) {
  auto& registry = Quor::ModuleRegistry::instance();
  try {
    (void)registry.type("Corvane::Nope");
    FAIL();
  } catch (const Quor::UnknownNameError& e) {
    EXPECT_STREQ(e.what(), "no type named 'Corvane::Nope'");
  }
  try {
    (void)registry.module("Corvane/Nope");
    FAIL();
  } catch (const Quor::UnknownNameError& e) {
    EXPECT_STREQ(e.what(), "no type-definition module named 'Corvane/Nope'");
  }
  EXPECT_EQ(registry.findType("Corvane::Nope"), nullptr);
  // A module looks up only its own types; U3 is in no module here.
  EXPECT_THROW((void)registry.module("Test/RegistryTypes").type("U3"), Quor::UnknownNameError);

  const Quor::Value key = type("RegistryTest::Key").construct();
  try {
    (void)type("RegistryTest::Pair").encode(key);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(),
                 "a value of type 'RegistryTest::Key' given to an operation of type "
                 "'RegistryTest::Pair'");
  }
  EXPECT_THROW((void)key.as<RegistryTest::Pair>(), std::invalid_argument);
  // wrap checks the C++ type against the record; a U8 is not a Key.
  EXPECT_THROW((void)type("RegistryTest::Key").wrap(U8{1}), std::invalid_argument);

  Quor::Value moved = type("RegistryTest::Key").construct();
  const Quor::Value taker = std::move(moved);
  // A moved-from Value holds nothing, so using it is a logic_error.
  EXPECT_THROW((void)type("RegistryTest::Key").encode(moved), std::logic_error);  // NOLINT
}

TEST(ModuleRegistry, DuplicateNamesAreRefusedAndNothingIsRegistered) {
  auto& registry = Quor::ModuleRegistry::instance();
  EXPECT_THROW(registry.registerModule(Quor::TypeModule("Test/RegistryTypes")), std::logic_error);
  // Registration is all-or-nothing. Test::Fresh is new but U5 clashes, so neither the module nor
  // Fresh is entered, as the next two checks show.
  EXPECT_THROW(
      registry.registerModule(
          Quor::TypeModule("Test/Clash").add<U3>("Test::Fresh", false).add<U5>("U5", false)),
      std::logic_error);
  EXPECT_EQ(registry.findModule("Test/Clash"), nullptr);
  EXPECT_EQ(registry.findType("Test::Fresh"), nullptr);
  // Duplicate names within one module are refused at add time, before any registration.
  EXPECT_THROW(Quor::TypeModule("Test/Twice").add<U3>("A", false).add<U5>("A", false),
               std::logic_error);
  // Asking hashable for a type without a hash is refused while the module is being built.
  EXPECT_THROW(Quor::TypeModule("Test/NoHash").add<RegistryTest::Pair>("P", true),
               std::logic_error);
}

TEST(ModuleRegistry, KindsAndTruthValues) {
  const auto& mode = type("RegistryTest::Mode");
  EXPECT_EQ(mode.kind(), Quor::TypeKind::enumeration);
  ASSERT_EQ(mode.members().size(), 2u);
  EXPECT_EQ(mode.members()[1].name, "modeOn");
  EXPECT_EQ(mode.members()[1].value, 1);
  // For the enum, the default member modeOff is false and modeOn is true.
  EXPECT_FALSE(mode.isTrue(mode.construct()));
  EXPECT_TRUE(mode.isTrue(mode.decode("modeOn")));

  const auto& pair = type("RegistryTest::Pair");
  EXPECT_EQ(pair.kind(), Quor::TypeKind::value);
  EXPECT_TRUE(pair.members().empty());
  EXPECT_FALSE(pair.isTrue(pair.construct()));
  // A Pair that differs from the default (dei=1) counts as true.
  EXPECT_TRUE(pair.isTrue(pair.decode("RegistryTest::Pair(pcp=0, dei=1)")));
  EXPECT_TRUE(pair.attributes().empty());

  // Value operations need a value type; entity operations an entity type.
  EXPECT_FALSE(pair.constructible());
  EXPECT_THROW((void)pair.construct(pair.construct()), std::logic_error);
  EXPECT_EQ(Quor::kindName(Quor::TypeKind::driver), "driver");
  EXPECT_EQ(Quor::kindName(Quor::AttrKind::callable), "callable");
}

TEST(ModuleRegistry, TypeRecordsOfCppTypes) {
  auto& registry = Quor::ModuleRegistry::instance();
  // C++ types are found by their typeid name, giving the same record as the registered name.
  EXPECT_EQ(registry.findCppType(typeid(RegistryTest::Mode).name()), &type("RegistryTest::Mode"));
  EXPECT_EQ(&Quor::typeRecordOf<RegistryTest::Mode>(), &type("RegistryTest::Mode"));
  // A type that no module registers gets a record of its own, in no module.
  const Quor::TypeInfo& u16 = Quor::typeRecordOf<U16>();
  // typeRecordOf<U16> creates its own record but does not enter it into the typeid lookup.
  EXPECT_EQ(registry.findCppType(typeid(U16).name()), nullptr);
  EXPECT_EQ(u16.name(), "U16");
  EXPECT_EQ(u16.moduleName(), "");
  // decode accepts hex, and encode writes decimal: 0x1234 is 4660.
  EXPECT_EQ(u16.encode(u16.decode("0x1234")), "4660");
  EXPECT_TRUE(u16.hashable());
}

TEST(ModuleRegistryAttributes, ConstantsAndCallablesAreListedInFieldIdOrder) {
  const auto& counter = type("RegistryTest::Counter");
  struct Expected {
    const char* name;
    Quor::AttrKind kind;
    const char* typeName;
    bool isStatic;
    std::vector<std::pair<std::string, std::string>> arguments;
  };
  const Expected expected[] = {
      {"limit", Quor::AttrKind::constant, "U8", false, {}},
      {"defaultMode", Quor::AttrKind::constant, "RegistryTest::Mode", false, {}},
      {"sum", Quor::AttrKind::callable, "U16", true, {{"a", "U8"}, {"b", "U5"}}},
      {"bump",
       Quor::AttrKind::callable,
       "void",
       false,
       {{"by", "U8"}, {"mode", "RegistryTest::Mode"}}},
      {"twice", Quor::AttrKind::callable, "U8", false, {}},
  };
  ASSERT_EQ(counter.attributes().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Quor::AttributeInfo& attr = counter.attributes()[i];
    SCOPED_TRACE(attr.name());
    EXPECT_EQ(attr.name(), expected[i].name);
    // fieldId is the attribute's index in registration order, 0 through 4 here.
    EXPECT_EQ(attr.fieldId(), i);
    EXPECT_EQ(attr.kind(), expected[i].kind);
    EXPECT_EQ(attr.typeName(), expected[i].typeName);
    // Constants and callables are never settable.
    EXPECT_FALSE(attr.settable());
    EXPECT_EQ(attr.isStatic(), expected[i].isStatic);
    std::vector<std::pair<std::string, std::string>> arguments;
    for (const auto& argument : attr.arguments())
      arguments.emplace_back(argument.name, argument.typeName);
    EXPECT_EQ(arguments, expected[i].arguments);
    // Lookup by name returns the same AttributeInfo object as the list holds.
    EXPECT_EQ(&counter.attribute(expected[i].name), &attr);
  }
  // A constant keeps its encoded text, so U8{200} reads back as "200".
  EXPECT_EQ(counter.attribute("limit").constantText(), "200");
  EXPECT_EQ(counter.get(counter.construct(), "defaultMode"), "modeOn");
  EXPECT_EQ(&counter.attribute("defaultMode").type(), &type("RegistryTest::Mode"));
  // A callable has a type name but no type record, so type() throws AttributeError.
  EXPECT_THROW((void)counter.attribute("twice").type(), Quor::AttributeError);
}

TEST(ModuleRegistryAttributes, CallsTakeNamedArgumentsAsTextInAnyOrder) {
  const auto& counter = type("RegistryTest::Counter");
  // Arguments are matched by name, not position. "0x1f" is 31, and 255 + 31 gives "286".
  EXPECT_EQ(counter.call("sum", {{"b", "0x1f"}, {"a", "255"}}), "286");
  Quor::Value value = counter.decode("5");
  // bump returns void, which shows as nullopt. The value is changed in place, from 5 to 8.
  EXPECT_EQ(counter.call(value, "bump", {{"mode", "modeOn"}, {"by", "3"}}), std::nullopt);
  EXPECT_EQ(counter.encode(value), "8");
  EXPECT_EQ(counter.call(value, "bump", {{"by", "2"}, {"mode", "modeOff"}}), std::nullopt);
  EXPECT_EQ(counter.encode(value), "2");
  // After the second bump the count is 2, so twice gives "4".
  EXPECT_EQ(counter.call(value, "twice", {}), "4");
  // A static callable may be called through a value too.
  EXPECT_EQ(counter.call(value, "sum", {{"a", "1"}, {"b", "2"}}), "3");
}

TEST(ModuleRegistryAttributes, MisuseAndBadArgumentsAreExceptionsNamingThem) {
  const auto& counter = type("RegistryTest::Counter");
  Quor::Value value = counter.decode("7");
  // Maps each exception type to a prefix, so one expected string checks both the kind of error and
  // its text. It returns "no error" when the call succeeds.
  auto messageOf = [](const std::function<void()>& call) -> std::string {
    try {
      call();
    } catch (const Quor::AttributeError& e) {
      return std::string("attribute: ") + e.what();
    } catch (const Quor::UnknownNameError& e) {
      return std::string("unknown: ") + e.what();
    } catch (const Pelago::RangeException& e) {
      return std::string("range: ") + e.what();
    } catch (const Quor::ParseError& e) {
      return std::string("parse: ") + e.what();
    }
    return "no error";
  };
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] {
         counter.call("sum", {{"a", "1"}, {"c", "2"}});
       },
       "attribute: 'sum' of 'RegistryTest::Counter' has no argument named 'c' (its arguments: a, "
       "b)"},
      {[&] {
         counter.call("sum", {{"a", "1"}, {"a", "2"}});
       },
       "attribute: argument 'a' of 'sum' of 'RegistryTest::Counter' is given twice"},
      {[&] {
         counter.call("sum", {{"b", "1"}});
       },
       "attribute: 'sum' of 'RegistryTest::Counter' takes 2 arguments (a, b), 1 given; missing "
       "'a'"},
      {[&] {
         // A callable with no arguments lists them as "none".
         counter.call(value, "twice", {{"by", "1"}});
       },
       "attribute: 'twice' of 'RegistryTest::Counter' has no argument named 'by' (its arguments: "
       "none)"},
      {[&] {
         // 32 is one past U5's limit. The range message is prefixed with the argument's name.
         counter.call("sum", {{"a", "1"}, {"b", "32"}});
       },
       "range: b: U5::value < 0 or > 0x1f not allowed"},
      {[&] {
         counter.call("sum", {{"a", "256"}, {"b", "1"}});
       },
       "range: a: U8::value < 0 or > 0xff not allowed"},
      // The first bad argument in declaration order is the one reported.
      {[&] {
         // b is given first, but a is declared first and is checked first, so 'y' is reported.
         counter.call("sum", {{"b", "x"}, {"a", "y"}});
       },
       "parse: at 0: a: expected an unsigned number, found 'y'"},
      {[&] {
         // The offset counts from the start of the argument's text: "1 2" fails at 2.
         counter.call("sum", {{"a", "1 2"}, {"b", "1"}});
       },
       "parse: at 2: a: expected end of text, found '2'"},
      {[&] {
         counter.call(value, "bump", {{"by", "1"}, {"mode", "modeOnn"}});
       },
       "range: mode: at 0: 'modeOnn' is not a Mode member name"},
      {[&] {
         // bump is not static, so calling it without a value is refused.
         counter.call("bump", {{"by", "1"}, {"mode", "modeOn"}});
       },
       "attribute: 'bump' of 'RegistryTest::Counter' is called on a value of the type; give one"},
      {[&] { counter.call("limit", {}); },
       "attribute: 'limit' of 'RegistryTest::Counter' is a constant attribute, not callable"},
      {[&] { counter.call("nope", {}); },
       "unknown: no attribute named 'nope' in 'RegistryTest::Counter'"},
      {[&] { counter.set(value, "limit", "1"); },
       "attribute: 'limit' of 'RegistryTest::Counter' is not settable (a constant attribute)"},
      {[&] { counter.set(value, "twice", "1"); },
       "attribute: 'twice' of 'RegistryTest::Counter' is not settable (a callable attribute)"},
      {[&] { (void)counter.get(value, "twice"); },
       "attribute: 'twice' of 'RegistryTest::Counter' is callable, not a value attribute"},
  };
  // Each call runs on the same value, so the last check can confirm none of them changed it.
  for (const auto& c : cases) EXPECT_EQ(messageOf(c.call), c.message);
  // No failed call changed the value.
  EXPECT_EQ(counter.encode(value), "7");
}

TEST(ModuleRegistryAttributes, BuildingRefusesMismatchedNames) {
  Quor::TypeInfo info("Test::Building", Quor::detail::makeTypeOps<RegistryTest::Counter>(false));
  // Argument names must match the function's parameter count: sum takes two.
  EXPECT_THROW(info.callable<&RegistryTest::Counter::sum>("sum", {"a"}), std::logic_error);
  // Argument names within one callable must be distinct.
  EXPECT_THROW(info.callable<&RegistryTest::Counter::sum>("sum", {"a", "a"}), std::logic_error);
  info.constant("limit", U8{1});
  EXPECT_THROW(info.constant("limit", U8{2}), std::logic_error);
  // The refused additions left no trace; only the first constant remains.
  EXPECT_EQ(info.attributes().size(), 1u);
}

}  // namespace
