/*
 * Registers a test module at load through a static registrar, as a library module would. Its four
 * types cover each way the registry derives operations: a record with operator== and its own hash,
 * a record compared only through static isEq, an enumeration, and the range-limited U5. The tests
 * then reach these types by name and check construction, text round trips, equality and hashing.
 * They also check that parser errors pass through, that misuse and unknown names produce the
 * documented exceptions and messages, and that duplicate names are refused without registering
 * anything.
 */
#include "corvane/platform/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "corvane/platform/EnumType.h"
#include "corvane/platform/HostTypes.h"

namespace RegistryTest {

// A hashable record with its own hash, and a non-hashable one compared through isEq.
struct Key {
  std::string fapName;
  Ilvo::IntfId intfId;
  Key() = default;
  Key(std::string n, Ilvo::IntfId i) : fapName(std::move(n)), intfId(i) {}
  // Reads the fields in the order and under the names encodeTo writes them, so decoding an encoded
  // Key gives back an equal one.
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
  // Key has operator== and hash(seed), so the registry compares values through == and accepts Key
  // as hashable.
  bool operator==(const Key&) const = default;
  U64 hash(U64 seed) const { return Quor::HashState(seed).mix(fapName).mix(intfId).value(); }
};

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
  // Pair has no operator==, so the registry's equal falls back to this static isEq; with no hash,
  // it can only be registered as not hashable.
  static bool isEq(const void* a, const void* b) {
    const auto& x = *static_cast<const Pair*>(a);
    const auto& y = *static_cast<const Pair*>(b);
    return x.pcp == y.pcp && x.dei == y.dei;
  }
};

// An enumeration, hashed through hashSingleAttr; its default-constructed value hashes like
// modeOff, which a check below relies on.
QUOR_ENUM(Mode, modeOff, modeOn)

// Registered at load, as a module of the library would be.
const Quor::ModuleRegistrar registrar(Quor::TypeModule("Test/RegistryTypes")
                                          .add<Key>("RegistryTest::Key", true)
                                          .add<Pair>("RegistryTest::Pair", false)
                                          .add<Mode>("RegistryTest::Mode", true)
                                          .add<U5>("U5", false));

}  // namespace RegistryTest

namespace {

const Quor::TypeInfo& type(std::string_view name) {
  return Quor::ModuleRegistry::instance().type(name);
}

// The module's types keep registration order, with Key first and U5 fourth, and each type carries
// its module name once registered.
TEST(ModuleRegistry, StaticRegistrarRegistersTheModuleAtLoad) {
  const auto& module = Quor::ModuleRegistry::instance().module("Test/RegistryTypes");
  ASSERT_EQ(module.types().size(), 4u);
  EXPECT_EQ(module.types()[0].name(), "RegistryTest::Key");
  EXPECT_EQ(module.types()[3].name(), "U5");
  EXPECT_EQ(type("RegistryTest::Pair").moduleName(), "Test/RegistryTypes");
  const auto modules = Quor::ModuleRegistry::instance().modules();
  EXPECT_TRUE(std::any_of(modules.begin(), modules.end(),
                          [](const auto* m) { return m->name() == "Test/RegistryTypes"; }));
  EXPECT_TRUE(std::is_sorted(modules.begin(), modules.end(),
                             [](const auto* a, const auto* b) { return a->name() < b->name(); }));
}

TEST(ModuleRegistry, OperationsByName) {
  const auto& key = type("RegistryTest::Key");
  const Quor::Value def = key.construct();
  // A default Key has an empty fapName and an intfId of 0.
  EXPECT_EQ(key.encode(def), R"(RegistryTest::Key(fapName="", intfId=0))");
  const Quor::Value et1 = key.decode(R"(RegistryTest::Key(fapName="fap0", intfId=12))");
  EXPECT_EQ(et1.as<RegistryTest::Key>(), RegistryTest::Key("fap0", 12));
  EXPECT_EQ(key.encode(et1), R"(RegistryTest::Key(fapName="fap0", intfId=12))");
  EXPECT_FALSE(key.equal(def, et1));
  const Quor::Value copy = et1;
  EXPECT_TRUE(key.equal(copy, et1));
  EXPECT_TRUE(key.hashable());
  EXPECT_EQ(key.hash(copy), key.hash(et1));
  // The seed reaches Key::hash unchanged: hashing through the registry with seed 5 equals hashing
  // the Key directly with 5.
  EXPECT_EQ(key.hash(et1, 5), RegistryTest::Key("fap0", 12).hash(5));
  EXPECT_NE(key.hash(et1), key.hash(def));

  const auto& pair = type("RegistryTest::Pair");
  RegistryTest::Pair p31;
  p31.pcp = 3;
  p31.dei = 1;
  // wrap copies a C++ Pair into a Value, so a decoded value and a wrapped one can be compared
  // through isEq.
  EXPECT_TRUE(pair.equal(pair.decode("RegistryTest::Pair(pcp=3, dei=1)"), pair.wrap(p31)));
  EXPECT_FALSE(pair.equal(pair.construct(), pair.wrap(p31)));
  const auto& mode = type("RegistryTest::Mode");
  EXPECT_EQ(mode.encode(mode.decode("modeOn")), "modeOn");
  EXPECT_EQ(mode.hash(mode.construct()), Quor::hashSingleAttr(0, RegistryTest::modeOff));
}

TEST(ModuleRegistry, DecodingFailuresPassThrough) {
  // The text lacks the dei field, and the parser's ParseError reaches the caller unwrapped.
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
  EXPECT_THROW((void)registry.module("Test/RegistryTypes").type("U3"), Quor::UnknownNameError);

  // Each misuse is caught by a different check: encode by the value's registered type, as<T> and
  // wrap by the C++ type name.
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
  EXPECT_THROW((void)type("RegistryTest::Key").wrap(U8{1}), std::invalid_argument);

  // After the move, moved holds no object, so encode refuses it with std::logic_error.
  Quor::Value moved = type("RegistryTest::Key").construct();
  const Quor::Value taker = std::move(moved);
  EXPECT_THROW((void)type("RegistryTest::Key").encode(moved), std::logic_error);  // NOLINT
}

TEST(ModuleRegistry, DuplicateNamesAreRefusedAndNothingIsRegistered) {
  auto& registry = Quor::ModuleRegistry::instance();
  // Refused because the module name is already taken, even though the module itself is empty.
  EXPECT_THROW(registry.registerModule(Quor::TypeModule("Test/RegistryTypes")), std::logic_error);
  // Test::Fresh is new but U5 is already registered, so the whole module is refused, and
  // afterwards neither its name nor Test::Fresh is found.
  EXPECT_THROW(
      registry.registerModule(
          Quor::TypeModule("Test/Clash").add<U3>("Test::Fresh", false).add<U5>("U5", false)),
      std::logic_error);
  EXPECT_EQ(registry.findModule("Test/Clash"), nullptr);
  EXPECT_EQ(registry.findType("Test::Fresh"), nullptr);
  // Duplicates inside one module are caught by add, before any registration.
  EXPECT_THROW(Quor::TypeModule("Test/Twice").add<U3>("A", false).add<U5>("A", false),
               std::logic_error);
  // Pair has no hash, so asking for it to be hashable throws from add.
  EXPECT_THROW(Quor::TypeModule("Test/NoHash").add<RegistryTest::Pair>("P", true),
               std::logic_error);
}

}  // namespace
