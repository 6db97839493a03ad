// The binding of the world's placed buildings and bases to the stage renderer's model slots:
// which marker kind, display state and owner colour a building shows, the castle of a base
// with its seven renovation categories as part levels and feature flags, and the creation,
// refresh and removal of those models as the world changes. The building keeps its model's
// slot index; the map-object effect player learns of every model made.
#pragma once

#include <cstdint>
#include <functional>

#include "game/world/live/live_map_contract.h"

class CKyoten;
class CSeiryoku;
class CShisetsuObj;
class CStageCastleModel;
class CStageFacilityModel;
class CStageObject;
class CStageRender;
class CWorld;

// ---- The tables

// A facility kind's marker kind: 51..64 give 0..13, 65..74 give 7; everything else is
// kNoFacilityMarker (not shown).
inline constexpr std::int32_t kNoFacilityMarker = 14;
std::int32_t FacilityMarkerKind(std::int32_t facilityKind);
// A facility's state byte as its display state: 0 -> 3, 2 -> 0, 3 -> 5, 4 -> 2, else 1.
std::int32_t FacilityDisplayState(std::uint8_t state);
// The castle kind shown for a base building of `facilityKind`, with the base (null for
// none) and whether it is a branch castle.
std::int32_t BaseMarkerKind(bool hasBase, bool branchCastle, std::int32_t facilityKind);
// A base building's state byte as its castle's display state: 1 -> 1, 4 -> 2, else 0.
std::int32_t BaseDisplayState(std::uint8_t state);

// The seven renovation categories of a castle; category c's current design is the base's
// design slot c, its improved design the planned design of slot c.
inline constexpr std::int32_t kRenovationCategories = 7;
// The part level a renovation design index (0..84, -1 for none) shows in a category; a
// design outside the category's range, or none, gives the category's "not shown" level.
std::uint8_t RenovationVariant(std::int32_t category, std::int32_t designIndex);
// One category of a base as the castle shows it.
struct RenovationLook {
  std::uint8_t variant = 0;
  bool upgraded = false;
};
// Category c of a base: the improved design when it is valid (upgraded), else the current
// one; category 2 always shows its current design and is upgraded by a valid improved one.
RenovationLook BaseRenovationLook(const CKyoten& base, std::int32_t category);
// Stores a category's level and its feature flag on the castle: categories 0..6 set
// part1Level, part2Level, part3Level, part5Level, part10Level, part7Level and part9Level,
// and feature bits 0..6 with the upgraded flag.
void UpdateCastleCategory(CStageCastleModel& castle, std::int32_t category,
                          const RenovationLook& look);

// The owner mark of a map model: the owner clan's colour key and its relation to the
// player's clan.
struct OwnerRelation {
  std::int32_t colourKey = 240;
  std::int32_t relation = 2;
};
inline constexpr std::int32_t kNoOwnerColourKey = 240;
// Relation 0 to the player's clan itself, 1 to a clan in an alliance or truce with it or
// in its coalition, 2 otherwise and when there is no player clan.
OwnerRelation OwnerRelationOf(const CSeiryoku& owner, const CSeiryoku* player);
// The facility variant: the owner of a base-kind building (its clan, or its base's owner);
// false, with {240, 2}, when there is none.
bool GetOwnerRelation(const CShisetsuObj& facility, OwnerRelation& out);
// The base variant: the base's owner when a base is given, else the building's owning clan;
// false, leaving `out` as it was, without an owner.
bool GetOwnerRelation(const CKyoten* base, const CShisetsuObj& facility, OwnerRelation& out);

// ---- The binding

// What the binding tells the map-object effect player: its model map (register a new
// model, unregister one before its slot is freed, mark the map for refresh after a model
// changed in place) and its tracked facilities.
class IMapObjectEffectModels {
 public:
  virtual ~IMapObjectEffectModels() = default;
  virtual void RegisterModel(CStageObject& model) = 0;
  virtual void UnregisterModel(CStageObject& model) = 0;
  virtual void MarkModelsForRefresh() = 0;
  // Forgets every registered model (the map's models are made afresh).
  virtual void ClearModels() = 0;
  virtual void TrackFacility(CShisetsuObj& facility) = 0;
  virtual void UntrackFacility(CShisetsuObj& facility) = 0;
  virtual void ClearTrackedFacilities() = 0;
};

class CMapDisplayBinding final : public IBuildingDisplaySink {
 public:
  explicit CMapDisplayBinding(CStageRender& stage);
  CMapDisplayBinding(const CMapDisplayBinding&) = delete;
  CMapDisplayBinding& operator=(const CMapDisplayBinding&) = delete;

  // The effect player (none: nothing is told).
  void SetEffectModels(IMapObjectEffectModels* effects) { effects_ = effects; }
  // The game view's refresh request, asked when a change lies on a visible cell.
  void SetViewRefresh(std::function<void()> refresh) { viewRefresh_ = std::move(refresh); }

  // The building's marker, or its castle for a base building (kinds 7 and 8); 0 only when
  // the stage refuses a model, else 1 (also when the kind shows none).
  std::int32_t AddFacilityDisplay(CShisetsuObj& facility);
  // Creates the castle of a base building, or refreshes the one of the same kind already on
  // its cell; 0 when the stage refuses.
  std::int32_t AddBaseDisplay(CKyoten* base, CShisetsuObj& facility);
  // Removes the building's model and clears its display index.
  void RemoveFacilityDisplay(CShisetsuObj& facility);
  // With an active base: the seven categories and the layout variant onto the castle, then
  // its rebuild on the stage. Without a base nothing changes.
  void RefreshBaseDisplay(std::int32_t index, CKyoten* base, CShisetsuObj& facility);
  // The building's facility model, or null when its index names no model in use.
  CStageFacilityModel* GetFacilityDisplay(const CShisetsuObj& facility) const;
  // The castle of an active base through its main building, or null.
  CStageCastleModel* GetBaseDisplay(const CKyoten* base) const;

  void TrackFacilityEffect(CShisetsuObj& facility);
  void UntrackFacilityEffect(CShisetsuObj& facility);
  void ClearFacilityEffectTracking();

  // The map contract's building display: Empty removes, PartOfBase shows the base's castle,
  // StandAlone shows the building again, Intact and Damaged refresh whichever it shows.
  void ShowBuilding(CShisetsuObj& building, BuildingDisplayForm form, CMapObject* base) override;
  // The map reset's first step: the effect player forgets its models and tracked
  // facilities.
  void ResetEffectModels();
  // The map reset's model loop, after the pools were cleared: every placed building of the
  // world asks for its display model (its own rule chooses the form, the map contract hands
  // it here). Answers the number of buildings asked.
  std::int32_t AddWorldDisplays(const CWorld& world);

  CStageRender& Stage() const { return stage_; }

 private:
  void RequestViewRefreshAt(std::int32_t fineX, std::int32_t fineY) const;
  bool IsFineCellVisible(std::int32_t fineX, std::int32_t fineY) const;

  CStageRender& stage_;
  IMapObjectEffectModels* effects_ = nullptr;
  std::function<void()> viewRefresh_;
};

// The program's binding while a stage exists (null otherwise). Creating it over the stage
// root's renderer installs it as the map contract's building display; destroying it takes
// that back. A map singleton: made after the stage root, ended before it.
CMapDisplayBinding* GetMapDisplayBinding();
void CreateMapDisplayBinding();
void DestroyMapDisplayBinding();
