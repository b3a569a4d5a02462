/*
 * Defines AsicBase's constructor and its asserting default operations. The constructor only stores
 * its arguments, clamping the length to 16 bits. Each default reports a fatal assertion through
 * Quor::assertionFailed, giving an expression text, the source label kAsicSource, its own line and
 * its full signature.
 */
#include "corvane/hardware/AsicBase.h"

#include "corvane/platform/Assert.h"

namespace AsicUtils {
namespace {
// The source label that the death tests expect at the start of every message from these defaults.
constexpr const char* kAsicSource = "AsicUtils/AsicBase";
}

// A length over 0xffff is stored as 0xffff, not cut to its low bits: 0x10004 is kept as 0xffff,
// where a plain U16 cast would give 4.
AsicBase::AsicBase(U8 chipType, U8* buf, U32 len, bool flag, U8 variant, U8 reserved) noexcept
    : buf_(buf),
      chipType_(chipType),
      variant_(variant),
      len_(static_cast<U16>(len > 0xffff ? 0xffff : len)),
      flag_(flag),
      reserved_(reserved) {}

AsicBase::~AsicBase() = default;

// The expression and signature strings are matched word for word by AsicBaseDeathTest, so editing
// either means editing the test.
U32 AsicBase::entries() const {
  Quor::assertionFailed("false && \"entries invalid for this class\"", kAsicSource, __LINE__,
                        "virtual U32 AsicUtils::AsicBase::entries() const");
}

U32 AsicBase::maxIdentifier() const {
  Quor::assertionFailed("false && \"maxIdentifier invalid for this class\"", kAsicSource, __LINE__,
                        "virtual U32 AsicUtils::AsicBase::maxIdentifier() const");
}

S32 AsicBase::sdkDefinedId() const {
  Quor::assertionFailed("false", kAsicSource, __LINE__,
                        "virtual S32 AsicUtils::AsicBase::sdkDefinedId() const");
}

bool AsicBase::hasInstance(U32) const {
  Quor::assertionFailed("false", kAsicSource, __LINE__,
                        "virtual bool AsicUtils::AsicBase::hasInstance(U32) const");
}

U32 AsicBase::tableVariantCount() const {
  Quor::assertionFailed("false", kAsicSource, __LINE__,
                        "virtual U32 AsicUtils::AsicBase::tableVariantCount() const");
}

EntrySpans AsicBase::entrySpans() const {
  Quor::assertionFailed("false", kAsicSource, __LINE__,
                        "virtual AsicUtils::EntrySpans AsicUtils::AsicBase::entrySpans() const");
}

// Its expression is "0", not "false" as in the operations above, and the test expects exactly
// that.
bool AsicBase::compareTo(const void*, U16) const {
  Quor::assertionFailed("0", kAsicSource, __LINE__,
                        "virtual bool AsicUtils::AsicBase::compareTo(const void*, U16) const");
}

}  // namespace AsicUtils
