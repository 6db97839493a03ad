/*
 * Turns a game with player clans into one that the computer plays alone. HandOverToComputer first
 * merges and replans the player's corps, then removes the player marks from clans, bases and
 * units, ends player orders and resets the fields of player dealings. The steps that search for
 * player clans must come before SetPlayerSeiryoku clears that mark, and the list of former player
 * clans is kept for the computer turns at the end. The registered services close the phase in
 * progress; without them the world is still handed over.
 */
#include "game/world/rules/clans/hand_over.h"

#include "game/ai/corps/unit_goals.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"

#include <utility>
#include <vector>

namespace {

// Not owned here: the pointer is only stored and exchanged, so the object must outlive its
// registration.
IHandOverServices* gHandOverServices = nullptr;

// Orders of the player's dealings that end with the hand-over: the diplomatic budget and
// the court.
constexpr std::int32_t kHandOverEndedOrderKinds[] = {11, 17};
constexpr std::int32_t kHandOverPlayerSideBit = 8;
constexpr std::int32_t kHandOverMapObjectBit7 = 7;
constexpr std::uint32_t kHandOverUnitPlayerBit = 1u << 8;

// Every player clan's corps merge into its main corps; the clans in list order.
std::vector<CSeiryoku*> HandOverMergePlayerCorps(const CWorld& world) {
  std::vector<CSeiryoku*> clans;
  for (CSeiryoku* clan : world.GetSeiryokuList()) {
    if (!clan->IsPlayer()) continue;
    // Starts at 1 because slot 0 holds the main corps, the target of every merge.
    for (std::int32_t slot = 1; slot < CSeiryoku::kGundanSlots; ++slot) {
      CGundan* corps = clan->GetGundan(slot);
      if (corps != nullptr && corps->IsValid()) MergeGundanInto(corps, clan->GetGundan(0));
    }
    clans.push_back(clan);
  }
  return clans;
}

// Collects the units of all bases of the player lord's corps first, so that their goals are
// assigned in one call over the whole group.
void HandOverReplanLordCorpsUnits(const CWorld& world) {
  std::vector<CButai*> units;
  for (const CGundan* corps : world.GetGundanList()) {
    if (!corps->IsPlayerLordCorps()) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      for (CButai* unit : base->Units()) units.push_back(unit);
    }
  }
  AssignAiUnitGoals(units);
}

void HandOverEndPlayerOrders(const CWorld& world) {
  // Orders are collected first and ended afterwards, so Cancel and Finish do not run while ForEach
  // is still walking the registry.
  std::vector<CMeirei*> ended;
  if (const IMeireiRegistry* registry = world.GetMeireiRegistry()) {
    registry->ForEach([&](CMeirei* order) {
      for (const std::int32_t kind : kHandOverEndedOrderKinds) {
        if (order->IsKind(kind) && !order->IsFinished()) {
          ended.push_back(order);
          break;
        }
      }
    });
  }
  for (CMeirei* order : ended) {
    order->Cancel();
    order->Finish();
  }
}

// The fields that only the player's dealings with a clan use.
void HandOverResetPlayerFields(CSeiryoku* clan) {
  // The gift goes back to the owned state before the clan drops its pointer, which is the way to
  // reach it here.
  if (CKahou* gift = clan->GetGiftKahou()) gift->SetState(CKahou::kStateOwned);
  clan->SetGiftKahou(nullptr);
  clan->SetGiftShort(0);
  clan->SetGiftPoints(0);
  clan->SetDiplomacyValue(0);
  clan->SetDiplomacyShort1(0);
  clan->SetDiplomacyShort2(0);
  clan->SetDiplomacyText("");
  clan->SetAttitude(-1);
  for (std::int32_t i = 0; i < 3; ++i) clan->SetAttitudeReason(i, "");
  // Clears only this clan's side; both directions reach 0 because the caller runs this for every
  // clan in the list.
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) clan->GetRelation(id)->friendship = 0;
}

}  // namespace

// Returns the previous services so that a caller can restore them; null unregisters.
IHandOverServices* SetHandOverServices(IHandOverServices* services) {
  return std::exchange(gHandOverServices, services);
}

void HandOverToComputer() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  CGameState* state = world->GetGameState();
  IHandOverServices* services = gHandOverServices;
  const std::vector<CSeiryoku*> former = HandOverMergePlayerCorps(*world);
  HandOverReplanLordCorpsUnits(*world);
  // A copy, so the two loops over the clans do not depend on the world's list staying unchanged
  // meanwhile.
  const std::vector<CSeiryoku*> clans(world->GetSeiryokuList().begin(),
                                      world->GetSeiryokuList().end());
  for (CSeiryoku* clan : clans) SetPlayerSeiryoku(clan, false);
  for (CKyoten* base : world->GetKyotenList()) base->SetFlag(kHandOverPlayerSideBit, 1);
  for (CButai* unit : world->GetButaiList())
    unit->SetFlags(unit->GetFlags() & ~kHandOverUnitPlayerBit);
  state->SetRecordBlocked(true);
  state->SetHandedOver(true);
  if (services != nullptr) services->EndRunningQuests();
  HandOverEndPlayerOrders(*world);
  for (CSeiryoku* clan : clans) HandOverResetPlayerFields(clan);
  ValidateWorldState();
  state->SetWatchMode(false);
  for (CKyoten* base : world->GetKyotenList()) base->SetFlag(kHandOverMapObjectBit7, 0);
  if (services == nullptr) return;
  switch (services->GetSituation()) {
    case IHandOverServices::Situation::kCommandPanelOpen:
      services->CloseCommandPanel();
      break;
    case IHandOverServices::Situation::kCommandPhase:
      // The former player clans still get both computer passes, 0 and 1, before the command phase
      // closes. Slot 0 is enough, as the other corps were merged into it above.
      for (CSeiryoku* clan : former) {
        services->AiTurn(clan->GetGundan(0), 0, false, true);
        services->AiTurn(clan->GetGundan(0), 1, false, true);
      }
      services->EndCommandPhase();
      break;
    case IHandOverServices::Situation::kOther:
      break;
  }
  services->RefreshDisplays();
}
