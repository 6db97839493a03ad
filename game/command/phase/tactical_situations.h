// The tactical situations of the player's clan at the start of a command phase: one entry per
// engagement the player's clan fights (its base besieged, an enemy base it besieges, or a
// field engagement with the balance of forces), with the officers, units, rounded soldier
// totals, place and map position its texts name. The situation panel reads the summary and
// one row per entry; the situation landmarks read kind, position, place name and popup text.
//
// The table is a plain value over the world: Collect fills it from the engagement registry,
// Reset empties it, and every accessor answers the empty value for an index outside the table.
#pragma once

#include "game/core/map_point.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBushou;
class CButai;
class CKaisen;
class CKyoten;
class CMapGraphVertex;
class CMapObject;
class CNodeVertexGrid;
class CSeiryoku;

enum class SituationKind : std::int32_t {
  kNone = -1,
  kOwnBaseBesieged = 0,
  kEnemyBaseAssaultable = 1,
  kEnemyBaseNotAssaultable = 2,
  kOutnumbered = 3,
  kSuperior = 4,
  kEven = 5,
};

inline constexpr std::int32_t kSituationCapacity = 192;

// One situation; a reset entry holds the defaults.
struct SituationEntry {
  SituationKind kind = SituationKind::kNone;
  bool filled = false;
  CBushou* officer = nullptr;  // the officer the row shows and the texts name
  CBushou* lord = nullptr;     // the player's lord
  CKyoten* base = nullptr;     // the base fought over (kinds 0..2)
  CButai* unitA = nullptr;     // kind 0: the attacking enemy unit; else the player's unit
  CButai* unitB = nullptr;     // kinds 3..5: the enemy unit
  std::int32_t ownStrength = -1;
  std::int32_t enemyStrength = -1;
  std::string placeName;
  MapPoint position{};
  std::int32_t insertion = -1;

  bool IsFilled() const { return filled && kind != SituationKind::kNone; }
};

// The messages of the texts, by kind (row and landmark popup) and by summary case.
struct SituationKindTexts {
  SituationKind kind;
  std::int32_t rowMessage;
  std::int32_t landmarkMessage;
};
inline constexpr std::array<SituationKindTexts, 6> kSituationKindTexts = {{
    {SituationKind::kOwnBaseBesieged, 16675, 19020},
    {SituationKind::kEnemyBaseAssaultable, 16676, 19021},
    {SituationKind::kEnemyBaseNotAssaultable, 16677, 19022},
    {SituationKind::kOutnumbered, 16678, 19023},
    {SituationKind::kSuperior, 16679, 19023},
    {SituationKind::kEven, 16680, 19023},
}};
namespace situation_msg {
inline constexpr std::int32_t kTwoOwnBasesBesieged = 16681;
inline constexpr std::int32_t kOwnBaseBesieged = 16682;
inline constexpr std::int32_t kOutnumberedTwice = 16683;
inline constexpr std::int32_t kOutnumberedOnce = 16684;
inline constexpr std::int32_t kBaseNotAssaultable = 16685;
inline constexpr std::int32_t kQuiet = 16686;
}  // namespace situation_msg

// Officers named when a side has none: the speaker of a unit side, the lord of a lordless base.
inline constexpr std::int32_t kSituationStandInOfficer = 2332;
inline constexpr std::int32_t kSituationStandInLord = 2328;

// A side's soldiers as the texts round them: the sum over its participants that are not bases,
// to tens of thousands from 10,000 to 99,999, else to thousands, and at least one unit.
std::int32_t SumSideSoldiers(const std::vector<CMapObject*>& side);

class CTacticalSituations {
 public:
  CTacticalSituations();
  ~CTacticalSituations();
  CTacticalSituations(const CTacticalSituations&) = delete;
  CTacticalSituations& operator=(const CTacticalSituations&) = delete;

  // Refills the table from the engagement registry for the player's corps; nothing without one.
  void Collect();
  // Empties the table, the count, the outnumbered count, both base lists and the clan set.
  void Reset();
  // Adds a situation of the engagement (sides split for the side key's clan) unless the table
  // is full or a value it needs is missing.
  void AddSituation(SituationKind kind, const CKaisen& kaisen, CKyoten* base,
                    const CSeiryoku* sideKey);

  std::int32_t GetCount() const { return count_; }
  std::int32_t GetOutnumberedCount() const { return outnumbered_; }
  std::int32_t GetHostileClanCount() const { return static_cast<std::int32_t>(hostile_.size()); }
  // Null outside 0..191.
  const SituationEntry* GetEntry(std::int32_t i) const;
  // -1 outside 0..191.
  std::int32_t GetKind(std::int32_t i) const;
  // (0, 0) outside 0..191.
  MapPoint GetPosition(std::int32_t i) const;
  // Null outside 0..191; the base's current name while it is on the map, else the stored name.
  const char* GetPlaceName(std::int32_t i) const;
  CBushou* GetOfficer(std::int32_t i) const;
  bool IsFilled(std::int32_t i) const;
  const std::vector<CKyoten*>& GetOwnBesiegedBases() const { return ownBesieged_; }
  const std::vector<CKyoten*>& GetNotAssaultableBases() const { return notAssaultable_; }

  // The texts: "" for an unfilled entry, and the summary "" without a player corps with a clan.
  // Each is the message layer's scratch text, valid until the next lookup.
  const char* GetSituationText(std::int32_t i) const;
  const char* GetLandmarkText(std::int32_t i) const;
  const char* BuildSummaryText();

 private:
  void CollectEngagement(const CKaisen& kaisen, const CSeiryoku* sideKey);
  const CMapGraphVertex* FindNearestPoint(const MapPoint& position);
  // The two entry orders the summary reads: by (enemy - own strength), largest first, with
  // empty entries as 0; and back by insertion with empty entries last. Both stable.
  void SortByDeficit();
  void SortByInsertion();

  std::array<SituationEntry, kSituationCapacity> entries_{};
  std::int32_t count_ = 0;
  std::vector<CKyoten*> ownBesieged_;
  std::vector<CKyoten*> notAssaultable_;
  std::int32_t outnumbered_ = 0;
  // The distinct owning clans of the enemy participants, in first-met order.
  std::vector<const CSeiryoku*> hostile_;
  // While a collection runs: the nearest-node grid of the map, made for its first field
  // engagement; the map graph's own search otherwise.
  std::unique_ptr<CNodeVertexGrid> nodeGrid_;
  bool collecting_ = false;
};
