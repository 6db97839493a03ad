// Stand-ins for what the battle commands reach beyond the units: the castle structures (a
// few towers and fences whose strengths and hidden models are kept) and the battle AI
// (which counts reassessments and may post a command of its own when asked to reassess).
#pragma once

#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace battle_test {

class CastleStructuresDouble final : public IKaisenCastleStructures {
 public:
  struct Structure {
    std::int32_t strength = 1000;
    bool shown = true;
  };
  // A castle core answered for one id.
  struct Core final : CKaisenObject {
    KaisenObjectKind GetKind() const override { return KaisenObjectKind::kCastleCore; }
    std::int32_t GetSize() const override { return 2048; }
    const battle_math::IntVec* GetPosition() const override { return &at; }
    bool IsActive() const override { return true; }
    Vector4 GetBounds() const override { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    battle_math::IntVec at{30 * 1024, 20 * 1024};
  };

  CastleStructuresDouble(std::int32_t towers, std::int32_t fences)
      : towers(std::size_t(towers)), fences(std::size_t(fences)) {}

  CKaisenObject* FindCastleCore(std::int32_t id) override { return id == coreId ? &core : nullptr; }
  std::int32_t TowerCount() const override { return std::int32_t(towers.size()); }
  std::int32_t FenceCount() const override { return std::int32_t(fences.size()); }
  void SetTowerStrength(std::int32_t tower, std::int32_t strength) override {
    towers[std::size_t(tower)].strength = strength;
    log.emplace_back(tower, strength);
  }
  void SetFenceStrength(std::int32_t fence, std::int32_t strength) override {
    fences[std::size_t(fence)].strength = strength;
    log.emplace_back(TowerCount() + fence, strength);
  }
  void HideTowerModel(std::int32_t tower) override { towers[std::size_t(tower)].shown = false; }
  void HideFenceModel(std::int32_t fence) override { fences[std::size_t(fence)].shown = false; }

  std::vector<Structure> towers;
  std::vector<Structure> fences;
  // Every strength set, as (structure number, strength), in order.
  std::vector<std::pair<std::int32_t, std::int32_t>> log;
  std::int32_t coreId = 7;
  Core core;
};

class BattleAiDouble final : public CKaisenButaiManager::IBattleAiSeam {
 public:
  void ForceReassess() override {
    ++reassessments;
    if (!postOnReassess) return;
    const auto [command, side] = *postOnReassess;
    postOnReassess.reset();
    GetKaisenCommandQueue().Post(command, side, false);
  }

  std::int32_t reassessments = 0;
  // Posted (queued) at the next reassessment.
  std::optional<std::pair<KaisenCommand, std::uint32_t>> postOnReassess;
};

// Installs the doubles in the unit manager for a test's lifetime.
class InstalledCommandSeams {
 public:
  InstalledCommandSeams(CastleStructuresDouble* structures, BattleAiDouble* ai) {
    GetUnitManager().castleStructures = structures;
    GetUnitManager().battleAi = ai;
  }
  ~InstalledCommandSeams() {
    GetUnitManager().castleStructures = nullptr;
    GetUnitManager().battleAi = nullptr;
  }
  InstalledCommandSeams(const InstalledCommandSeams&) = delete;
  InstalledCommandSeams& operator=(const InstalledCommandSeams&) = delete;
};

}  // namespace battle_test
