#include "corvane/qos/driver/EgressRemarkingProgram.h"

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"
#include "corvane/qos/driver/QosToggles.h"

namespace Corvane {
namespace {

constexpr unsigned kCodeBits = CorvaneEgressRemarkingDriver::initialNwkQosSelectSize();
static_assert(kCodeBits == CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1Size());
// Offsets are multiples of the code size (index x size), so no code straddles two words; the
// largest index, 127, puts the last code at bits 254..255.
static_assert(32 % kCodeBits == 0 && 128 * kCodeBits == Raw256::kBits);

// ORs a code into the vector at its offset; the entry there is still zero.
void place(Raw256& vector, const InitialNwkQosSelectPlacement& p) {
  vector.words[p.offset / 32] |= U32{p.code} << (p.offset % 32);
}

// Stores the vector with the register's field setter, then reads the finished register back.
template <class Register>
SelectRegisterImage finish(Hardware::ChipType chip, std::string_view field,
                           void (Register::*setter)(const Raw256&), const Raw256& vector) {
  typename Register::WithStorage reg(chip, 0);
  (reg.*setter)(vector);
  return {Register::kTable.name, field, vector, Hardware::entryImage(reg)};
}

}  // namespace

EgressRemarkingProgram egressRemarkingProgram(const Hardware::Sand::FapRevision& fapRevision,
                                              bool namedFwdPlus1RewriteMode) {
  const Hardware::ChipType chip = fapRevision.chipType();
  // Every revision gets the same kind of driver; the chip type keys it.
  const QosEgressRemarkingDriver::Ptr driver =
      QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(
          Hardware::Sand::FapRevMajor(U32{chip}));

  EgressRemarkingProgram program{
      chip, toggleMplsExpNwkQosNormalizationOnIngressEnabled(), namedFwdPlus1RewriteMode, {}, {}};
  program.keys.reserve(U32{ingressNwkQosValidCount} * qosVarTypeCount * qosVarTypeCount);
  Raw256 fwdVector{};
  Raw256 fwdPlus1Vector{};
  // Index order: ingressNwkQosValid, then fwdLyrQosVarType, then fwdPlus1LyrQosVarType.
  for (U8 v = 0; v < ingressNwkQosValidCount; ++v) {
    for (U8 f = 0; f < qosVarTypeCount; ++f) {
      for (U8 p = 0; p < qosVarTypeCount; ++p) {
        const InitialNwkQosSelectKey key(static_cast<QosVarType>(f), static_cast<QosVarType>(p),
                                         static_cast<IngressNwkQosValid>(v));
        EgressRemarkingKey& row = program.keys.emplace_back();
        row.key = key;
        row.index = driver->initialNwkQosSelectIndex(key);
        row.fwd.selection = driver->initialNwkQosSelect(key);
        row.fwd.code = driver->hwInitialNwkQosSelectValue(row.fwd.selection);
        row.fwd.offset = driver->initialNwkQosSelectOffset(key);
        row.fwdPlus1.selection = driver->initialNwkQosSelectPlus1(key, namedFwdPlus1RewriteMode);
        row.fwdPlus1.code = driver->hwInitialNwkQosSelectValue(row.fwdPlus1.selection);
        row.fwdPlus1.offset = driver->initialNwkQosSelectPlus1Offset(key);
        place(fwdVector, row.fwd);
        place(fwdPlus1Vector, row.fwdPlus1);
      }
    }
  }
  using Select = Hardware::EtppAInitialNwkQosSelect;
  using SelectPlus1 = Hardware::EtppAInitialNwkQosSelectPlus1;
  program.registers = {
      finish<Select>(chip, "initialNwkQosSelect", &Select::initialNwkQosSelectIs, fwdVector),
      finish<SelectPlus1>(chip, "initialNwkQosSelectPlus1",
                          &SelectPlus1::initialNwkQosSelectPlus1Is, fwdPlus1Vector)};
  return program;
}

}  // namespace Corvane
