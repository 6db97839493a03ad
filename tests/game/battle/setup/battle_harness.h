// A headless field battle in the scene's deployment order: the battle heap, the battle
// systems, set-up from an engagement or a setup record, the opening, frames of 16 ms with a
// forced tick on the scene's step divisor, FinishBattle(1) and the release. The battle's
// files (the battle grounds, the setup records and battlefield files, the formation
// template) come from our fixture writers in a temporary archive set; the stage and the
// battle view are the recording ones unless a test installs another stage.
#pragma once

#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/map/kaisen_ground_files.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/setup/kaisen_battle_setup.h"
#include "game/battle/setup/kaisen_setup_record.h"
#include "game/battle/siege/kaisen_structures.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/formula_values.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map_managers.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/lib/owinsys/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class CKaisen;
class CKaisenButai;
class IKaisenStage;
struct KaisenSetupRecord;

namespace battle_test {

// The archive set a harness battle reads: files 326 (the formation template), 726..728 and
// 741..743 (the battle grounds of types 0 and 3), 2314 and the battlefield files of types 0
// and 3, on the host folder until it goes.
class BattleArchives {
 public:
  BattleArchives();
  ~BattleArchives();
  BattleArchives(const BattleArchives&) = delete;
  BattleArchives& operator=(const BattleArchives&) = delete;
  bool Ready() const { return ready_; }

 private:
  owtest::TempDir dir_;
  owtest::TempDir formulaDir_;
  fixtures::CountingAllocator formulaHeap_;
  bool ready_ = false;
};

// What a run leaves to look at.
struct BattleRun {
  std::int32_t ticks = 0;
  // The side that still has a unit in play when the other has none first, and that tick;
  // -1 undecided.
  std::int32_t winnerSide = -1;
  std::int32_t decidedAt = -1;
  // A hash of every live unit's troops after every tick, in live-list order.
  std::uint64_t troopHash = 0;
};

class CBattleHarness {
 public:
  // The per-tick orders of side 0 (or whatever a test posts through the queue), called
  // before every forced tick with the number of ticks run so far.
  using Orders = std::function<void(std::int32_t tick)>;

  // Installs `stage` (null: the recording default) for the battle's length; the game's
  // random sequence starts from `seed` at deployment.
  explicit CBattleHarness(IKaisenStage* stage = nullptr, std::uint32_t seed = 1);
  ~CBattleHarness();
  CBattleHarness(const CBattleHarness&) = delete;
  CBattleHarness& operator=(const CBattleHarness&) = delete;

  // The battle systems on the battle heap (the unit manager's Init last).
  bool StartSystems();
  // Set-up as the scene's start state runs it; on failure the battle systems go down again.
  bool DeployEngagement(CKaisen* engagement);
  bool DeployRecord(const KaisenSetupRecord& record);
  // The opening, and the scene enters its running state.
  bool Open();
  // Frames of 16 ms, every divisor-th one forcing a tick, until `maxTicks` ticks have run or,
  // `untilDecided`, one side has no unit in play (as the scene's running state decides).
  BattleRun Run(std::int32_t maxTicks, const Orders& orders = {}, bool untilDecided = true);
  // FinishBattle(1) as the scene's end state runs it (the ledger stays to be read), and the
  // scene leaves its running state; then the battle systems go down (the release).
  void EndBattle();
  void Release();
  void Finish() {
    EndBattle();
    Release();
  }

  // The battle heap's live blocks.
  int HeapBlocks() { return heap_.LiveBlocks(); }
  obgl::IMemoryAllocator* Heap() { return &heap_; }
  KaisenCameraState& Camera() { return camera_; }

 private:
  fixtures::CountingAllocator heap_;
  KaisenCameraState camera_{};
  IKaisenStage* previousStage_ = nullptr;
  std::uint32_t seed_ = 1;
  // The game's random sequence before the harness seeded it, given back at the end so that
  // no later test meets this battle's draws.
  std::uint32_t previousRandom_ = GetRandomState();
  bool systemsUp_ = false;
  bool running_ = false;
};

// Puts back what set-up chose on the manager (it outlives the battle and the world whose
// records the choices point into) and the process-wide figure budget, as a test found them.
void ForgetBattleSetup();
// Whether the unit stands on the field and fights: active and not out of play.
bool IsUnitInPlay(const CKaisenButai& unit);
// The live units of a side in play.
std::int32_t UnitsInPlay(std::int32_t side);
// Side 0's standing order: every unit of side 0 in play attacks the nearest enemy in play
// (marching on its place while it is concealed), posted through the command queue every
// `period` ticks.
CBattleHarness::Orders AttackNearestEnemy(std::int32_t period = 32);

namespace harness_detail {

inline constexpr std::uint32_t kHarnessHeapBytes = 6 * 1024 * 1024;
inline constexpr std::uint32_t kHarnessFrameMs = 16;
// The scene's running state, in which the battle counts its ticks.
inline constexpr std::int32_t kHarnessRunningState = 4;

inline std::uint64_t HarnessMix(std::uint64_t hash, std::int64_t value) {
  // FNV-1a over the value's eight bytes.
  for (int i = 0; i < 8; ++i) {
    hash ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xFF;
    hash *= 1099511628211ull;
  }
  return hash;
}

inline const CKaisenButai* HarnessNearestEnemy(const CKaisenButai& unit) {
  const CKaisenButai* best = nullptr;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai* other = node->payload;
    if (other->side == unit.side || !IsUnitInPlay(*other)) continue;
    const std::int64_t dx = other->position.x - unit.position.x;
    const std::int64_t dy = other->position.y - unit.position.y;
    if (dx * dx + dy * dy < bestDistance) {
      bestDistance = dx * dx + dy * dy;
      best = other;
    }
  }
  return best;
}

}  // namespace harness_detail

inline BattleArchives::BattleArchives() {
  SetHostFolder(dir_.Path().string());
  std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::BattleSetupFiles();
  for (auto& [id, bytes] : fixtures::KaisenGroundFiles()) files[id] = std::move(bytes);
  files[kKaisenFormationFile] = TestFormationTemplate();
  // The castle ground's layout variant 2 (the opening mode of its castle layout): a tower
  // and both short fences.
  files[kaisen_ids::kStructureLinksFile + 3 * kaisen_ids::kBattleFileTypeStride + 2] =
      fixtures::StructureLinksFileBytes(3, {{kStructureTower, 0, 0, 50 * 1024, 40 * 1024},
                                            {kStructureShortFence, 0, 0, 30 * 1024, 40 * 1024},
                                            {kStructureShortFence, 0, 0, 34 * 1024, 40 * 1024}});
  ready_ =
      fixtures::WriteResourceArchives(dir_.Path().string(), fixtures::kFullArchiveCounts, files) &&
      CDataFileLoader::Init() &&
      GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &formulaHeap_) &&
      fixtures::WriteBattleFormulaFiles(formulaDir_.Path().string());
  if (ready_) LoadFormulaFilesFrom(formulaDir_.Path().string());
}

inline BattleArchives::~BattleArchives() {
  GetFormulaStore().Release();
  ResetFormulaArgs();
  CDataFileLoader::Destroy();
  SetHostFolder("");
}

inline void ForgetBattleSetup() {
  CKaisenButaiManager& manager = GetUnitManager();
  manager.battlePoint = {-1, -1};
  manager.conditions = KaisenConditions{};
  manager.openingMode = manager.secondMode = 0;
  manager.site = manager.castle = nullptr;
  manager.siteElement = nullptr;
  manager.castleSide = 0;
  manager.timeArg = -1;
  manager.lightPreset = manager.weatherArg = 0;
  manager.initiativeSide = -1;
  manager.eveningFlag = manager.weather3Flag = 0;
  manager.sceneryDirty = 0;
  manager.savedLight = 0;
  manager.selectionPoint = {};
  manager.sideRecord = {};
  manager.lastDefeatedUnit = nullptr;
  manager.castlePose.clear();
  ResetFigureBudget();
}

inline bool IsUnitInPlay(const CKaisenButai& unit) {
  return unit.IsActive() && (unit.flags & kUnitOutOfPlay) == 0;
}

inline std::int32_t UnitsInPlay(std::int32_t side) {
  std::int32_t count = 0;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    if (node->payload->side == side && IsUnitInPlay(*node->payload)) ++count;
  return count;
}

inline CBattleHarness::Orders AttackNearestEnemy(std::int32_t period) {
  return [period](std::int32_t tick) {
    if (tick % period != 0) return;
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai& unit = *node->payload;
      if (unit.side != 0 || !IsUnitInPlay(unit)) continue;
      const CKaisenButai* enemy = harness_detail::HarnessNearestEnemy(unit);
      if (enemy == nullptr) continue;
      // A concealed enemy cannot be targeted: the unit marches on the place it was seen.
      if ((enemy->flags & kUnitConcealed) != 0)
        GetKaisenCommandQueue().PostTargetPoint(unit, enemy->position.x, enemy->position.y, false);
      else
        GetKaisenCommandQueue().PostTargetUnit(unit, *enemy, false);
    }
  };
}

inline CBattleHarness::CBattleHarness(IKaisenStage* stage, std::uint32_t seed)
    : heap_(harness_detail::kHarnessHeapBytes), seed_(seed) {
  previousStage_ = SetKaisenStage(stage);
}

inline CBattleHarness::~CBattleHarness() {
  if (systemsUp_) Finish();
  SetKaisenStage(previousStage_);
  SetRandomState(previousRandom_);
}

inline bool CBattleHarness::StartSystems() {
  SetRandomState(seed_);
  systemsUp_ = InitBattleSet(&heap_);
  return systemsUp_;
}

inline bool CBattleHarness::DeployEngagement(CKaisen* engagement) {
  if (!systemsUp_ && !StartSystems()) return false;
  if (GetUnitManager().SetupFromEngagement(engagement, camera_, &heap_)) return true;
  Finish();
  return false;
}

inline bool CBattleHarness::DeployRecord(const KaisenSetupRecord& record) {
  if (!systemsUp_ && !StartSystems()) return false;
  // The scene deploys the record its setup block holds.
  KaisenSetupBlock& block = GetSetupBlock();
  block.setupRecord = record;
  block.specialState = 1;
  if (GetUnitManager().SetupFromRecord(block.setupRecord, camera_, &heap_)) {
    GetSetupBlock().specialState = 2;
    return true;
  }
  Finish();
  return false;
}

inline bool CBattleHarness::Open() {
  CKaisenScene::Get().SetState(harness_detail::kHarnessRunningState);
  running_ = true;
  return GetUnitManager().OnBattleOpening();
}

inline BattleRun CBattleHarness::Run(std::int32_t maxTicks, const Orders& orders,
                                     bool untilDecided) {
  CKaisenButaiManager& manager = GetUnitManager();
  BattleRun run;
  run.troopHash = 1469598103934665603ull;
  const std::int32_t divisor = std::max(CKaisenScene::Get().StepDivisor(), 1);
  for (std::int32_t frame = 1; run.ticks < maxTicks; ++frame) {
    manager.UpdateSeconds(static_cast<float>(harness_detail::kHarnessFrameMs) / 1000.0f, nullptr,
                          0);
    if (frame % divisor != 0) continue;
    if (orders) orders(run.ticks);
    manager.Tick();
    ++run.ticks;
    std::int32_t index = 0;
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next, ++index) {
      run.troopHash =
          harness_detail::HarnessMix(run.troopHash, (std::int64_t{run.ticks} << 32) | index);
      run.troopHash = harness_detail::HarnessMix(run.troopHash, node->payload->troops);
    }
    const std::int32_t side0 = UnitsInPlay(0);
    const std::int32_t side1 = UnitsInPlay(1);
    if ((side0 == 0 || side1 == 0) && run.winnerSide == -1) {
      run.winnerSide = side0 > 0 ? 0 : side1 > 0 ? 1 : -1;
      run.decidedAt = run.ticks;
      if (untilDecided) break;
    }
  }
  return run;
}

inline void CBattleHarness::EndBattle() {
  if (!running_) return;
  GetUnitManager().FinishBattle(true);
  CKaisenScene::Get().SetState(0);
  running_ = false;
}

inline void CBattleHarness::Release() {
  if (systemsUp_) ReleaseBattleSet();
  systemsUp_ = false;
  ForgetBattleSetup();
  GetSetupBlock().specialState = 0;
}

// The officers of the fixture's record battles: 1, 2 and the held-back 3 serve clan 1, 4
// and the allegiance-checked 5 serve clan `checkedClan`.
class RecordBattleWorld {
 public:
  explicit RecordBattleWorld(int checkedClan) {
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(3000 + id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2), &world_.Seiryoku(3)});
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    RelationCache::GetInstance().Init(&allocator_);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::ApplyBattleParams();
    const int clans[] = {1, 1, 1, 2, checkedClan};
    for (int id = 1; id <= 5; ++id) {
      CBushou& officer = world_.Bushou(id);
      officer.familyName[0] = 'A';
      officer.status = BushouStatus::General;
      officer.gundan = world_.CorpsOf(&world_.Seiryoku(clans[id - 1]));
      officer.buyuu = 50;
    }
  }
  ~RecordBattleWorld() { RelationCache::GetInstance().Release(); }
  CBushou* Officer(int id) { return &world_.Bushou(id); }

 private:
  fixtures::ParamOverride params_;
  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

// The standard setup file's record `id`.
inline KaisenSetupRecord FixtureSetupRecord(std::int32_t id) {
  for (const KaisenSetupRecord& record : fixtures::StandardSetupRecords())
    if (record.id == id) return record;
  ADD_FAILURE() << "no fixture record " << id;
  return {};
}

}  // namespace battle_test
