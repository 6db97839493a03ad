// What the base formulas and the town-cell growth ask of records and rules that live in
// other subsystems: the clans' policy effects and stored rates, the system options, and
// the map side (a map node's province, point and site, the roads at a base, a province's
// main castle). Those subsystems install an implementation as they exist; tests install
// doubles. While none is installed every answer is 0, false, null or the zero point.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>

class CKyoten;
class CSeiryoku;
class CShisetsuObj;

// The stored clan rates the income formulas read.
enum class ClanRate : std::int32_t { Market, SecondBuilding, Rice };

class IKyotenSources {
 public:
  virtual ~IKyotenSources() = default;
  // Clan effect n (0..63): the stored value, or with the flag the sum over its policies;
  // 0 for an invalid clan.
  virtual std::int32_t GetClanEffect(const CSeiryoku* clan, std::int32_t n, bool withPolicies) = 0;
  // Bit n of the clan's flag word.
  virtual bool TestClanFlag(const CSeiryoku* clan, std::int32_t n) = 0;
  // The clan's byte counter i (0..15), which also counts its fully held tribes per kind.
  virtual std::int32_t GetClanAbilityCounter(const CSeiryoku* clan, std::int32_t i) = 0;
  virtual std::int32_t GetClanRate(const CSeiryoku* clan, ClanRate rate) = 0;
  // The gold a placed building yields in a month.
  virtual std::int32_t GetBuildingIncome(const CShisetsuObj* building) = 0;
  // System option n.
  virtual std::int32_t GetSystemOption(std::int32_t n) = 0;
  // The province id of a map node; -1 when the node or its province does not exist.
  virtual std::int32_t GetNodeProvince(std::int32_t node) = 0;
  // Province flag n (0 bumper harvest, 1 bad harvest).
  virtual bool TestProvinceFlag(std::int32_t province, std::int32_t n) = 0;
  // The main castle of a valid province; null otherwise.
  virtual CKyoten* GetProvinceMainCastle(std::int32_t province) = 0;
  // The map point of a map node (its stored position in map units).
  virtual MapPoint GetNodeMapPoint(std::int32_t node) = 0;
  // Bit 2 of the node's terrain flags: a mountain site.
  virtual bool IsMountainNode(std::int32_t node) = 0;
  // The grades of the valid roads at the base's graph vertex, up to its neighbour count;
  // writes at most max grades and returns how many.
  virtual std::int32_t GetRoadGrades(const CKyoten* base, std::int32_t* grades,
                                     std::int32_t max) = 0;
};

// Installs the sources (null removes them); returns the previous ones.
IKyotenSources* SetKyotenSources(IKyotenSources* sources);
IKyotenSources* GetKyotenSources();
