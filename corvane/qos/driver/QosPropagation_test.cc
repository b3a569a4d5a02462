// The propagation profiles: the hardware profile number, the software strengths, both packings
// (and their refusal of a strength that does not fit), the packed entry read back through the
// propagation profile register, and the finished program of a chip.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/qos/driver/PropagationProgram.h"
#include "corvane/qos/types/QosBasicTypes.h"

namespace {

using Corvane::QosPropagationProfile;
using Corvane::QosPropagProfileMapEntry;
using CorvaneTest::assertion;
using CorvaneTest::lit;
using Hardware::ChipType;
using Hardware::Sand::FapRevision;
using ProfileId = Hardware::Sand::QosPropagationProfileId;

using CorvaneTest::chip;

// The ten strengths in declaration order, as values to set and read.
struct Strengths {
  U8 phbPropag, phbCompare, dpPropag, dpCompare, rmPropag, rmCompare, ecnPropag, ecnCompare,
      ttlPropag, ttlCompare;
};

QosPropagProfileMapEntry entryOf(const Strengths& s) {
  QosPropagProfileMapEntry e;
  e.phbPropagationStrengthIs(s.phbPropag);
  e.phbCompareStrengthIs(s.phbCompare);
  e.dpPropagationStrengthIs(s.dpPropag);
  e.dpCompareStrengthIs(s.dpCompare);
  e.rmPropagationStrengthIs(s.rmPropag);
  e.rmCompareStrengthIs(s.rmCompare);
  e.ecnPropagationStrengthIs(s.ecnPropag);
  e.ecnCompareStrengthIs(s.ecnCompare);
  e.ttlPropagationStrengthIs(s.ttlPropag);
  e.ttlCompareStrengthIs(s.ttlCompare);
  return e;
}

// The software table: per handled id, its strengths and its packings.
struct Profile {
  U8 id;
  Strengths strengths;
  U32 packed16;  // FapType 3
  U32 packed20;  // every other chip
};
const Profile kProfiles[] = {
    {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x0, 0x0},
    {1, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0}, 0x55, 0x555},
    {2, {0, 0, 0, 0, 1, 1, 0, 0, 1, 0}, 0x1050, 0x10500},
    {3, {0, 0, 0, 0, 1, 1, 0, 0, 0, 0}, 0x50, 0x500},
    {5, {0, 0, 0, 0, 0, 0, 1, 1, 0, 0}, 0x500, 0x5000},
};

TEST(QosPropagationTest, HardwareProfileIsTheIdOnEveryChipAndVariant) {
  for (unsigned id = 0; id <= 6; ++id) {
    for (U8 variant : {0, 1}) {
      for (unsigned c : {0u, 10u, 26u, 28u, 200u}) {  // the revision is not consulted
        EXPECT_EQ(QosPropagationProfile(ProfileId(id)).hwQosPropagationProfile(variant, chip(c)),
                  id);
      }
    }
  }
}

TEST(QosPropagationTest, SoftwareStrengthsOfTheHandledProfiles) {
  for (const Profile& p : kProfiles) {
    for (U8 variant : {0, 1}) {
      const QosPropagProfileMapEntry e =
          QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry(ProfileId(p.id), variant);
      QosPropagProfileMapEntry expected = entryOf(p.strengths);
      expected.qosPropagationProfileIs(QosPropagationProfile(ProfileId(p.id)));
      EXPECT_EQ(e, expected) << "profile " << int(p.id) << " variant " << int(variant);
    }
  }
}

TEST(QosPropagationTest, HandledProfilesPackPerFapType) {
  for (const Profile& p : kProfiles) {
    const QosPropagProfileMapEntry e =
        QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry(ProfileId(p.id), 0);
    // FapType 3 is chip types 9..16; chip types 8, 17 and 29..36 have other FapTypes.
    for (unsigned c : {9u, 10u, 14u, 16u}) {
      EXPECT_EQ(e.hwQosPropagProfileMapEntry(chip(c)), p.packed16) << int(p.id) << " on " << c;
    }
    for (unsigned c : {0u, 8u, 17u, 26u, 27u, 28u, 29u, 36u}) {
      EXPECT_EQ(e.hwQosPropagProfileMapEntry(chip(c)), p.packed20) << int(p.id) << " on " << c;
    }
  }
}

// Each strength alone at its maximum lands on its own two bits; the DP pair has no place on a
// FapType 3 chip, so everything above it moves down by four bits there.
TEST(QosPropagationTest, EachStrengthHasItsOwnTwoBits) {
  struct Case {
    U8 Strengths::*strength;
    const char* name;
    int bit16;  // -1: not packed
    int bit20;
  };
  const Case cases[] = {
      {&Strengths::phbPropag, "phbPropagation", 0, 0},
      {&Strengths::phbCompare, "phbCompare", 2, 2},
      {&Strengths::dpPropag, "dpPropagation", -1, 4},
      {&Strengths::dpCompare, "dpCompare", -1, 6},
      {&Strengths::rmPropag, "rmPropagation", 4, 8},
      {&Strengths::rmCompare, "rmCompare", 6, 10},
      {&Strengths::ecnPropag, "ecnPropagation", 8, 12},
      {&Strengths::ecnCompare, "ecnCompare", 10, 14},
      {&Strengths::ttlPropag, "ttlPropagation", 12, 16},
      {&Strengths::ttlCompare, "ttlCompare", 14, 18},
  };
  Strengths all{};
  for (const Case& c : cases) {
    Strengths s{};
    s.*c.strength = 3;
    all.*c.strength = 3;
    const QosPropagProfileMapEntry e = entryOf(s);
    EXPECT_EQ(e.hwQosPropagProfileMapEntry(Hardware::BCM88690_B0), c.bit16 < 0 ? 0u : 3u << c.bit16)
        << c.name;
    EXPECT_EQ(e.hwQosPropagProfileMapEntry(Hardware::BCM88870_A0), 3u << c.bit20) << c.name;
  }
  EXPECT_EQ(entryOf(all).hwQosPropagProfileMapEntry(Hardware::BCM88480_A0), 0xffffu);
  EXPECT_EQ(entryOf(all).hwQosPropagProfileMapEntry(Hardware::BCM99430_A0), 0xfffffu);
  // The profile is not part of the value.
  QosPropagProfileMapEntry profiled(QosPropagationProfile(ProfileId(6)));
  EXPECT_EQ(profiled.hwQosPropagProfileMapEntry(Hardware::BCM88860_A0), 0u);
}

// The packed value is what the register's entry field holds: written through the field's setter,
// each 2-bit sub-field of the register reads back the strength it stands for (TC for PHB on set B).
TEST(QosPropagationTest, PackedEntryReadsBackThroughThePropagationRegister) {
  using Register = Hardware::VttPropagProfileMapping;
  for (ChipType c : Hardware::kSupportedChipTypes) {
    for (U8 variant : {0, 1}) {
      for (const Profile& p : kProfiles) {
        SCOPED_TRACE(testing::Message()
                     << c << " variant " << int(variant) << " profile " << int(p.id));
        const QosPropagProfileMapEntry e =
            QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry(ProfileId(p.id), variant);
        Register::WithStorage reg(c, variant);
        reg.vttQosPropagProfileMapEntryIs(e.hwQosPropagProfileMapEntry(c));
        const bool setA = Hardware::chipInMask(c, Hardware::kChipSetAMask);
        EXPECT_EQ(reg.vttQosPropagProfileMapEntry(), setA ? p.packed16 : p.packed20);
        if (setA) {
          EXPECT_EQ(reg.vttPhbPropagStrength(), e.phbPropagationStrength());
          EXPECT_EQ(reg.vttPhbCompStrength(), e.phbCompareStrength());
        } else {
          EXPECT_EQ(reg.vttTcPropagStrength(), e.phbPropagationStrength());
          EXPECT_EQ(reg.vttTcCompStrength(), e.phbCompareStrength());
          EXPECT_EQ(reg.vttDpPropagStrength(), e.dpPropagationStrength());
          EXPECT_EQ(reg.vttDpCompStrength(), e.dpCompareStrength());
        }
        EXPECT_EQ(reg.vttRmPropagStrength(), e.rmPropagationStrength());
        EXPECT_EQ(reg.vttRmCompStrength(), e.rmCompareStrength());
        EXPECT_EQ(reg.vttEcnPropagStrength(), e.ecnPropagationStrength());
        EXPECT_EQ(reg.vttEcnCompStrength(), e.ecnCompareStrength());
        EXPECT_EQ(reg.vttTtlPropagStrength(), e.ttlPropagationStrength());
        EXPECT_EQ(reg.vttTtlCompStrength(), e.ttlCompareStrength());
      }
    }
  }
}

// ---- The finished program ----

struct Expected {
  ChipType chip;
  U8 variant;
  U8 entryBits;
  std::vector<U32> words;
  std::vector<Hardware::InstanceAddress> instances;
};

TEST(PropagationProgramTest, FinishedRegisterOfEachChipSet) {
  const Expected cases[] = {
      // Entry k at bits 20k: profile 1 at 20, 2 at 40, 3 at 60, 5 at 100.
      {Hardware::BCM88870_A0,
       0,
       20,
       {0x55500000u, 0x01050000u, 0x00000050u, 0x00050000u, 0},
       {{0, 0x1c0, 0, 35}, {1, 0x1c0, 0, 291}, {2, 0x1c0, 0, 547}, {3, 0x1c0, 0, 803}}},
      {Hardware::BCM88490_A0,
       1,
       20,
       {0x55500000u, 0x01050000u, 0x00000050u, 0x00050000u, 0},
       {{0, 0x1a7, 0, 38}}},
      // Entry k at bits 16k; no DP strengths.
      {Hardware::BCM88690_B0,
       1,
       16,
       {0x00550000u, 0x00501050u, 0x05000000u, 0},
       {{0, 0x1a8, 8, 2}, {1, 0x1a8, 22, 9}}},
  };
  for (const Expected& x : cases) {
    SCOPED_TRACE(testing::Message() << x.chip << " variant " << int(x.variant));
    const Corvane::PropagationProgram program = Corvane::propagationProgram(x.chip, x.variant);
    EXPECT_EQ(program.chip, x.chip);
    EXPECT_EQ(program.variant, x.variant);
    EXPECT_EQ(program.entryBits, x.entryBits);
    ASSERT_EQ(program.profiles.size(), std::size(kProfiles));
    for (std::size_t i = 0; i < program.profiles.size(); ++i) {
      const Corvane::PropagationProfileEntry& p = program.profiles[i];
      const Profile& k = kProfiles[i];
      EXPECT_EQ(p.strengths.qosPropagationProfile().qppId(), ProfileId(k.id));
      EXPECT_EQ(p.hwProfile, k.id);
      EXPECT_EQ(p.packed, x.entryBits == 16 ? k.packed16 : k.packed20);
      EXPECT_EQ(p.offset, k.id * x.entryBits);
    }
    EXPECT_EQ(program.reg.name, "VttPropagProfileMapping");
    EXPECT_EQ(program.reg.field, "vttQosPropagProfileMapData");
    EXPECT_EQ(program.reg.image.words, x.words);
    EXPECT_EQ(program.reg.image.instances, x.instances);
    for (std::size_t w = 0; w < x.words.size(); ++w) {
      EXPECT_EQ(program.reg.data.words[w], x.words[w]) << w;
    }
  }
}

// ---- Failures ----

TEST(QosPropagationDeathTest, UnhandledProfilesAndVariants) {
  const std::string hw = assertion(
      "U8 Corvane::QosPropagationProfile::hwQosPropagationProfile(U8, const "
      "Hardware::Sand::FapRevision&) const",
      "0");
  const std::string sw = assertion(
      "static Corvane::QosPropagProfileMapEntry "
      "Corvane::QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry("
      "Hardware::Sand::QosPropagationProfileId, U8)",
      "0");
  const QosPropagationProfile seven(ProfileId(7));
  EXPECT_DEATH(seven.hwQosPropagationProfile(0, Hardware::BCM88870_A0),
               "^" + lit("Unhandled Qos propagation profile7\n") + "Corvane/QosBasicTypes:.*" + hw);
  // The id is tested before the variant.
  EXPECT_DEATH(QosPropagationProfile(ProfileId(255)).hwQosPropagationProfile(9, {}),
               "^" + lit("Unhandled Qos propagation profile255\n"));
  // With a blank before the variant here...
  EXPECT_DEATH(QosPropagationProfile(ProfileId(6)).hwQosPropagationProfile(2, {}),
               "^" + lit("Unhandled variant 2\n") + ".*" + hw);

  for (unsigned id : {4u, 6u, 7u, 255u}) {
    EXPECT_DEATH(
        QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry(ProfileId(id), 0),
        "^" + lit("Unhandled Qos propagation profile id" + std::to_string(id) + "\n") + ".*" + sw)
        << id;
  }
  // ...and none here.
  EXPECT_DEATH(QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry(ProfileId(5), 2),
               "^" + lit("Unhandled variant2\n") + ".*" + sw);
  EXPECT_DEATH(QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry(ProfileId(4), 2),
               "^" + lit("Unhandled Qos propagation profile id4\n"));

  EXPECT_DEATH(QosPropagProfileMapEntry().hwQosPropagProfileMapEntry(chip(37)),
               "^" + lit("Unhandled chipType 37\n"));
}

// A strength that does not fit its two bits is refused, naming it, rather than ORed into its
// neighbour.
TEST(QosPropagationDeathTest, StrengthAboveThreeIsRefused) {
  const std::string sig =
      "U32 Corvane::QosPropagProfileMapEntry::hwQosPropagProfileMapEntry(const "
      "Hardware::Sand::FapRevision&) const";
  QosPropagProfileMapEntry rm;
  rm.rmPropagationStrengthIs(4);
  EXPECT_DEATH(rm.hwQosPropagProfileMapEntry(Hardware::BCM88870_A0),
               "^" + lit("Strength rmPropagationStrength 4 does not fit its 2 bits\n") +
                   "Corvane/QosBasicTypes:.*" + assertion(sig, "rmPropagationStrength <= 0x3"));
  EXPECT_DEATH(rm.hwQosPropagProfileMapEntry(Hardware::BCM88690_B0),
               assertion(sig, "rmPropagationStrength <= 0x3"));
  QosPropagProfileMapEntry ttl;
  ttl.ttlCompareStrengthIs(255);
  EXPECT_DEATH(ttl.hwQosPropagProfileMapEntry(Hardware::BCM88690_B0),
               "^" + lit("Strength ttlCompareStrength 255 does not fit its 2 bits\n"));
  QosPropagProfileMapEntry dp;
  dp.dpCompareStrengthIs(7);
  EXPECT_DEATH(dp.hwQosPropagProfileMapEntry(Hardware::BCM99450_A0),
               assertion(sig, "dpCompareStrength <= 0x3"));
  // On a FapType 3 chip the DP strengths are not packed, so they cannot spill.
  EXPECT_EQ(dp.hwQosPropagProfileMapEntry(Hardware::BCM88800_A0), 0u);
}

}  // namespace
