/*
 * Makes and breaks the ties between two clans, namely alliances, marriages, aid and ceasefires,
 * and also handles marriages between officers. Each clan keeps its own relation entry about the
 * other, so alliance and ceasefire months are written in both directions, while aid is kept only
 * on the aiding clan's entry. New alliances and marriage ties share one follow-up, which must run
 * after the tie is written. Breaking all ties reuses the single cancelling functions in their
 * silent form and then winds up aid and its ceasefire. The functions that conclude or cancel a tie
 * also mark the bases between the pair for refresh.
 */
#include "game/world/rules/clans/clan_ties.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <vector>

namespace {

constexpr std::int32_t kTiesLockDate = 4;  // the clan's player-diplomacy lock date
constexpr std::int32_t kTiesAidLostMsg = 18053;
constexpr std::int32_t kTiesAidEndedMsg = 18054;
constexpr std::int32_t kTiesReportSound = 12;
constexpr std::int32_t kTiesHoursPerDay = 24;

CGameDate TiesToday() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState()->GetCurrentDate() : CGameDate{};
}

// The computer clan that faces a player clan across the pair, or null.
CSeiryoku* TiesComputerSide(CSeiryoku* a, CSeiryoku* b) {
  // Two player clans, or two computer clans, give null, and callers then skip the effects that
  // concern only a computer clan facing a player.
  if (a->IsPlayer() && !b->IsPlayer()) return b;
  if (b->IsPlayer() && !a->IsPlayer()) return a;
  return nullptr;
}

void TiesDropFurtherEntries(CSeiryoku* a, CSeiryoku* b) {
  a->SetKousenMonths(b, 0);
  a->SetShiseiIkouMonths(b, 0);
  b->SetKousenMonths(a, 0);
  b->SetShiseiIkouMonths(a, 0);
}

// Gathers the member bases of all the clan's corps into a list of its own, which the target
// removal takes as the bases to drop.
std::vector<const CMapObject*> TiesBasesOf(const CSeiryoku* clan) {
  std::vector<const CMapObject*> bases;
  for (const CGundan* corps : clan->GetGundanList()) {
    for (const CKyoten* base : corps->MemberBases()) bases.push_back(base);
  }
  return bases;
}

// The corps of each clan drop their targets among the other's bases, then every corps
// drops targets that are no longer hostile.
void TiesDropTargets(CSeiryoku* a, CSeiryoku* b) {
  RemoveDesignatedBases(a, TiesBasesOf(b));
  RemoveDesignatedBases(b, TiesBasesOf(a));
  // This pass goes over the corps in general and judges by present relations, so the new tie has
  // to be written before this function is called.
  RevalidateGundanTargets();
}

void TiesSetLockDate(CSeiryoku* clan, std::int32_t days) {
  CGameDate until;
  // The date arithmetic works in hours, so 30 days are added as 720 hours from today.
  TiesToday().AddHoursTo(until, days * kTiesHoursPerDay);
  clan->SetDate(kTiesLockDate, until);
}

// What every new tie between A and B is followed by.
void TiesFollowUp(CSeiryoku* a, CSeiryoku* b, std::int32_t floor) {
  TiesDropFurtherEntries(a, b);
  if (CSeiryoku* c = TiesComputerSide(a, b)) {
    CSeiryoku* p = c == a ? b : a;
    RefreshAttitudeToPlayer(c, false, false, false);
    // The floor only raises friendship. With a floor of 40, a value of 25 becomes 40 and 60 stays.
    // It comes after the attitude refresh, and only the computer clan's feeling toward the player
    // is changed.
    if (GetFriendship(c, p) < floor) SetFriendship(c, p, floor);
    TiesSetLockDate(c, GetParam(ParamId::GAIKOU_H07_USER_KAIKIN_HAKI));
  }
  TiesDropTargets(a, b);
  CheckTenkaToitsu();
}

void TiesDetachFromCorps(CBushou* officer) {
  if (officer->GetGundan() != nullptr) SetBushouGundan(officer, nullptr);
}

void TiesReportAid(CSeiryoku* clan, std::int32_t msg, const CSeiryoku* about) {
  // Computer clans get no report. The message names the other clan through its lord.
  if (!clan->IsPlayer()) return;
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg args[] = {MsgArg::Of(about->GetDaimyou())};
  ui.PlaySe(kTiesReportSound, 0, 3);
  PostActionLog(1, 0, ui.GetMsg(msg, args, 1), clan);
}

}  // namespace

// ---- alliances and marriage ties -----------------------------------------------------------

void ConcludeDoumei(CSeiryoku* a, CSeiryoku* b, std::int32_t kind, std::int32_t months) {
  if (a == nullptr || b == nullptr) return;
  if (months == -1) {
    constexpr std::int32_t kLengths[] = {6, 12, 24};
    // The second addition and remainder keep the index in 0 to 2 even for a negative kind: 4 gives
    // index 1 and 12 months, -1 gives index 2 and 24 months. Any length other than -1 is used as
    // passed.
    months = kLengths[((kind % 3) + 3) % 3];
  }
  a->SetDoumeiMonths(b, months);
  b->SetDoumeiMonths(a, months);
  // Both directions are already set here, so the target checks in the follow-up see the clans as
  // allies.
  TiesFollowUp(a, b, GetParam(ParamId::GAIKOU_H07_BASE_DOUMEI));
  MarkRelatedKyotenForRefresh(a, b, false, true, months, nullptr, nullptr);
}

void CancelDoumei(CSeiryoku* a, CSeiryoku* b, bool silent) {
  if (a == nullptr || b == nullptr) return;
  a->SetDoumeiMonths(b, 0);
  b->SetDoumeiMonths(a, 0);
  if (!silent) {
    // Only a computer clan facing a player gets the countdown. The silent form leaves it out,
    // which BreakAllTies uses because it sets the countdown itself.
    if (CSeiryoku* c = TiesComputerSide(a, b)) c->SetCountdown(kTieGrudgeMonths);
  }
  MarkRelatedKyotenForRefresh(a, b, true, false, -1, nullptr, nullptr);
}

void ConcludeEngumi(CSeiryoku* a, CSeiryoku* b, CBushou* bride, CBushou* groom) {
  if (a == nullptr || b == nullptr || bride == nullptr || groom == nullptr) return;
  // Her clan is read before she moves, because afterwards she belongs to the groom's corps. It
  // should be A or B, since the other side of the pair is worked out from it below.
  CSeiryoku* brideClan = bride->GetSeiryoku();
  if (brideClan == nullptr) return;
  bride->SetSpouse(groom);
  groom->SetSpouse(bride);
  brideClan->RemoveHime(bride);
  // A maiden only leaves her corps, if she has one. A serving officer becomes a general at the
  // groom's location and joins his corps.
  if (bride->IsHime()) {
    TiesDetachFromCorps(bride);
  } else {
    // Her base and posts are noted before the status change and the move, so that the base she
    // leaves can have its castellan and development posts filled again.
    CKyoten* oldBase = bride->GetLocationKyoten();
    const bool wasJoushu = bride->IsJoushu();
    const bool wasKaihatsu = bride->IsKaihatsuBushou();
    CEntityRef at = groom->GetLocation();
    SetBushouStatus(bride, BushouStatus::General, &at);
    MoveBushouToGundan(bride, groom->GetGundan());
    ValidateWorldState();
    if (oldBase != nullptr && wasJoushu) EnsureBasePosts(oldBase);
    if (oldBase != nullptr && wasKaihatsu) EnsureKaihatsuBushou(oldBase);
  }
  // The marriage takes the place of an alliance. BreakAllTies tests for an alliance first, so one
  // left standing would be broken there in place of the marriage.
  CancelDoumei(a, b, false);
  CSeiryoku* other = brideClan == a ? b : a;
  // Each entry names the partner from the other house: the bride's clan stores the groom, and the
  // other clan stores the bride. BreakEngumi needs both entries filled.
  brideClan->GetRelation(other->GetIndex())->engumiBushou = groom;
  other->GetRelation(brideClan->GetIndex())->engumiBushou = bride;
  // The partner fields are written directly, so the relation cache has to be told that its pairs
  // are out of date before the follow-up asks about relations.
  RelationCache::GetInstance().MarkPairsStale();
  TiesFollowUp(a, b, GetParam(ParamId::GAIKOU_H07_BASE_ENGUMI));
  MarkRelatedKyotenForRefresh(a, b, false, true, 255, nullptr, nullptr);
}

void BreakEngumi(CSeiryoku* a, CSeiryoku* b, bool silent) {
  if (a == nullptr || b == nullptr) return;
  SeiryokuRelation* ab = a->GetRelation(b->GetIndex());
  SeiryokuRelation* ba = b->GetRelation(a->GetIndex());
  if (ab == nullptr || ba == nullptr) return;
  CBushou* x = ab->engumiBushou;
  CBushou* y = ba->engumiBushou;
  // Both sides must name a partner. With just one filled, nothing is changed.
  if (x == nullptr || y == nullptr) return;
  // Which entry holds the bride depends on the order in which the clans were passed, so the wife
  // is found by sex.
  CBushou* wife = x->IsFemale() ? x : y;
  // She leaves her corps only while both partners are still in the game and she is a maiden. The
  // couple's own spouse links are not touched here, as only the tie between the clans ends.
  if (!x->IsGone() && !y->IsGone() && wife->IsHime()) TiesDetachFromCorps(wife);
  ab->engumiBushou = nullptr;
  ba->engumiBushou = nullptr;
  RelationCache::GetInstance().MarkPairsStale();
  if (!silent) {
    if (CSeiryoku* c = TiesComputerSide(a, b)) RaiseCooperationMonths(c, kTieGrudgeMonths);
  }
  MarkRelatedKyotenForRefresh(a, b, true, false, -1, nullptr, nullptr);
}

void BreakAllTies(CSeiryoku* a, CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return;
  const CGameDate today = TiesToday();
  // At most one of these ties is broken in a call, tried in the order alliance, marriage, A as
  // suzerain, B as suzerain. Each leaves its own kind of record for the pair under today's date.
  if (a->GetDoumeiMonths(b) > 0) {
    CancelDoumei(a, b, true);
    AddClanPairSlot(today, a, b, kClanPairAllianceBroken);
  } else if (IsEngumi(a, b)) {
    BreakEngumi(a, b, true);
    AddClanPairSlot(today, a, b, kClanPairMarriageBroken);
  } else if (b->GetSuzerain() == a) {
    ReleaseVassal(a, b);
    AddClanPairSlot(today, a, b, 3);
  } else if (a->GetSuzerain() == b) {
    ReleaseVassal(b, a);
    AddClanPairSlot(today, a, b, 4);
  }
  // Both directions are read before anything is cleared, because the reports and the clearing
  // below depend on them.
  const bool bAidsA = b->GetEngunMonths(a) > 0;
  const bool aAidsB = a->GetEngunMonths(b) > 0;
  if (bAidsA) {
    // The clan that was being helped hears that it lost the aid, and the helper hears that its aid
    // has ended. If aid ran both ways, each clan is told both.
    TiesReportAid(a, kTiesAidLostMsg, b);
    TiesReportAid(b, kTiesAidEndedMsg, a);
  }
  if (aAidsB) {
    TiesReportAid(a, kTiesAidEndedMsg, b);
    TiesReportAid(b, kTiesAidLostMsg, a);
  }
  if (bAidsA || aAidsB) {
    if (bAidsA) ClearEngunTies(b, a);
    if (aAidsB) ClearEngunTies(a, b);
    // The ceasefire is ended here only when aid was running in at least one direction.
    if (a->GetTeisenMonths(b) > 0) EndAgreementBBoth(a, b);
  }
  if (CSeiryoku* c = TiesComputerSide(a, b)) {
    // Any countdown still running is cleared before the attitude toward the player is worked out
    // again.
    c->SetCountdown(0);
    RefreshAttitudeToPlayer(c, false, false, false);
  }
}

// ---- marriages of officers -----------------------------------------------------------------

void MarryBushou(CBushou* husband, CBushou* wife) {
  if (husband == nullptr || wife == nullptr) return;
  // Her clan is read before she is taken out of her corps, because the comparison with the
  // husband's clan below needs the one she came from.
  CSeiryoku* wifeClan = wife->GetSeiryoku();
  if (wifeClan != nullptr) wifeClan->RemoveHime(wife);
  wife->SetSpouse(husband);
  if (wife->IsHime()) TiesDetachFromCorps(wife);
  const CSeiryoku* husbandClan = husband->GetSeiryoku();
  if (husbandClan == nullptr || !husbandClan->IsValid()) return;
  husband->SetSpouse(wife);
  // The bonuses go only to a husband who is not the lord and whose wife comes from his own clan.
  // They are stored as signed bytes, so the parameters must lie between -128 and 127.
  if (!husband->IsDaimyou() && husbandClan == wifeClan) {
    husband->SetChuuseiFactor(
        13, static_cast<std::int8_t>(GetParam(ParamId::CHUUSEI_H07_ENGUMI_HOSEI_0)));
    husband->SetChuuseiFactor(
        3, static_cast<std::int8_t>(GetParam(ParamId::CHUUSEI_H07_ICHIMON_HOSEI)));
  }
}

void DissolveMarriage(CBushou* husband) {
  if (husband == nullptr || husband->IsFemale()) return;
  CBushou* wife = husband->spouse;
  // Only a marriage to a maiden is dissolved here. A wife who serves as an officer keeps her
  // marriage.
  if (wife == nullptr || !wife->IsHime()) return;
  husband->SetSpouse(nullptr);
  wife->SetSpouse(nullptr);
  TiesDetachFromCorps(wife);
  // By now the spouse links and her corps are gone. Location and holder clan follow, so all of
  // these are cut before KillBushou may run.
  wife->location.Clear();
  wife->SetHolderSeiryoku(nullptr);
  // A maiden of a house leaves the game with the marriage; one of no house stays free.
  if (wife->lineage != -1) {
    KillBushouRequest request;
    request.officer = wife;
    KillBushou(request);
  }
  // Asked after the spouse link is cut. A husband who is still the lord's kin keeps factor 3,
  // while the marriage factor 13 is dropped in either case.
  if (!husband->IsKinOfLord()) husband->SetChuuseiFactor(3, 0);
  husband->SetChuuseiFactor(13, 0);
}

// ---- agreement results ---------------------------------------------------------------------

void ApplyEngunResult(CSeiryoku* requester, CSeiryoku* aiding, CBushou* envoy) {
  if (requester == nullptr || aiding == nullptr || envoy == nullptr) return;
  // The slots sit on the aiding clan's entry, so an envoy of the requester is the partner there
  // and any other envoy is its own. The opposite slot is emptied, which leaves just one envoy
  // recorded.
  SeiryokuRelation* slots = aiding->GetRelation(requester->GetIndex());
  if (envoy->GetSeiryoku() == requester) {
    slots->partnerBushou = envoy;
    slots->ownBushou = nullptr;
  } else {
    slots->ownBushou = envoy;
    slots->partnerBushou = nullptr;
  }
  StartEngun(requester, aiding);
}

void StartEngun(CSeiryoku* requester, CSeiryoku* aiding) {
  if (requester == nullptr || aiding == nullptr) return;
  aiding->SetEngunMonths(requester, GetParam(ParamId::GAIKOU_H07_ENGUN_ENGUNKIKAN));
  aiding->SetEngunCounter(requester, 0);
  const std::int32_t ceasefire = GetParam(ParamId::GAIKOU_H07_ENGUN_TEISENKIKAN);
  // A running ceasefire is only ever lengthened: with a parameter of 6, 2 months become 6 and 10
  // stay 10.
  if (requester->GetTeisenMonths(aiding) < ceasefire)
    SetAgreementBBoth(requester, aiding, ceasefire);
  if (aiding->IsPlayer()) {
    const std::int32_t favour = GetFavour(aiding, requester);
    // A player who helps has negative favour wiped out first, so -2 becomes 0 and not 1, while 4
    // becomes 7.
    if (favour < 0) {
      SetFavour(aiding, requester, 0);
    } else {
      AddFavour(aiding, requester, 3);
    }
  } else if (!(requester->IsPlayer() && aiding->GetAttitude() == 6)) {
    AddFavour(aiding, requester, 3);
  }
  // A player who asks for aid pays in the helper's friendship. A player who grants it to a
  // computer clan gains friendship and raises the diplomacy counter. Between two player clans only
  // the first branch applies.
  if (requester->IsPlayer()) {
    AddFriendship(aiding, requester, -GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUN));
  } else if (aiding->IsPlayer()) {
    AddFriendship(requester, aiding, GetParam(ParamId::GAIKOU_H07_ENGUN_SHOUDAKU));
    AddDiplomacyCounter(GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUN));
  }
  aiding->SetEngunCounter(requester, 0);
  MarkRelatedKyotenForRefresh(requester, aiding, false, false, -1, nullptr, nullptr);
  TiesDropFurtherEntries(requester, aiding);
}

void ApplyTeisenResult(CSeiryoku* a, CSeiryoku* b, CSeiryoku* broker) {
  // A player as broker is turned away here. MediateTeisen is the function that charges for a
  // player's mediation.
  if (a == nullptr || b == nullptr || broker == nullptr || broker->IsPlayer()) return;
  if (a->GetTeisenMonths(b) < 6) SetAgreementBBoth(a, b, 6);
  // The two sides differ: as A the player pays in the broker's friendship, and as B he gains it
  // and the diplomacy counter goes up.
  if (a->IsPlayer()) AddFriendship(broker, a, -GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN));
  if (b->IsPlayer()) {
    AddFriendship(broker, b, GetParam(ParamId::GAIKOU_H07_TEISEN_SHOUDAKU));
    AddDiplomacyCounter(GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN));
  }
  MarkRelatedKyotenForRefresh(a, b, false, false, -1, nullptr, nullptr);
}

void ApplyWakaiResult(CSeiryoku* a, CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return;
  if (a->GetTeisenMonths(b) < 6) SetAgreementBBoth(a, b, 6);
  // Only A pays, and in court favour. Friendship is not touched by this settlement.
  a->SetCourtFavour(a->GetCourtFavour() - GetParam(ParamId::GAIKOU_H07ZV_COMMAND_WAKAI));
  MarkRelatedKyotenForRefresh(a, b, false, false, -1, nullptr, nullptr);
}

// Works in one direction only, with the aiding clan first. BreakAllTies therefore calls it once
// for each direction in which aid was running.
void ClearEngunTies(CSeiryoku* clan, CSeiryoku* other) {
  if (clan == nullptr || other == nullptr) return;
  clan->SetEngunMonths(other, 0);
  clan->SetEngunCounter(other, 0);
  SeiryokuRelation* slots = clan->GetRelation(other->GetIndex());
  if (slots == nullptr) return;
  slots->partnerBushou = nullptr;
  slots->ownBushou = nullptr;
}

// Writes the months and nothing else. Callers in this code mark the bases for refresh afterwards,
// and a new caller has to do the same if the map should follow.
void SetAgreementBBoth(CSeiryoku* a, CSeiryoku* b, std::int32_t months) {
  if (a == nullptr || b == nullptr) return;
  a->SetTeisenMonths(b, months);
  b->SetTeisenMonths(a, months);
}

void EndAgreementBBoth(CSeiryoku* a, CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return;
  SetAgreementBBoth(a, b, 0);
  MarkRelatedKyotenForRefresh(a, b, true, false, -1, nullptr, nullptr);
}

// Sets bare alliance months, with no follow-up and no refresh mark. ConcludeDoumei is the full
// form, which also drops targets and adjusts friendship.
void SetAllianceBoth(CSeiryoku* a, CSeiryoku* b, std::int32_t months) {
  if (a == nullptr || b == nullptr) return;
  a->SetDoumeiMonths(b, months);
  b->SetDoumeiMonths(a, months);
}

void SetDiplomacyLockDate(CSeiryoku* clan, std::int32_t days) {
  // The lock runs from today, so a new call replaces the earlier date and does not add to it.
  if (clan != nullptr) TiesSetLockDate(clan, days);
}
