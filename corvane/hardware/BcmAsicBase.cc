/*
 * Defines BcmAsicBase's memory-group operations as defaults. Each one reports a fatal assertion
 * with the expression "0", the label kBcmAsicSource, its line and its full signature, so calling
 * one on a table that lacks it stops the process.
 */
#include "corvane/hardware/BcmAsicBase.h"

#include "corvane/platform/Assert.h"

namespace AsicUtils {
namespace {
// The death tests match this label at the start of the message.
constexpr const char* kBcmAsicSource = "AsicUtils/BcmAsicBase";
}

// The destructor is defined here, out of line, like AsicBase's.
BcmAsicBase::~BcmAsicBase() = default;

bool BcmAsicBase::hasMultipleMem() const {
  Quor::assertionFailed("0", kBcmAsicSource, __LINE__,
                        "virtual bool AsicUtils::BcmAsicBase::hasMultipleMem() const");
}

U32 BcmAsicBase::groupId(U32) const {
  Quor::assertionFailed("0", kBcmAsicSource, __LINE__,
                        "virtual U32 AsicUtils::BcmAsicBase::groupId(U32) const");
}

U32 BcmAsicBase::numGroups() const {
  Quor::assertionFailed("0", kBcmAsicSource, __LINE__,
                        "virtual U32 AsicUtils::BcmAsicBase::numGroups() const");
}

bool BcmAsicBase::groupInfo(U32, U32&, U32&, U8&) const {
  Quor::assertionFailed(
      "0", kBcmAsicSource, __LINE__,
      "virtual bool AsicUtils::BcmAsicBase::groupInfo(U32, U32&, U32&, U8&) const");
}

// The signature string lists all seven parameter types, because the test matches it literally.
bool BcmAsicBase::memInfo(U32, U32, U32&, U32&, U32&, U32&, U32&) const {
  Quor::assertionFailed(
      "0", kBcmAsicSource, __LINE__,
      "virtual bool AsicUtils::BcmAsicBase::memInfo(U32, U32, U32&, U32&, U32&, U32&, U32&) const");
}

}  // namespace AsicUtils
