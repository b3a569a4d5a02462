// The egress remarking driver: selections, indices, codes, the layer-type vector, the factory and
// the interface's failures. This program runs with the feature toggle at its default (on).

#include "corvane/qos/driver/QosEgressRemarkingDriver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "corvane/hardware/testing/Support_test.h"
#include "corvane/platform/Toggle.h"
#include "corvane/qos/driver/QosToggles.h"

namespace {

using namespace Corvane;

// Module name that begins every assertion line of the driver; lit() makes it match literally
// inside a death-test regular expression.
constexpr const char* kDriverSource = "Corvane/QosEgressRemarkingDriver";

using CorvaneTest::lit;

// The assertion line of the driver's source for an expression and a signature.
std::string driverAssertion(std::string_view signature, std::string_view expression) {
  // The source name is matched literally and the line number as any run of digits, so the patterns
  // keep matching when the driver's source moves; the signature and expression follow as
  // assertion() formats them.
  return CorvaneTest::join(lit(kDriverSource),
                           ":[0-9]+: ", CorvaneTest::assertion(signature, expression));
}

// Expression text the two selection methods report when a key field equals its count member; here
// the validity field is spelled ingNwkQosValid.
const std::string kKeyPrecondition =
    "( fwdLyrQosVarType != qosVarTypeCount() ) && ( fwdPlus1LyrQosVarType != qosVarTypeCount() "
    ") && ( ingNwkQosValid != ingressNwkQosValidCount() )";
// The same expression as the index and offset methods report it, with the validity field spelled
// ingressNwkQosValid; the two strings are not interchangeable.
const std::string kIndexPrecondition =
    "( fwdLyrQosVarType != qosVarTypeCount() ) && ( fwdPlus1LyrQosVarType != qosVarTypeCount() "
    ") && ( ingressNwkQosValid != ingressNwkQosValidCount() )";
// Signatures as the assertion lines print them; they must match the driver's declarations
// character for character, including virtual and const.
const std::string kIndexSig =
    "virtual U8 Corvane::CorvaneEgressRemarkingDriver::initialNwkQosSelectIndex(const "
    "Corvane::InitialNwkQosSelectKey&) const";
const std::string kSelectSig =
    "virtual Corvane::InitialNwkQosSelect "
    "Corvane::CorvaneEgressRemarkingDriver::initialNwkQosSelect(const "
    "Corvane::InitialNwkQosSelectKey&) const";
const std::string kSelectPlus1Sig =
    "virtual Corvane::InitialNwkQosSelect "
    "Corvane::CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1(const "
    "Corvane::InitialNwkQosSelectKey&, bool) const";

// The seven handled layer types in enum order; the index cases below only fit if PcpDei is 0 and
// Ipv6TcEcn is 6, with qosVarTypeCount at 7.
constexpr QosVarType kAllVarTypes[] = {qosVarTypePcpDei,   qosVarTypeIpv4Tos,  qosVarTypeIpv6Tc,
                                       qosVarTypeMplsTc,   qosVarTypeBierDscp, qosVarTypeIpv4TosEcn,
                                       qosVarTypeIpv6TcEcn};

// Casts that build values outside the enumerations, used only to reach the driver's
// unhandled-value failures.
QosVarType varType(unsigned v) { return static_cast<QosVarType>(v); }
IngressNwkQosValid valid(unsigned v) { return static_cast<IngressNwkQosValid>(v); }

class DriverTest : public ::testing::Test {
 protected:
  // A fresh driver for each test; every driver method called on it is const.
  CorvaneEgressRemarkingDriver driver_;
};

TEST_F(DriverTest, SelectionOfTheForwardingLayerDependsOnItsTypeAlone) {
  struct Case {
    QosVarType fwd;
    InitialNwkQosSelect expected;
  };
  // The toggle is on by default: MPLS and BIER start from the ingress value, as IP does.
  const Case cases[] = {
      {qosVarTypePcpDei, initialNwkQosSelectTcNwkQos},
      {qosVarTypeIpv4Tos, initialNwkQosSelectIngressNwkQos},
      {qosVarTypeIpv6Tc, initialNwkQosSelectIngressNwkQos},
      {qosVarTypeMplsTc, initialNwkQosSelectIngressNwkQos},
      {qosVarTypeBierDscp, initialNwkQosSelectIngressNwkQos},
      {qosVarTypeIpv4TosEcn, initialNwkQosSelectIngressNwkQos},
      {qosVarTypeIpv6TcEcn, initialNwkQosSelectIngressNwkQos},
  };
  // Every forwarding type is paired with all seven forward-plus-one types, showing that the second
  // type never changes the result.
  for (const Case& c : cases) {
    for (QosVarType plus1 : kAllVarTypes) {
      SCOPED_TRACE(testing::Message() << c.fwd << " " << plus1);
      // With a valid ingress value, PcpDei gives TcNwkQos and every other forwarding type gives
      // IngressNwkQos.
      EXPECT_EQ(driver_.initialNwkQosSelect({c.fwd, plus1, ingressNwkQosValid}), c.expected);
      // Without a valid ingress value every key takes the traffic-class value.
      EXPECT_EQ(driver_.initialNwkQosSelect({c.fwd, plus1, ingressNwkQosInvalid}),
                initialNwkQosSelectTcNwkQos);
    }
  }
  // Ties a selection to its hardware code: IPv4 with a valid ingress value selects IngressNwkQos,
  // which is written as 0.
  EXPECT_EQ(driver_.hwInitialNwkQosSelectValue(driver_.initialNwkQosSelect(
                {qosVarTypeIpv4Tos, qosVarTypePcpDei, ingressNwkQosValid})),
            0);
}

TEST_F(DriverTest, SelectionOfTheForwardPlusOneLayerDependsOnItsTypeAndTheFlag) {
  struct Case {
    QosVarType plus1;
    InitialNwkQosSelect named;    // namedFwdPlus1RewriteMode true
    InitialNwkQosSelect unnamed;  // false
  };
  // The flag matters only for the four IP types: named gives TcNwkQos, unnamed gives
  // IngressNwkQos. PcpDei, MplsTc and BierDscp always take the forward-plus-one layer's own value.
  const Case cases[] = {
      {qosVarTypePcpDei, initialNwkQosSelectFwdPlus1LyrQos, initialNwkQosSelectFwdPlus1LyrQos},
      {qosVarTypeIpv4Tos, initialNwkQosSelectTcNwkQos, initialNwkQosSelectIngressNwkQos},
      {qosVarTypeIpv6Tc, initialNwkQosSelectTcNwkQos, initialNwkQosSelectIngressNwkQos},
      {qosVarTypeMplsTc, initialNwkQosSelectFwdPlus1LyrQos, initialNwkQosSelectFwdPlus1LyrQos},
      {qosVarTypeBierDscp, initialNwkQosSelectFwdPlus1LyrQos, initialNwkQosSelectFwdPlus1LyrQos},
      {qosVarTypeIpv4TosEcn, initialNwkQosSelectTcNwkQos, initialNwkQosSelectIngressNwkQos},
      {qosVarTypeIpv6TcEcn, initialNwkQosSelectTcNwkQos, initialNwkQosSelectIngressNwkQos},
  };
  for (const Case& c : cases) {
    // Looping over the forwarding type shows that it has no effect on the forward-plus-one
    // selection.
    for (QosVarType fwd : kAllVarTypes) {
      SCOPED_TRACE(testing::Message() << fwd << " " << c.plus1);
      const InitialNwkQosSelectKey key{fwd, c.plus1, ingressNwkQosValid};
      EXPECT_EQ(driver_.initialNwkQosSelectPlus1(key, true), c.named);
      EXPECT_EQ(driver_.initialNwkQosSelectPlus1(key, false), c.unnamed);
      // An invalid ingress value overrides both the type and the flag.
      for (bool flag : {false, true}) {
        EXPECT_EQ(driver_.initialNwkQosSelectPlus1({fwd, c.plus1, ingressNwkQosInvalid}, flag),
                  initialNwkQosSelectTcNwkQos);
      }
    }
  }
}

// The codes are 0 to 3 in the order of the selections; values from 4 upward stop the process, as
// the failure tests show.
TEST_F(DriverTest, HardwareCodeIsTheSelectionsNumber) {
  EXPECT_EQ(driver_.hwInitialNwkQosSelectValue(initialNwkQosSelectIngressNwkQos), 0);
  EXPECT_EQ(driver_.hwInitialNwkQosSelectValue(initialNwkQosSelectFwdLyrQos), 1);
  EXPECT_EQ(driver_.hwInitialNwkQosSelectValue(initialNwkQosSelectFwdPlus1LyrQos), 2);
  EXPECT_EQ(driver_.hwInitialNwkQosSelectValue(initialNwkQosSelectTcNwkQos), 3);
}

TEST_F(DriverTest, IndexAndOffsetOfKeys) {
  struct Case {
    InitialNwkQosSelectKey key;
    U8 index;
  };
  // The cases fit index = fwd << 3 | plus1 | valid << 6. For MplsTc(3), Ipv4Tos(1) and valid(1)
  // that is 24 + 1 + 64 = 89; for Ipv6TcEcn twice with valid it is 48 + 6 + 64 = 118. A default
  // key gives 0.
  const Case cases[] = {
      {{qosVarTypeIpv6TcEcn, qosVarTypeIpv6TcEcn, ingressNwkQosValid}, 118},
      {{qosVarTypeMplsTc, qosVarTypeIpv4Tos, ingressNwkQosValid}, 89},
      {{}, 0},
      {{qosVarTypePcpDei, qosVarTypeIpv6TcEcn, ingressNwkQosInvalid}, 6},
      {{qosVarTypeIpv6TcEcn, qosVarTypePcpDei, ingressNwkQosInvalid}, 48},
      {{qosVarTypePcpDei, qosVarTypePcpDei, ingressNwkQosValid}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.index));
    EXPECT_EQ(driver_.initialNwkQosSelectIndex(c.key), c.index);
    // Both layers share one index. Offsets are the index times the 2-bit entry width, so index 118
    // gives offset 236.
    EXPECT_EQ(driver_.initialNwkQosSelectPlus1Index(c.key), c.index);
    EXPECT_EQ(driver_.initialNwkQosSelectOffset(c.key), 2 * c.index);
    EXPECT_EQ(driver_.initialNwkQosSelectPlus1Offset(c.key), 2 * c.index);
  }

  // The 98 valid keys take 98 distinct 2-bit entries inside the 256-bit vector.
  std::set<unsigned> offsets;
  // 7 x 7 x 2 = 98 keys. The largest offset, 236, plus 2 stays within 256. Valid keys skip some
  // indices because plus1 never reaches 7, so the offsets are sparse but distinct.
  for (QosVarType fwd : kAllVarTypes) {
    for (QosVarType plus1 : kAllVarTypes) {
      for (IngressNwkQosValid v : {ingressNwkQosInvalid, ingressNwkQosValid}) {
        const unsigned offset = driver_.initialNwkQosSelectOffset({fwd, plus1, v});
        EXPECT_LE(offset + CorvaneEgressRemarkingDriver::initialNwkQosSelectSize(), 256u);
        offsets.insert(offset);
      }
    }
  }
  // A repeated offset would shrink the set below 98, meaning two keys share one hardware entry.
  EXPECT_EQ(offsets.size(), 98u);
}

TEST_F(DriverTest, ConstantsAndSizes) {
  // The shifts match the index layout: each type field is 3 bits wide, since seven types need 3
  // bits, and the validity bit sits at bit 6 above the two type fields. Width 3 per layer is the
  // field size in the layer-type vector.
  EXPECT_EQ(CorvaneEgressRemarkingDriver::initialNwkQosSelectShiftBits, 3);
  EXPECT_EQ(CorvaneEgressRemarkingDriver::ingressNwkQosValidShiftBits, 6);
  EXPECT_EQ(CorvaneEgressRemarkingDriver::etppACfgMapFwdLayerTypePerLayerBits, 3);
  EXPECT_EQ(CorvaneEgressRemarkingDriver::initialNwkQosSelectSize(), 2);
  EXPECT_EQ(CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1Size(), 2);
}

TEST_F(DriverTest, LayerTypeVectorFolding) {
  struct Case {
    U8 layerType;
    U8 code;
    Raw128 expected;
  };
  // Layer type L owns bits 3L to 3L+2, and word w holds bits 32w to 32w+31. For layer 21 with code
  // 5 (101b), bit 63 is the top of word 1, bit 64 is 0, and bit 65 gives word 2 the value 2.
  const Case cases[] = {
      {0, 5, {{5, 0, 0, 0}}},
      // Bits 63..65: the top bit of word 1 and the two low bits of word 2.
      {21, 5, {{0, 0x80000000u, 2, 0}}},
      {21, 7, {{0, 0x80000000u, 3, 0}}},
      {21, 2, {{0, 0, 1, 0}}},
      // Bits 30..32 cross a 32-bit word.
      {10, 7, {{0xc0000000u, 1, 0, 0}}},
      {22, 7, {{0, 0, 28, 0}}},
      // The last layer type: bits 93..95.
      {31, 7, {{0, 0, 0xe0000000u, 0}}},
      // Only the three bits of the code are placed.
      {0, 0xff, {{7, 0, 0, 0}}},
      {21, 0xfe, {{0, 0, 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.layerType) << " " << int(c.code));
    // Each case starts from an empty vector, so only the one field is checked.
    EXPECT_EQ(driver_.updatedEtppACfgMapFwdLayerTypeVector(Raw128{}, c.layerType, c.code).words,
              c.expected.words);
  }

  // Codes are ORed into what the vector holds; the argument itself is not changed.
  const Raw128 start{{0x2, 0x11, 0, 0x8}};
  // Word 0 of start holds 0x2; ORing code 5 into bits 0 to 2 gives 0x7, and the other words pass
  // through untouched.
  const Raw128 folded = driver_.updatedEtppACfgMapFwdLayerTypeVector(start, 0, 5);
  EXPECT_EQ(folded.words, (Raw128{{0x7, 0x11, 0, 0x8}}.words));
  // The input is taken by const reference, and the result is a new value.
  EXPECT_EQ(start.words, (Raw128{{0x2, 0x11, 0, 0x8}}.words));

  // Every layer type folded in turn: each code lands in its own field.
  Raw128 all{};
  // Codes 0 to 7 repeat every eight layers, so each field sees different neighbours, including the
  // fields at layers 10 and 21 that straddle word boundaries.
  for (U8 layer = 0; layer < 32; ++layer) {
    all = driver_.updatedEtppACfgMapFwdLayerTypeVector(all, layer, static_cast<U8>(layer % 8));
  }
  for (unsigned layer = 0; layer < 32; ++layer) {
    unsigned field = 0;
    // Reads each field back one bit at a time, so a field split across two words is reassembled
    // correctly.
    for (unsigned b = 0; b < 3; ++b) {
      const unsigned bit = 3 * layer + b;
      field |= ((all.words[bit / 32] >> (bit % 32)) & 1u) << b;
    }
    EXPECT_EQ(field, layer % 8) << layer;
  }
  // 32 layers x 3 bits = 96 bits, so word 3 (bits 96 to 127) is never written.
  EXPECT_EQ(all.words[3], 0u);
}

TEST(DriverFactoryTest, OneDriverPerRevision) {
  using Hardware::Sand::FapRevMajor;
  // The tracker is a static shared by every test in the process, so only the difference is
  // checked.
  const U64 allocationsBefore = CorvaneEgressRemarkingDriver::memAllocationTracker_.allocations();
  const auto a = QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(FapRevMajor(7001));
  ASSERT_TRUE(a);
  // One handle in the cache, one here.
  EXPECT_EQ(a->useCount(), 2u);
  // The same revision returns the same cached driver and adds one handle.
  const auto b = QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(FapRevMajor(7001));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->useCount(), 3u);
  // A new revision makes a new driver. Only 7001, 7002 and 0xffffffff are allocated, giving the
  // three allocations checked at the end.
  const auto c = QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(FapRevMajor(7002));
  EXPECT_NE(a, c);
  EXPECT_NE(dynamic_cast<const CorvaneEgressRemarkingDriver*>(a.get()), nullptr);
  EXPECT_NE(dynamic_cast<const CorvaneEgressRemarkingDriver*>(c.get()), nullptr);
  // Revisions compare as unsigned numbers: the largest one is a revision like any other.
  const auto d =
      QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(FapRevMajor(0xffffffffu));
  EXPECT_NE(d, a);
  // A second lookup of the largest revision finds the cached driver, so that revision is not
  // treated as a special value.
  EXPECT_EQ(QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(FapRevMajor(0xffffffffu)), d);
  EXPECT_EQ(CorvaneEgressRemarkingDriver::memAllocationTracker_.allocations() - allocationsBefore,
            3u);
}

// A driver's use count is 1 after construction; the first handle adopts that use, so a driver made
// by the factory is held by the cache and the caller (2), and the tracker is back where it was
// when the last handle of a driver goes.
TEST(DriverAllocationTest, UseCountIsOneFromConstructionAndTheFirstHandleAdoptsIt) {
  const AllocationTracker& tracker = CorvaneEgressRemarkingDriver::memAllocationTracker_;
  const U64 live = tracker.live();
  // A driver on the stack also starts at use count 1; the live checks below show that only the two
  // heap drivers are counted.
  const CorvaneEgressRemarkingDriver direct;
  auto* const raw = new CorvaneEgressRemarkingDriver();
  const U32 created = raw->useCount();
  // The handle adopts the construction count instead of adding to it, so releasing this one handle
  // takes the count to zero and frees the driver.
  QosEgressRemarkingDriver::Ptr first(raw);
  const U32 adopted = first->useCount();
  const QosEgressRemarkingDriver::Ptr fromFactory =
      QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(Hardware::Sand::FapRevMajor(7101));
  // The counts are gathered into a table, so every mismatch is reported with its label in one
  // pass.
  const struct {
    const char* what;
    U32 count;
    U32 expected;
  } rows[] = {
      {"constructed directly", direct.useCount(), 1},
      {"allocated, before any handle", created, 1},
      {"its first handle", adopted, 1},
      {"from the factory: the cache's handle and ours", fromFactory->useCount(), 2},
  };
  for (const auto& row : rows) EXPECT_EQ(row.count, row.expected) << row.what;
  // raw and the factory's driver for 7101 are live; direct adds nothing.
  EXPECT_EQ(tracker.live(), live + 2);
  // Dropping the only handle to raw frees it.
  first = nullptr;
  EXPECT_EQ(tracker.live(), live + 1);  // the factory's driver stays in its cache
}

TEST(DriverAllocationTest, AllocationsAndReleasesAreCounted) {
  const AllocationTracker& tracker = CorvaneEgressRemarkingDriver::memAllocationTracker_;
  const U64 live = tracker.live();
  {
    const QosEgressRemarkingDriver::Ptr driver(new CorvaneEgressRemarkingDriver());
    EXPECT_EQ(driver->useCount(), 1u);
    EXPECT_EQ(tracker.live(), live + 1);
    // Live bytes grow in whole driver sizes.
    EXPECT_EQ(tracker.liveBytes() % sizeof(CorvaneEgressRemarkingDriver), 0u);
  }
  // Leaving the scope destroys the only handle, so live returns to where it started.
  EXPECT_EQ(tracker.live(), live);
}

TEST(DriverReflectionTest, ModuleHoldsBothClasses) {
  const Quor::TypeModule& module =
      Quor::ModuleRegistry::instance().module("Corvane/QosEgressRemarkingDriver");
  // The driver's module registers exactly the interface and the implementation.
  ASSERT_EQ(module.types().size(), 2u);
  for (const char* name :
       {"Corvane::QosEgressRemarkingDriver", "Corvane::CorvaneEgressRemarkingDriver"}) {
    const Quor::TypeInfo& type = module.type(name);
    EXPECT_EQ(type.moduleName(), "Corvane/QosEgressRemarkingDriver");
    EXPECT_FALSE(type.hashable());
    // Neither type carries state: a default value encodes to an empty string and decodes back
    // equal, while any other text fails to parse.
    const Quor::Value value = type.construct();
    EXPECT_EQ(type.encode(value), "");
    EXPECT_TRUE(type.equal(type.decode(""), value));
    EXPECT_THROW(type.decode("x"), Quor::ParseError) << name;
  }
  const CorvaneEgressRemarkingDriver corvane;
  const QosEgressRemarkingDriver& asInterface = corvane;
  // typeData, reached through an interface reference, still reports the dynamic type's name.
  EXPECT_EQ(asInterface.typeData().name(), "Corvane::CorvaneEgressRemarkingDriver");
  EXPECT_EQ(QosEgressRemarkingDriver().typeData().name(), "Corvane::QosEgressRemarkingDriver");
  EXPECT_TRUE(asInterface.typeData().isCppType(typeid(CorvaneEgressRemarkingDriver).name()));
}

TEST(DriverToggleTest, ReadOncePerProcess) {
  // The first MPLS key reads the toggle (default on); a later change in process is not seen.
  CorvaneEgressRemarkingDriver driver;
  const InitialNwkQosSelectKey mpls{qosVarTypeMplsTc, qosVarTypePcpDei, ingressNwkQosValid};
  // The first MPLS key reads the toggle as on and selects IngressNwkQos.
  EXPECT_EQ(driver.initialNwkQosSelect(mpls), initialNwkQosSelectIngressNwkQos);
  // Turning the toggle off here does not change the value the driver already read.
  Quor::setToggleState("MplsExpNwkQosNormalizationOnIngress", "Qos.json", false);
  // Even the enabled query still returns true after the change, so the value stays fixed for the
  // process.
  EXPECT_TRUE(toggleMplsExpNwkQosNormalizationOnIngressEnabled());
  EXPECT_EQ(driver.initialNwkQosSelect(mpls), initialNwkQosSelectIngressNwkQos);
  // BIER follows the same toggle value as MPLS.
  EXPECT_EQ(driver.initialNwkQosSelect({qosVarTypeBierDscp, qosVarTypeMplsTc, ingressNwkQosValid}),
            initialNwkQosSelectIngressNwkQos);
  // Clears the override so that later tests in the process see the default toggle state.
  Quor::clearToggleState("MplsExpNwkQosNormalizationOnIngress", "Qos.json");
}

// ---- Failures ----

TEST(DriverDeathTest, KeysWithACountMemberStopEveryKeyOperation) {
  const CorvaneEgressRemarkingDriver driver;
  // One key per field, each at its count member; all six key operations must stop on every one.
  const InitialNwkQosSelectKey keys[] = {
      {qosVarTypeCount, qosVarTypePcpDei, ingressNwkQosValid},
      {qosVarTypeIpv4Tos, qosVarTypeCount, ingressNwkQosInvalid},
      {qosVarTypeIpv4Tos, qosVarTypeIpv6Tc, ingressNwkQosValidCount},
  };
  for (const InitialNwkQosSelectKey& key : keys) {
    SCOPED_TRACE(Quor::valueToStrep(key));
    // The selections report kKeyPrecondition under their own signatures.
    EXPECT_DEATH(driver.initialNwkQosSelect(key), driverAssertion(kSelectSig, kKeyPrecondition));
    EXPECT_DEATH(driver.initialNwkQosSelectPlus1(key, true),
                 driverAssertion(kSelectPlus1Sig, kKeyPrecondition));
    // The four index operations report under the name of initialNwkQosSelectIndex.
    EXPECT_DEATH(driver.initialNwkQosSelectIndex(key),
                 driverAssertion(kIndexSig, kIndexPrecondition));
    EXPECT_DEATH(driver.initialNwkQosSelectPlus1Index(key),
                 driverAssertion(kIndexSig, kIndexPrecondition));
    EXPECT_DEATH(driver.initialNwkQosSelectOffset(key),
                 driverAssertion(kIndexSig, kIndexPrecondition));
    EXPECT_DEATH(driver.initialNwkQosSelectPlus1Offset(key),
                 driverAssertion(kIndexSig, kIndexPrecondition));
  }
}

TEST(DriverDeathTest, ValuesBeyondTheEnumerationsStop) {
  const CorvaneEgressRemarkingDriver driver;
  // The message is on its own line before the assertion line; the first keeps its trailing blank.
  EXPECT_DEATH(driver.initialNwkQosSelect({qosVarTypeIpv4Tos, qosVarTypePcpDei, valid(3)}),
               "^" + lit("Unhandled ingNwkQosValid \n") + driverAssertion(kSelectSig, "0"));
  // Unlike initialNwkQosSelect, the forward-plus-one selection prints no blank before the newline.
  EXPECT_DEATH(
      driver.initialNwkQosSelectPlus1({qosVarTypeIpv4Tos, qosVarTypePcpDei, valid(3)}, false),
      "^" + lit("Unhandled ingNwkQosValid\n") + driverAssertion(kSelectPlus1Sig, "0"));
  // Type 8 lies beyond qosVarTypeCount (7), so the switch reports it as unhandled; the count
  // precondition does not catch it.
  EXPECT_DEATH(driver.initialNwkQosSelect({varType(8), qosVarTypePcpDei, ingressNwkQosValid}),
               "^" + lit("Unhandled fwdLyrQosVarType\n") + driverAssertion(kSelectSig, "0"));
  EXPECT_DEATH(
      driver.initialNwkQosSelectPlus1({qosVarTypePcpDei, varType(200), ingressNwkQosValid}, true),
      "^" + lit("Unhandled fwdPlus1LyrQosVarType\n") + driverAssertion(kSelectPlus1Sig, "0"));
  // 4 is the first value past the four selections, and 255 is the largest U8.
  for (unsigned s : {4u, 5u, 255u}) {
    EXPECT_DEATH(
        driver.hwInitialNwkQosSelectValue(static_cast<InitialNwkQosSelect>(s)),
        "^" + lit("Unhandled initialNwkQosSelect\n") +
            driverAssertion("virtual U8 "
                            "Corvane::CorvaneEgressRemarkingDriver::hwInitialNwkQosSelectValue("
                            "Corvane::InitialNwkQosSelect) const",
                            "0"))
        << s;
  }
}

TEST(DriverDeathTest, IndexOfAValueBeyondTheEnumerationStopsNamingItsBound) {
  // Such a key would spill into the next field of the index and take another key's entry, or an
  // offset past the vector. The report names the field and the bound it passed; a field at its
  // count member keeps the precondition's text, even beside a field beyond its enumeration.
  const CorvaneEgressRemarkingDriver driver;
  // Each case gives the message and expression of the field that fails first; when present, the
  // message is printed on its own line before the assertion line.
  const struct {
    InitialNwkQosSelectKey key;
    std::string message;  // empty: none
    std::string expression;
  } cases[] = {
      {{varType(8), qosVarTypePcpDei, ingressNwkQosInvalid},
       "fwdLyrQosVarType is 8, not below qosVarTypeCount() (7)",
       "fwdLyrQosVarType < qosVarTypeCount()"},
      {{qosVarTypePcpDei, varType(9), ingressNwkQosValid},
       "fwdPlus1LyrQosVarType is 9, not below qosVarTypeCount() (7)",
       "fwdPlus1LyrQosVarType < qosVarTypeCount()"},
      {{qosVarTypeIpv6TcEcn, qosVarTypeIpv6TcEcn, valid(3)},
       "ingressNwkQosValid is 3, not below ingressNwkQosValidCount() (2)",
       "ingressNwkQosValid < ingressNwkQosValidCount()"},
      {{varType(255), varType(8), valid(255)},
       "fwdLyrQosVarType is 255, not below qosVarTypeCount() (7)",
       "fwdLyrQosVarType < qosVarTypeCount()"},
      {{varType(8), qosVarTypeCount, ingressNwkQosValid}, "", kIndexPrecondition},
      {{qosVarTypePcpDei, varType(9), ingressNwkQosValidCount}, "", kIndexPrecondition},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    // The "^" anchors the pattern at the start of the output, so the message must come first; with
    // an empty message the assertion line must come first.
    const std::string pattern = "^" + (c.message.empty() ? "" : lit(c.message + "\n")) +
                                driverAssertion(kIndexSig, c.expression);
    // All four index and offset operations share the pattern, because they report under the
    // signature of initialNwkQosSelectIndex.
    EXPECT_DEATH(driver.initialNwkQosSelectIndex(c.key), pattern);
    EXPECT_DEATH(driver.initialNwkQosSelectPlus1Index(c.key), pattern);
    EXPECT_DEATH(driver.initialNwkQosSelectOffset(c.key), pattern);
    EXPECT_DEATH(driver.initialNwkQosSelectPlus1Offset(c.key), pattern);
  }
}

TEST(DriverDeathTest, LayerTypeBeyondTheVectorStops) {
  const CorvaneEgressRemarkingDriver driver;
  // 32 is the first layer type past the vector's 32 three-bit fields; 43 and 255 show that larger
  // values are not wrapped.
  for (unsigned layer : {32u, 43u, 255u}) {
    EXPECT_DEATH(
        driver.updatedEtppACfgMapFwdLayerTypeVector(Raw128{}, static_cast<U8>(layer), 1),
        driverAssertion("virtual Raw128 "
                        "Corvane::CorvaneEgressRemarkingDriver::"
                        "updatedEtppACfgMapFwdLayerTypeVector(const Raw128&, U8, U8) const",
                        "layerType < 32"))
        << layer;
  }
}

TEST(DriverDeathTest, TheInterfaceImplementsNothing) {
  // The interface can be built directly; each of its eight virtual methods stops with an assertion
  // under its own signature.
  const QosEgressRemarkingDriver driver;
  const InitialNwkQosSelectKey key;
  // The asserted expression is !"Not implemented.", with its quotes escaped here.
  const std::string notImplemented = "!\"Not implemented.\"";
  const std::string cls = "Corvane::QosEgressRemarkingDriver::";
  const std::string keyArg = "(const Corvane::InitialNwkQosSelectKey&) const";
  EXPECT_DEATH(
      driver.initialNwkQosSelectIndex(key),
      driverAssertion("virtual U8 " + cls + "initialNwkQosSelectIndex" + keyArg, notImplemented));
  EXPECT_DEATH(driver.initialNwkQosSelectPlus1Index(key),
               driverAssertion("virtual U8 " + cls + "initialNwkQosSelectPlus1Index" + keyArg,
                               notImplemented));
  EXPECT_DEATH(driver.hwInitialNwkQosSelectValue(initialNwkQosSelectFwdLyrQos),
               driverAssertion("virtual U8 " + cls +
                                   "hwInitialNwkQosSelectValue(Corvane::InitialNwkQosSelect) const",
                               notImplemented));
  EXPECT_DEATH(driver.initialNwkQosSelect(key),
               driverAssertion(
                   "virtual Corvane::InitialNwkQosSelect " + cls + "initialNwkQosSelect" + keyArg,
                   notImplemented));
  EXPECT_DEATH(
      driver.initialNwkQosSelectPlus1(key, false),
      driverAssertion("virtual Corvane::InitialNwkQosSelect " + cls +
                          "initialNwkQosSelectPlus1(const Corvane::InitialNwkQosSelectKey&, "
                          "bool) const",
                      notImplemented));
  EXPECT_DEATH(
      driver.initialNwkQosSelectOffset(key),
      driverAssertion("virtual U8 " + cls + "initialNwkQosSelectOffset" + keyArg, notImplemented));
  EXPECT_DEATH(driver.initialNwkQosSelectPlus1Offset(key),
               driverAssertion("virtual U8 " + cls + "initialNwkQosSelectPlus1Offset" + keyArg,
                               notImplemented));
  EXPECT_DEATH(
      driver.updatedEtppACfgMapFwdLayerTypeVector(Raw128{}, 0, 0),
      driverAssertion("virtual Raw128 " + cls +
                          "updatedEtppACfgMapFwdLayerTypeVector(const Raw128&, U8, U8) const",
                      notImplemented));
}

}  // namespace
