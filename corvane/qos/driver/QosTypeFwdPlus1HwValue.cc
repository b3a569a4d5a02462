// The forward-plus-one type's hardware code on a chip revision.

#include "corvane/platform/Assert.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/SandPPExport.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"
#include "corvane/reflection/AttrText.h"

namespace Corvane {

QosTypeFwdPlus1HwValue QosTypeFwdPlus1HwValue::getQosTypeFwdPlus1HwValue(
    const Hardware::Sand::FapRevision& fapRev, QosTypeFwdPlus1 qosTypeFwdPlus1) {
  // On FapType 3 chips the MPLS code is fixed; the export library is not asked.
  if (qosTypeFwdPlus1 == qosTypeFwdPlus1TypeMpls &&
      Hardware::chipTypeToFapType(fapRev.chipType()) == 3) {
    return QosTypeFwdPlus1HwValue(2);
  }
  // The export library's numbering of the same types.
  U8 exportCode = 0;
  switch (qosTypeFwdPlus1) {
    case qosTypeFwdPlus1TypeIpv4:
      exportCode = 0;
      break;
    case qosTypeFwdPlus1TypeIpv6:
      exportCode = 2;
      break;
    case qosTypeFwdPlus1TypeMpls:
      exportCode = 4;
      break;
    case qosTypeFwdPlus1Other:
      exportCode = 5;
      break;
    default:
      (Quor::SassertHelper("0") << "Unsupported Qos fwd plus1 type " << stringValue(qosTypeFwdPlus1)
                                << " on fapRev " << Quor::valueToStrep(fapRev))
          .fail("Corvane/QosEgressRemarkingTypes", __LINE__,
                "static Corvane::QosTypeFwdPlus1HwValue "
                "Corvane::QosTypeFwdPlus1HwValue::getQosTypeFwdPlus1HwValue(const "
                "Hardware::Sand::FapRevision&, Corvane::QosTypeFwdPlus1)");
  }
  // The constructor rejects an answer above 7 with the type's range error.
  return QosTypeFwdPlus1HwValue(SandPPExport::qos_typefwdplus1_type_value(
      fapRev.chipType(), static_cast<SandPPExport::qos_typefwdplus1_type>(exportCode)));
}

}  // namespace Corvane
