// The summon planner. The summon is the summon command's order issue (one officer per
// request, the player flag off), reached through a replaceable function.
#include "game/ai/plan/summon_planner.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/corps/unit_officer_selection.h"
#include "game/command/strategy/idou_command.h"
#include "game/command/strategy/yobiyose_command.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

constexpr std::int32_t kYobiyoseTraitFirst = 57;
constexpr std::int32_t kYobiyoseTraitSecond = 58;
// Compared for equality: an option value above 2 gets the parameter's period, not the 30 days.
constexpr std::int32_t kYobiyoseShortPeriodLevel = 2;
constexpr std::int32_t kYobiyoseShortPeriod = 30;
constexpr std::int32_t kYobiyoseWorthLevel = 3;

// Never null, since the setter puts the default back for a null argument; the call in
// ExecAiYobiyose therefore needs no test.
YobiyoseIssueFunction gYobiyoseIssue = &IssueSummonOrders;

std::int32_t YobiyoseTraitWorth(std::int32_t id) {
  const CTokusei* trait = GetTokusei(id);
  return trait != nullptr ? trait->GetValue(8) + trait->GetValue(4) : 0;
}

}  // namespace

// Returns the replaced function so that a caller can put it back afterwards.
YobiyoseIssueFunction SetYobiyoseIssueFunction(YobiyoseIssueFunction issue) {
  const YobiyoseIssueFunction previous = gYobiyoseIssue;
  gYobiyoseIssue = issue != nullptr ? issue : &IssueSummonOrders;
  return previous;
}

// The officer must not be null. Leadership 80 with a first trait whose two values are 5 and 3
// gives 88. An officer with both traits is credited with the first alone.
std::int32_t CalcYobiyoseWorth(const CBushou* officer) {
  std::int32_t worth = officer->GetTousotsu();
  if (officer->HasTokusei(kYobiyoseTraitFirst) != 0)
    worth += YobiyoseTraitWorth(kYobiyoseTraitFirst);
  else if (officer->HasTokusei(kYobiyoseTraitSecond) != 0)
    worth += YobiyoseTraitWorth(kYobiyoseTraitSecond);
  return worth;
}

// Higher worth goes first and the lower index settles ties, so the order does not depend on how
// the officers were listed.
bool YobiyoseGoesFirst(const CBushou* a, const CBushou* b) {
  const std::int32_t worthA = CalcYobiyoseWorth(a);
  const std::int32_t worthB = CalcYobiyoseWorth(b);
  if (worthA != worthB) return worthA > worthB;
  return a->GetIndex() < b->GetIndex();
}

// Whenever this returns false the list is empty, because bases are added only after every
// clan-wide test has passed.
bool CollectYobiyoseCandidates(CGundan* corps, std::vector<CKyoten*>& bases) {
  bases.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return false;
  const CMapObject* lordPlace = clan->GetDaimyouLocation();
  if (!IsActiveMapObject(lordPlace)) return false;
  const std::int32_t period = CSystemConfig::GetInstance().GetOption4() == kYobiyoseShortPeriodLevel
                                  ? kYobiyoseShortPeriod
                                  : GetParam(ParamId::ALGO_H07_IDOU_NG_PERIOD);
  // An engagement at the lord's place stops the whole step, while one at another base drops just
  // that base.
  if (!HasGameRunDays(period, false) || IsInKaisen(lordPlace)) return false;
  for (CKyoten* base : corps->MemberBases()) {
    // The lord's own base is left out. When he is not at a base, no member base equals his place
    // and none is dropped for this reason.
    if (base != nullptr && base != lordPlace && !IsInKaisen(base)) bases.push_back(base);
  }
  return !bases.empty();
}

// Each base gets at most one summon. If its chosen officer cannot be called, the base is passed
// over and no second choice is tried.
void ExecAiYobiyose(CGundan* corps, const std::vector<CKyoten*>& bases) {
  const bool byWorth = GetAiLevel(corps, false) >= kYobiyoseWorthLevel;
  for (CKyoten* base : bases) {
    GameList<CBushou*> attached;
    // Skipping a base without officers also guarantees that front() below has an element to
    // return.
    if (CollectAllObjectsOfBase(base, attached) == 0) continue;
    CBushou* chosen = nullptr;
    // Worth decides only for a corps of AI level 3 or more at a base under alert; otherwise the
    // unit selection names the officer.
    if (byWorth && IsBaseUnderAlert(base, nullptr, nullptr)) {
      std::vector<CBushou*> order(attached.begin(), attached.end());
      std::stable_sort(order.begin(), order.end(), YobiyoseGoesFirst);
      chosen = order.front();
    } else {
      GameList<CBushou*> leader;
      // Asks for a single officer; the result can still be empty, hence the test that follows.
      SelectUnitBushou(base, attached, 1, leader);
      if (leader.empty()) continue;
      chosen = leader.front();
    }
    // A castellan, an officer with an army unit or one on an order stays where he is.
    if (!IsValidRecord(chosen) || chosen->IsJoushu()) continue;
    const EntityKind kind = chosen->GetLocation().GetKind();
    if (kind == EntityKind::Butai || kind == EntityKind::Meirei) continue;
    // Built anew for each base, so no officer carries over. The destination is the base whose list
    // he came from, and he is also the leader of his own move.
    IdouRequest request;
    request.officers.push_back(chosen);
    request.newBase = base;
    request.leader = chosen;
    gYobiyoseIssue(request, false);
  }
}

void AiPlanYobiyose(CGundan* corps) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return;
  std::vector<CKyoten*> bases;
  if (CollectYobiyoseCandidates(corps, bases)) ExecAiYobiyose(corps, bases);
}
