#pragma once

// The base of every table and register class. An object is a view of one entry buffer for one
// chip type and table variant: the generated class knows the layout, this base keeps the buffer,
// the chip type, the variant and the buffer length, and declares the virtual operations through
// which a caller reaches any table without knowing its class.

#include "corvane/hardware/EntrySpans.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace AsicUtils {

class CORVANE_API AsicBase {
 public:
  // Stores the values; touches nothing else. `flag` and `reserved` belong to the host's protocol
  // and are kept but never read here. A length above 0xffff is kept as 0xffff (no table entry
  // comes near it), so a large buffer never looks short through a wrapped length.
  AsicBase(U8 chipType, U8* buf, U32 len, bool flag, U8 variant, U8 reserved) noexcept;
  virtual ~AsicBase();

  // Virtual operations, in slot order. The table classes override every pure one; the others
  // are defaults that stop with a fatal assertion, for operations a class does not have.
  virtual void setField64(U32 fieldId, U64 value) = 0;
  virtual U64 stringField(const Pelago::String& name, U16 index) const = 0;
  virtual void stringFieldIs(const Pelago::String& name, const U64& value) = 0;
  virtual U16 fieldWidth(U32 fieldId) const = 0;
  virtual U16 fieldOffset(U32 fieldId) const = 0;
  virtual bool isFieldValid(U32 fieldId) const = 0;
  virtual U16 width() const = 0;
  virtual U32 entries() const;
  virtual U32 maxIdentifier() const;
  virtual U16 fieldCount() const = 0;
  virtual bool isTable() const = 0;
  virtual Raw8192 allFieldsMask() const = 0;
  virtual S32 sdkDefinedId() const;
  virtual U16 instanceCount() const = 0;
  virtual bool hasInstance(U32 instance) const;
  virtual bool hasIdentifier(U32 identifier) const = 0;
  virtual U32 arrayElements() const = 0;
  virtual U32 tableVariantCount() const;
  virtual EntrySpans entrySpans() const;
  virtual bool compareTo(const void* other, U16 len) const;
  virtual bool getSchanAddress(U32& address, U32& aux, U32& block, U16 identifier, U32 tableEntry,
                               U16 arrayIndex) const = 0;

  // The state every operation reads.
  U8* buf() const noexcept { return buf_; }
  Hardware::ChipType chipType() const noexcept {
    return static_cast<Hardware::ChipType>(chipType_);
  }
  U8 variant() const noexcept { return variant_; }
  U16 len() const noexcept { return len_; }

 protected:
  AsicBase(const AsicBase&) = default;
  AsicBase& operator=(const AsicBase&) = default;

  U8* buf_;
  U8 chipType_;
  U8 variant_;
  U16 len_;
  bool flag_;
  U8 reserved_;
};

}  // namespace AsicUtils
