// The base classes: their stored state, the defaults that stop, and the chip-and-variant text.

#include "corvane/hardware/AsicBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "corvane/hardware/BcmAsicBase.h"
#include "corvane/hardware/ChipAndVariant.h"
#include "corvane/hardware/testing/Support_test.h"

namespace {

// The smallest complete class: the pure operations answer trivially, the defaults stand.
class Bare : public AsicUtils::BcmAsicBase {
 public:
  using BcmAsicBase::BcmAsicBase;
  // Every pure operation answers with a constant and none of the defaults is overridden, so any
  // call to a default reaches the base version.
  void setField64(U32, U64) override {}
  U64 stringField(const Pelago::String&, U16) const override { return 0; }
  void stringFieldIs(const Pelago::String&, const U64&) override {}
  U16 fieldWidth(U32) const override { return 0; }
  U16 fieldOffset(U32) const override { return 0; }
  bool isFieldValid(U32) const override { return false; }
  U16 width() const override { return 1; }
  U16 fieldCount() const override { return 0; }
  bool isTable() const override { return false; }
  Raw8192 allFieldsMask() const override { return {}; }
  U16 instanceCount() const override { return 1; }
  bool hasIdentifier(U32) const override { return false; }
  U32 arrayElements() const override { return 1; }
  bool getSchanAddress(U32&, U32&, U32&, U16, U32, U16) const override { return false; }
};

TEST(AsicBaseTest, KeepsWhatItIsGiven) {
  U8 buf[4];
  // Variant 3 and length 4 are kept exactly, because the length is within 16 bits.
  Bare b(Hardware::BCM88850_A0, buf, 4, false, 3, 0);
  EXPECT_EQ(b.buf(), buf);
  EXPECT_EQ(b.chipType(), Hardware::BCM88850_A0);
  EXPECT_EQ(b.variant(), 3);
  EXPECT_EQ(b.len(), 4);
  // A length beyond the 16-bit field is kept as its largest value, never wrapped.
  EXPECT_EQ(Bare(Hardware::BCM88850_A0, buf, 0x10004, false, 0, 0).len(), 0xffff);
}

// Each asserting default of both bases is called once, and its message must match its own source
// label, signature and expression.
TEST(AsicBaseDeathTest, DefaultOperationsStop) {
  Bare b(Hardware::BCM88850_A0, nullptr, 0, false, 0, 0);
  // The calls go through a BcmAsicBase reference, so virtual dispatch picks the defaults declared
  // on either base.
  const AsicUtils::BcmAsicBase& o = b;
  // u and f only exist to be bound as the out-arguments of groupInfo and memInfo, and their values
  // are never checked.
  U32 u = 0;
  U8 f = 0;
  struct Case {
    std::function<void()> call;
    const char* source;
    const char* signature;
    const char* expression;
  };
  // Each row holds a call, the source label it must report, the signature and the expression text.
  // The AsicBase rows use "false" or the named false text, except compareTo, which uses "0"; every
  // BcmAsicBase row uses "0".
  const Case cases[] = {
      {[&] { o.entries(); }, "AsicUtils/AsicBase",
       "virtual U32 AsicUtils::AsicBase::entries() const",
       "false && \"entries invalid for this class\""},
      {[&] { o.maxIdentifier(); }, "AsicUtils/AsicBase",
       "virtual U32 AsicUtils::AsicBase::maxIdentifier() const",
       "false && \"maxIdentifier invalid for this class\""},
      {[&] { o.sdkDefinedId(); }, "AsicUtils/AsicBase",
       "virtual S32 AsicUtils::AsicBase::sdkDefinedId() const", "false"},
      {[&] { o.hasInstance(0); }, "AsicUtils/AsicBase",
       "virtual bool AsicUtils::AsicBase::hasInstance(U32) const", "false"},
      {[&] { o.tableVariantCount(); }, "AsicUtils/AsicBase",
       "virtual U32 AsicUtils::AsicBase::tableVariantCount() const", "false"},
      {[&] { o.entrySpans(); }, "AsicUtils/AsicBase",
       "virtual AsicUtils::EntrySpans AsicUtils::AsicBase::entrySpans() const", "false"},
      {[&] { o.compareTo(nullptr, 0); }, "AsicUtils/AsicBase",
       "virtual bool AsicUtils::AsicBase::compareTo(const void*, U16) const", "0"},
      {[&] { o.hasMultipleMem(); }, "AsicUtils/BcmAsicBase",
       "virtual bool AsicUtils::BcmAsicBase::hasMultipleMem() const", "0"},
      {[&] { o.groupId(0); }, "AsicUtils/BcmAsicBase",
       "virtual U32 AsicUtils::BcmAsicBase::groupId(U32) const", "0"},
      {[&] { o.numGroups(); }, "AsicUtils/BcmAsicBase",
       "virtual U32 AsicUtils::BcmAsicBase::numGroups() const", "0"},
      {[&] { o.groupInfo(0, u, u, f); }, "AsicUtils/BcmAsicBase",
       "virtual bool AsicUtils::BcmAsicBase::groupInfo(U32, U32&, U32&, U8&) const", "0"},
      {[&] { o.memInfo(0, 0, u, u, u, u, u); }, "AsicUtils/BcmAsicBase",
       "virtual bool AsicUtils::BcmAsicBase::memInfo(U32, U32, U32&, U32&, U32&, U32&, U32&) const",
       "0"},
  };
  // The pattern is anchored at the start: the literal source label, a colon, any line digits, then
  // ": " and the assertion text. Only the line number is left free, so moving code does not break
  // the test.
  for (const Case& c : cases) {
    EXPECT_DEATH(c.call(), CorvaneTest::join("^", CorvaneTest::lit(c.source), ":[0-9]+: ",
                                             CorvaneTest::assertion(c.signature, c.expression)))
        << c.signature;
  }
}

// Known chip values print their enumerator name and an unknown value prints its number. The text
// always starts with a blank.
TEST(ChipAndVariantTest, TextOpensWithABlank) {
  std::ostringstream os;
  os << AsicUtils::ChipAndVariant{Hardware::BCM88870_A0, 1};
  EXPECT_EQ(os.str(), " chipType: BCM88870_A0 variant: 1");
  // Clears the stream so the second case is compared on its own text.
  os.str("");
  // 13 has no name here, so it prints as digits, and variant 200 also appears as digits.
  os << AsicUtils::ChipAndVariant{static_cast<Hardware::ChipType>(13), 200};
  EXPECT_EQ(os.str(), " chipType: 13 variant: 200");
}

}  // namespace
