// The computer clans' secret talks.
#include "game/command/diplomacy/mitsudan_services.h"

#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/core/param_table.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/stratagems/keiryaku.h"

namespace {

std::int32_t MitsudanAiCost() {
  return GetParam(ParamId::KEIRYAKU_H07ZV_ALGOMITSUDAN_COMMAND_COST);
}

void StartAiMitsudan(CGundan* corps, CBushou* target, CBushou* emissary) {
  if (!IsValidRecord(emissary)) return;
  // A stratagem without an entry to record it would be paid for nothing.
  if (FindFreeKeiryakuSlot(false) == keiryaku::kNoSlot) return;
  auto* order = static_cast<CMeireiKeiryaku*>(
      CastMeirei(CreateAndRegisterMeirei(kKeiryakuOrderKind), kKeiryakuOrderKind));
  if (order != nullptr) {
    KeiryakuArgs args;
    args.target = target;
    args.officers.push_back(emissary);
    if (!order->Setup(args)) {
      order->Finish();
    } else if (emissary->IsKaihatsuBushou()) {
      ReleaseKaihatsuPost(emissary);
    }
  }
  SetKeiryakuMitsudan(target, corps);
  corps->AddGold(-MitsudanAiCost());
}

void EndAiMitsudan(CGundan* corps, CBushou* target) {
  // Another corps of the clan may have started the talks that this corps gives up.
  AbortMeirei(FindClanKeiryakuOrderOnTarget(corps, target));
  ClearKeiryakuSlot(target);
  corps->AddGold(MitsudanAiCost());
}

}  // namespace

void SetAiMitsudan(CGundan* corps, CBushou* target, CBushou* emissary, bool start) {
  if (!IsValidRecord(corps) || !IsValidRecord(target) || corps->IsPlayerClan()) return;
  if (start)
    StartAiMitsudan(corps, target, emissary);
  else
    EndAiMitsudan(corps, target);
}
