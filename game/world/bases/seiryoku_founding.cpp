/*
 * Founds a clan in two layers. The inner overload fills a given clan record, gives it a corps that
 * owns the base, moves the lord and then his followers in, and enters the clan in the world as its
 * last act. The outer one takes the record from the world, gathers the followers among the
 * residents, calls the inner one, and then settles name, crest, house code, the officer's old
 * order and the policy gates. A failed founding therefore ends before any officer has moved.
 */
#include "game/world/bases/seiryoku_founding.h"

#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/clans/clan_rules.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>

CSeiryoku* FoundSeiryoku(CBushou* lord, CKyoten* base, const std::vector<CBushou*>& followers,
                         std::int32_t crestId, CSeiryoku* clan) {
  CWorld* world = GetWorld();
  if (lord == nullptr || base == nullptr || clan == nullptr || world == nullptr) return nullptr;
  const CGameDate today = world->GetGameState()->GetCurrentDate();
  // The reset has to precede the setters below, which would otherwise lose their values to it.
  clan->Reset();
  clan->SetDaimyou(lord);
  clan->SetDate(1, today);
  clan->SetDate(2, today);
  clan->SetHomeBase(base);
  clan->SetFounder(lord);
  clan->SetHouseCode(kFoundedHouseCode);
  clan->SetKamon(crestId);
  clan->SetKamonVariant(LookupCrestValue(crestId));

  CGundan* corps = AllocClanGundan(clan, false);
  if (corps == nullptr) return nullptr;
  // Each corps keeps its own day of the month, so that new corps do not all fall due at once.
  CGameDate due;
  // The modulo keeps the day within the month and the + 1 makes it start at 1: with 30 days to a
  // month, corps index 65 falls due on day 6.
  due.Set(today.year, today.month, corps->GetIndex() % CGameDate::kDaysPerMonth + 1, 0);
  corps->SetTargetDeadline(due);
  corps->AddMemberBase(base);
  base->SetGundan(corps);

  CEntityRef atBase;
  atBase.SetKyoten(base);
  MoveBushou(lord, corps, &atBase, false);
  InstallCommander(corps, lord, false);
  // The lord takes the base's castle-lord post.
  RefreshBasePosts(base, lord);

  corps->SetGold(kFoundedGundanKin);
  corps->SetSupplies(kFoundedGundanHyourou);
  corps->SetHeadquarters(base);
  for (CBushou* follower : followers) {
    // The lord was moved above, so he is skipped if the list names him too; null entries are
    // allowed.
    if (follower != nullptr && follower != lord) MoveBushou(follower, corps, &atBase, false);
  }
  world->AddSeiryoku(clan);
  return clan;
}

CSeiryoku* FoundSeiryoku(CBushou* officer, CKyoten* base, std::int32_t houseCode) {
  CWorld* world = GetWorld();
  if (officer == nullptr || base == nullptr || world == nullptr ||
      officer->GetLocationKyoten() != base)
    return nullptr;
  CSeiryoku* clan = world->AllocSeiryoku();
  if (clan == nullptr) return nullptr;
  // Residents are copied before anyone moves, so the founding walks a list of its own while it
  // transfers the officers.
  const std::vector<CBushou*> present(base->GetResidents().begin(), base->GetResidents().end());
  std::vector<CBushou*> followers;
  std::copy_if(present.begin(), present.end(), std::back_inserter(followers),
               [officer](const CBushou* b) { return b != officer && b->IsValid(); });
  // Fetched before the founding moves the officer, but withdrawn only after it succeeds, so a
  // failure leaves him in his order.
  CMeirei* order = officer->GetMeirei();
  // The crest of -1 only fills the parameter; the name and crest update after it settles the
  // clan's crest. Lord, base, clan and world are known to be present here, so null means no corps
  // was free.
  if (FoundSeiryoku(officer, base, followers, -1, clan) == nullptr) {
    world->RemoveSeiryoku(clan);
    return nullptr;
  }
  UpdateSeiryokuNameAndKamon(nullptr, officer, clan);
  // Set after the crest, which brings a house code of its own: the quest that founded the
  // clan finds it by the code it passed.
  clan->SetHouseCode(houseCode);
  if (order != nullptr) {
    order->RemoveOfficer(officer);
    officer->ClearMeirei();
    // An order that still has other officers goes on without him; only one left empty is cancelled
    // and finished.
    if (order->Officers().empty()) {
      order->Cancel();
      order->Finish();
    }
  }
  const CKuni* province = base->GetKuni();
  if (province != nullptr && province->GetEventFlagA() != 0) clan->SetPolicyGate1(true);
  if (province != nullptr && province->GetEventFlagB() != 0) clan->SetPolicyGate2(true);
  clan->SetInnovation(CalcInnovation(clan));
  world->GetGameState()->SeiryokuRefList.push_back(clan);
  return clan;
}
