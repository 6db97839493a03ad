/*
 * Keeps looping effects attached to castle and facility models, through two registries that map a
 * model's address to the effect instance playing for it. Registering only stores an empty entry;
 * the update calls compare what the model's state asks for with what is playing, then start, stop
 * or forget the instance. Starting and dropping never happen for one entry in the same call, so a
 * replacement comes with a later update. The updates dereference the stored addresses, so a model
 * must be unregistered, or its registry cleared, before it is destroyed.
 */
#include "game/map/view/building_effects.h"

#include <array>

#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"

namespace {

struct CastleLevelEffect {
  std::uint8_t part9Level;
  std::int32_t id;
  Vector4 offset;
};
// Levels must match exactly: level 6 finds no row and so gets no effect.
constexpr std::array<CastleLevelEffect, 3> kCastleLevelEffects = {{
    {4, 11, {0.35f, 0.0f, -0.2f, 0.0f}},
    {5, 3, {0.0f, 0.0f, -0.5f, 0.0f}},
    {9, 29, {-0.2f, 0.0f, -0.5f, 0.0f}},
}};

struct FacilityKindEffect {
  std::int32_t kind;
  std::int32_t id;
};
// Kinds 0 and 1 are kept in the registry but start nothing.
constexpr std::array<FacilityKindEffect, 4> kFacilityKindEffects = {{
    {0, kFreeMapEffect},
    {1, kFreeMapEffect},
    {5, 9},
    {6, 10},
}};

// T x M with T the translation by the offset: the offset taken in the part's frame.
Matrix44 OffsetInFrame(const Matrix44& m, const Vector4& offset) {
  // Row 3 holds the translation, and the other rows are kept. With unrotated, unscaled axes and a
  // part at (10, 0, 20), the offset (0.35, 0, -0.2) gives (10.35, 0, 19.8); a rotated or scaled
  // part turns or scales the offset too. The offset's w is not used.
  Matrix44 result = m;
  for (int c = 0; c < 4; ++c)
    result.m[3][c] = offset.x * m.m[0][c] + offset.y * m.m[1][c] + offset.z * m.m[2][c] + m.m[3][c];
  return result;
}

}  // namespace

bool IsEffectFacilityKind(std::int32_t kind) {
  for (const FacilityKindEffect& entry : kFacilityKindEffects)
    if (entry.kind == kind) return true;
  return false;
}

std::int32_t FacilityEffectId(std::int32_t kind) {
  for (const FacilityKindEffect& entry : kFacilityKindEffects)
    if (entry.kind == kind) return entry.id;
  return kFreeMapEffect;
}

bool GetCastlePartEffect(const CStageCastleModel& castle, std::int32_t part, std::int32_t* id,
                         Vector4* offset) {
  *id = kFreeMapEffect;
  // The id already says "none" here, so each false return leaves it valid. The offset is written
  // only on success; a caller that uses it regardless must initialize it.
  if (part != kCastleEffectPart) return false;
  // The shift binds tighter than the mask, so this tests the single feature bit.
  if ((castle.FeatureFlags() >> std::uint8_t(CastleFeature::kPart9Alternate) & 1u) != 0)
    return false;
  for (const CastleLevelEffect& entry : kCastleLevelEffects) {
    if (entry.part9Level != castle.Part9Level()) continue;
    *id = entry.id;
    *offset = entry.offset;
    return true;
  }
  return false;
}

// ---- facilities

void CFacilityEffectMap::RegisterFacility(CStageFacilityModel& facility) {
  if (!IsEffectFacilityKind(facility.Kind())) return;
  // A repeated registration leaves the existing entry alone; overwriting it with null would lose
  // the pointer needed to stop its effect.
  entries_.try_emplace(&facility, nullptr);
}

void CFacilityEffectMap::UnregisterFacility(CStageFacilityModel& facility) {
  const auto it = entries_.find(&facility);
  if (it == entries_.end()) return;
  CMapEffect::Stop(it->second, false);
  entries_.erase(it);
}

void CFacilityEffectMap::StopAllFacilityEffects() {
  for (auto& [facility, effect] : entries_) {
    CMapEffect::Stop(effect, false);
    // Cleared so the next update sees an empty entry and can start the effect again.
    effect = nullptr;
  }
}

void CFacilityEffectMap::ClearFacilities() {
  StopAllFacilityEffects();
  entries_.clear();
}

void CFacilityEffectMap::UpdateFacilityEffects(CMapEffectManager* effects) {
  for (auto& [facility, effect] : entries_) {
    // Checked on each call and before the kind, so a facility that becomes hidden loses its effect
    // at once and gets a new one after it reappears.
    if (!facility->IsVisible() || facility->Category() != 0) {
      CMapEffect::Stop(effect, false);
      effect = nullptr;
      continue;
    }
    const std::int32_t id = FacilityEffectId(facility->Kind());
    if (id == kFreeMapEffect) continue;
    if (effect == nullptr) {
      // The matrix is handed over only at the start. Without a manager nothing starts, but
      // stopping and forgetting still work.
      if (effects != nullptr) effect = effects->Play(id, *facility->GetPartMatrix(0), key_, 0);
    } else if (effect->IsFinished()) {
      effect = nullptr;
    }
  }
}

bool CFacilityEffectMap::Contains(const CStageFacilityModel& facility) const {
  return entries_.count(const_cast<CStageFacilityModel*>(&facility)) != 0;
}

CMapEffect* CFacilityEffectMap::EffectOf(const CStageFacilityModel& facility) const {
  const auto it = entries_.find(const_cast<CStageFacilityModel*>(&facility));
  // Null means either not registered or registered with nothing playing; Contains tells the two
  // apart.
  return it != entries_.end() ? it->second : nullptr;
}

// ---- castles

void CCastleEffectMap::RegisterCastle(CStageCastleModel& castle) {
  entries_.try_emplace(&castle, nullptr);
}

void CCastleEffectMap::UnregisterCastle(CStageCastleModel& castle) {
  const auto it = entries_.find(&castle);
  if (it == entries_.end()) return;
  CMapEffect::Stop(it->second, false);
  entries_.erase(it);
}

void CCastleEffectMap::StopAllCastleEffects() {
  for (auto& [castle, effect] : entries_) {
    CMapEffect::Stop(effect, false);
    effect = nullptr;
  }
}

void CCastleEffectMap::ClearCastles() {
  StopAllCastleEffects();
  entries_.clear();
}

void CCastleEffectMap::UpdateCastleEffects(CMapEffectManager* effects) {
  if (force_ != 0) {
    force_ = 0;
  } else if (counter_ < kCastleEffectInterval - 1) {
    ++counter_;
    return;
  }
  counter_ = 0;
  for (auto& [castle, effect] : entries_) {
    std::int32_t id = kFreeMapEffect;
    Vector4 offset{};
    // The result can be ignored because a failed lookup leaves the free id, which the tests below
    // read as "no effect wanted".
    GetCastlePartEffect(*castle, kCastleEffectPart, &id, &offset);
    if (effect == nullptr) {
      if (id < kFreeMapEffect && effects != nullptr)
        if (const Matrix44* part = castle->GetPartMatrix(kCastleEffectPart))
          effect = effects->Play(id, OffsetInFrame(*part, offset), key_, 0);
    } else if (id >= kFreeMapEffect || effect->GetId() != id) {
      CMapEffect::Stop(effect, false);
      effect = nullptr;
    } else if (effect->IsFinished()) {
      effect = nullptr;
    }
  }
}

CMapEffect* CCastleEffectMap::EffectOf(const CStageCastleModel& castle) const {
  const auto it = entries_.find(const_cast<CStageCastleModel*>(&castle));
  return it != entries_.end() ? it->second : nullptr;
}
