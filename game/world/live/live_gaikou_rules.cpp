// The program's diplomacy tie rules: each call is the clan-tie, reinforcement, contact,
// coalition or field-battle rule named beside it.
#include "game/world/live/live_gaikou_rules.h"

#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/battle/field_battle.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_logic.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_date.h"

namespace {

// The clan date the proposal gates read (the planners' and the request entry points'): no
// proposal or request to the player before it.
constexpr std::int32_t kGaikouProposalBlockDate = 1;
// The ceasefire months a mediated ceasefire gives at least.
constexpr std::int32_t kMediatedCeasefireMonths = 6;

}  // namespace

CLiveGaikouRules& GetLiveGaikouRules() {
  static CLiveGaikouRules rules;
  return rules;
}

// ConcludeDoumei with the months already resolved from the term class.
void CLiveGaikouRules::MakeAlliance(CSeiryoku* a, CSeiryoku* b, std::int32_t months) {
  ConcludeDoumei(a, b, 0, months);
}

// ConcludeEngumi: the marriage itself and the tie in both relation records.
void CLiveGaikouRules::MakeMarriage(CBushou* bride, CBushou* groom, CSeiryoku* a, CSeiryoku* b) {
  ConcludeEngumi(a, b, bride, groom);
}

// SubmitAsVassal (suzerain first).
void CLiveGaikouRules::MakeVassal(CSeiryoku* vassal, CSeiryoku* suzerain) {
  SubmitAsVassal(suzerain, vassal);
}

// BreakAllTies: the alliance, else the marriage tie, else the vassalage either way.
void CLiveGaikouRules::BreakTies(CSeiryoku* a, CSeiryoku* b) { BreakAllTies(a, b); }

// ApplyTeisenResult: the requester a, the asked clan b, the broker the mediator.
void CLiveGaikouRules::MakeCeasefire(CSeiryoku* a, CSeiryoku* b, CSeiryoku* mediator) {
  ApplyTeisenResult(a, b, mediator);
}

// ApplyWakaiResult.
void CLiveGaikouRules::MakePeace(CSeiryoku* a, CSeiryoku* b) { ApplyWakaiResult(a, b); }

// Mediator a settles a ceasefire between b and second: the pair's ceasefire becomes at least
// six months and both lose the mediation's cost in friendship for the mediator. The broker
// rule (ApplyTeisenResult) ignores a player broker, which this one always is in play.
void CLiveGaikouRules::MakeMediatedCeasefire(CSeiryoku* a, CSeiryoku* b, CSeiryoku* second) {
  if (a == nullptr || b == nullptr || second == nullptr) return;
  if (b->GetTeisenMonths(second) < kMediatedCeasefireMonths)
    SetAgreementBBoth(b, second, kMediatedCeasefireMonths);
  const std::int32_t cost = GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN);
  AddFriendship(b, a, -cost);
  AddFriendship(second, a, -cost);
  MarkRelatedKyotenForRefresh(b, second, false, false, -1, nullptr, nullptr);
}

// The proposal-block date itself. The diplomacy lock date of SetDiplomacyLockDate is the
// tie-break lock that the break-off planner reads, not the one the proposal gates read.
void CLiveGaikouRules::BlockProposals(CSeiryoku* clan, const CGameDate& until) {
  if (clan != nullptr) clan->SetDate(kGaikouProposalBlockDate, until);
}

// StartEngun for the helper, then the base: a ward base when the helper holds it at the
// start, else a target base.
void CLiveGaikouRules::StartReinforcement(CSeiryoku* requester, CSeiryoku* helper,
                                          CMapObject* object) {
  if (requester == nullptr || helper == nullptr) return;
  StartEngun(requester, helper);
  CKyoten* base = AsKyoten(object);
  if (base == nullptr) return;
  if (base->GetSeiryoku() == helper) {
    helper->SetEngunDefence(requester->GetIndex(), base);
  } else {
    helper->SetEngunTarget(requester->GetIndex(), base);
  }
}

// The province contact test, hostile or not.
bool CLiveGaikouRules::AreClansInContact(const CSeiryoku* a, const CSeiryoku* b) {
  return ::AreClansInContact(a, b, false);
}

// What the monthly formation runs after founding both coalitions: the counter-coalition is
// filled (RecruitCounterRengou).
void CLiveGaikouRules::RefreshRengouTargets() { RecruitCounterRengou(); }

// The field battle's exit: nothing while none runs, else it ends. The reason only names the
// caller (4: a diplomatic envoy).
void CLiveGaikouRules::InterruptKaisen(std::int32_t /*reason*/) {
  IFieldBattle& battle = GetFieldBattle();
  if (battle.IsFieldBattleRunning()) battle.CloseBattle();
}

bool CLiveGaikouRules::IsCoalitionPeriod() { return ::IsCoalitionPeriod(); }
