#pragma once

// Corvane/QosEgressRemarkingDriver: the egress remarking driver.
//
// It turns the egress remarking model into what the host writes into the ETPP registers:
//   - EtppAInitialNwkQosSelect / EtppAInitialNwkQosSelectPlus1: for every InitialNwkQosSelectKey
//     a 2-bit code at bit initialNwkQosSelectOffset(key) (Plus1: initialNwkQosSelectPlus1Offset)
//     of the 256-bit vector field; the code is
//     hwInitialNwkQosSelectValue(initialNwkQosSelect(key)) (Plus1: initialNwkQosSelectPlus1(key,
//     namedFwdPlus1RewriteMode));
//   - EtppACfgMapFwdLayerType: the 96-bit vector of 3-bit codes per forwarding-layer type, built
//     by folding each layer type's code in with updatedEtppACfgMapFwdLayerTypeVector.
//
//   auto driver = Corvane::QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(revMajor);
//   U8 code = driver->hwInitialNwkQosSelectValue(driver->initialNwkQosSelect(key));
//   U8 offset = driver->initialNwkQosSelectOffset(key);
//
// QosEgressRemarkingDriver is the interface: each of its operations is a fatal assertion
// ("Not implemented."). CorvaneEgressRemarkingDriver implements them; the factory hands out one
// shared instance per FapRevMajor for the life of the process. The drivers hold no state: every
// operation is a pure function of its arguments, except that the MPLS/BIER choice of
// initialNwkQosSelect follows the feature toggle of QosToggles.h, read once per process.
//
// Keys with a field equal to its count member, or beyond its enumeration, are caller faults and
// stop the process (source path "Corvane/QosEgressRemarkingDriver").
//
// Allocation: the factory allocates a driver (and its cache entry) the first time it sees a
// revision; no other operation allocates. Allocations and releases of each class are counted in
// its memAllocationTracker_.
//
// Threads: the driver's operations are reentrant, and the toggle they share is read under a
// guarded one-time initialisation. The factory is single-threaded: its cache is created on first
// use under a guarded one-time initialisation (concurrent first calls cannot create it twice),
// but looking a revision up and adding its driver take no lock, so calls to the factory must not
// overlap: call it from one thread at a time, or serialise the calls. Handles to a driver may be
// copied and dropped on any thread (the use count is atomic).

#include <cstddef>
#include <string_view>

#include "corvane/platform/Export.h"
#include "corvane/platform/Node.h"
#include "corvane/platform/TrackedAllocation.h"
#include "corvane/platform/Types.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"
#include "corvane/reflection/HostTypes.h"
#include "corvane/reflection/ModuleRegistry.h"

namespace Corvane {

inline constexpr std::string_view kQosEgressRemarkingDriverModule =
    "Corvane/QosEgressRemarkingDriver";

class CORVANE_API QosEgressRemarkingDriver : public Pelago::Node,
                                             public TrackedAllocation<QosEgressRemarkingDriver> {
 public:
  using Ptr = Pelago::Ptr<QosEgressRemarkingDriver>;

  // The driver of a chip revision: created on the first call for that revision, the same driver
  // on every later call. Never fails.
  static Ptr qosEgressRemarkingDriverFactory(Hardware::Sand::FapRevMajor fapRevMajor);

  QosEgressRemarkingDriver() noexcept = default;
  ~QosEgressRemarkingDriver() override;

  // The class's reflection descriptor ("Corvane::QosEgressRemarkingDriver").
  virtual const Quor::TypeInfo& typeData() const;

  // Index of the key's entry in the select vector: bit 6 ingressNwkQosValid, bits 5..3
  // fwdLyrQosVarType, bits 2..0 fwdPlus1LyrQosVarType (0..118 for valid keys).
  virtual U8 initialNwkQosSelectIndex(const InitialNwkQosSelectKey& initialNwkQosSelectKey) const;
  virtual U8 initialNwkQosSelectPlus1Index(
      const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key) const;
  // The 2-bit hardware code of a selection (its enumeration number, 0..3).
  virtual U8 hwInitialNwkQosSelectValue(InitialNwkQosSelect initialNwkQosSelect) const;
  // Where the forwarding layer takes its initial network QoS from.
  virtual InitialNwkQosSelect initialNwkQosSelect(
      const InitialNwkQosSelectKey& initialNwkQosSelectKey) const;
  // Where the forward-plus-one layer takes its initial network QoS from.
  virtual InitialNwkQosSelect initialNwkQosSelectPlus1(
      const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key,
      bool namedFwdPlus1RewriteMode) const;
  // Bit offset of the key's 2-bit entry in the 256-bit vector: index * 2 (0..236).
  virtual U8 initialNwkQosSelectOffset(const InitialNwkQosSelectKey& initialNwkQosSelectKey) const;
  virtual U8 initialNwkQosSelectPlus1Offset(
      const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key) const;
  // A copy of the 96-bit layer-type vector with `code` ORed in at bit 3 * layerType.
  virtual Raw128 updatedEtppACfgMapFwdLayerTypeVector(const Raw128& vector, U8 layerType,
                                                      U8 code) const;

  // Allocations and releases of this class (TrackedAllocation.h).
  static AllocationTracker memAllocationTracker_;
};

namespace detail {
// The number of revisions the factory holds a driver for (for tests and diagnostics). Creates the
// factory's empty cache on the first call, as the factory's own first call does; like the
// factory, not to be called while a factory call runs on another thread.
CORVANE_API std::size_t driverFactoryCacheSize() noexcept;
}  // namespace detail

class CORVANE_API CorvaneEgressRemarkingDriver final
    : public QosEgressRemarkingDriver,
      public TrackedAllocation<CorvaneEgressRemarkingDriver> {
 public:
  using Ptr = Pelago::Ptr<CorvaneEgressRemarkingDriver>;

  static constexpr U8 initialNwkQosSelectShiftBits = 3;
  static constexpr U8 ingressNwkQosValidShiftBits = 6;
  static constexpr U8 etppACfgMapFwdLayerTypePerLayerBits = 3;
  // Bits per key in the EtppAInitialNwkQosSelect and EtppAInitialNwkQosSelectPlus1 vectors.
  static constexpr U8 initialNwkQosSelectSize() noexcept { return 2; }
  static constexpr U8 initialNwkQosSelectPlus1Size() noexcept { return 2; }

  CorvaneEgressRemarkingDriver() noexcept = default;
  ~CorvaneEgressRemarkingDriver() override;

  const Quor::TypeInfo& typeData() const override;
  U8 initialNwkQosSelectIndex(const InitialNwkQosSelectKey& initialNwkQosSelectKey) const override;
  U8 initialNwkQosSelectPlus1Index(
      const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key) const override;
  U8 hwInitialNwkQosSelectValue(InitialNwkQosSelect initialNwkQosSelect) const override;
  InitialNwkQosSelect initialNwkQosSelect(
      const InitialNwkQosSelectKey& initialNwkQosSelectKey) const override;
  InitialNwkQosSelect initialNwkQosSelectPlus1(
      const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key,
      bool namedFwdPlus1RewriteMode) const override;
  U8 initialNwkQosSelectOffset(const InitialNwkQosSelectKey& initialNwkQosSelectKey) const override;
  U8 initialNwkQosSelectPlus1Offset(
      const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key) const override;
  Raw128 updatedEtppACfgMapFwdLayerTypeVector(const Raw128& vector, U8 layerType,
                                              U8 code) const override;

  // Each class counts its own objects: these hide the interface's allocation functions.
  using TrackedAllocation<CorvaneEgressRemarkingDriver>::operator new;
  using TrackedAllocation<CorvaneEgressRemarkingDriver>::operator delete;
  // cppcheck-suppress duplInheritedMember
  static AllocationTracker memAllocationTracker_;
};

}  // namespace Corvane
