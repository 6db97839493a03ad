// Starting and cancelling developments, and the development pages' bulk orders.
#include "game/command/domestic/development_orders.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/plan/development_planner.h"
#include "game/ai/think/think_modules.h"
#include "game/army/ai_think_queue.h"
#include "game/command/base_candidates.h"
#include "game/command/command_corps.h"
#include "game/command/command_workers.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_object.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// Switches base developments on and off while keeping three things in step: the running flag, the
// corps' gold and workers, and the ledger of the player's lord corps. Orders start a development
// through ToggleBaseDevelopment, which flips the flag, so they first cancel what runs and then
// start on a cleared base. That order also returns gold and workers to the corps before the new
// starts draw on them. The starts of one order share a KaihatsuFailures, from which
// ReportKaihatsuOrder picks the single message spoken at the end. Reverting a page restarts
// developments by its own path, without the cap test.
constexpr std::int32_t kKaihatsuCommand = 2;
constexpr std::int32_t kKaihatsuKinds = 3;
constexpr std::int32_t kKaihatsuLedgerCategory = 0;
constexpr std::int32_t kKaihatsuLastOrder = 3;
// Option 67: the bulk orders may replace the development officers the player chose.
constexpr std::int32_t kKaihatsuReplaceOfficersOption = 67;
constexpr std::int32_t kKaihatsuMsgNoGold = 16761;
constexpr std::int32_t kKaihatsuMsgNoWorkers = 16762;
constexpr std::int32_t kKaihatsuMsgAtCap = 16760;
// Indexed by the order's kind: 0..2 are the development kinds and 3 is kKaihatsuLastOrder, so the
// range checks of the bulk orders also keep this lookup in bounds.
constexpr std::int32_t kKaihatsuMsgOrdered[] = {16885, 16886, 16887, 16875};
constexpr std::int32_t kKaihatsuMsgCancelled = 16888;
constexpr std::int32_t kKaihatsuMsgDelegated = 16877;
// Threat grades from this one on come after the others.
constexpr std::int32_t kKaihatsuHighThreat = 4;

// The out-flags one order shares over all its starts.
struct KaihatsuFailures {
  // The flags go from 0 to 1 and are not reset between bases, so one failed start marks the whole
  // order.
  std::int32_t noGold = 0;
  std::int32_t noWorkers = 0;
  std::int32_t atCap = 0;

  // This toggles, so the kind must not be running at the base: on a running kind it would cancel
  // and refund instead of starting.
  void Start(CKyoten* base, std::int32_t kind) {
    ToggleBaseDevelopment(base, kind, &noGold, &noWorkers, &atCap);
  }
  bool Any() const { return noGold != 0 || noWorkers != 0 || atCap != 0; }
};

// Asked without an officer or order id, and used for taking, refunding and checking alike, so that
// what a start takes matches what a cancel returns.
std::int32_t KaihatsuWorkers() { return GetCommandWorkerCount(kKaihatsuCommand, nullptr, 0); }

// The amount is signed. Switching kinds at a cost of 300 books -300 for the cancelled one and then
// +300 for the new one, leaving the category unchanged.
void BookKaihatsu(const CGundan* corps, std::int32_t amount) {
  // The ledger is the report of the player's lord corps.
  if (corps != nullptr && corps->IsPlayerLordCorps())
    GetKinLedger().AddCategory(kKaihatsuLedgerCategory, amount, false);
}

void CancelKaihatsu(CKyoten* base, std::int32_t kind) {
  // The flag test is essential, since toggling a kind that is not running would start it. A cancel
  // never writes the out-flags, so null is enough for them.
  if (base->TestKaihatsuFlag(kind)) ToggleBaseDevelopment(base, kind, nullptr, nullptr, nullptr);
}

void CancelAllKaihatsuAt(CKyoten* base) {
  for (std::int32_t kind = 0; kind < kKaihatsuKinds; ++kind) CancelKaihatsu(base, kind);
}

// A development that ran when the base page opened runs again, paid as it was: the cap does
// not apply, since a development may have brought its level to the cap while it ran, and
// the refund of the cancel has just given the gold and workers back.
void RestoreKaihatsu(CKyoten* base, std::int32_t kind, KaihatsuFailures& failures) {
  CGundan* corps = base->GetGundan();
  const std::int32_t cost = CalcDevelopmentCost(base);
  const std::int32_t need = KaihatsuWorkers();
  // A base without a corps has nobody to pay and is reported as lacking gold. Both checks come
  // before the first change, so a failed restart takes nothing.
  if (corps == nullptr || corps->GetGold() < cost) {
    failures.noGold = 1;
    return;
  }
  if (corps->GetFreeWorkers() < need) {
    failures.noWorkers = 1;
    return;
  }
  // These steps mirror the start branch of ToggleBaseDevelopment and have to stay in step with it,
  // or a later cancel would refund something other than what was taken here.
  SubGundanWorkers(corps, need);
  SubGundanKin(corps, cost);
  BookKaihatsu(corps, cost);
  base->SetKaihatsuFlag(kind, true);
}

bool KaihatsuMayReplaceOfficers() {
  return CSystemConfig::GetInstance().GetOptions().Get(kKaihatsuReplaceOfficersOption) != 0;
}

// The base gets the best officer for the kind, unless the player's choice is to be kept.
void AssignKaihatsuOfficer(CKyoten* base, std::int32_t kind) {
  if (!KaihatsuMayReplaceOfficers() && base->GetKaihatsuBushou() != nullptr) return;
  // When the planner finds no officer, the base keeps the one it has.
  if (CBushou* officer = PickKaihatsuBushou(base, kind)) base->SetKaihatsuBushou(officer);
}

void ReportKaihatsuOrder(const CGundan* corps, const KaihatsuFailures& failures,
                         std::int32_t successMsg) {
  // One failure outranks any number of successes: if five bases start and a sixth lacks workers,
  // the order reports 16762 and not successMsg.
  std::int32_t msg = successMsg;
  if (failures.noGold != 0)
    msg = kKaihatsuMsgNoGold;
  else if (failures.noWorkers != 0)
    msg = kKaihatsuMsgNoWorkers;
  else if (failures.atCap != 0)
    msg = kKaihatsuMsgAtCap;
  SpeakForCorps(corps, msg);
  GetSimPresentation().RefreshHud();
}

// The ordering keys of a base in the bulk orders, smaller first.
struct KaihatsuRank {
  CKyoten* base;
  // Compared from left to right, so a later key matters only when all earlier ones are equal:
  // {0,0,5,0,0,9} comes before {0,1,2,0,0,7} because the second key decides before the stage is
  // looked at.
  std::array<std::int32_t, 6> keys;
};

std::vector<CKyoten*> RankKaihatsuBases(const CGundan* corps, const std::vector<CKyoten*>& bases,
                                        const AiClanAnalysis* analysis, bool frontKeys) {
  std::vector<KaihatsuRank> ranked;
  ranked.reserve(bases.size());
  for (CKyoten* base : bases) {
    // Without an analysis every base gets grade 0, and the first key no longer separates them.
    const std::int32_t threat = analysis != nullptr ? BaseThreatGrade(corps, base, *analysis) : 0;
    // Each yes/no key is 0 for the preferred case. With frontKeys off both front keys are 0 for
    // all bases and have no effect. The base index comes last to settle ties, as std::sort does
    // not keep the input order of equal elements.
    ranked.push_back({base,
                      {threat >= kKaihatsuHighThreat ? 1 : 0, HasIdleOfficerAtBase(base, 0) ? 0 : 1,
                       GetDevelopmentStage(base), frontKeys && !IsFrontLineCached(base, 0) ? 1 : 0,
                       frontKeys && !IsFrontLineCached(base, 1) ? 1 : 0, base->GetIndex()}});
  }
  std::sort(ranked.begin(), ranked.end(),
            [](const KaihatsuRank& a, const KaihatsuRank& b) { return a.keys < b.keys; });
  std::vector<CKyoten*> out;
  out.reserve(ranked.size());
  for (const KaihatsuRank& r : ranked) out.push_back(r.base);
  return out;
}

}  // namespace

void ToggleBaseDevelopment(CKyoten* base, std::int32_t kind, std::int32_t* noGold,
                           std::int32_t* noWorkers, std::int32_t* atCap) {
  if (!IsActiveMapObject(base) || kind < 0 || kind >= kKaihatsuKinds) return;
  CGundan* corps = base->GetGundan();
  const std::int32_t need = KaihatsuWorkers();
  if (base->TestKaihatsuFlag(kind)) {
    // The refund is computed from the base as it is now; no record is kept of what the start paid.
    AddGundanWorkers(corps, need);
    const std::int32_t refund = CalcDevelopmentCost(base);
    AddGundanKin(corps, refund);
    BookKaihatsu(corps, -refund);
    base->SetKaihatsuFlag(kind, false);
  } else {
    // The cost does not depend on the kind, so every running kind gives back the same.
    const std::int32_t cost = CalcDevelopmentCost(base);
    std::int32_t running = 0;
    for (std::int32_t i = 0; i < kKaihatsuKinds; ++i) running += base->TestKaihatsuFlag(i) ? 1 : 0;
    // A missing corps counts as having no gold and no workers.
    const std::int64_t gold = corps != nullptr ? corps->GetGold() : 0;
    const std::int32_t workers = corps != nullptr ? corps->GetFreeWorkers() : 0;
    // What the running kind would give back counts as available, since it is cancelled before
    // paying. With cost 300, gold 50 and one kind running, 50 + 300 is enough: the cancel brings
    // the gold to 350 and the start leaves 50. The 64-bit product avoids overflow.
    if (gold + std::int64_t{running} * cost < cost) {
      if (noGold != nullptr) *noGold = 1;
    } else if (running * need + workers < need) {
      if (noWorkers != nullptr) *noWorkers = 1;
    } else if (base->GetDevelopment(kind) < base->GetKaihatsuCap(kind)) {
      // Reached only when the start is certain to go through, so a refused start leaves the
      // running kind alone. The cancel calls back into ToggleBaseDevelopment, but into its other
      // branch, so it goes no deeper. It must precede the payment, which may need the refunded
      // gold and workers.
      for (std::int32_t i = 0; i < kKaihatsuKinds; ++i) CancelKaihatsu(base, i);
      SubGundanWorkers(corps, need);
      SubGundanKin(corps, cost);
      BookKaihatsu(corps, cost);
      base->SetKaihatsuFlag(kind, true);
    } else if (atCap != nullptr) {
      *atCap = 1;
    }
  }
  GetSimPresentation().RefreshHud();
}

bool CanConfirmKaihatsuBase(const CGundan* corps, const CKyoten* base) {
  // The null and active checks come first because the later ones dereference the base and the
  // corps.
  return corps != nullptr && IsActiveMapObject(base) && base->GetGundan() == corps &&
         base->GetSeiryoku() == corps->GetSeiryoku() &&
         !IsDelegatedFor(base, delegation_category::kDevelopment) && KyotenCanDevelop(base) &&
         !IsFullyDeveloped(base);
}

void OrderKaihatsuAll(CGundan* corps, std::int32_t kind) {
  if (corps == nullptr || kind < 0 || kind >= kKaihatsuKinds) return;
  const std::vector<CKyoten*> members(corps->MemberBases().begin(), corps->MemberBases().end());
  // The cancel is wider than the starts below: it is not filtered by CanConfirmKaihatsuBase, so a
  // base delegated to the AI also loses its running development.
  for (CKyoten* base : members)
    if (base != nullptr) CancelAllKaihatsuAt(base);
  const AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  std::vector<CKyoten*> belowCap;
  std::vector<CKyoten*> atCap;
  for (CKyoten* base : members) {
    if (base == nullptr || !KyotenCanDevelop(base)) continue;
    (base->GetDevelopment(kind) < base->GetKaihatsuCap(kind) ? belowCap : atCap).push_back(base);
  }
  const bool conscripts = kind == 2;
  KaihatsuFailures failures;
  // The order of the ranking matters because all starts draw on the same gold and workers: when
  // these run out, the bases at the end go without.
  for (CKyoten* base : RankKaihatsuBases(corps, belowCap, analysis, conscripts)) {
    if (!CanConfirmKaihatsuBase(corps, base)) continue;
    AssignKaihatsuOfficer(base, kind);
    failures.Start(base, kind);
  }
  for (CKyoten* base : RankKaihatsuBases(corps, atCap, analysis, !conscripts)) {
    if (!CanConfirmKaihatsuBase(corps, base)) continue;
    const std::int32_t other = RecommendKaihatsu(corps, base);
    // -1 means no recommendation. The ordered kind is skipped because these bases are already at
    // its cap, and trying it would only raise the atCap flag.
    if (other == -1 || other == kind) continue;
    AssignKaihatsuOfficer(base, other);
    failures.Start(base, other);
  }
  ReportKaihatsuOrder(corps, failures, kKaihatsuMsgOrdered[kind]);
}

void OrderKaihatsuByCastle(CGundan* corps, std::int32_t kind) {
  if (corps == nullptr || kind < 0 || kind > kKaihatsuLastOrder) return;
  // Gathered before anything is cancelled, so the cancel and both start passes work on the same
  // set of bases.
  std::vector<CKyoten*> pickable;
  for (CKyoten* base : corps->MemberBases())
    if (CanConfirmKaihatsuBase(corps, base)) pickable.push_back(base);
  for (CKyoten* base : pickable) CancelAllKaihatsuAt(base);
  KaihatsuFailures failures;
  const auto order = [&](CKyoten* base) {
    if (kind != kKaihatsuLastOrder) {
      failures.Start(base, kind);
      return;
    }
    // If several previous flags were set, each start would cancel the one before it, so the
    // highest kind that can start would remain.
    for (std::int32_t i = 0; i < kKaihatsuKinds; ++i) {
      if (!base->TestPreviousKaihatsuFlag(i)) continue;
      AssignKaihatsuOfficer(base, i);
      failures.Start(base, i);
    }
  };
  // Two passes give the main castles first claim on the gold and workers; branch castles share
  // what is left.
  for (CKyoten* base : pickable)
    if (base->IsHonjou()) order(base);
  for (CKyoten* base : pickable)
    if (base->IsShijou()) order(base);
  ReportKaihatsuOrder(corps, failures, kKaihatsuMsgOrdered[kind]);
}

void CancelAllKaihatsu(CGundan* corps) {
  if (corps == nullptr) return;
  for (CKyoten* base : corps->MemberBases())
    if (CanConfirmKaihatsuBase(corps, base)) CancelAllKaihatsuAt(base);
  ReportKaihatsuOrder(corps, KaihatsuFailures{}, kKaihatsuMsgCancelled);
}

void DelegateDevelopmentToAi(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<std::pair<CKyoten*, CBushou*>> officers;
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    CancelAllKaihatsuAt(base);
    // Remembered before planning, because the planner may put other officers in these posts.
    officers.emplace_back(base, base->GetKaihatsuBushou());
  }
  AiPlanKaihatsu(corps, 1, 0, 1);
  if (!KaihatsuMayReplaceOfficers()) {
    // A base that had no officer keeps whatever the planner gave it.
    for (const auto& [base, officer] : officers)
      if (officer != nullptr) base->SetKaihatsuBushou(officer);
  }
  ReportKaihatsuOrder(corps, KaihatsuFailures{}, kKaihatsuMsgDelegated);
}

KaihatsuPageState CaptureKaihatsuPage(CKyoten* base) {
  KaihatsuPageState state;
  state.base = base;
  if (base == nullptr) return state;
  // One bit per kind: with only kind 2 running the value is 1 << 2 = 4.
  for (std::int32_t kind = 0; kind < kKaihatsuKinds; ++kind)
    if (base->TestKaihatsuFlag(kind)) state.running |= static_cast<std::uint8_t>(1u << kind);
  state.officer = base->GetKaihatsuBushou();
  return state;
}

void RevertBaseKaihatsu(const KaihatsuPageState& opened, std::int32_t* restartFailed) {
  CKyoten* base = opened.base;
  if (base == nullptr) return;
  KaihatsuFailures failures;
  // Everything is cancelled first so that the refund can pay for the restarts, even when the kind
  // now running is the one to be restored.
  CancelAllKaihatsuAt(base);
  // Reads back the bits set by CaptureKaihatsuPage: for running = 4, only 4 >> 2 & 1 is 1, so only
  // kind 2 restarts.
  for (std::int32_t kind = 0; kind < kKaihatsuKinds; ++kind)
    if ((opened.running >> kind & 1u) != 0) RestoreKaihatsu(base, kind, failures);
  if (opened.officer != nullptr) base->SetKaihatsuBushou(opened.officer);
  if (failures.Any() && restartFailed != nullptr) *restartFailed = 1;
  GetSimPresentation().RefreshHud();
}
