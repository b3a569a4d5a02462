#pragma once

// The rules of the egress remarking driver, inline: CorvaneEgressRemarkingDriver's operations are
// these functions, and the finished program (EgressRemarkingProgram.cc) computes every key with
// them directly, without a virtual call per value. The failures are reported out of line
// (QosEgressRemarkingDriver.cc) with the driver operation's signature. Internal to the library.

#include <string_view>

#include "corvane/platform/Types.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"

namespace Corvane::detail {

// The driver operations named in the assertions, in slot order.
enum class RemarkingOp : U8 {
  Index,
  Plus1Index,
  HwValue,
  Select,
  SelectPlus1,
  Offset,
  Plus1Offset,
  Vector
};

// A key field at its count member, in the text of initialNwkQosSelect and its plus-one form.
[[noreturn, gnu::cold]] void selectKeyInvalid(RemarkingOp op, unsigned line);
// A key field at or beyond its count member, in the index operations: a field equal to its count
// member fails the precondition's own text; a field beyond it fails an assertion that names that
// field and its bound.
[[noreturn, gnu::cold]] void indexKeyInvalid(unsigned f, unsigned p, unsigned v, unsigned line);
// A value beyond its enumeration: the message names it.
[[noreturn, gnu::cold]] void remarkingUnhandled(std::string_view message, RemarkingOp op,
                                                unsigned line);

// The index of a key. Every field must lie below its count member: a field value beyond its
// enumeration would spill into the next field of the index and give the entry of another key, or
// an offset past the 256-bit vector.
inline U8 selectIndex(const InitialNwkQosSelectKey& key) {
  const unsigned f = key.fwdLyrQosVarType();
  const unsigned p = key.fwdPlus1LyrQosVarType();
  const unsigned v = key.ingressNwkQosValid();
  if (f >= qosVarTypeCount || p >= qosVarTypeCount || v >= ingressNwkQosValidCount) [[unlikely]] {
    indexKeyInvalid(f, p, v, __LINE__);
  }
  return static_cast<U8>(v << CorvaneEgressRemarkingDriver::ingressNwkQosValidShiftBits |
                         f << CorvaneEgressRemarkingDriver::initialNwkQosSelectShiftBits | p);
}

// The precondition of the two selections: no key field may be its enumeration's count member.
// Values beyond the count are reported by the selections themselves.
inline void checkSelectKey(const InitialNwkQosSelectKey& key, RemarkingOp op) {
  if (key.fwdLyrQosVarType() == qosVarTypeCount || key.fwdPlus1LyrQosVarType() == qosVarTypeCount ||
      key.ingressNwkQosValid() == ingressNwkQosValidCount) [[unlikely]] {
    selectKeyInvalid(op, __LINE__);
  }
}

// The hardware code of a selection: the enumeration's own number.
inline U8 hwSelectValue(InitialNwkQosSelect selection) {
  switch (selection) {
    case initialNwkQosSelectIngressNwkQos:
      return 0;
    case initialNwkQosSelectFwdLyrQos:
      return 1;
    case initialNwkQosSelectFwdPlus1LyrQos:
      return 2;
    case initialNwkQosSelectTcNwkQos:
      return 3;
    default:
      remarkingUnhandled("Unhandled initialNwkQosSelect", RemarkingOp::HwValue, __LINE__);
  }
}

// The forwarding layer's selection. `mplsNormalized()` answers the feature toggle
// "MplsExpNwkQosNormalizationOnIngress"; it is asked only for a valid ingress value with an MPLS
// or BIER forwarding layer, so the driver reads the toggle no earlier than that.
template <class MplsNormalized>
inline InitialNwkQosSelect fwdSelect(const InitialNwkQosSelectKey& key,
                                     MplsNormalized mplsNormalized) {
  checkSelectKey(key, RemarkingOp::Select);
  switch (key.ingressNwkQosValid()) {
    case ingressNwkQosInvalid:
      return initialNwkQosSelectTcNwkQos;
    case ingressNwkQosValid:
      break;
    default:
      remarkingUnhandled("Unhandled ingNwkQosValid ", RemarkingOp::Select, __LINE__);
  }
  switch (key.fwdLyrQosVarType()) {
    case qosVarTypePcpDei:
      return initialNwkQosSelectTcNwkQos;
    case qosVarTypeIpv4Tos:
    case qosVarTypeIpv6Tc:
    case qosVarTypeIpv4TosEcn:
    case qosVarTypeIpv6TcEcn:
      return initialNwkQosSelectIngressNwkQos;
    case qosVarTypeMplsTc:
    case qosVarTypeBierDscp:
      return mplsNormalized() ? initialNwkQosSelectIngressNwkQos : initialNwkQosSelectFwdLyrQos;
    default:
      remarkingUnhandled("Unhandled fwdLyrQosVarType", RemarkingOp::Select, __LINE__);
  }
}

// The forward-plus-one layer's selection.
inline InitialNwkQosSelect fwdPlus1Select(const InitialNwkQosSelectKey& key,
                                          bool namedFwdPlus1RewriteMode) {
  checkSelectKey(key, RemarkingOp::SelectPlus1);
  switch (key.ingressNwkQosValid()) {
    case ingressNwkQosInvalid:
      return initialNwkQosSelectTcNwkQos;
    case ingressNwkQosValid:
      break;
    default:
      remarkingUnhandled("Unhandled ingNwkQosValid", RemarkingOp::SelectPlus1, __LINE__);
  }
  switch (key.fwdPlus1LyrQosVarType()) {
    case qosVarTypePcpDei:
    case qosVarTypeMplsTc:
    case qosVarTypeBierDscp:
      return initialNwkQosSelectFwdPlus1LyrQos;
    case qosVarTypeIpv4Tos:
    case qosVarTypeIpv6Tc:
    case qosVarTypeIpv4TosEcn:
    case qosVarTypeIpv6TcEcn:
      return namedFwdPlus1RewriteMode ? initialNwkQosSelectTcNwkQos
                                      : initialNwkQosSelectIngressNwkQos;
    default:
      remarkingUnhandled("Unhandled fwdPlus1LyrQosVarType", RemarkingOp::SelectPlus1, __LINE__);
  }
}

}  // namespace Corvane::detail
