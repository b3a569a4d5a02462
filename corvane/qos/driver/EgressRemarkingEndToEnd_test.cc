// Egress remarking end to end on every set-A chip, through the library's finished program: the
// driver's code for each of the 98 valid keys at its offset in the EtppAInitialNwkQosSelect and
// EtppAInitialNwkQosSelectPlus1 vectors, the registers' finished images and their addresses per
// instance.
//
// Built twice: with the feature toggle at its default (on), and, with CORVANE_TOGGLE_OFF defined,
// as its own program that runs with a toggle file turning it off (the toggle is read once per
// process).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "corvane/qos/driver/EgressRemarkingProgram.h"
#include "corvane/qos/driver/QosToggles.h"
#include "corvane/qos/driver/ToggleState_test.h"

namespace {

using namespace Corvane;
using Hardware::ChipType;
using Hardware::InstanceAddress;

using CorvaneTest::kToggleOn;

unsigned entryAt(const Raw256& vector, unsigned offset) {
  return (vector.words[offset / 32] >> (offset % 32)) & 3u;
}

const std::vector<ChipType> kSetA = {Hardware::BCM88690_B0, Hardware::BCM88800_A0,
                                     Hardware::BCM88850_A0, Hardware::BCM88859_A2,
                                     Hardware::BCM88480_A0, Hardware::BCM88480_B0};

TEST(EgressRemarkingEndToEndTest, TheToggleIsTheOneThisProcessWasStartedWith) {
  EXPECT_EQ(toggleMplsExpNwkQosNormalizationOnIngressEnabled(), kToggleOn);
  EXPECT_EQ(
      egressRemarkingProgram(Hardware::BCM88690_B0, false).mplsExpNwkQosNormalizationOnIngress,
      kToggleOn);
}

TEST(EgressRemarkingEndToEndTest, FinishedImagesOnEverySetAChip) {
  // Index = ingressNwkQosValid << 6 | fwdLyrQosVarType << 3 | fwdPlus1LyrQosVarType; the slots
  // with a type of 7 (the count) stay empty. Per forwarding type, seven 2-bit codes of 3 are
  // 0x3fff; without a valid ingress value every key takes code 3 (words 0..3).
  const U32 tc = 0x3fff3fffu;
  // Valid ingress value: PCP/DEI forwarding layers take 3, IP ones 0; MPLS and BIER 0 with the
  // toggle on and 1 (0x1555 for seven entries) with it off.
  const U32 mplsWord = kToggleOn ? 0 : 0x15550000u;
  const U32 bierWord = kToggleOn ? 0 : 0x00001555u;
  const std::array<U32, 8> select = {tc, tc, tc, 0x3fffu, 0x3fffu, mplsWord, bierWord, 0};
  // Forward-plus-one with a valid ingress value, per plus-one type 0..6: 2, x, x, 2, 2, x, x with
  // x = 3 in named rewrite mode (0x3ebe) and 0 otherwise (0x0282); the toggle plays no part.
  const std::array<U32, 8> plus1Named = {tc,          tc,          tc,          0x3fffu,
                                         0x3ebe3ebeu, 0x3ebe3ebeu, 0x3ebe3ebeu, 0x3ebeu};
  const std::array<U32, 8> plus1Unnamed = {tc,          tc,          tc,          0x3fffu,
                                           0x02820282u, 0x02820282u, 0x02820282u, 0x0282u};

  for (ChipType chip : kSetA) {
    for (bool named : {true, false}) {
      SCOPED_TRACE(testing::Message() << chip << (named ? " named" : " unnamed"));
      const EgressRemarkingProgram program = egressRemarkingProgram(chip, named);
      EXPECT_EQ(program.chip, chip);
      EXPECT_EQ(program.namedFwdPlus1RewriteMode, named);
      const SelectRegisterImage& fwd = program.registers[0];
      const SelectRegisterImage& plus1 = program.registers[1];
      EXPECT_EQ(fwd.name, "EtppAInitialNwkQosSelect");
      EXPECT_EQ(fwd.field, "initialNwkQosSelect");
      EXPECT_EQ(plus1.name, "EtppAInitialNwkQosSelectPlus1");
      EXPECT_EQ(plus1.field, "initialNwkQosSelectPlus1");
      EXPECT_EQ(fwd.vector.words, select);
      EXPECT_EQ(plus1.vector.words, named ? plus1Named : plus1Unnamed);
      // The vector field spans the whole register: the images are the vectors.
      EXPECT_EQ(fwd.image.words, std::vector<U32>(select.begin(), select.end()));
      EXPECT_EQ(plus1.image.words,
                std::vector<U32>(plus1.vector.words.begin(), plus1.vector.words.end()));

      // Chosen entries, read back at their offsets.
      const unsigned mpls = kToggleOn ? 0 : 1;
      EXPECT_EQ(entryAt(fwd.vector, 144), 0u);                 // (Ipv4Tos, PcpDei, valid)
      EXPECT_EQ(entryAt(fwd.vector, 178), mpls);               // (MplsTc, Ipv4Tos, valid)
      EXPECT_EQ(entryAt(fwd.vector, 196), mpls);               // (BierDscp, Ipv6Tc, valid)
      EXPECT_EQ(entryAt(fwd.vector, 236), 0u);                 // (Ipv6TcEcn, Ipv6TcEcn, valid)
      EXPECT_EQ(entryAt(fwd.vector, 140), 3u);                 // (PcpDei, Ipv6TcEcn, valid)
      EXPECT_EQ(entryAt(fwd.vector, 54), 3u);                  // (MplsTc, MplsTc, invalid)
      EXPECT_EQ(entryAt(plus1.vector, 228), named ? 3u : 0u);  // (Ipv6TcEcn, Ipv6Tc, valid)
      EXPECT_EQ(entryAt(plus1.vector, 166), 2u);               // (Ipv6Tc, MplsTc, valid)
      EXPECT_EQ(entryAt(plus1.vector, 0), 3u);                 // the default key
    }
  }
}

TEST(EgressRemarkingEndToEndTest, EveryValidKeyByIndexWithItsPlaceInTheImages) {
  const EgressRemarkingProgram program = egressRemarkingProgram(Hardware::BCM88850_A0, true);
  ASSERT_EQ(program.keys.size(), 98u);
  for (std::size_t i = 0; i < program.keys.size(); ++i) {
    const EgressRemarkingKey& k = program.keys[i];
    SCOPED_TRACE(testing::Message() << "key " << i << " index " << unsigned{k.index});
    ASSERT_LT(k.key.fwdLyrQosVarType(), qosVarTypeCount);
    ASSERT_LT(k.key.fwdPlus1LyrQosVarType(), qosVarTypeCount);
    if (i != 0) {
      ASSERT_GT(k.index, program.keys[i - 1].index);
    }
    EXPECT_EQ(k.fwd.offset, 2u * k.index);
    EXPECT_EQ(k.fwdPlus1.offset, 2u * k.index);
    EXPECT_EQ(k.fwd.code, static_cast<unsigned>(k.fwd.selection));
    EXPECT_EQ(k.fwdPlus1.code, static_cast<unsigned>(k.fwdPlus1.selection));
    EXPECT_EQ(entryAt(program.registers[0].vector, k.fwd.offset), k.fwd.code);
    EXPECT_EQ(entryAt(program.registers[1].vector, k.fwdPlus1.offset), k.fwdPlus1.code);
  }
  // Rows typed from the driver's rules.
  const InitialNwkQosSelectPlacement tcNwkQos3{initialNwkQosSelectTcNwkQos, 3, 0};
  EXPECT_EQ(program.keys.front(),
            (EgressRemarkingKey{{}, 0, tcNwkQos3, tcNwkQos3}));  // the default key
  const InitialNwkQosSelect mpls =
      kToggleOn ? initialNwkQosSelectIngressNwkQos : initialNwkQosSelectFwdLyrQos;
  const auto mplsRow = std::find_if(program.keys.begin(), program.keys.end(),
                                    [](const EgressRemarkingKey& k) { return k.index == 89; });
  ASSERT_NE(mplsRow, program.keys.end());
  EXPECT_EQ(*mplsRow, (EgressRemarkingKey{{qosVarTypeMplsTc, qosVarTypeIpv4Tos, ingressNwkQosValid},
                                          89,
                                          {mpls, static_cast<U8>(kToggleOn ? 0 : 1), 178},
                                          {initialNwkQosSelectTcNwkQos, 3, 178}}));
  EXPECT_EQ(program.keys.back(),
            (EgressRemarkingKey{{qosVarTypeIpv6TcEcn, qosVarTypeIpv6TcEcn, ingressNwkQosValid},
                                118,
                                {initialNwkQosSelectIngressNwkQos, 0, 236},
                                {initialNwkQosSelectTcNwkQos, 3, 236}}));
}

TEST(EgressRemarkingEndToEndTest, RegisterAddressesOfEveryInstance) {
  struct Case {
    ChipType chip;
    U32 select;
    U32 plus1;
    std::vector<std::array<U32, 2>> auxAndBlock;  // per instance
  };
  const Case cases[] = {
      {Hardware::BCM88690_B0, 0x945, 0x94d, {{26, 2}, {8, 10}}},
      {Hardware::BCM88800_A0, 0x945, 0x94d, {{20, 5}}},
      {Hardware::BCM88850_A0, 0x947, 0x94f, {{26, 13}, {26, 25}}},
      {Hardware::BCM88859_A2, 0x947, 0x94f, {{26, 13}}},
      {Hardware::BCM88480_A0, 0x946, 0x94e, {{8, 8}}},
      {Hardware::BCM88480_B0, 0x946, 0x94e, {{8, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chip);
    std::vector<InstanceAddress> select, plus1;
    for (U16 i = 0; i < c.auxAndBlock.size(); ++i) {
      select.push_back({i, c.select, c.auxAndBlock[i][0], c.auxAndBlock[i][1]});
      plus1.push_back({i, c.plus1, c.auxAndBlock[i][0], c.auxAndBlock[i][1]});
    }
    const EgressRemarkingProgram program = egressRemarkingProgram(c.chip, false);
    EXPECT_EQ(program.registers[0].image.instances, select);
    EXPECT_EQ(program.registers[1].image.instances, plus1);
  }
}

TEST(EgressRemarkingEndToEndDeathTest, AChipWithoutTheSelectRegistersStops) {
  EXPECT_DEATH(egressRemarkingProgram(Hardware::BCM88870_A0, false),
               " chipType: BCM88870_A0 variant: 0 not in metainfo for EtppAInitialNwkQosSelect!");
}

}  // namespace
