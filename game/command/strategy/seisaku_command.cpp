// The policy command's availability, offered policies and session.
#include "game/command/strategy/seisaku_command.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/command/list_orders.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/voice_cues.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Works on the clan's live policy bits instead of a copy: each toggle in a session changes the
// clan and the corps' gold at once, and the session remembers the opening bits and gold so that
// backing out can restore them. Control runs from the availability check to opening a session,
// then through any number of applied selections, and ends either in the revert or in the finishing
// question and the officer's report. The effect lines use the same live bits: a trial clears and
// sets one policy and the clan sums are computed under each state. The session must therefore be
// opened before the first toggle.
constexpr std::int32_t kSeisakuMsgBorder = 16916;
constexpr std::int32_t kSeisakuMsgNothing = 16800;
constexpr std::int32_t kSeisakuMsgNoneHeld = 16873;
constexpr std::int32_t kSeisakuMsgSomeHeld = 16874;
constexpr std::int32_t kSeisakuMaxGold = 10000000;
constexpr std::int32_t kSeisakuMsgGiveUp21 = 19314;
// A policy id that also serves as the index into the session's openingSet.
constexpr std::int32_t kSeisakuCapPolicy = 21;
constexpr std::int64_t kSeisakuEffectMax = 99999999;
constexpr std::int64_t kSeisakuLaborMax = 999;
constexpr std::int32_t kSeisakuHarvestSeason = 2;
constexpr std::int32_t kSeisakuHarvestEffect = 3;

// A set bit counts only when its policy record is valid, so a bit left on an invalid record
// neither opens the command nor changes the closing report.
bool SeisakuHeldAny(const CSeiryoku* clan) {
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    if (clan->IsPolicyAdopted(id) && IsValidRecord(GetSeisaku(id))) return true;
  return false;
}

// Calls the function for every member base of every corps of the clan.
template <typename F>
void ForEachSeisakuBase(const CSeiryoku* clan, F&& f) {
  // Null corps and null bases are skipped here, so the callbacks may use the base without a test
  // of their own.
  for (const CGundan* corps : clan->GetGundanList())
    if (corps != nullptr)
      for (const CKyoten* base : corps->MemberBases())
        if (base != nullptr) f(base);
}

// The growth figure of the coming autumn harvest: the clan's harvest byte (signed) plus
// effect 3 of its held policies for each month left until the harvest.
std::int32_t SeisakuHarvestBonus(const CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // Without a world or game state the month falls back to 1, which gives 8 months.
  const std::int32_t month = state != nullptr ? state->GetCurrentDate().month : 1;
  // Months until the next September. August gives 9 - 8 = 1, January 8, December 21 - 12 = 9;
  // September itself gives 21 - 9 = 12, a full year, because that month's harvest no longer counts
  // as coming.
  const std::int32_t months = month <= 8 ? 9 - month : 21 - month;
  // The byte is read as signed, so a stored 254 counts as -2 and lowers the figure.
  return static_cast<std::int8_t>(clan->GetHarvestByte()) +
         GetClanEffect(clan, kSeisakuHarvestEffect, true) * months;
}

// Returns the raw 64-bit sum under the policy bits as they stand at the call;
// CalcSeisakuEffectValue does the clamping. Since nothing is cached here, calling it again after a
// bit changes gives the comparison that the effect lines need.
std::int64_t SeisakuClanSum(const CSeiryoku* clan, SeisakuEffect effect) {
  std::int64_t sum = 0;
  switch (effect) {
    case SeisakuEffect::kHarvest: {
      // The bonus belongs to the clan, not to a base, so it is computed once and handed to every
      // base by pointer.
      const std::int32_t bonus = SeisakuHarvestBonus(clan);
      ForEachSeisakuBase(clan, [&](const CKyoten* base) {
        sum += CalcRiceIncomeOfBase(base, kSeisakuHarvestSeason, &bonus);
      });
      break;
    }
    case SeisakuEffect::kIncome:
      for (const CGundan* corps : clan->GetGundanList())
        if (corps != nullptr) sum += SumBaseValue(corps, true);
      break;
    case SeisakuEffect::kMinePortIncome:
      ForEachSeisakuBase(clan, [&](const CKyoten* base) { sum += CalcBuildingGold(base, true); });
      break;
    case SeisakuEffect::kForeignIncome:
      sum = CalcGaikouIncome(nullptr, true);
      break;
    // The three troop figures share one loop. The castle figure leaves out bases for which
    // IsShijou holds and the fortress figure takes just those, so the two together make up the
    // figure for all troops.
    case SeisakuEffect::kMaxTroops:
    case SeisakuEffect::kMaxCastleTroops:
    case SeisakuEffect::kMaxFortressTroops:
      ForEachSeisakuBase(clan, [&](const CKyoten* base) {
        if (effect == SeisakuEffect::kMaxCastleTroops && base->IsShijou()) return;
        if (effect == SeisakuEffect::kMaxFortressTroops && !base->IsShijou()) return;
        sum += CKyoten::CalcKokudakaSoldiers(base, true);
      });
      break;
    case SeisakuEffect::kMaxMilitia:
      ForEachSeisakuBase(clan, [&](const CKyoten* base) {
        sum += CalcMinpei(base, base->GetJinkou(), base->GetTamichuu(), true);
      });
      break;
    case SeisakuEffect::kTribeMaxSoldiers:
      // Tribes are found through the world's list and matched by owner, as they are not among the
      // corps' member bases.
      if (const CWorld* world = GetWorld(); world != nullptr)
        for (CKokujin* tribe : world->GetKokujinList())
          if (tribe != nullptr && tribe->GetOwner() == clan)
            sum += CKokujin::CalcMaxSoldiers(tribe, false, true);
      break;
    // Labour is answered by CalcSeisakuEffectValue before it gets here; the text line and none
    // have no quantity and stay 0.
    case SeisakuEffect::kLabor:
    case SeisakuEffect::kText:
    case SeisakuEffect::kNone:
      break;
  }
  return sum;
}

// Sets the clan's bit of a policy for as long as it lives and puts the bit back as it was,
// whichever way the trial ends.
class SeisakuBitTrial {
 public:
  // Remembers the bit at construction, so the trial must be created before anything changes that
  // policy.
  SeisakuBitTrial(CSeiryoku* clan, std::int32_t id)
      : clan_(clan), id_(id), was_(clan->IsPolicyAdopted(id)) {}
  ~SeisakuBitTrial() { clan_->SetPolicyAdopted(id_, was_); }
  // Not copyable: a second object would write the remembered bit back at its own, possibly later,
  // end.
  SeisakuBitTrial(const SeisakuBitTrial&) = delete;
  SeisakuBitTrial& operator=(const SeisakuBitTrial&) = delete;
  void Set(bool on) { clan_->SetPolicyAdopted(id_, on); }

 private:
  CSeiryoku* clan_;
  std::int32_t id_;
  bool was_;
};

}  // namespace

CommandRefusal CheckSeisakuCommand(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return {CommandRefusal::kWithoutText, {}};
  const std::int32_t border = GetParam(ParamId::NAISEI_H07ZV_SEISAKU_BORDER);
  if (GetSeiryokuPopulation(clan) < border)
    return RefuseForCorps(corps, kSeisakuMsgBorder, {MsgArg::Number(border)});
  // One held policy is enough to open the command even when nothing new can be adopted, since the
  // player may still want to give it up.
  if (SeisakuHeldAny(clan)) return {};
  if (ListAdoptableSeisaku(clan, nullptr, false, false, false) > 0) return {};
  return RefuseForCorps(corps, kSeisakuMsgNothing);
}

// Being offered does not mean being adoptable: this only filters by valid record and class, and
// CanAdoptOfferedSeisaku decides the rest when a selection is applied.
std::vector<CSeisaku*> CollectOfferedSeisaku(const CSeiryoku* clan) {
  std::vector<CSeisaku*> offered;
  if (!IsValidRecord(clan)) return offered;
  const bool dominant = IsTenkaLeader(clan);
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
    CSeisaku* policy = GetSeisaku(id);
    if (!IsValidRecord(policy)) continue;
    if (policy->policyClass == CSeisaku::kClassHegemon && !dominant) continue;
    if (policy->policyClass == CSeisaku::kClassHouse && !PassesSeisakuHouseRule(*policy, *clan))
      continue;
    offered.push_back(policy);
  }
  return offered;
}

bool CanAdoptOfferedSeisaku(const CSeiryoku* clan, const CSeisaku* policy, bool dominant) {
  if (policy == nullptr) return false;
  // For this class dominance is the whole test; CanAdoptSeisaku is not consulted.
  if (policy->policyClass == CSeisaku::kClassHegemon) return dominant;
  return CanAdoptSeisaku(clan, policy->GetIndex(), false, false, false);
}

std::int32_t SumHeldSeisakuCost(const CSeiryoku* clan) {
  std::int32_t sum = 0;
  if (clan == nullptr) return sum;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    if (clan->IsPolicyAdopted(id)) sum += CSeisaku::GetCost(GetSeisaku(id), clan);
  return sum;
}

// Changes nothing in the clan or corps. Without a clan the session keeps its default values, and
// the functions that take it return early.
SeisakuSession OpenSeisakuSession(CGundan* corps) {
  SeisakuSession session;
  session.corps = corps;
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return session;
  // The bitset's index operator does not check its range, so CSeisaku::kCount must not grow past
  // the 85 bits of openingSet.
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    session.openingSet[static_cast<std::size_t>(id)] = clan->IsPolicyAdopted(id);
  session.openingGold = corps->GetGold();
  session.heldCost = SumHeldSeisakuCost(clan);
  session.dominant = IsTenkaLeader(clan);
  return session;
}

// Gold and heldCost move only when the bit really changes, so repeating a call costs nothing. With
// 1000 gold and a policy costing 300, switching it on leaves 700, switching it on again still
// leaves 700, and switching it off returns to 1000.
void ToggleSeisaku(SeisakuSession& session, std::int32_t id, bool on) {
  CSeiryoku* clan = session.corps != nullptr ? session.corps->GetSeiryoku() : nullptr;
  if (clan == nullptr || id < 0 || id >= CSeisaku::kCount) return;
  const bool was = clan->IsPolicyAdopted(id);
  clan->SetPolicyAdopted(id, on);
  const std::int32_t cost = CSeisaku::GetCost(GetSeisaku(id), clan);
  if (on && !was) {
    SubGundanKin(session.corps, cost);
    session.heldCost += cost;
  } else if (!on && was) {
    AddGundanKin(session.corps, cost);
    session.heldCost -= cost;
  }
}

void ApplySeisakuSelection(SeisakuSession& session, const std::vector<CSeisaku*>& ticked) {
  CSeiryoku* clan = session.corps != nullptr ? session.corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  GameList<CSeisaku*> order;
  for (CSeisaku* policy : ticked)
    if (policy != nullptr) order.push_back(policy);
  // The sort key is the number of filled prerequisite slots, 0 to 2.
  SortSeisakuByPrerequisites(order, [](const CSeisaku* policy) {
    return (policy->prerequisite[0] != nullptr ? 1 : 0) +
           (policy->prerequisite[1] != nullptr ? 1 : 0);
  });
  // Giving up everything first brings the refunds in before anything is bought. With 100 gold and
  // a held policy of cost 500, the new set is chosen from 600. Policies not held pass through
  // without a refund.
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) ToggleSeisaku(session, id, false);
  // Each test sees the bits and gold left by the adoptions before it, so it must stay inside the
  // loop and not be done for the whole list beforehand. A ticked policy that fails is left out
  // silently.
  for (CSeisaku* policy : order)
    if (CanAdoptOfferedSeisaku(clan, policy, session.dominant))
      ToggleSeisaku(session, policy->GetIndex(), true);
}

void RevertSeisakuSelection(SeisakuSession& session) {
  CSeiryoku* clan = session.corps != nullptr ? session.corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  // The bits are written directly and not through ToggleSeisaku, because the gold is put back from
  // the stored amount and a refund would be a second movement.
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    clan->SetPolicyAdopted(id, session.openingSet[static_cast<std::size_t>(id)]);
  // Must follow the loop above, since the sum is taken from the bits now set.
  session.heldCost = SumHeldSeisakuCost(clan);
  session.corps->SetGold(std::clamp(session.openingGold, 0, kSeisakuMaxGold));
}

// Reads the bits at the moment of the call, so it belongs after the last selection has been
// applied or reverted.
void ReportSeisakuResult(const SeisakuSession& session) {
  const CSeiryoku* clan = session.corps != nullptr ? session.corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  CBushou* officer = PickBestOfficer(session.corps, nullptr);
  PlayBushouVoiceCue(BushouVoiceCue::k79, officer);
  const std::int32_t msgId = SeisakuHeldAny(clan) ? kSeisakuMsgSomeHeld : kSeisakuMsgNoneHeld;
  SpeakBushou(officer,
              OrderMsg(msgId, {MsgArg::Of(officer), MsgArg::Of(LordOfGundan(session.corps))}));
}

std::string_view GetSeisakuEffectLabel(SeisakuEffect effect) {
  // Indexed by the enum's value, so the order must match SeisakuEffect. The text line (10) and
  // none (11) lie past the ten labels and give an empty view.
  static constexpr std::array<std::string_view, 10> kLabels = {"Harvest",
                                                               "Income",
                                                               "Mine/Port Income",
                                                               "Foreign Income",
                                                               "Max Troops",
                                                               "Max Castle Troops",
                                                               "Max Fortress Troops",
                                                               "Max Militia",
                                                               "Tribe Max Soldiers",
                                                               "Labor"};
  const auto index = static_cast<std::size_t>(effect);
  return index < kLabels.size() ? kLabels[index] : std::string_view{};
}

std::array<SeisakuEffect, 2> ChooseSeisakuEffects(const CSeisaku* policy) {
  std::array<SeisakuEffect, 2> chosen = {SeisakuEffect::kNone, SeisakuEffect::kNone};
  if (policy == nullptr) return chosen;
  std::size_t count = 0;
  // Once both slots are filled, later calls do nothing, which makes the order of the calls below
  // the priority. A policy with effects 4, 3 and 20 shows income and harvest, and its mine and
  // port income is dropped.
  const auto take = [&](bool applies, SeisakuEffect effect) {
    if (applies && count < chosen.size()) chosen[count++] = effect;
  };
  const auto& e = policy->effect;
  take(e[4] != 0, SeisakuEffect::kIncome);
  take(e[3] != 0, SeisakuEffect::kHarvest);
  take(e[20] != 0, SeisakuEffect::kMinePortIncome);
  take(e[27] != 0, SeisakuEffect::kForeignIncome);
  take(e[11] != 0, SeisakuEffect::kMaxMilitia);
  // Effect 12 raises the main castles' troops, 45 the other bases': equal values read as
  // one line for all bases.
  take(e[12] != 0 && e[12] == e[45], SeisakuEffect::kMaxTroops);
  // Unequal values give a line for each nonzero one: 10 and 5 give both castle and fortress lines,
  // 10 and 0 the castle line alone.
  take(e[12] != 0 && e[12] != e[45], SeisakuEffect::kMaxCastleTroops);
  take(e[45] != 0 && e[45] != e[12], SeisakuEffect::kMaxFortressTroops);
  take(e[5] != 0, SeisakuEffect::kTribeMaxSoldiers);
  take(e[52] != 0, SeisakuEffect::kLabor);
  // Tests for exactly 1, unlike the nonzero tests above.
  take(e[36] == 1, SeisakuEffect::kText);
  return chosen;
}

std::int32_t CalcSeisakuEffectValue(const CGundan* corps, SeisakuEffect effect) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return 0;
  // Labour comes from the given corps alone, while the other quantities cover the whole clan.
  if (effect == SeisakuEffect::kLabor)
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(CalcWorkers(corps, true), 0, kSeisakuLaborMax));
  // Clamped while still 64 bits wide, so a large sum is cut to the maximum before it is narrowed
  // to 32 bits.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(SeisakuClanSum(clan, effect), 0, kSeisakuEffectMax));
}

std::array<SeisakuEffectLine, 2> CalcSeisakuEffectLines(CGundan* corps, const CSeisaku* policy) {
  std::array<SeisakuEffectLine, 2> lines;
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || policy == nullptr) return lines;
  const std::array<SeisakuEffect, 2> effects = ChooseSeisakuEffects(policy);
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].effect = effects[i];
  {
    // Writes to the clan itself, but only the policy bit, so no gold moves. The enclosing block
    // ends the trial, and with it restores the bit, before the lines are compared.
    SeisakuBitTrial trial(clan, policy->GetIndex());
    trial.Set(false);
    // Both lines are measured before the bit is set, so they share the same starting state. A line
    // of kind none reads 0 on both sides.
    for (SeisakuEffectLine& line : lines) line.without = CalcSeisakuEffectValue(corps, line.effect);
    trial.Set(true);
    for (SeisakuEffectLine& line : lines) line.with = CalcSeisakuEffectValue(corps, line.effect);
  }
  const auto rises = [](const SeisakuEffectLine& line) { return line.without < line.with; };
  // Income 500 to 500 and harvest 800 to 900 change places; when both rise, or neither does, the
  // order of ChooseSeisakuEffects stays.
  if (lines[1].effect != SeisakuEffect::kNone && !rises(lines[0]) && rises(lines[1]))
    std::swap(lines[0], lines[1]);
  return lines;
}

// Equal values are not over the cap: kokudaka 50 with heishitsu 60 is, 60 with 60 is not. Null
// gives false, so it can serve directly as the predicate over a base list.
bool IsOverEffect21Cap(const CKyoten* base) {
  return base != nullptr && base->GetKokudaka() < base->GetHeishitsu();
}

// True means finishing may go on, including when there is nothing to ask.
bool ConfirmSeisakuFinish(const SeisakuSession& session) {
  const CSeiryoku* clan = session.corps != nullptr ? session.corps->GetSeiryoku() : nullptr;
  if (clan == nullptr || !session.openingSet[kSeisakuCapPolicy] ||
      clan->IsPolicyAdopted(kSeisakuCapPolicy))
    return true;
  // Looks at the bases of the session's corps, not at those of the whole clan.
  const auto& bases = session.corps->MemberBases();
  if (std::none_of(bases.begin(), bases.end(), IsOverEffect21Cap)) return true;
  // Only the answer 1 counts as consent.
  return GetSimPresentation().Ask(kSeisakuMsgGiveUp21, {}, 0) == 1;
}
