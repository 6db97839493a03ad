// What the battle's units and commands reach of a castle battle's structures: the castle
// cores (kind 7 objects) that blocks target and damage and that waypoints name by id, and
// the towers and fences whose strength a resumed battle restores. The castle structures
// install one on the unit manager; a battle without a castle has none. Every operation
// answers "nothing there" unless a castle overrides it.
#pragma once

#include "game/core/int_vec.h"

#include <cstdint>

class CKaisenObject;

class IKaisenCastleStructures {
 public:
  virtual ~IKaisenCastleStructures() = default;

  // ---- castle cores
  virtual std::int32_t CoreCount() const { return 0; }
  virtual CKaisenObject* CoreAt(std::int32_t) const { return nullptr; }
  // Null when no core has the id.
  virtual CKaisenObject* FindCastleCore(std::int32_t) { return nullptr; }
  // The shared strength behind the core and the side it fights for.
  virtual std::int32_t CoreStrength(const CKaisenObject*) const { return 0; }
  virtual std::int32_t CoreSide(const CKaisenObject*) const { return 0; }
  // Whether the segment from..to hits the core, with the hit point.
  virtual bool SegmentHits(const CKaisenObject*, battle_math::IntVec, battle_math::IntVec,
                           battle_math::IntVec*) const {
    return false;
  }
  // A block's damage: the core's pending damage and damage total grow, its flag byte gets
  // bits 0x2 and 0x4.
  virtual void AddDamage(CKaisenObject*, std::int32_t) {}
  // After the exchange: every core with shared strength takes its pending damage off it.
  virtual void SettlePendingDamage() {}
  // Every sixteenth periodic call: the cores' and towers' defensive fire.
  virtual void DefensiveFire() {}

  // ---- towers, then fences, numbered from 0 (strength in the structures' own units)
  virtual std::int32_t TowerCount() const { return 0; }
  virtual std::int32_t FenceCount() const { return 0; }
  // 0 for an index past the end.
  virtual std::int32_t TowerStrength(std::int32_t) const { return 0; }
  virtual std::int32_t FenceStrength(std::int32_t) const { return 0; }
  virtual void SetTowerStrength(std::int32_t, std::int32_t) {}
  virtual void SetFenceStrength(std::int32_t, std::int32_t) {}
  // The structure's placed object stops being shown.
  virtual void HideTowerModel(std::int32_t) {}
  virtual void HideFenceModel(std::int32_t) {}
};
