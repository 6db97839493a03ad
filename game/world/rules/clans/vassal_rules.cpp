// Vassal submission and release (declared with the other clan ties).
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/records/action_log.h"
#include "game/world/records/quest.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/clans/quest_failure.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <vector>

namespace {

constexpr std::int32_t kVassalFollowTitleMsg = 18194;
constexpr std::int32_t kVassalFollowTextMsg = 18195;
constexpr std::int32_t kVassalReportSound = 12;
// This is the index into an officer's loyalty factors that SubmitAsVassal fills and ReleaseVassal
// clears.
constexpr std::int32_t kVassalModifierFactor = 5;
constexpr std::int32_t kVassalQuestRunning = 1;
constexpr std::int32_t kVassalQuestFailed = 4;

IQuestFailureServices* gQuestFailureServices = nullptr;

// Every officer of the clan's corps but its lord.
template <class Visit>
void VassalForEachRetainer(CSeiryoku* clan, Visit&& visit) {
  // The walk runs over the live lists, so the visitor may change officers but must not move them
  // between corps.
  const CBushou* lord = clan->GetDaimyou();
  for (CGundan* corps : clan->GetGundanList()) {
    for (CBushou* officer : corps->Officers()) {
      if (officer != lord) visit(officer);
    }
  }
}

std::vector<const CMapObject*> VassalBasesOf(const CSeiryoku* clan) {
  std::vector<const CMapObject*> bases;
  for (const CGundan* corps : clan->GetGundanList()) {
    for (const CKyoten* base : corps->MemberBases()) bases.push_back(base);
  }
  return bases;
}

// S is the new suzerain, V the clan that submitted and X the vassal that follows it. The notice is
// pinned to the lord's place on the map, so nothing is reported when X has no lord or he has no
// location.
void VassalReportFollower(CSeiryoku* s, CSeiryoku* v, CSeiryoku* x) {
  CBushou* lord = x->GetDaimyou();
  if (lord == nullptr || lord->GetLocationObject() == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Of(lord)};
  const std::string title = ui.GetMsg(kVassalFollowTitleMsg, titleArgs, 1);
  const MsgArg textArgs[] = {MsgArg::Of(v), MsgArg::Of(x)};
  const std::string text = ui.GetMsg(kVassalFollowTextMsg, textArgs, 2);
  ui.PlaySe(kVassalReportSound, 0, 3);
  const MapPoint at = lord->GetMapPoint();
  PostActionLogNotice(&at, 1, 0, text.c_str(), s, title.c_str());
}

// Every tie of V with the third clan O ends.
void VassalEndThirdTies(CSeiryoku* v, CSeiryoku* o) {
  // Each clan keeps its own count of months, so a tie counts as standing when either side still
  // has some.
  if (v->GetDoumeiMonths(o) > 0 || o->GetDoumeiMonths(v) > 0) {
    SetAllianceBoth(v, o, 0);
    // The countdown goes to the computer clan of the pair, and only when exactly one of the two is
    // the player's.
    if (o->IsPlayer() != v->IsPlayer()) (o->IsPlayer() ? v : o)->SetCountdown(kTieGrudgeMonths);
    MarkRelatedKyotenForRefresh(v, o, true, false, -1, nullptr, nullptr);
  }
  BreakEngumi(v, o, false);
  if (v->GetTeisenMonths(o) > 0 || o->GetTeisenMonths(v) > 0) {
    SetAgreementBBoth(v, o, 0);
    MarkRelatedKyotenForRefresh(o, v, true, false, -1, nullptr, nullptr);
  }
  // These months run in one direction, so each side's are tested and cleared separately.
  if (v->GetEngunMonths(o) > 0) ClearEngunTies(v, o);
  if (o->GetEngunMonths(v) > 0) ClearEngunTies(o, v);
}

// S and its new vassal X settle their standing.
void VassalSettleMember(CSeiryoku* s, CSeiryoku* x) {
  if (s->IsPlayer()) {
    AddFriendship(x, s, 0);
    for (CGundan* corps : x->GetGundanList()) {
      // The player gets to know the soldiers in the bases of the new vassal.
      for (CKyoten* base : corps->MemberBases()) base->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
    }
  } else if (x->IsPlayer()) {
    AddFriendship(x, s, 0);
  }
  // War months and stance-shift months are emptied in both directions, so neither clan keeps an
  // entry against the other.
  s->SetKousenMonths(x, 0);
  s->SetShiseiIkouMonths(x, 0);
  x->SetKousenMonths(s, 0);
  x->SetShiseiIkouMonths(s, 0);
  if (s->IsPlayer()) x->SetCountdown(0);
  if (s->IsPlayer() != x->IsPlayer()) {
    CSeiryoku* computer = s->IsPlayer() ? x : s;
    CSeiryoku* player = computer == s ? x : s;
    RefreshAttitudeToPlayer(computer, false, false, false);
    const std::int32_t floor = GetParam(ParamId::GAIKOU_H07_BASE_JUUZOKU);
    // The parameter is a lower limit only: with a floor of 50, a friendship of 30 rises to 50 and
    // one of 70 stays.
    if (GetFriendship(computer, player) < floor) SetFriendship(computer, player, floor);
  }
  // Neither clan may go on designating bases of the other, so these are dropped before the corps'
  // targets are checked again.
  RemoveDesignatedBases(s, VassalBasesOf(x));
  RemoveDesignatedBases(x, VassalBasesOf(s));
  RevalidateGundanTargets();
  MarkRelatedKyotenForRefresh(s, x, false, true, 255, nullptr, nullptr);
}

}  // namespace

// V becomes a vassal of S and brings its own vassals along. The suzerain links are all set first,
// then V's ties with third clans end, and only then does each serving clan settle with S; loyalty,
// coalitions, quests and the unification check follow.
void SubmitAsVassal(CSeiryoku* s, CSeiryoku* v) {
  const CWorld* world = GetWorld();
  if (s == nullptr || v == nullptr || s == v || world == nullptr) return;
  // This must be read before V gets its new suzerain. If S had been serving V, the release below
  // ends that link, as otherwise each would be the other's suzerain.
  const bool vWasSuzerain = s->GetSuzerain() == v;
  v->SetSuzerain(s);
  std::vector<CSeiryoku*> serving = {v};
  CancelDoumei(s, v, false);
  BreakEngumi(s, v, false);
  if (vWasSuzerain) ReleaseVassal(v, s);
  const std::vector<CSeiryoku*> clans(world->GetSeiryokuList().begin(),
                                      world->GetSeiryokuList().end());
  for (CSeiryoku* x : clans) {
    // V's vassals pass directly to S, so no vassal is left serving a vassal. If V had A and B, the
    // serving list becomes V, A, B.
    if (x == v || x == s || x->GetSuzerain() != v) continue;
    x->SetSuzerain(s);
    serving.push_back(x);
    if (s->IsPlayer()) VassalReportFollower(s, v, x);
    MarkRelatedKyotenForRefresh(s, x, false, true, 255, nullptr, nullptr);
  }
  for (CSeiryoku* o : clans) {
    // This includes the former vassals of V, whose ties with V end as well; the ties S has with
    // third clans are not touched.
    if (o != s && o != v) VassalEndThirdTies(v, o);
  }
  for (CSeiryoku* x : serving) VassalSettleMember(s, x);
  if (v->IsPlayer()) s->SetCountdown(0);
  if (v->GetSuzerain() != nullptr && v->GetSuzerain()->IsValid()) {
    VassalForEachRetainer(v, [](CBushou* officer) {
      // The correction is worked out after the suzerain is set, for every officer of V except its
      // lord.
      officer->SetChuuseiFactor(kVassalModifierFactor,
                                static_cast<std::int8_t>(GetJuuzokuCorrection(officer)));
    });
  }
  bool coalitionChanged = false;
  // V first leaves a coalition that S does not share, then joins the one S is in. If S has none, V
  // only leaves; if they already share one, nothing changes.
  if (CRengou* own = v->GetRengou(); own != nullptr && own != s->GetRengou()) {
    RemoveRengouMember(*own, v, false);
    coalitionChanged = true;
  }
  if (CRengou* theirs = s->GetRengou(); theirs != nullptr && v->GetRengou() != theirs) {
    // The call stands on the left of the or, so it runs even when leaving the old coalition has
    // already set the flag.
    coalitionChanged = AddRengouMember(*theirs, v, false) || coalitionChanged;
  }
  if (coalitionChanged) MarkRelatedKyotenForRefresh(v, nullptr, true, false, -1, nullptr, nullptr);
  if (v->IsPlayer()) FailOpenQuestsOnSubmission();
  CheckTenkaToitsu();
}

IQuestFailureServices* GetQuestFailureServices() { return gQuestFailureServices; }

// Only the pointer is kept and nothing here deletes it, so an installed object must outlive its
// use or be replaced first.
IQuestFailureServices* SetQuestFailureServices(IQuestFailureServices* services) {
  IQuestFailureServices* previous = gQuestFailureServices;
  gQuestFailureServices = services;
  return previous;
}

void FailOpenQuestsOnSubmission() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  CGameState* state = world->GetGameState();
  IQuestFailureServices* services = GetQuestFailureServices();
  for (std::int32_t id = 0; id < CQuest::kCount; ++id) {
    const CQuest* quest = world->GetQuest(id);
    if (!IsValidRecord(quest) || state->GetQuestState(id) != kVassalQuestRunning ||
        !quest->IsDataValueUnset())
      continue;
    const std::int32_t kind = quest->GetQuestKind();
    if (kind != 0 && kind != 3) continue;
    // The state changes before the window opens, so the quest already counts as failed while it is
    // shown.
    state->SetQuestState(id, kVassalQuestFailed);
    if (services != nullptr) services->ShowQuestFailure(id);
  }
  // The refresh comes once at the end, even when no quest failed.
  if (services != nullptr) services->RefreshQuestDisplay();
}

void ReleaseVassal(CSeiryoku* s, CSeiryoku* v) {
  if (s == nullptr || v == nullptr) return;
  // The link is cleared whoever the suzerain was; S serves only for the refresh of the bases.
  v->SetSuzerain(nullptr);
  MarkRelatedKyotenForRefresh(s, v, true, false, -1, nullptr, nullptr);
  VassalForEachRetainer(v, [](CBushou* officer) {
    // Only a penalty is lifted: -8 becomes 0, while 3 stays.
    if (officer->chuuseiFactors[kVassalModifierFactor] < 0)
      officer->SetChuuseiFactor(kVassalModifierFactor, 0);
  });
}
