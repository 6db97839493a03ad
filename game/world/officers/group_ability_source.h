// The group ability's questions answered from the world's own records: the traits an officer
// holds and those of his temporary-trait map with their effect values, the clans' and the
// corps' effect totals, the active test, design sums and district counts of the bases, the
// officers' active units with their effect 49 and the works on the node under them. What no
// record holds yet (the traits' cumulative values and the facility kinds' per-district
// bonus) answers 0.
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
  // The corps' effect while it is active (0 otherwise).
  std::int32_t GetGundanEffect(const CGundan* corps, std::int32_t index) override;
  bool IsActiveBase(const CMapObject* object) override;
  // Over the installed (not the planned) designs of a base; 0 for any other object.
  std::int32_t SumDesignStat(const CMapObject* base, std::int32_t stat) override;
  // 0 for an object that is not a base.
  std::int32_t CountDistrictsOfKind(const CMapObject* base, std::int32_t kind) override;
  std::int32_t GetFacilityDistrictBonus(std::int32_t) override { return 0; }
  // The works level of the map node under the officer's active unit when he commands it and
  // the works there are his unit's clan's (the node's works clan); false otherwise, also
  // while the unit stands on a link (no node).
  bool GetCampByte(const CBushou* bushou, std::int32_t& value) override;
  // The usable unit of the officer's location while it is on the map.
  const void* GetActiveUnit(const CBushou* bushou) override;
  // The unit's clan effect 49 plus its corps' effect 49; false for a unit without a clan.
  bool GetUnitCampEffect(const void* unit, std::int32_t& value) override;
  // The field engagement of the leader's active unit split by the unit's clan.
  GroupSides GetSides(const CBushou* leader) override;
};

// The world's source, installed while the world exists.
CWorldGroupAbilitySource& WorldGroupAbilitySource();
