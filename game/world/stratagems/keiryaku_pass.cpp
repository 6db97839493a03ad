// The periodic stratagem passes.
#include "game/world/stratagems/keiryaku_pass.h"

#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <vector>

namespace {

CKeiryakuSlot* PassSlot(std::int32_t index) {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState()->GetPactSlot(index) : nullptr;
}

CBushou* SlotTarget(const CKeiryakuSlot& slot) {
  return slot.target >= 0 ? GetWorld()->GetBushou(slot.target) : nullptr;
}

CSeiryoku* SlotClan(std::uint8_t id) { return id != 255 ? GetWorld()->GetSeiryoku(id) : nullptr; }

bool StandsInUnit(const CBushou* officer) {
  return officer->GetLocation().GetKind() == EntityKind::Butai;
}

bool StillHostile(const CBushou* target, const CKeiryakuSlot& slot) {
  return CheckSeiryokuHostility(target->GetSeiryoku(), SlotClan(slot.plottingClan), false, nullptr);
}

std::vector<std::int32_t> UsedSlots() {
  std::vector<std::int32_t> used;
  for (std::int32_t i = 0; i < keiryaku::kSlotCount; ++i) {
    const CKeiryakuSlot* slot = PassSlot(i);
    if (slot != nullptr && slot->target != -1) used.push_back(i);
  }
  return used;
}

}  // namespace

void UpdateLoyaltyStages() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const CSeiryoku* player = GetPlayerSeiryoku();
  const std::int32_t blue = GetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER);
  const std::int32_t red = GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER);
  for (CBushou* officer : world->GetBushouList()) {
    const CSeiryoku* clan = officer != nullptr ? officer->GetSeiryoku() : nullptr;
    if (clan == nullptr || clan == player) continue;
    const std::int32_t loyalty = GetEffectiveLoyalty(officer);
    const std::int32_t stage = officer->IsDaimyou() || loyalty >= blue ? 0 : loyalty > red ? 1 : 2;
    SetLoyaltyStage(officer, stage);
  }
}

void CountDownKeiryakuActiveLimits() {
  for (std::int32_t index : UsedSlots()) {
    CKeiryakuSlot& slot = *PassSlot(index);
    if ((slot.kind == keiryaku::kKindFusen || slot.kind == keiryaku::kKindNegaeri) &&
        slot.activeLimit > 0)
      --slot.activeLimit;
  }
}

std::int32_t CheckKeiryakuSlotReason(std::int32_t index) {
  const CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr || slot->target == -1 || slot->kind < keiryaku::kKindFusen ||
      slot->kind > keiryaku::kKindHikinuki)
    return -1;
  if (slot->activeLimit == 0 && slot->remainingDays <= 0 && slot->delay == 0) return 0;
  const CBushou* target = SlotTarget(*slot);
  if (!IsValidRecord(target)) return 1;
  if (!target->IsGeneral() || target->IsDaimyou()) return 2;
  const CSeiryoku* clan = target->GetSeiryoku();
  if (clan == nullptr || clan->GetIndex() != slot->targetClan) return 3;
  if (!StillHostile(target, *slot)) return 4;
  if (slot->kind == keiryaku::kKindHikinuki && StandsInUnit(target)) return 5;
  return -1;
}

std::int32_t CountDownKeiryakuReason(std::int32_t index) {
  const CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr || slot->target == -1 || slot->delay == 0) return -1;
  const CBushou* target = SlotTarget(*slot);
  if (!IsValidRecord(target)) return 0;
  if (!target->IsGeneral()) return 1;
  const CSeiryoku* clan = target->GetSeiryoku();
  if (clan == nullptr || clan->GetIndex() != slot->targetClan) return 2;
  if (!StillHostile(target, *slot)) return 3;
  if (slot->kind == keiryaku::kKindHikinuki && StandsInUnit(target)) return 4;
  return -1;
}

void ArmKeiryakuSlot(std::int32_t index) {
  CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr) return;
  ParamId limit = ParamId::KEIRYAKU_H07ZV_FUSEN_ACTIVATE_LIMIT_DUE;
  if (slot->kind == keiryaku::kKindNegaeri)
    limit = ParamId::KEIRYAKU_H07ZV_NEGAERI_ACTIVATE_LIMIT_DUE;
  else if (slot->kind != keiryaku::kKindFusen)
    return;
  const std::int32_t months = GetParam(limit);
  if (months >= 0) slot->activeLimit = static_cast<std::uint8_t>(months);
}

void KeiryakuDailyPass() {
  const std::vector<std::int32_t> used = UsedSlots();
  for (std::int32_t index : used) {
    CKeiryakuSlot& slot = *PassSlot(index);
    if (slot.kind != keiryaku::kKindFusen || slot.remainingDays == -1) continue;
    if (slot.remainingDays > 0) --slot.remainingDays;
    if (slot.remainingDays == 0) ClearKeiryakuSlotAt(index);
  }
  for (std::int32_t index : used) {
    if (CheckKeiryakuSlotReason(index) >= 0) ClearKeiryakuSlotAt(index);
  }
  for (std::int32_t index : used) {
    CKeiryakuSlot& slot = *PassSlot(index);
    if (slot.target == -1 || slot.delay == 0) continue;
    if (CountDownKeiryakuReason(index) >= 0) {
      ClearKeiryakuSlotAt(index);
      continue;
    }
    if (--slot.delay == 0) ArmKeiryakuSlot(index);
  }
}
