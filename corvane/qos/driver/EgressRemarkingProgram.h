#pragma once

// The egress remarking program of a chip: everything a host writes to program the initial
// network-QoS selection, in one call.
//
//   const Corvane::EgressRemarkingProgram program =
//       Corvane::egressRemarkingProgram(Hardware::BCM88690_B0, namedFwdPlus1RewriteMode);
//   for (const Corvane::SelectRegisterImage& reg : program.registers) {
//     for (const Hardware::InstanceAddress& i : reg.image.instances) {
//       hostWrite(i.address, i.aux, i.block, reg.image.words);   // the host's S-channel write
//     }
//   }
//
// It computes with the rules of the driver's per-key operations (QosEgressRemarkingDriver.h; every
// revision's driver is a CorvaneEgressRemarkingDriver, whose operations are those rules), called
// inline: for every valid InitialNwkQosSelectKey, in index order, the selection of the
// forwarding layer and of the forward-plus-one layer, their 2-bit codes and their bit offsets;
// each code placed at its offset in the 256-bit vector of its register; each vector stored with
// the register's field setter; then each register's entry image and the address of every
// instance (EntryImage.h).
//
// The other computations give their finished results the same way: a value holding the
// per-item results and, per table or register written, a Hardware::EntryImage.
//
// Allocation: the result holds vectors; the per-key rules allocate nothing.

#include <array>
#include <string_view>
#include <vector>

#include "corvane/hardware/EntryImage.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"
#include "corvane/reflection/HostTypes.h"

namespace Corvane {

// Where one key's selection lies in a select register.
struct InitialNwkQosSelectPlacement {
  InitialNwkQosSelect selection;
  U8 code;    // hwInitialNwkQosSelectValue(selection)
  U8 offset;  // bit offset of the code in the register's vector field

  friend bool operator==(const InitialNwkQosSelectPlacement&,
                         const InitialNwkQosSelectPlacement&) = default;
};

struct EgressRemarkingKey {
  InitialNwkQosSelectKey key;
  U8 index;                               // initialNwkQosSelectIndex(key)
  InitialNwkQosSelectPlacement fwd;       // in EtppAInitialNwkQosSelect
  InitialNwkQosSelectPlacement fwdPlus1;  // in EtppAInitialNwkQosSelectPlus1

  friend bool operator==(const EgressRemarkingKey&, const EgressRemarkingKey&) = default;
};

// A finished select register.
struct SelectRegisterImage {
  std::string_view name;       // the register's class, "EtppAInitialNwkQosSelect"
  std::string_view field;      // its vector field, "initialNwkQosSelect"
  Raw256 vector;               // the field's value, as the field setter takes it
  Hardware::EntryImage image;  // the register's words and the address of every instance

  friend bool operator==(const SelectRegisterImage&, const SelectRegisterImage&) = default;
};

struct EgressRemarkingProgram {
  Hardware::ChipType chip;
  // The feature toggle "MplsExpNwkQosNormalizationOnIngress" as this process read it: the MPLS
  // and BIER selections of the forwarding layer follow it.
  bool mplsExpNwkQosNormalizationOnIngress;
  bool namedFwdPlus1RewriteMode;
  // Every valid key (no field at or beyond its count member): 98 keys, by index.
  std::vector<EgressRemarkingKey> keys;
  // EtppAInitialNwkQosSelect, then EtppAInitialNwkQosSelectPlus1.
  std::array<SelectRegisterImage, 2> registers;

  friend bool operator==(const EgressRemarkingProgram&, const EgressRemarkingProgram&) = default;
};

// The program of a chip revision, as the factory's driver computes it. The chip must carry both
// select registers (chip set A); on another chip the registers' constructors stop with their fatal
// assertion, so callers that must not stop ask EtppAInitialNwkQosSelect::chipTypeVariantValid(chip,
// 0) first.
CORVANE_API EgressRemarkingProgram egressRemarkingProgram(
    const Hardware::Sand::FapRevision& fapRevision, bool namedFwdPlus1RewriteMode);

}  // namespace Corvane
