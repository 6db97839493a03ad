// The base formulas' questions answered from the world's own records: the clans' stored
// effects and the sums over the policies they hold, flag word and byte counters, the system
// options, the map nodes, the provinces and the roads at a base's graph vertex. What no
// record holds yet answers 0: the clans' market, second building and rice rates, and the
// monthly income of a placed building.
#pragma once

#include "game/world/bases/kyoten_sources.h"

class CWorldKyotenSources final : public IKyotenSources {
 public:
  // The stored effect total, or with the flag the sum over the policies the clan holds now.
  std::int32_t GetClanEffect(const CSeiryoku* clan, std::int32_t n, bool withPolicies) override;
  // Bit n of the clan's 16-bit flag word; false for any n outside it.
  bool TestClanFlag(const CSeiryoku* clan, std::int32_t n) override;
  // Entry i of the clan's 16 byte counters (entry 0 for an index outside 0..15).
  std::int32_t GetClanAbilityCounter(const CSeiryoku* clan, std::int32_t i) override;
  std::int32_t GetClanRate(const CSeiryoku*, ClanRate) override { return 0; }
  std::int32_t GetBuildingIncome(const CShisetsuObj*) override { return 0; }
  std::int32_t GetSystemOption(std::int32_t n) override;
  std::int32_t GetNodeProvince(std::int32_t node) override;
  bool TestProvinceFlag(std::int32_t province, std::int32_t n) override;
  CKyoten* GetProvinceMainCastle(std::int32_t province) override;
  // The node's stored map point; the zero point for no node.
  MapPoint GetNodeMapPoint(std::int32_t node) override;
  bool IsMountainNode(std::int32_t node) override;
  std::int32_t GetRoadGrades(const CKyoten* base, std::int32_t* grades, std::int32_t max) override;
};

// The world's sources, installed while the world exists.
CWorldKyotenSources& WorldKyotenSources();
