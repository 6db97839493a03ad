// The 256 slot records of the effects that follow map objects: each ties a running map effect
// to the object it follows and keeps its remaining life. The map-object effect player fills
// the records; the table hands them out, finds them by subject and ages them every frame.
// The stage root holds the one table as its placed-object store. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "game/map/stage/map_effect_manager.h"

inline constexpr std::int32_t kMapEffectSlots = 256;
// A life that never runs out.
inline constexpr float kNoEffectExpiry = std::numeric_limits<float>::max();

// What a slot's subject is; the value is the record's subject kind.
enum class EffectSubjectKind : std::int32_t {
  kNone = -1,
  kBase = 0,             // a map object: its own world position
  kFacility = 1,         // a map facility: the world point of its map cell
  kEntityCell = 2,       // an entity: the world point of its second map cell
  kEntityPoint = 3,      // an entity: the world point of its map point
  kEntityPointCell = 4,  // an entity: the world point of its map point's map cell
};

// One record. A free one holds effect null, far 0, effect id 319, subject kind -1, life 0 and
// effect kind -1; subject, scale and the callback record keep what they held.
struct MapEffectSlot {
  CMapEffect* effect = nullptr;
  std::int32_t far = 0;  // the zoom level was above 2 when the effect started
  std::int32_t effectId = kFreeMapEffect;
  const void* subject = nullptr;
  EffectSubjectKind subjectKind = EffectSubjectKind::kNone;
  float life = 0.0f;  // seconds left
  float scale = 0.0f;
  std::int32_t effectKind = -1;
  S_MAP_EFFECT_CALLBACK callback{};

  bool InUse() const { return effect != nullptr; }
  void Free();
};

class CMapEffectSlotTable {
 public:
  CMapEffectSlotTable() { Initialize(); }
  CMapEffectSlotTable(const CMapEffectSlotTable&) = delete;
  CMapEffectSlotTable& operator=(const CMapEffectSlotTable&) = delete;

  // Every record free, the search back at record 0; the effects are not touched.
  void Initialize();
  // The first record without an effect from the next-free index on, wrapping; the index moves
  // past it. Null when all 256 are in use.
  MapEffectSlot* AllocEffectSlot();
  // The first record in table order in use with that subject, subject kind and effect kind.
  MapEffectSlot* FindEffectSlot(const void* subject, EffectSubjectKind subjectKind,
                                std::int32_t effectKind);
  // The per-frame ageing: a record whose effect finished is freed; while `near` (the game
  // view's zoom level below 4) a record keeps its life, or loses `seconds` of it and stays
  // while some is left; otherwise its effect is stopped at once and the record freed. 0.
  std::int32_t UpdateEffectSlots(float seconds, bool near);
  // Stops (letting it end) and frees every record whose effect id is `id`; nothing for ids
  // above 318.
  void StopEffectsWithId(std::int32_t id);
  // Stops (letting it end) and frees every record in use; the search starts at 0 again.
  void ReleaseAllSlots();

  MapEffectSlot& Slot(std::int32_t index) { return slots_[std::size_t(index)]; }
  std::int32_t NextFree() const { return nextFree_; }
  std::int32_t InUseCount() const;

 private:
  std::array<MapEffectSlot, kMapEffectSlots> slots_{};
  std::int32_t nextFree_ = 0;
};
