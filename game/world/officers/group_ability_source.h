// The group ability's questions answered from the world's own records: the traits an officer
// holds and those of his temporary-trait map with their effect values, the clans' effect
// totals and the active test of a location object. What later subsystems hold (the corps'
// effects, base designs and districts, trait cumulative values, camps and engagements)
// answers 0 or none until they exist.
#pragma once

#include "game/world/officers/bushou_group_ability.h"

class CWorldGroupAbilitySource final : public IGroupAbilitySource {
 public:
  // The sum of effect value k over the traits of the officer's temporary-trait map and the
  // valid traits he holds that are not temporary kinds; 0 for an invalid officer.
  std::int32_t SumTokuseiEffect(const CBushou* bushou, std::int32_t kind) override;
  const CTokusei* GetTokusei(std::int32_t id) override;
  std::int32_t GetTokuseiEffect(const CTokusei* tokusei, std::int32_t index) override;
  std::int32_t GetTokuseiCumulativeValue(const CTokusei*) override { return 0; }
  std::int32_t GetClanEffect(const CSeiryoku* clan, std::int32_t index) override;
  std::int32_t GetGundanEffect(const CGundan*, std::int32_t) override { return 0; }
  bool IsActiveBase(const CMapObject* object) override;
  std::int32_t SumDesignStat(const CMapObject*, std::int32_t) override { return 0; }
  std::int32_t CountDistrictsOfKind(const CMapObject*, std::int32_t) override { return 0; }
  std::int32_t GetFacilityDistrictBonus(std::int32_t) override { return 0; }
  bool GetCampByte(const CBushou*, std::int32_t&) override { return false; }
  const void* GetActiveUnit(const CBushou*) override { return nullptr; }
  bool GetUnitCampEffect(const void*, std::int32_t&) override { return false; }
  GroupSides GetSides(const CBushou*) override { return {}; }
};

// The world's source, installed while the world exists.
CWorldGroupAbilitySource& WorldGroupAbilitySource();
