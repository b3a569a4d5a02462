// Egress remarking end to end on every set-A chip: the driver's code for each of the 98 valid keys
// placed at its offset in the EtppAInitialNwkQosSelect and EtppAInitialNwkQosSelectPlus1 images
// with the field setters, then the finished images and the registers' addresses per instance.
//
// Built twice: with the feature toggle at its default (on), and, with CORVANE_TOGGLE_OFF defined,
// as its own program that runs with a toggle file turning it off (the toggle is read once per
// process).

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"
#include "corvane/qos/driver/QosToggles.h"

namespace {

using namespace Corvane;
using Hardware::ChipType;

#ifdef CORVANE_TOGGLE_OFF
constexpr bool kToggleOn = false;
#else
constexpr bool kToggleOn = true;
#endif

constexpr QosVarType kVarTypes[] = {qosVarTypePcpDei,   qosVarTypeIpv4Tos,  qosVarTypeIpv6Tc,
                                    qosVarTypeMplsTc,   qosVarTypeBierDscp, qosVarTypeIpv4TosEcn,
                                    qosVarTypeIpv6TcEcn};

std::vector<InitialNwkQosSelectKey> validKeys() {
  std::vector<InitialNwkQosSelectKey> keys;
  for (QosVarType fwd : kVarTypes) {
    for (QosVarType plus1 : kVarTypes) {
      for (IngressNwkQosValid v : {ingressNwkQosInvalid, ingressNwkQosValid}) {
        keys.emplace_back(fwd, plus1, v);
      }
    }
  }
  return keys;
}

// Places a 2-bit code at a bit offset of a vector whose entry there is still zero.
void place(Raw256& vector, unsigned offset, unsigned code) {
  vector.words[offset / 32] |= code << (offset % 32);
}

unsigned entryAt(const Raw256& vector, unsigned offset) {
  return (vector.words[offset / 32] >> (offset % 32)) & 3u;
}

struct Images {
  Raw256 select;
  Raw256 selectPlus1;
};

// What a host does: ask the driver of the chip's revision for every key's code and offset, place
// the codes, and store each vector with its field setter.
Images fill(ChipType chip, bool namedFwdPlus1RewriteMode, U8 (&selectImage)[32],
            U8 (&plus1Image)[32]) {
  const QosEgressRemarkingDriver::Ptr driver =
      QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(Hardware::Sand::FapRevMajor(2));
  Raw256 select{}, plus1{};
  for (const InitialNwkQosSelectKey& key : validKeys()) {
    place(select, driver->initialNwkQosSelectOffset(key),
          driver->hwInitialNwkQosSelectValue(driver->initialNwkQosSelect(key)));
    place(plus1, driver->initialNwkQosSelectPlus1Offset(key),
          driver->hwInitialNwkQosSelectValue(
              driver->initialNwkQosSelectPlus1(key, namedFwdPlus1RewriteMode)));
  }
  Hardware::EtppAInitialNwkQosSelect selectReg(chip, selectImage, 32, false, 0);
  Hardware::EtppAInitialNwkQosSelectPlus1 plus1Reg(chip, plus1Image, 32, false, 0);
  selectReg.initialNwkQosSelectIs(select);
  plus1Reg.initialNwkQosSelectPlus1Is(plus1);
  return {selectReg.initialNwkQosSelect(), plus1Reg.initialNwkQosSelectPlus1()};
}

const std::vector<ChipType> kSetA = {Hardware::BCM88690_B0, Hardware::BCM88800_A0,
                                     Hardware::BCM88850_A0, Hardware::BCM88859_A2,
                                     Hardware::BCM88480_A0, Hardware::BCM88480_B0};

TEST(EgressRemarkingEndToEndTest, TheToggleIsTheOneThisProcessWasStartedWith) {
  EXPECT_EQ(toggleMplsExpNwkQosNormalizationOnIngressEnabled(), kToggleOn);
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
      U8 selectImage[32] = {};
      U8 plus1Image[32] = {};
      const Images images = fill(chip, named, selectImage, plus1Image);
      EXPECT_EQ(images.select.words, select);
      EXPECT_EQ(images.selectPlus1.words, named ? plus1Named : plus1Unnamed);

      // Chosen entries, read back at their offsets.
      const unsigned mpls = kToggleOn ? 0 : 1;
      EXPECT_EQ(entryAt(images.select, 144), 0u);    // (Ipv4Tos, PcpDei, valid)
      EXPECT_EQ(entryAt(images.select, 178), mpls);  // (MplsTc, Ipv4Tos, valid)
      EXPECT_EQ(entryAt(images.select, 196), mpls);  // (BierDscp, Ipv6Tc, valid)
      EXPECT_EQ(entryAt(images.select, 236), 0u);    // (Ipv6TcEcn, Ipv6TcEcn, valid)
      EXPECT_EQ(entryAt(images.select, 140), 3u);    // (PcpDei, Ipv6TcEcn, valid)
      EXPECT_EQ(entryAt(images.select, 54), 3u);     // (MplsTc, MplsTc, invalid)
      EXPECT_EQ(entryAt(images.selectPlus1, 228), named ? 3u : 0u);  // (Ipv6TcEcn, Ipv6Tc, valid)
      EXPECT_EQ(entryAt(images.selectPlus1, 166), 2u);               // (Ipv6Tc, MplsTc, valid)
      EXPECT_EQ(entryAt(images.selectPlus1, 0), 3u);                 // the default key

      // The entry images hold the vectors byte for byte (bit i in byte i / 8).
      for (unsigned bit = 0; bit < 256; bit += 2) {
        ASSERT_EQ((selectImage[bit / 8] >> (bit % 8)) & 3u, entryAt(images.select, bit)) << bit;
        ASSERT_EQ((plus1Image[bit / 8] >> (bit % 8)) & 3u, entryAt(images.selectPlus1, bit)) << bit;
      }
    }
  }
}

TEST(EgressRemarkingEndToEndTest, RegisterAddressesOfEveryInstance) {
  struct Instance {
    U32 aux;
    U32 block;
  };
  struct Case {
    ChipType chip;
    U32 select;
    U32 plus1;
    std::vector<Instance> instances;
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
    // Both registers reached by name, as a host that knows only the table name does.
    const auto select = Hardware::stringObj("EtppAInitialNwkQosSelect", c.chip, 0);
    const auto plus1 = Hardware::stringObj("EtppAInitialNwkQosSelectPlus1", c.chip, 0);
    ASSERT_EQ(select->instanceCount(), c.instances.size());
    ASSERT_EQ(plus1->instanceCount(), c.instances.size());
    for (U16 id = 0; id < c.instances.size(); ++id) {
      U32 address = 0, aux = 0, block = 0;
      ASSERT_TRUE(select->getSchanAddress(address, aux, block, id, 0, 0));
      EXPECT_EQ(address, c.select);
      EXPECT_EQ(aux, c.instances[id].aux);
      EXPECT_EQ(block, c.instances[id].block);
      ASSERT_TRUE(plus1->getSchanAddress(address, aux, block, id, 0, 0));
      EXPECT_EQ(address, c.plus1);
      EXPECT_EQ(aux, c.instances[id].aux);
      EXPECT_EQ(block, c.instances[id].block);
    }
  }
}

}  // namespace
