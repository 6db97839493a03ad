// Recruitment chance, mission trip days and order routines.
#include "game/command/order_routines.h"

#include "game/command/base_candidates.h"
#include "game/command/mission_targets.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/succession.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Bit 0 of the officer's flag word: he may not be recruited.
constexpr int kTouyouNoRecruitShift = 0;
constexpr std::int32_t kTouyouLordPolitics = 50;
constexpr std::int32_t kArrivalSe = 18;
constexpr std::int32_t kArrivalSeMode = 3;
constexpr std::int32_t kArrivalOneMsg = 18817;
constexpr std::int32_t kArrivalManyMsg = 18818;
// The mask is 63, so bits 0..5 stay with their other uses and ten bits remain for the days.
constexpr std::uint16_t kTravelWordLowMask = (1u << kTravelWordLowBits) - 1;

// A null second officer answers false here and in TouyouDislikes, so a missing lord can be passed
// without a test. The first officer must not be null.
bool TouyouFavours(const CBushou* officer, const CBushou* other) {
  return other != nullptr && officer->IsLiked(other);
}

bool TouyouDislikes(const CBushou* officer, const CBushou* other) {
  return other != nullptr && officer->IsDisliked(other);
}

// The base an arriving order reaches: the staying order's base, the move's first target.
CMapObject* ArrivalBaseOf(const CMeirei& order) {
  if (order.IsKind(CMeireiTaiki::kKind)) return order.GetKyoten();
  // Other order kinds have no arrival base. In the scan of ReportArrivals the null never equals
  // the active base looked for, so such orders drop out.
  if (!order.IsKind(CMeireiIdou::kKind)) return nullptr;
  const CEntityRef* target = order.GetFirstTarget();
  return target != nullptr ? target->GetMapObject() : nullptr;
}

// An order that is neither a stay nor a move counts as reported, which ends ReportArrivals at once
// for it.
bool IsArrivalReported(const CMeirei& order) {
  if (const auto* stay = dynamic_cast<const CMeireiTaiki*>(&order)) return stay->IsAnnounced();
  if (const auto* move = dynamic_cast<const CMeireiIdou*>(&order)) return move->IsAnnounced();
  return true;
}

void MarkArrivalReported(CMeirei& order) {
  if (auto* stay = dynamic_cast<CMeireiTaiki*>(&order)) stay->SetAnnounced(true);
  if (auto* move = dynamic_cast<CMeireiIdou*>(&order)) move->SetAnnounced(true);
}

// An overdue order counts as 0 days left (30 total, 32 elapsed), so it is grouped with the orders
// arriving now.
std::int32_t ArrivalDaysLeft(const CMeirei& order) {
  return std::max(0, order.GetTotalDays() - order.GetElapsedDays());
}

std::int32_t SuccessorAbilitySum(const CBushou* officer) {
  return officer->GetSeiji() + officer->GetTousotsu() + officer->GetChiryaku() +
         officer->GetBuyuu();
}

}  // namespace

bool CannotTouyou(const CBushou* recruiter, const CBushou* target, std::int32_t offer) {
  if (recruiter == nullptr || target == nullptr) return true;
  const CBushou* lord = recruiter->GetDaimyou();
  const CBushou* ownLord = target->GetDaimyou();
  // Favouring his own lord bars the target only while he serves a clan, but kinship with that lord
  // bars him without that test.
  return target->GetFlagField(kTouyouNoRecruitShift, 1) != 0 || TouyouDislikes(target, lord) ||
         TouyouDislikes(target, recruiter) || recruiter->GetSeiryoku() == nullptr ||
         (ownLord != nullptr && CBushou::IsKin(target, ownLord)) ||
         (target->GetSeiryoku() != nullptr && TouyouFavours(target, ownLord)) || offer < 0;
}

std::int32_t CalcTouyouChance(const CBushou* recruiter, const CBushou* target, std::int32_t offer) {
  // Past this test both officers are non-null and the offer is at least 0, so the code below
  // dereferences them freely. The recruiter's lord may still be null.
  if (CannotTouyou(recruiter, target, offer)) return 0;
  const CBushou* lord = recruiter->GetDaimyou();
  // Clanless targets are settled before the prisoner test. A clanless prisoner who favours neither
  // man falls through to the general formula.
  if (target->GetSeiryoku() == nullptr &&
      (TouyouFavours(target, recruiter) || TouyouFavours(target, lord)))
    return 100;
  if (target->IsPrisoner() && target->GetSeiryoku() != nullptr)
    return CalcPrisonerTouyouChance(recruiter, target, offer, true);
  std::int32_t politics = recruiter->GetSeiji();
  // The floor of 50 comes after the prisoner branch, so a lord with politics 30 counts as 50 for
  // other targets but as 30 for a clan's prisoner.
  if (recruiter->IsDaimyou() && politics < kTouyouLordPolitics) politics = kTouyouLordPolitics;
  const std::int32_t distance = lord != nullptr ? target->AishouDistance(lord) : 0;
  // With politics 80, offer 500 and distance 10, a free target gives 141 / 2 = 70, + 20 - 20 - 10
  // - 30 = 30, and a clanless prisoner 50. Divisions truncate toward zero, and the result is not
  // clamped.
  return (3 * politics - 99) / 2 + offer / 25 - (target->IsPrisoner() ? 0 : 20) - distance - 30;
}

// The refusal rules are not tested here, only null officers. CalcTouyouChance has applied them
// before it calls, and a direct caller must do so itself.
std::int32_t CalcPrisonerTouyouChance(const CBushou* recruiter, const CBushou* prisoner,
                                      std::int32_t offer, bool usePolitics) {
  if (recruiter == nullptr || prisoner == nullptr) return 0;
  const CBushou* lord = recruiter->GetDaimyou();
  const std::int32_t ability = usePolitics ? recruiter->GetSeiji() : recruiter->GetChiryaku();
  const bool tied = TouyouFavours(prisoner, lord) || TouyouFavours(prisoner, recruiter);
  const bool kin = lord != nullptr && CBushou::IsKin(prisoner, lord);
  // Ability 80, offer 500 and loyalty score 40, with no ties, no kinship and no castellan's post,
  // give 80 + 5 + 20 + 20 - 40 - 20 - 30 = 35. Through CalcTouyouChance the 20 for not favouring
  // his own lord is always earned, as a clan's prisoner who favours him was refused earlier.
  return ability + (tied ? 20 : 0) + offer / 100 +
         (TouyouFavours(prisoner, prisoner->GetDaimyou()) ? 0 : 20) +
         (prisoner->IsJoushu() ? 0 : 20) - prisoner->GetLoyaltyScore() - (kin ? 0 : 20) - 30;
}

void SetMissionTripDays(const CMapObject* target, const GameList<CBushou*>& officers) {
  if (target == nullptr) return;
  for (CBushou* officer : officers) {
    if (officer == nullptr) continue;
    const std::int32_t days = GetChousaDays(nullptr, target, officer);
    // The low six bits are saved and the rest is replaced, so repeated calls do not mix old and
    // new days. With low bits 5 and 90 days the word becomes 5 + 5760 = 5765.
    const auto low = static_cast<std::uint16_t>(officer->revealMask) & kTravelWordLowMask;
    officer->revealMask =
        static_cast<std::int16_t>(low | static_cast<std::uint16_t>(days << kTravelWordLowBits));
  }
}

std::int32_t GetMissionTripDays(const CBushou* officer) {
  // The cast to unsigned keeps a word with its top bit set from shifting down as a negative
  // number. 5765 >> 6 gives back 90.
  return officer != nullptr ? static_cast<std::uint16_t>(officer->revealMask) >> kTravelWordLowBits
                            : 0;
}

void ReportArrivals(CMeirei* order) {
  const CWorld* world = GetWorld();
  IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr || !IsValidRecord(order) || IsArrivalReported(*order) ||
      !order->GetAnnounce())
    return;
  CMapObject* base = ArrivalBaseOf(*order);
  // Leaving here marks nothing, so the order can still be reported by a later call.
  if (!IsActiveMapObject(base)) return;
  const std::int32_t days = ArrivalDaysLeft(*order);
  std::vector<const CBushou*> officers;
  // Stays and moves are merged alike when base and days left agree. GetAnnounce is asked of the
  // calling order alone, not of the others gathered here.
  registry->ForEach([&](CMeirei* other) {
    if (other == nullptr || other->IsFinished() || ArrivalBaseOf(*other) != base ||
        ArrivalDaysLeft(*other) != days)
      return;
    officers.insert(officers.end(), other->Officers().begin(), other->Officers().end());
    // The mark makes a later call for any of the merged orders return early, which keeps the group
    // to one report.
    MarkArrivalReported(*other);
  });
  const CBushou* leader = FindSeiryokuNearestBushou(officers, false);
  if (!IsValidRecord(leader)) return;
  GetSimPresentation().PlaySe(kArrivalSe, 0, kArrivalSeMode);
  const MsgArg who = MsgArg::Of(leader);
  const MsgArg where = MsgArg::Of(base);
  const std::int32_t n = static_cast<std::int32_t>(officers.size());
  const MsgArg args[] = {who, where, MsgArg::Number(n)};
  // The text for one officer gets the leader and the base; the number is passed along only in the
  // other text.
  const std::string text =
      GetSimPresentation().GetMsg(n == 1 ? kArrivalOneMsg : kArrivalManyMsg, args, n == 1 ? 2 : 3);
  PostActionLog(0, 0, text.c_str(), base->GetSeiryoku());
}

bool CanKaihatsuKyoten(const CKyoten* base, bool ignoreDelegation, bool playerRequest) {
  return base != nullptr &&
         PassesDelegationRule(base, delegation_category::kDevelopment, ignoreDelegation,
                              playerRequest, nullptr) &&
         KyotenCanDevelop(base) && !IsFullyDeveloped(base);
}

CBushou* PickSuccessorAmong(const CGundan* corps, const GameList<CBushou*>& officers) {
  if (corps == nullptr || officers.empty()) return nullptr;
  // Everyone who would leave is excluded first: the listed officers, then those on moves to
  // another corps. Whoever is still found in the corps' bases can lead it.
  std::vector<const CBushou*> excluded(officers.begin(), officers.end());
  const CWorld* world = GetWorld();
  if (IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr) {
    registry->ForEach([&](CMeirei* order) {
      if (order == nullptr || order->IsFinished() || order->GetGundan() != corps ||
          !order->IsKind(CMeireiIdou::kKind))
        return;
      const CEntityRef* target = order->GetFirstTarget();
      const CMapObject* to = target != nullptr ? target->GetMapObject() : nullptr;
      // A move without a map object as target, or one within the corps, leaves its officers
      // eligible to stay as leaders.
      if (to != nullptr && to->GetGundan() != corps)
        excluded.insert(excluded.end(), order->Officers().begin(), order->Officers().end());
    });
  }
  const std::vector<CKyoten*> bases(corps->MemberBases().begin(), corps->MemberBases().end());
  // Somebody suitable remains, so no successor from the list is needed.
  if (IsValidRecord(PickBestOfficerOfBases(bases, &excluded))) return nullptr;
  std::vector<CBushou*> sorted(officers.begin(), officers.end());
  LeaderPrecedence precedence;
  precedence.lord = sorted.front() != nullptr ? sorted.front()->GetDaimyou() : nullptr;
  // The tie-breaker is sorted first and the ability sum second. The second sort is stable, so
  // officers with equal sums keep their precedence order; swapping the two sorts would make
  // precedence the main key.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const CBushou* a, const CBushou* b) {
    return CompareLeaderPrecedence(precedence, a, b);
  });
  std::stable_sort(sorted.begin(), sorted.end(), [](const CBushou* a, const CBushou* b) {
    // Null entries sort behind every officer, so the front is null only when the whole list is.
    return a != nullptr && (b == nullptr || SuccessorAbilitySum(a) > SuccessorAbilitySum(b));
  });
  return sorted.front();
}

bool IsWorkOrder(const CMeirei& order) { return order.IsKind(CMeirei::kTaskFamily); }

// The parameter is a reference to an array of exactly 49 bytes, so a field of another size does
// not compile.
void SerializeBytes49(CArchive& archive, std::uint8_t (&field)[49]) {
  for (std::uint8_t& byte : field) archive.Transfer(&byte, 1);
}
