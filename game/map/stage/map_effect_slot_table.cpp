/*
 * Works on a fixed array of records in which a non-null effect pointer alone marks a record as
 * taken, so handing one out reserves nothing until the caller stores an effect in it. Free only
 * clears fields and stops nothing, which is why each path that ends a running effect calls
 * CMapEffect::Stop first, while the pointer is still there.
 */
#include "game/map/stage/map_effect_slot_table.h"

void MapEffectSlot::Free() {
  effect = nullptr;
  far = 0;
  effectId = kFreeMapEffect;
  subjectKind = EffectSubjectKind::kNone;
  life = 0.0f;
  effectKind = -1;
}

void CMapEffectSlotTable::Initialize() {
  for (MapEffectSlot& slot : slots_) slot.Free();
  nextFree_ = 0;
}

MapEffectSlot* CMapEffectSlotTable::AllocEffectSlot() {
  for (std::int32_t n = 0; n < kMapEffectSlots; ++n) {
    // With nextFree_ at 255 and record 255 taken, n = 1 gives 256 % 256 = 0, so the search goes on
    // at the front.
    const std::int32_t index = (nextFree_ + n) % kMapEffectSlots;
    if (slots_[std::size_t(index)].InUse()) continue;
    nextFree_ = (index + 1) % kMapEffectSlots;
    return &slots_[std::size_t(index)];
  }
  return nullptr;
}

MapEffectSlot* CMapEffectSlotTable::FindEffectSlot(const void* subject,
                                                   EffectSubjectKind subjectKind,
                                                   std::int32_t effectKind) {
  for (MapEffectSlot& slot : slots_)
    if (slot.InUse() && slot.subjectKind == subjectKind && slot.subject == subject &&
        slot.effectKind == effectKind)
      return &slot;
  return nullptr;
}

std::int32_t CMapEffectSlotTable::UpdateEffectSlots(float seconds, bool near) {
  for (MapEffectSlot& slot : slots_) {
    if (!slot.InUse()) continue;
    if (slot.effect->IsFinished()) {
      slot.Free();
      continue;
    }
    // With 0.5 left and steps of 0.25, the first step leaves 0.25 and the record stays; the second
    // leaves 0, which is not above 0, and the effect stops. When not near, even kNoEffectExpiry
    // does not keep a record.
    if (near) {
      if (slot.life == kNoEffectExpiry) continue;
      slot.life -= seconds;
      if (slot.life > 0.0f) continue;
    }
    CMapEffect::Stop(slot.effect, true);
    slot.Free();
  }
  return 0;
}

void CMapEffectSlotTable::StopEffectsWithId(std::int32_t id) {
  if (id >= kFreeMapEffect) return;
  for (MapEffectSlot& slot : slots_) {
    if (!slot.InUse() || slot.effectId != id) continue;
    CMapEffect::Stop(slot.effect, false);
    slot.Free();
  }
}

void CMapEffectSlotTable::ReleaseAllSlots() {
  for (MapEffectSlot& slot : slots_) {
    if (!slot.InUse()) continue;
    CMapEffect::Stop(slot.effect, false);
    slot.Free();
  }
  nextFree_ = 0;
}

std::int32_t CMapEffectSlotTable::InUseCount() const {
  std::int32_t count = 0;
  for (const MapEffectSlot& slot : slots_) count += slot.InUse() ? 1 : 0;
  return count;
}
