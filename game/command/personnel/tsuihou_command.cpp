// The officer banishment command's checks, counts and execution.
#include "game/command/personnel/tsuihou_command.h"

#include "game/command/list_orders.h"
#include "game/command/order_frame.h"
#include "game/command/personnel/joushu_command.h"
#include "game/command/personnel/personnel_change_rules.h"
#include "game/command/strategy/command_reports.h"
#include "game/resource/text_tables.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <tuple>

namespace {

// Two groups follow: refusals and questions put before anything happens, then the texts, sound,
// picture and log category that ExecuteBanishment uses once the choice is final.
constexpr std::int32_t kTsuiMsgLordEngaged = 16432;
constexpr std::int32_t kTsuiMsgNobody = 16442;
constexpr std::int32_t kTsuiMsgBusyOne = 17324;
constexpr std::int32_t kTsuiMsgBusyMany = 17455;
constexpr std::int32_t kTsuiMsgDissolve = 18810;
constexpr std::int32_t kTsuiMsgTieOne = 18842;
constexpr std::int32_t kTsuiMsgTieMany = 18843;
constexpr std::int32_t kTsuiMsgFarewell = 16420;
constexpr std::int32_t kTsuiMsgLogOne = 18622;
constexpr std::int32_t kTsuiMsgLogMany = 18623;
constexpr std::int32_t kTsuiMsgLogMerged = 17384;
constexpr std::int32_t kTsuiMsgLogTieCut = 18183;
constexpr std::int32_t kTsuiSe = 23;
constexpr std::int32_t kTsuiPicture = 14106;
constexpr std::int32_t kTsuiLogCategory = 4;

// Only the answer 1 counts as yes; any other result stops the confirmation.
bool TsuiAsk(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const std::vector<MsgArg> list(args);
  return GetSimPresentation().Ask(msgId, list, 0) == 1;
}

// Total ability descending, then officer id ascending.
void TsuiSortByAbility(std::vector<CBushou*>& officers) {
  std::stable_sort(officers.begin(), officers.end(), [](const CBushou* a, const CBushou* b) {
    // Negating the ability turns ascending tuple order into descending ability: 300 and 250
    // compare as -300 < -250. The id settles ties, so the officer at the front, whom the messages
    // name, does not depend on the order of choosing.
    return std::make_tuple(-BushouTotalAbility(a), a->GetIndex()) <
           std::make_tuple(-BushouTotalAbility(b), b->GetIndex());
  });
}

// The other live clans whose marriage link toward the clan is one of the officers or the
// spouse of one, in clan table order, with the first such officer.
std::vector<CSeiryoku*> TsuiLinkedClans(const CSeiryoku* clan,
                                        const std::vector<CBushou*>& officers,
                                        CBushou** firstOfficer) {
  std::vector<CSeiryoku*> clans;
  const CWorld* world = GetWorld();
  if (world == nullptr || clan == nullptr) return clans;
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) {
    CSeiryoku* other = world->GetSeiryoku(id);
    if (other == nullptr || other == clan || !IsValidRecord(other)) continue;
    const SeiryokuRelation* relation = other->GetRelation(clan->GetIndex());
    // The link is read from the other clan's relation toward this clan, not from this clan's own
    // table.
    const CBushou* link = relation != nullptr ? relation->engumiBushou : nullptr;
    if (link == nullptr) continue;
    for (CBushou* officer : officers) {
      // A marriage counts from either side: banishing the linked officer or that officer's spouse
      // endangers the tie.
      if (link != officer && !link->IsSpouseOf(officer)) continue;
      // Only a null slot is filled, so the officer found for the first clan stays while later
      // clans are scanned. The caller must set the pointer to null beforehand, or pass null when
      // no name is needed.
      if (firstOfficer != nullptr && *firstOfficer == nullptr) *firstOfficer = officer;
      clans.push_back(other);
      // One match is enough. If both partners of a marriage are chosen, the clan is still listed
      // once, which keeps the one-or-several question right.
      break;
    }
  }
  return clans;
}

}  // namespace

CommandRefusal CheckTsuihouAvailable(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return {CommandRefusal::kWithoutText, {}};
  const CBushou* lord = clan->GetDaimyou();
  const CMapObject* lordPlace = lord != nullptr ? lord->GetLocationObject() : nullptr;
  // A lord who is missing or has no location does not block the command; the candidates then
  // decide.
  if (lordPlace != nullptr && IsInKaisen(lordPlace))
    return RefuseForCorps(corps, kTsuiMsgLordEngaged, {MsgArg::Of(clan)});
  // The test builds the same list the choice page shows, so the command opens only when that page
  // has at least one entry.
  if (CollectTsuihouCandidates(clan).empty()) return RefuseForCorps(corps, kTsuiMsgNobody);
  return {};
}

std::vector<CBushou*> CollectTsuihouCandidates(const CSeiryoku* clan) {
  std::vector<CBushou*> out;
  if (clan == nullptr) return out;
  GameList<CBushou*> list;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases())
      for (CBushou* officer : *base->Residents(0))
        if (officer != nullptr && officer->IsGeneral() && !officer->IsDaimyou())
          list.push_back(officer);
  }
  // The sorts run from the least to the most important key: id, ability, status. The two later
  // ones must leave equal officers in place, or the id order made here is lost.
  list.sort([](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  SortBushouByTotalAbilityAscending(list);
  SortBushouByStatusLowFirst(list);
  out.assign(list.begin(), list.end());
  return out;
}

// The questions are asked in turn, and a no ends the function before the next one. The request is
// written only after the last yes, so a caller can reuse it after a refusal.
bool ConfirmTsuihouOfficers(const CGundan* corps, TsuihouRequest& request,
                            const std::vector<CBushou*>& chosen) {
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return false;
  std::vector<CBushou*> busy;
  // An officer is busy when he has an order; this filter is also why GetMeirei can be read without
  // a null test in the question below.
  for (CBushou* officer : chosen)
    if (officer != nullptr && officer->GetMeirei() != nullptr) busy.push_back(officer);
  if (!busy.empty()) {
    TsuiSortByAbility(busy);
    // Both texts name the ablest busy officer and his own task. With three busy officers the text
    // is 17455, and the other two are not named.
    const std::int32_t msgId = busy.size() == 1 ? kTsuiMsgBusyOne : kTsuiMsgBusyMany;
    if (!TsuiAsk(msgId, {MsgArg::Of(busy.front()),
                         MsgArg::Text(GetTaskKindLabel(busy.front()->GetMeirei()->GetKind()))}))
      return false;
  }
  std::vector<CGundan*> dissolve;
  for (CGundan* other : clan->GetGundanList()) {
    if (other == nullptr) continue;
    const CBushou* commander = other->GetCommander();
    // The corps the lord commands is left out of the dissolving test, even if every other officer
    // in it is chosen.
    if (commander != nullptr && commander->IsDaimyou()) continue;
    std::vector<const CBushou*> gone;
    // The list starts with the chosen members of this corps and goes through
    // CollectLeavingOfficers before it is used to pick a successor, so the chosen must be in it
    // first.
    for (CBushou* officer : chosen)
      if (officer != nullptr && officer->GetGundan() == other) gone.push_back(officer);
    CollectLeavingOfficers(other, gone);
    const std::vector<CKyoten*> bases(other->MemberBases().begin(), other->MemberBases().end());
    // The corps is marked for dissolving when no officer can be picked from its bases with the
    // leaving ones set aside. Nothing is dissolved here; ExecuteBanishment acts on the list.
    if (PickBestOfficerOfBases(bases, &gone) == nullptr) dissolve.push_back(other);
  }
  // The question is asked once, however many corps are on the list.
  if (!dissolve.empty() && !TsuiAsk(kTsuiMsgDissolve, {})) return false;
  // It starts as null because TsuiLinkedClans fills only an empty slot.
  CBushou* linked = nullptr;
  const std::vector<CSeiryoku*> clans = TsuiLinkedClans(clan, chosen, &linked);
  // A single clan is named along with the officer. For several, only the first linked officer is
  // named, and with none no question is asked.
  if (clans.size() == 1 && !TsuiAsk(kTsuiMsgTieOne, {MsgArg::Of(linked), MsgArg::Of(clans[0])}))
    return false;
  if (clans.size() > 1 && !TsuiAsk(kTsuiMsgTieMany, {MsgArg::Of(linked)})) return false;
  request.officers = chosen;
  request.dissolve = std::move(dissolve);
  return true;
}

TsuihouCounts CountTsuihouBefore(const CSeiryoku* clan) {
  TsuihouCounts counts;
  if (clan == nullptr) return counts;
  const CBushou* lord = clan->GetDaimyou();
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CBushou* officer : corps->Officers()) {
      if (officer == nullptr) continue;
      ++counts.officers;
      // The lord counts as an officer but not as his own kin.
      if (lord != nullptr && officer != lord && CBushou::IsKin(officer, lord)) ++counts.kin;
    }
  }
  counts.treasures = clan->CountKahou();
  return counts;
}

// The result is worked out from the present counts without touching the clan. From 40 officers, 6
// kin and 12 treasures, banishing two men, one of them kin and one holding a treasure, gives 38, 5
// and 13.
TsuihouCounts CountTsuihouAfter(const CSeiryoku* clan, const TsuihouRequest& request) {
  TsuihouCounts counts = CountTsuihouBefore(clan);
  if (clan == nullptr) return counts;
  const CBushou* lord = clan->GetDaimyou();
  for (const CBushou* officer : request.officers) {
    if (officer == nullptr) continue;
    --counts.officers;
    if (lord != nullptr && officer != lord && CBushou::IsKin(officer, lord)) --counts.kin;
    // The treasure count rises because ExecuteBanishment hands the officer's treasure to the clan
    // before he goes.
    if (officer->GetKahou() != nullptr) ++counts.treasures;
  }
  return counts;
}

// The release comes last on purpose: re-selecting commanders, finding linked clans and collecting
// treasures all read the officers' corps, marriages and belongings while they still serve.
void ExecuteBanishment(const TsuihouRequest& request, CGundan* corps) {
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  // An empty choice ends here, which makes front() below valid.
  if (clan == nullptr || request.officers.empty()) return;
  GetSimPresentation().RefreshHud();
  // Releasing officers and merging corps change the lists the loops below read: work on
  // copies.
  std::vector<CBushou*> officers = request.officers;
  // The ablest officer comes to the front; he speaks the farewell and is named in the log.
  TsuiSortByAbility(officers);
  for (CBushou* officer : officers) ClearKaihatsuPost(officer);
  CBushou* first = officers.front();
  // Only the farewell and the departure log depend on the player's clan. The merge and tie logs
  // further down are posted for whichever clan acts.
  if (corps->IsPlayerClan()) {
    PlayCommandSe(kTsuiSe);
    const std::string farewell = OrderMsg(
        kTsuiMsgFarewell, {MsgArg::Of(first), MsgArg::Of(clan->GetDaimyou()), MsgArg::Of(clan)});
    GetSimPresentation().ShowBushouEventMessage(farewell.c_str(), first, kTsuiPicture);
    const std::string log =
        officers.size() == 1
            ? OrderMsg(kTsuiMsgLogOne, {MsgArg::Of(first)})
            : OrderMsg(
                  kTsuiMsgLogMany,
                  {MsgArg::Of(first), MsgArg::Number(static_cast<std::int32_t>(officers.size()))});
    PostActionLog(kTsuiLogCategory, 1, log.c_str(), clan);
  }
  if (!request.dissolve.empty()) {
    const std::vector<CGundan*> dissolve = request.dissolve;
    for (CGundan* merged : dissolve) {
      // The corps' name is put into the text before the merge, while the corps still stands.
      const std::string log = OrderMsg(
          kTsuiMsgLogMerged, {MsgArg::Text(GetGundanNameFor(corps->GetCommander(), merged))});
      PostActionLog(kTsuiLogCategory, 1, log.c_str(), clan);
      MergeGundanInto(merged, nullptr);
    }
  } else if (clan->GetGundanList().size() > 1) {
    const std::vector<CGundan*> corpsList(clan->GetGundanList().begin(),
                                          clan->GetGundanList().end());
    for (CGundan* other : corpsList) {
      std::vector<const CBushou*> group;
      for (CBushou* officer : officers)
        if (officer->GetGundan() == other) group.push_back(officer);
      // The leaving officers are still members at this point, so they are handed over as a group
      // for the choice of a commander. Corps that lose nobody are skipped.
      if (!group.empty()) ReselectCommander(other, &group);
    }
  }
  IPersonnelChangeRules* rules = GetPersonnelChangeRules();
  // The clans are collected into a separate list before the first tie is cut, so breaking ties
  // inside the loop does not disturb the walk.
  for (CSeiryoku* other : TsuiLinkedClans(clan, officers, nullptr)) {
    // Without rules, or without contact, the tie is still broken and logged; only the penalty and
    // the attitude refresh are left out. The penalty is applied before BreakAllTies, while the tie
    // still stands.
    if (rules != nullptr && rules->TestClanContact(clan, other)) {
      rules->ApplyTieBreakPenalty(clan, other);
      rules->RefreshAttitude(other);
    }
    BreakAllTies(clan, other);
    PostActionLog(kTsuiLogCategory, 1, OrderMsg(kTsuiMsgLogTieCut, {MsgArg::Of(other)}).c_str(),
                  clan);
  }
  for (CBushou* officer : officers) {
    // The state is tested again because the steps above may have changed it; an officer who is no
    // longer a general keeps his treasure and is not released here.
    if (!officer->IsGeneral()) continue;
    if (CKahou* treasure = officer->GetKahou(); treasure != nullptr) {
      // Detaching and giving are done before the release, while the treasure can still be reached
      // through its holder.
      DetachKahou(treasure);
      GiveKahou(clan, treasure);
    }
    ReleaseBushouFromClan(officer);
  }
  // One refresh after the last release covers all the changes above.
  if (IGameRules* gameRules = GetGameRules(); gameRules != nullptr) gameRules->RefreshWorld();
}
