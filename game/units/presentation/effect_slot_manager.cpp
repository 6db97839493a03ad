// Placed, base and base-corner effect slots and their manager.
#include "game/units/presentation/effect_slot_manager.h"

#include "game/core/vector4_ops.h"

namespace {

// Compared with a strict less-than, so a crater exactly 10 away from the others is still placed.
constexpr float kCraterSpacing = 10.0f;
// Base state values that keep the two kinds of base slots alive.
constexpr std::uint32_t kBaseBurningState = 8;
// Both states are tested as bits, not as whole values: flags of 10 pass the test for 8 and the
// test for 2, so one base can have a slot of each kind.
constexpr std::uint32_t kBaseSiegeState = 2;
constexpr battle_math::IntVec kBaseCornerOffsets[4] = {
    {-768, -768}, {-768, 768}, {768, 768}, {768, -768}};

}  // namespace

// Takes the address of the pointer so that it can be cleared; a null pointer is what lets a later
// update start the effect again.
void CEffectSlot::DropEffect(CMapEffect** effect, bool skipAliveTest) {
  if (*effect == nullptr) return;
  manager_->Effects()->StopEffect(*effect, skipAliveTest, false);
  *effect = nullptr;
}

void CEffectSlot::DropSound() {
  if (sound_ == nullptr) return;
  manager_->Sounds()->Finish(sound_);
  sound_ = nullptr;
}

// The two steps run in this order so that a finished effect is dropped and restarted in the same
// call. While hidden, the first step stops the effect and the second does nothing. If nothing
// could be started the pointer stays null and the next update tries again.
void CEffectSlot::KeepEffect(CMapEffect** effect, bool hidden, std::int32_t id,
                             battle_math::IntVec point) {
  CEffectHandleList* effects = manager_->Effects();
  if (*effect != nullptr && (hidden || effects->Player()->IsFinished(*effect))) {
    DropEffect(effect, false);
  }
  if (*effect == nullptr && !hidden) *effect = effects->PlayEffectAtPoint(id, point, false, 0);
}

// The position is used only when a loop starts; a loop that is already playing is not moved.
void CEffectSlot::KeepSound(bool hidden, std::int32_t soundId, const Vector4& position) {
  ISlotSoundEmitters* sounds = manager_->Sounds();
  if (sound_ != nullptr && (hidden || !sounds->IsPlaying(sound_))) DropSound();
  if (sound_ == nullptr && !hidden) sound_ = sounds->StartLoop(soundId, position);
}

void CPlacedEffectSlot::Update() {
  const bool inactive = !active_;
  // A slot with kNoSlotEffect skips this block and can still carry a sound. The steps are those of
  // KeepEffect, but start from a world position instead of a map point.
  if (effectId_ != kNoSlotEffect) {
    CEffectHandleList* effects = manager_->Effects();
    if (effect_ != nullptr && (inactive || effects->Player()->IsFinished(effect_))) {
      DropEffect(&effect_, false);
    }
    if (effect_ == nullptr && !inactive) {
      effect_ = effects->PlayEffectScaled(effectId_, position_, 1.0f, false, 0);
    }
  }
  if (soundId_ != kNoSlotSound) KeepSound(inactive, soundId_, position_);
}

void CPlacedEffectSlot::Release() {
  active_ = false;
  DropEffect(&effect_, true);
  DropSound();
}

bool CBaseEffectSlot::IsValid() const {
  IEffectSlotBases* bases = manager_->Bases();
  // The null test must stay first, since the calls after it pass the base on.
  return base_ != nullptr && bases->IsActive(base_) && bases->Durability(base_) == 0 &&
         (bases->StateFlags(base_) & kBaseBurningState) != 0;
}

void CBaseEffectSlot::Update() {
  // Start calls Update directly, before the manager has checked the slot. A base attached in the
  // wrong state therefore shows nothing, and the next manager update retires the slot.
  if (!IsValid()) return;
  IEffectSlotBases* bases = manager_->Bases();
  // A base not shown on the map only silences its slot. The slot stays in use and starts its
  // effect and sound again once the base is shown.
  const bool hidden = !(bases->IsActive(base_) && bases->IsShownOnMap(base_));
  KeepEffect(&effect_, hidden, kBaseEffect, bases->MapPointOf(base_));
  KeepSound(hidden, kBaseSlotSound, bases->WorldPositionOf(base_));
}

void CBaseEffectSlot::Release() {
  base_ = nullptr;
  DropEffect(&effect_, false);
  DropSound();
}

bool CBaseCornerEffectSlot::IsValid() const {
  IEffectSlotBases* bases = manager_->Bases();
  return base_ != nullptr && bases->IsActive(base_) &&
         (bases->StateFlags(base_) & kBaseSiegeState) != 0;
}

void CBaseCornerEffectSlot::Update() {
  if (!IsValid()) return;
  IEffectSlotBases* bases = manager_->Bases();
  const bool hidden = !(bases->IsActive(base_) && bases->IsShownOnMap(base_));
  const battle_math::IntVec point = bases->MapPointOf(base_);
  KeepEffect(&effect_, hidden, kBaseCornerMainEffect, point);
  // The corners turn with the base's heading: the direction to its network vertex.
  battle_math::IntVec vertex = point;
  bases->NetworkVertexPointOf(base_, &vertex);
  // The vertex begins as the base's own point and the heading as the +x unit vector, so both hold
  // usable values even if a call writes nothing.
  battle_math::IntVec heading{battle_math::kQ15One, 0};
  battle_math::NormalizeIntVec(&heading, {vertex.x - point.x, vertex.y - point.y});
  for (int i = 0; i < 4; ++i) {
    const battle_math::IntVec offset = battle_math::RotateIntVec(kBaseCornerOffsets[i], heading);
    // The corner point is worked out on each update but matters only when an effect starts; a
    // running corner effect does not follow a changed heading.
    KeepEffect(&corners_[i], hidden, kBaseCornerEffect, {point.x + offset.x, point.y + offset.y});
  }
  KeepSound(hidden, kBaseSlotSound, bases->WorldPositionOf(base_));
}

void CBaseCornerEffectSlot::Release() {
  base_ = nullptr;
  for (CMapEffect*& corner : corners_) DropEffect(&corner, false);
  DropEffect(&effect_, false);
  DropSound();
}

int CEffectSlotManager::Init(obgl::IMemoryAllocator* allocator, CEffectHandleList* effects,
                             ISlotSoundEmitters* sounds, IEffectSlotBases* bases) {
  // Must run before the services are replaced, because live slots stop their effects and sounds
  // through the old ones.
  Release();
  effects_ = effects;
  sounds_ = sounds;
  bases_ = bases;
  for (auto& slot : placed_) slot.manager_ = this;
  for (auto& slot : baseSlots_) slot.manager_ = this;
  for (auto& slot : cornerSlots_) slot.manager_ = this;
  // 16 + 2 x 150 = 316 nodes, one for each slot of the three pools.
  return updates_.Init(kPlacedSlotCount + 2 * kBaseSlotCount, allocator);
}

void CEffectSlotManager::Release() {
  if (effects_ != nullptr) {
    while (updates_.Head() != nullptr) Retire(updates_.Head()->payload);
  }
  craters_.fill(nullptr);
  nextCrater_ = 0;
  updates_.Release();
}

// The caller must have filled in the slot's own fields, since Update runs at once and starts the
// effect in this call rather than in the next frame.
void CEffectSlotManager::Start(CEffectSlot* slot) {
  slot->inUse_ = true;
  slot->Update();
  auto* node = updates_.Take(true);
  if (node != nullptr) node->payload = slot;
}

void CEffectSlotManager::Retire(CEffectSlot* slot) {
  slot->Release();
  slot->inUse_ = false;
  // A ring entry left behind would point at a slot that may be reused for something else, and
  // AddCrater would measure distances to it.
  for (CPlacedEffectSlot*& crater : craters_) {
    if (crater == slot) crater = nullptr;
  }
  for (auto* n = updates_.Head(); n != nullptr; n = n->next) {
    if (n->payload == slot) {
      updates_.Unlink(n);
      break;
    }
  }
}

void CEffectSlotManager::AddCrater(const Vector4& position) {
  if (effects_ == nullptr) return;
  for (const CPlacedEffectSlot* crater : craters_) {
    if (crater != nullptr && Vec3Distance(crater->position_, position) < kCraterSpacing) return;
  }
  // The next index is also the oldest entry once the ring is full: after the eighth crater (7 + 1)
  // % 8 gives 0, so the ninth retires entry 0. Retiring comes before the search so that the freed
  // slot can be taken again.
  CPlacedEffectSlot*& entry = craters_[nextCrater_];
  if (entry != nullptr) Retire(entry);
  entry = nullptr;
  CPlacedEffectSlot* slot = nullptr;
  for (auto& candidate : placed_) {
    if (!candidate.inUse_) {
      slot = &candidate;
      break;
    }
  }
  if (slot == nullptr) return;
  slot->effectId_ = kCraterEffect;
  slot->soundId_ = kNoSlotSound;
  slot->position_ = position;
  slot->active_ = true;
  Start(slot);
  entry = slot;
  nextCrater_ = (nextCrater_ + 1) % kCraterRingSize;
}

template <class Slot, std::size_t N>
Slot* CEffectSlotManager::FreeSlotFor(std::array<Slot, N>& pool, const CKyoten* base) {
  Slot* free = nullptr;
  for (Slot& slot : pool) {
    // The search goes on after a free slot is found, because a later slot may already serve this
    // base.
    if (slot.inUse_ && slot.base_ == base) return nullptr;
    if (!slot.inUse_ && free == nullptr) free = &slot;
  }
  return free;
}

void CEffectSlotManager::AttachBaseEffect(const CKyoten* base) {
  if (effects_ == nullptr || base == nullptr) return;
  CBaseEffectSlot* slot = FreeSlotFor(baseSlots_, base);
  if (slot == nullptr) return;
  slot->base_ = base;
  Start(slot);
}

void CEffectSlotManager::AttachBaseCornerEffect(const CKyoten* base) {
  if (effects_ == nullptr || base == nullptr) return;
  CBaseCornerEffectSlot* slot = FreeSlotFor(cornerSlots_, base);
  if (slot == nullptr) return;
  // Set before Start, whose first Update reads the base.
  slot->base_ = base;
  Start(slot);
}

void CEffectSlotManager::ClearPlacedSlots() {
  for (auto& slot : placed_) {
    if (slot.inUse_) Retire(&slot);
  }
  craters_.fill(nullptr);
  nextCrater_ = 0;
}

// Slots are retired by walking the pools, not the update list, because Retire unlinks nodes and
// would pull the current one from under a list walk. The final loop relies on slot updates leaving
// the list unchanged.
void CEffectSlotManager::Update() {
  if (effects_ == nullptr) return;
  for (auto& slot : placed_) {
    if (slot.inUse_ && !slot.IsValid()) Retire(&slot);
  }
  for (auto& slot : cornerSlots_) {
    if (slot.inUse_ && !slot.IsValid()) Retire(&slot);
  }
  for (auto& slot : baseSlots_) {
    if (slot.inUse_ && !slot.IsValid()) Retire(&slot);
  }
  for (auto* n = updates_.Head(); n != nullptr; n = n->next) n->payload->Update();
}

CEffectSlotManager& GetEffectSlotManager() {
  static CEffectSlotManager manager;
  return manager;
}
