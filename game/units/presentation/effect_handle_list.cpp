// Starting, holding, stopping and sweeping map effects.
#include "game/units/presentation/effect_handle_list.h"

// Starts map effects through the player and keeps a list node for each one that starts, oldest at
// the head. The Play variants build a matrix and all end in PlayEffect, which makes room, starts
// the effect and lists it. A held effect stays until StopEffect, while SweepEffects drops the rest
// once they have ended. Init must come first, and it releases the old list before storing the new
// player, because the held flags belong to the player that set them.
int CEffectHandleList::Init(obgl::IMemoryAllocator* allocator, IMapEffectPlayer* player) {
  Release();
  player_ = player;
  return nodes_.Init(kEffectHandleCapacity, allocator);
}

// Effects are not stopped here: they lose only their held flag and play on. Knows comes first
// because a listed effect may already be gone from the player.
void CEffectHandleList::Release() {
  for (auto* n = nodes_.Head(); n != nullptr; n = n->next) {
    if (n->payload != nullptr && player_->Knows(n->payload)) player_->SetHeld(n->payload, false);
  }
  nodes_.Release();
}

CEffectHandleList::Nodes::Node* CEffectHandleList::NodeOf(const CMapEffect* effect) const {
  for (auto* n = nodes_.Head(); n != nullptr; n = n->next) {
    if (n->payload == effect) return n;
  }
  return nullptr;
}

bool CEffectHandleList::Contains(const CMapEffect* effect) const {
  return effect != nullptr && NodeOf(effect) != nullptr;
}

CMapEffect* CEffectHandleList::PlayEffect(std::int32_t id, const Matrix44& transform,
                                          bool fireAndForget, std::int32_t value) {
  if (player_ == nullptr || nodes_.Capacity() == 0) return nullptr;
  if (nodes_.Count() >= nodes_.Capacity()) {
    // Make room: the oldest effect that is not held goes.
    Nodes::Node* oldest = nodes_.Head();
    // The walk ends at the first effect that is unheld or no longer known to the player. An
    // unknown one just loses its node, without a Stop.
    while (oldest != nullptr && player_->Knows(oldest->payload) &&
           player_->IsHeld(oldest->payload)) {
      oldest = oldest->next;
    }
    if (oldest == nullptr) return nullptr;
    if (player_->Knows(oldest->payload)) player_->Stop(oldest->payload);
    nodes_.Unlink(oldest);
  }
  CMapEffect* effect = player_->Play(id, transform, this, value);
  if (effect == nullptr) return nullptr;
  // The flag makes SweepEffects keep the effect even after it has finished playing.
  if (!fireAndForget) player_->SetHeld(effect, true);
  nodes_.Take(true)->payload = effect;
  return effect;
}

CMapEffect* CEffectHandleList::PlayEffectScaled(std::int32_t id, const Vector4& position,
                                                float scale, bool fireAndForget,
                                                std::int32_t value) {
  Matrix44 m{};
  MatrixScaling(&m, {scale, scale, scale, 1.0f});
  // The translation sits in the fourth row and is written last, over the finished scaling matrix.
  m.m[3][0] = position.x;
  m.m[3][1] = position.y;
  m.m[3][2] = position.z;
  return PlayEffect(id, m, fireAndForget, value);
}

CMapEffect* CEffectHandleList::PlayEffectAtPoint(std::int32_t id, battle_math::IntVec point,
                                                 bool fireAndForget, std::int32_t value) {
  // Tested here as well as in PlayEffect, because the player is already needed to convert the
  // point.
  if (player_ == nullptr) return nullptr;
  return PlayEffectScaled(id, player_->MapPointToWorld(point), 1.0f, fireAndForget, value);
}

CMapEffect* CEffectHandleList::PlayEffectOriented(std::int32_t id, battle_math::IntVec point,
                                                  battle_math::IntVec direction, bool fireAndForget,
                                                  std::int32_t value) {
  if (player_ == nullptr) return nullptr;
  Matrix44 m{};
  // Map y becomes world z, so direction (0, 1) faces along +z.
  LookAtBasis(&m, {static_cast<float>(direction.x), 0.0f, static_cast<float>(direction.y), 1.0f},
              {0.0f, 1.0f, 0.0f, 1.0f});
  const Vector4 at = player_->MapPointToWorld(point);
  m.m[3][0] = at.x;
  m.m[3][1] = at.y;
  m.m[3][2] = at.z;
  return PlayEffect(id, m, fireAndForget, value);
}

void CEffectHandleList::StopEffect(CMapEffect* effect, bool skipAliveTest, bool viaOwner) {
  Nodes::Node* node = effect != nullptr ? NodeOf(effect) : nullptr;
  if (node == nullptr) return;
  const bool alive = player_->Knows(effect);
  if (alive) player_->SetHeld(effect, false);
  if (skipAliveTest || alive) {
    if (viaOwner && player_->HasOwner(effect)) {
      player_->ReleaseThroughOwner(effect);
    } else {
      player_->Stop(effect);
    }
  }
  nodes_.Unlink(node);
}

void CEffectHandleList::SweepEffects() {
  for (auto* n = nodes_.Tail(); n != nullptr;) {
    CMapEffect* effect = n->payload;
    // Knows guards the other three queries, which are made only for effects the player still has.
    const bool keep =
        player_->Knows(effect) &&
        (player_->IsPlaying(effect) || player_->HasOwner(effect) || player_->IsHeld(effect));
    n = keep ? n->prev : nodes_.Unlink(n);
  }
}

CEffectHandleList& GetEffectHandleList() {
  static CEffectHandleList list;
  return list;
}
