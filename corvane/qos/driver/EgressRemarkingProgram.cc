#include "corvane/qos/driver/EgressRemarkingProgram.h"

#include "corvane/hardware/Bits.h"
#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"
#include "corvane/qos/driver/QosToggles.h"
#include "corvane/qos/driver/internal/EgressRemarkingRules.h"

namespace Corvane {
namespace {

constexpr unsigned kCodeBits = CorvaneEgressRemarkingDriver::initialNwkQosSelectSize();
static_assert(kCodeBits == CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1Size());
// Offsets are multiples of the code size (index x size), so no code straddles two words; the
// largest index, 127, puts the last code at bits 254..255.
static_assert(32 % kCodeBits == 0 && 128 * kCodeBits == Raw256::kBits);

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
  // Every revision's driver is a CorvaneEgressRemarkingDriver, whose operations are the rules of
  // EgressRemarkingRules.h: the program computes each key with those rules directly, inline, with
  // the toggle read once, rather than through seven virtual calls per key.
  const bool mplsNormalized = toggleMplsExpNwkQosNormalizationOnIngressEnabled();
  const auto toggle = [mplsNormalized] { return mplsNormalized; };

  EgressRemarkingProgram program{chip, mplsNormalized, namedFwdPlus1RewriteMode, {}, {}};
  // Every row is written field by field in place: a row assembled elsewhere and copied whole
  // would be read back across the narrow stores that built it.
  program.keys.resize(U32{ingressNwkQosValidCount} * qosVarTypeCount * qosVarTypeCount);
  EgressRemarkingKey* row = program.keys.data();
  Raw256 fwdVector{};
  Raw256 fwdPlus1Vector{};
  // Index order: ingressNwkQosValid, then fwdLyrQosVarType, then fwdPlus1LyrQosVarType.
  for (U8 v = 0; v < ingressNwkQosValidCount; ++v) {
    for (U8 f = 0; f < qosVarTypeCount; ++f) {
      for (U8 p = 0; p < qosVarTypeCount; ++p, ++row) {
        row->key = InitialNwkQosSelectKey(static_cast<QosVarType>(f), static_cast<QosVarType>(p),
                                          static_cast<IngressNwkQosValid>(v));
        const InitialNwkQosSelectKey& key = row->key;
        const U8 index = detail::selectIndex(key);
        const U8 offset = static_cast<U8>(index * kCodeBits);
        const InitialNwkQosSelect fwd = detail::fwdSelect(key, toggle);
        const InitialNwkQosSelect fwdPlus1 = detail::fwdPlus1Select(key, namedFwdPlus1RewriteMode);
        const U8 fwdCode = detail::hwSelectValue(fwd);
        const U8 fwdPlus1Code = detail::hwSelectValue(fwdPlus1);
        row->index = index;
        row->fwd.selection = fwd;
        row->fwd.code = fwdCode;
        row->fwd.offset = offset;
        row->fwdPlus1.selection = fwdPlus1;
        row->fwdPlus1.code = fwdPlus1Code;
        row->fwdPlus1.offset = offset;
        Hardware::detail::orBits(fwdVector.words.data(), offset, kCodeBits, fwdCode);
        Hardware::detail::orBits(fwdPlus1Vector.words.data(), offset, kCodeBits, fwdPlus1Code);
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
