// Eight threads released together on every one-time initialisation of the library: the cached
// feature toggle (also as the FFC computation fetches it) and the toggle service, the trace
// handles and the trace configuration, the registry's name map with every table, the use counts
// of nodes and the allocation counts of tracked classes, and the creation of the driver factory's
// cache. Each initialisation must first
// happen inside the threads, so this program holds this one test and runs in its own process;
// it is meant to run under ThreadSanitizer (the tsan preset), where a race fails the run, and it
// checks that every thread saw the same, right answers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/TableCatalogue.h"
#include "corvane/hardware/TableFrame.h"
#include "corvane/platform/Toggle.h"
#include "corvane/platform/Trace.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"
#include "corvane/qos/driver/QosToggles.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/qos/types/QosConfigEntities.h"
#include "corvane/reflection/HostTypes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kThreads = 8;
constexpr int kCopies = 1000;   // handles each thread copies of a shared node
constexpr int kEntities = 100;  // entities each thread creates and drops
constexpr U32 kSharedRevision = 7;

// Every thread applies this configuration while the handles are being created.
constexpr std::string_view kTraceConfig =
    "AsicUtilsCorvaneMetaInfo/8,CorvaneBasicTypes/0-8,ConcurrencyThread/1";

// Trace records from every thread.
std::mutex recordsMutex;
std::vector<std::string> records;
void collect(std::string_view record) {
  std::lock_guard lock(recordsMutex);
  records.emplace_back(record);
}

// What one thread saw.
struct Seen {
  bool cachedToggle = true;
  bool toggle = true;
  bool otherToggle = false;
  bool badFileToggle = false;
  bool ownToggle = false;
  U32 ffcWord = 0;

  const Quor::TraceHandle* metaInfoTrace = nullptr;
  const Quor::TraceHandle* basicTypesTrace = nullptr;
  U32 ownHandleLevels = 0;
  U32 metaInfoLevels = 0;

  int tablesMade = 0;
  int tablesWrong = 0;  // objects of the wrong chip, variant or storage size

  std::size_t cacheSizeBefore = 99;
  Corvane::QosEgressRemarkingDriver::Ptr sharedDriver;
  Corvane::QosEgressRemarkingDriver::Ptr ownDriver;
  const Quor::TypeInfo* driverType = nullptr;
  Corvane::InitialNwkQosSelect mplsSelection{};
};

// The chip and variant each table is made for: its lowest chip and that chip's lowest variant.
struct TableCase {
  std::string name;
  Hardware::ChipType chip;
  U8 variant;
  U16 storageBytes;
};

std::vector<TableCase> tableCases() {
  std::vector<TableCase> cases;
  for (const Hardware::TableRecord& entry : Hardware::tableCatalogue()) {
    const U32 chip = static_cast<U32>(std::countr_zero(entry.chips()));
    const U32 variant = static_cast<U32>(std::countr_zero(entry.variants(chip)));
    cases.push_back({std::string(entry.name()), static_cast<Hardware::ChipType>(chip),
                     static_cast<U8>(variant), entry.storageBytes()});
  }
  return cases;
}

TEST(Concurrency, FirstUsesFromEightThreadsAgree) {
  // Nothing below may have been used yet in this process.
  ASSERT_EQ(Hardware::detail::metaInfoTraceHandle.load(), nullptr)
      << "the trace handle was made before the threads";

  const fs::path dir =
      fs::temp_directory_path() / ("corvane-concurrency-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "Qos.json") << R"({"MplsExpNwkQosNormalizationOnIngress": false,
                                          "Other": true})";
  std::ofstream(dir / "Bad.json") << R"({"Other": tru)";
  ::setenv("CORVANE_TOGGLE_DIR", dir.c_str(), 1);
  ::setenv("CORVANE_TRACE", "CorvaneBasicTypes/3", 1);
  Quor::traceSinkIs(&collect);

  const std::vector<TableCase> tables = tableCases();
  ASSERT_FALSE(tables.empty());

  // One node shared by every thread (counted in the allocations): the threads hold the only
  // handles, so the last thread to drop its handle destroys it.
  const auto& requests = Corvane::QosCodefConfigRequest::memAllocationTracker_;
  const auto& drivers = Corvane::CorvaneEgressRemarkingDriver::memAllocationTracker_;
  const U64 requestsAllocated = requests.allocations();
  const U64 requestsReleased = requests.releases();
  const U64 driversAllocated = drivers.allocations();
  std::array<Corvane::QosCodefConfigRequest::Ptr, kThreads> shared;
  shared[0] = Corvane::qosCodefConfigRequestFactory("shared");
  for (auto& handle : shared) handle = shared[0];

  // Peaks taken while every thread holds its copies, by the barrier's completion step.
  U32 sharedUseCountAtPeak = 0;
  U32 driverUseCountAtPeak = 0;
  std::size_t cacheSizeAtPeak = 0;
  const Corvane::QosCodefConfigRequest* sharedNode = shared[0].get();
  // Set by the first thread to get the driver, read at the peak.
  const Corvane::QosEgressRemarkingDriver* peakDriver = nullptr;
  int phase = 0;
  auto completion = [&]() noexcept {
    ++phase;
    if (phase == 4) sharedUseCountAtPeak = sharedNode->useCount();
    if (phase == 6) {
      driverUseCountAtPeak = peakDriver->useCount();
      cacheSizeAtPeak = Corvane::detail::driverFactoryCacheSize();
    }
  };
  std::barrier sync(kThreads, completion);
  // The factory is single-threaded: its callers serialise their calls.
  std::mutex factoryMutex;

  std::array<Seen, kThreads> seen;
  ::testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Seen& s = seen[t];
      const std::string ownToggle = "Thread" + std::to_string(t);
      sync.arrive_and_wait();  // 1: released together

      // The cached toggle, the toggle file read, a bad file (reported once) and toggles set in
      // process.
      s.cachedToggle = Corvane::toggleMplsExpNwkQosNormalizationOnIngressEnabled();
      s.toggle = Quor::getToggleState("MplsExpNwkQosNormalizationOnIngress", "Qos.json", true);
      s.otherToggle = Quor::getToggleState("Other", "Qos.json", false);
      s.badFileToggle = Quor::getToggleState("Other", "Bad.json", false);
      Quor::setToggleState(ownToggle, "Qos.json", t % 2 == 1);
      s.ownToggle = Quor::getToggleState(ownToggle, "Qos.json", t % 2 == 0);
      // The FFC computation fetches the toggle and its trace handle once, on its first word.
      s.ffcWord = Corvane::FfcInstructions(static_cast<QosAppType>(1), Hardware::BCM88690_B0)
                      .ffcInstruction(static_cast<PacketSelectorTypes>(15),
                                      Corvane::FfcInstructions::ffc1, false);
      sync.arrive_and_wait();  // 2

      // Trace handles made while the configuration changes.
      {
        Quor::TraceHandle own("ConcurrencyThread", false);
        if (t % 2 == 0) Quor::traceConfigIs(kTraceConfig);
        s.metaInfoTrace = &Hardware::detail::metaInfoTrace();
        s.basicTypesTrace = &Corvane::basicTypesTraceHandle();
        sync.arrive_and_wait();  // 3: every configuration applied
        s.ownHandleLevels = own.levels();
        s.metaInfoLevels = s.metaInfoTrace->levels();
      }

      // Every table by name, each construction traced.
      for (const TableCase& c : tables) {
        const std::shared_ptr<AsicUtils::AsicBase> object =
            Hardware::stringObj(c.name, c.chip, c.variant);
        ++s.tablesMade;
        if (object == nullptr || object->chipType() != c.chip || object->variant() != c.variant ||
            object->len() != c.storageBytes) {
          ++s.tablesWrong;
        }
      }

      // Use counts of a shared node, and allocations of entities made and dropped everywhere.
      {
        std::vector<Corvane::QosCodefConfigRequest::Ptr> copies(kCopies, shared[t]);
        for (int i = 0; i < kEntities; ++i) {
          auto entity = Corvane::qosCodefConfigRequestFactory(ownToggle);
          entity->requestIs(Corvane::QosCodefConfig("fap0", Ilvo::IntfId(U64(i))));
        }
        sync.arrive_and_wait();  // 4: the peak
      }
      shared[t].reset();

      // The factory's cache created by all together; the factory called one thread at a time.
      s.cacheSizeBefore = Corvane::detail::driverFactoryCacheSize();
      sync.arrive_and_wait();  // 5
      {
        std::lock_guard lock(factoryMutex);
        s.sharedDriver = Corvane::QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(
            Hardware::Sand::FapRevMajor(kSharedRevision));
        s.ownDriver = Corvane::QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(
            Hardware::Sand::FapRevMajor(100 + static_cast<U32>(t)));
        if (peakDriver == nullptr) peakDriver = s.sharedDriver.get();
      }
      s.driverType = &s.sharedDriver->typeData();
      s.mplsSelection = s.sharedDriver->initialNwkQosSelect(Corvane::InitialNwkQosSelectKey(
          Corvane::qosVarTypeMplsTc, Corvane::qosVarTypePcpDei, Corvane::ingressNwkQosValid));
      {
        std::vector<Corvane::QosEgressRemarkingDriver::Ptr> copies(kCopies, s.sharedDriver);
        sync.arrive_and_wait();  // 6: the peak
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const std::string err = ::testing::internal::GetCapturedStderr();
  Quor::traceSinkIs(nullptr);
  ::unsetenv("CORVANE_TOGGLE_DIR");
  std::error_code ignored;
  fs::remove_all(dir, ignored);

  // The unusable file is reported once, whichever thread read it first.
  const std::string badPath = (dir / "Bad.json").string();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("toggle file '" + badPath + "': not valid JSON"), std::string::npos) << err;

  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    const Seen& s = seen[t];
    EXPECT_FALSE(s.cachedToggle);
    EXPECT_FALSE(s.toggle);
    EXPECT_TRUE(s.otherToggle);
    EXPECT_FALSE(s.badFileToggle);
    EXPECT_EQ(s.ownToggle, t % 2 == 1);
    // Application 1, selector 15, ffc1: index 1, field offset 1140, size 3, key offset 4 at the
    // shift counts of BCM88690_B0 (5, 3, 16).
    EXPECT_EQ(s.ffcWord, 0x18e9cu);

    EXPECT_EQ(s.metaInfoTrace, seen[0].metaInfoTrace);
    EXPECT_EQ(s.metaInfoTrace, Hardware::detail::metaInfoTraceHandle.load());
    EXPECT_EQ(s.basicTypesTrace, seen[0].basicTypesTrace);
    EXPECT_EQ(s.ownHandleLevels, 1u << 1);
    EXPECT_EQ(s.metaInfoLevels, 1u << 8);

    EXPECT_EQ(s.tablesMade, static_cast<int>(tables.size()));
    EXPECT_EQ(s.tablesWrong, 0);

    EXPECT_EQ(s.cacheSizeBefore, 0u);
    EXPECT_EQ(s.sharedDriver, seen[0].sharedDriver);
    for (int u = 0; u < t; ++u) EXPECT_NE(s.ownDriver, seen[u].ownDriver);
    EXPECT_NE(s.ownDriver, s.sharedDriver);
    EXPECT_EQ(s.driverType, seen[0].driverType);
    EXPECT_EQ(s.driverType->name(), "Corvane::CorvaneEgressRemarkingDriver");
    // The toggle file turned the MPLS normalisation off.
    EXPECT_EQ(s.mplsSelection, Corvane::initialNwkQosSelectFwdLyrQos);
  }
  EXPECT_EQ(seen[0].metaInfoTrace->name(), "AsicUtilsCorvaneMetaInfo");
  EXPECT_EQ(seen[0].basicTypesTrace->levels(), 0x1ffu);

  // Every construction traced exactly once per thread, records whole.
  std::map<std::string, int> constructions;
  for (const std::string& record : records) {
    if (!record.starts_with("AsicUtilsCorvaneMetaInfo 8 ")) continue;
    for (const TableCase& c : tables) {
      if (record.find(' ' + c.name + ": " + c.name) != std::string::npos) ++constructions[c.name];
    }
  }
  for (const TableCase& c : tables) EXPECT_EQ(constructions[c.name], kThreads) << c.name;

  // Use counts: the map's handle and every thread's copies; the last drop destroyed the node.
  EXPECT_EQ(sharedUseCountAtPeak, static_cast<U32>(kThreads * (kCopies + 1)));
  EXPECT_EQ(requests.allocations() - requestsAllocated, U64{kThreads * kEntities + 1});
  EXPECT_EQ(requests.releases() - requestsReleased, U64{kThreads * kEntities + 1});
  EXPECT_EQ(driverUseCountAtPeak, static_cast<U32>(1 + kThreads * (kCopies + 1)));
  EXPECT_EQ(seen[0].sharedDriver->useCount(), static_cast<U32>(1 + kThreads));
  EXPECT_EQ(cacheSizeAtPeak, static_cast<std::size_t>(kThreads + 1));
  EXPECT_EQ(drivers.allocations() - driversAllocated, U64{kThreads + 1});
}

}  // namespace
