#pragma once

// The second base of the table classes: the memory-group operations of the chip vendor's tables.
// No table here has groups or multiple memories, so every operation is an asserting default.

#include "corvane/hardware/AsicBase.h"

namespace AsicUtils {

class CORVANE_API BcmAsicBase : public AsicBase {
 public:
  using AsicBase::AsicBase;
  ~BcmAsicBase() override;

  virtual bool hasMultipleMem() const;
  virtual U32 groupId(U32 entry) const;
  virtual U32 numGroups() const;
  virtual bool groupInfo(U32 group, U32& first, U32& count, U8& flags) const;
  virtual bool memInfo(U32 mem, U32 entry, U32& address, U32& block, U32& aux, U32& first,
                       U32& count) const;

 protected:
  BcmAsicBase(const BcmAsicBase&) = default;
  BcmAsicBase& operator=(const BcmAsicBase&) = default;
};

}  // namespace AsicUtils
