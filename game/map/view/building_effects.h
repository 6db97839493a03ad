// The looping map effects of buildings: facilities of kinds 5 and 6 carry effects 9 and 10
// while they are visible, and a castle's part 9 carries effect 11, 3 or 29 by its part-9
// level. Each registry keeps, per registered model, the instance that plays for it; the
// map's ambient effects update them every frame, switch them off and destroy them. Stopping
// an entry's effect always lets it end by itself. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/math/matrix_builders.h"

class CMapEffect;
class CMapEffectManager;
class CStageCastleModel;
class CStageFacilityModel;

inline constexpr std::int32_t kCastleEffectPart = 9;
// A castle update runs on one call in this many unless forced.
inline constexpr std::int32_t kCastleEffectInterval = 61;

// The facility kinds that are registered, and the effect each plays (319: none).
bool IsEffectFacilityKind(std::int32_t kind);
std::int32_t FacilityEffectId(std::int32_t kind);
// The castle's effect on `part` and its offset in the part's frame: true only for part 9
// with an effect (part9Level 4, 5 or 9 and feature bit 6 clear); else id 319.
bool GetCastlePartEffect(const CStageCastleModel& castle, std::int32_t part, std::int32_t* id,
                         Vector4* offset);

class CFacilityEffectMap {
 public:
  explicit CFacilityEffectMap(const void* key) : key_(key) {}
  CFacilityEffectMap(const CFacilityEffectMap&) = delete;
  CFacilityEffectMap& operator=(const CFacilityEffectMap&) = delete;
  // Stops its effects: the manager must still exist.
  ~CFacilityEffectMap() { StopAllFacilityEffects(); }

  // Kinds 0, 1, 5 and 6 only, once.
  void RegisterFacility(CStageFacilityModel& facility);
  void UnregisterFacility(CStageFacilityModel& facility);
  void StopAllFacilityEffects();
  // Stops every effect and removes every entry (the renderer rebuilds its objects).
  void ClearFacilities();
  // Invisible or non-zero-category facilities lose their effect; kinds 5 and 6 start theirs
  // with part 0's matrix when they have none and forget a finished one.
  void UpdateFacilityEffects(CMapEffectManager* effects);

  std::size_t Count() const { return entries_.size(); }
  bool Contains(const CStageFacilityModel& facility) const;
  CMapEffect* EffectOf(const CStageFacilityModel& facility) const;

 private:
  const void* key_;  // the owner key of the effects it starts
  std::map<CStageFacilityModel*, CMapEffect*> entries_;
};

class CCastleEffectMap {
 public:
  explicit CCastleEffectMap(const void* key) : key_(key) {}
  CCastleEffectMap(const CCastleEffectMap&) = delete;
  CCastleEffectMap& operator=(const CCastleEffectMap&) = delete;
  // Frees the entries without stopping their effects.
  ~CCastleEffectMap() = default;

  void RegisterCastle(CStageCastleModel& castle);
  void UnregisterCastle(CStageCastleModel& castle);
  void StopAllCastleEffects();
  // Stops every effect and removes every entry.
  void ClearCastles();
  // The next update runs at once.
  void ForceCastleUpdate() { force_ = 1; }
  // One call in 61 (or the one after a force) runs: a castle whose wanted effect differs from
  // the playing one loses it, and one without an effect starts the wanted one at part 9 with
  // the offset in the part's frame. Visibility plays no part.
  void UpdateCastleEffects(CMapEffectManager* effects);

  std::size_t Count() const { return entries_.size(); }
  CMapEffect* EffectOf(const CStageCastleModel& castle) const;
  std::int32_t Counter() const { return counter_; }

 private:
  const void* key_;
  std::map<CStageCastleModel*, CMapEffect*> entries_;
  std::int32_t force_ = 0;
  std::int32_t counter_ = 0;
};
