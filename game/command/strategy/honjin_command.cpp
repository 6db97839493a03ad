// The headquarters relocation command.
#include "game/command/strategy/honjin_command.h"

#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/world_cursors.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

// Decides which of the clan's bases may become the acting corps' headquarters, compares the groups
// before and after the move, and carries it out. The target list, the availability check and the
// hover list all rest on CheckHonjinTarget, so they agree on what may be picked. The preview takes
// the split after the move from PreviewHeadquarters and counts officers on both sides, and the
// hover list compares that split with each base's present corps. ExecuteHonjinMove does not repeat
// the target check, so the caller must pass a base that has passed it.
constexpr std::int32_t kMsgHonjinOtherClan = 17366;
constexpr std::int32_t kMsgHonjinCommanderLed = 17364;
constexpr std::int32_t kMsgHonjinCurrent = 17363;
constexpr std::int32_t kMsgHonjinNone = 15884;
constexpr std::int32_t kMsgHonjinMoved = 15885;
constexpr std::int32_t kMsgHonjinLog = 17417;
constexpr std::int32_t kMsgHonjinLoneOfficer = 15967;
constexpr std::int32_t kMsgAdvisorChosen = 15806;
constexpr std::int32_t kMsgAdvisorNone = 15807;
constexpr std::int32_t kHonjinSe = 15;
constexpr std::int32_t kHonjinLogCategory = 4;
// The clan's corps slot of the bases outside control.
constexpr std::int32_t kOutsideSlot = 1;

CommandRefusal HonjinRefusal(std::int32_t msgId) {
  CommandRefusal refusal;
  refusal.msgId = msgId;
  return refusal;
}

// A corps under a commander of its own: active and not the lord's corps. The lord's corps
// and the inactive groups outside control give up their bases to a new headquarters.
bool IsCommanderLed(const CGundan* corps) {
  // A base without a corps gives null here and counts as not commander-led, so it is not refused
  // on that ground.
  return corps != nullptr && corps->IsActive() && !corps->IsDaimyouGundan();
}

bool HonjinListHas(const std::vector<CKyoten*>& list, const CKyoten* base) {
  return std::find(list.begin(), list.end(), base) != list.end();
}

template <class Visit>
void ForEachHonjinClanBase(const CSeiryoku* clan, Visit visit) {
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases())
      if (base != nullptr) visit(base);
  }
}

// Steps through resident category 0, the category CountCorpsOfficers also uses, so that figures
// summed by base and by corps can be compared.
std::int32_t CountBaseOfficers(const CKyoten* base) {
  std::int32_t n = 0;
  for (auto it = base->ResidentsBegin(0), end = base->ResidentsEnd(0); it != end; ++it) ++n;
  return n;
}

std::int32_t CountCorpsOfficers(const CGundan* corps) {
  if (corps == nullptr) return 0;
  std::int32_t n = 0;
  for (auto it = corps->ResidentsBegin(0), end = corps->ResidentsEnd(0); it != end; ++it) ++n;
  return n;
}

std::int32_t SumBaseOfficers(const std::vector<CKyoten*>& bases) {
  std::int32_t n = 0;
  for (const CKyoten* base : bases) n += CountBaseOfficers(base);
  return n;
}

// An officer's move (order kind 7) attached to one of the group's bases that leads from one
// side of the move to the other.
bool HasMoveAcrossGroups(const std::vector<CKyoten*>& group, const std::vector<CKyoten*>& a,
                         const std::vector<CKyoten*>& b) {
  const auto crosses = [&](const CMeirei* order) {
    if (order == nullptr || order->GetKind() != CMeireiIdou::kKind) return false;
    const CEntityRef* first = order->GetFirstTarget();
    const CMapObject* to = first != nullptr ? first->GetMapObjectOrNetwork() : nullptr;
    // The cast is made only after IsKyoten; a move to another kind of map object leaves toBase
    // null.
    const auto* toBase =
        to != nullptr && to->IsKyoten() ? static_cast<const CKyoten*>(to) : nullptr;
    const CKyoten* from = order->GetKyoten();
    // Both directions count: a move from a base in a to one in b, or the reverse. A move between
    // two bases of a does not cross.
    return (HonjinListHas(a, from) && HonjinListHas(b, toBase)) ||
           (HonjinListHas(b, from) && HonjinListHas(a, toBase));
  };
  // The group only decides whose orders are searched, both the staying and the away ones; the
  // crossing test itself uses both sides of the split.
  for (const CKyoten* base : group) {
    for (const CMeirei* order : base->StayingOrders())
      if (crosses(order)) return true;
    for (const CMeirei* order : base->AwayOrders())
      if (crosses(order)) return true;
  }
  return false;
}

}  // namespace

CommandRefusal CheckHonjinTarget(const CGundan* acting, const CKyoten* base) {
  const CSeiryoku* clan = acting != nullptr ? acting->GetSeiryoku() : nullptr;
  // A missing acting corps ends here through its null clan, so the headquarters test below can use
  // acting directly.
  if (!IsValidRecord(clan) || !IsActiveMapObject(base))
    return HonjinRefusal(CommandRefusal::kWithoutText);
  if (base->GetSeiryoku() != clan) return HonjinRefusal(kMsgHonjinOtherClan);
  // Tested before the headquarters: if the acting corps is itself commander-led, its own
  // headquarters is refused with 17364, not 17363.
  if (IsCommanderLed(base->GetGundan())) return HonjinRefusal(kMsgHonjinCommanderLed);
  if (base == acting->GetHeadquarters()) return HonjinRefusal(kMsgHonjinCurrent);
  return {};
}

std::vector<CKyoten*> CollectHonjinTargets(const CGundan* acting) {
  std::vector<CKyoten*> targets;
  const CSeiryoku* clan = acting != nullptr ? acting->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return targets;
  ForEachHonjinClanBase(clan, [&](CKyoten* base) {
    if (CheckHonjinTarget(acting, base).IsAvailable()) targets.push_back(base);
  });
  return targets;
}

CommandRefusal CheckHonjinAvailable(const CGundan* acting) {
  const CSeiryoku* clan = acting != nullptr ? acting->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return HonjinRefusal(CommandRefusal::kWithoutText);
  // Availability is read from the real target list rather than from a separate rule, so the
  // command is not offered with nothing to pick.
  if (!CollectHonjinTargets(acting).empty()) return {};
  return RefuseForCorps(acting, kMsgHonjinNone);
}

HonjinPreview PreviewHonjinMove(const CGundan* acting, CKyoten* base) {
  HonjinPreview preview;
  const CSeiryoku* clan = acting != nullptr ? acting->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return preview;
  // The base may be null here; it is passed on as it is, and only the advice chosen at the end
  // depends on whether there is one.
  PreviewHeadquarters(base, clan->GetDaimyouLocation(), preview.lordBasesAfter,
                      preview.outsideBasesAfter, false);
  const CGundan* outside = clan->GetGundan(kOutsideSlot);
  // The present figures are those of the acting corps, so they describe the lord's corps only when
  // that is the corps passed in.
  preview.lordBasesNow = acting->CountKyoten(false);
  preview.lordOfficersNow = CountCorpsOfficers(acting);
  // Without a corps in slot 1 the present outside figures stay 0, while the figures after the move
  // are still filled from the list.
  if (outside != nullptr) {
    preview.outsideBasesNow = outside->CountKyoten(false);
    preview.outsideOfficersNow = CountCorpsOfficers(outside);
  }
  // No officer is moved for the preview; the present residents are only regrouped. Two bases with
  // 3 and 4 residents in lordBasesAfter give lordOfficersAfter 7.
  preview.lordOfficersAfter = SumBaseOfficers(preview.lordBasesAfter);
  preview.outsideOfficersAfter = SumBaseOfficers(preview.outsideBasesAfter);

  const std::vector<CKyoten*>& a = preview.lordBasesAfter;
  const std::vector<CKyoten*>& b = preview.outsideBasesAfter;
  // One officer left in a group is not enough for the warning; a move order on one of that group's
  // bases must also cross the split. With 1 officer and no such order the usual advice stands.
  const bool lordAlone = preview.lordOfficersAfter == 1 && HasMoveAcrossGroups(a, a, b);
  const bool outsideAlone =
      outside != nullptr && preview.outsideOfficersAfter == 1 && HasMoveAcrossGroups(b, a, b);
  if (lordAlone || outsideAlone)
    preview.adviceMsgId = kMsgHonjinLoneOfficer;
  else
    preview.adviceMsgId = base != nullptr ? kMsgAdvisorChosen : kMsgAdvisorNone;
  return preview;
}

std::vector<CKyoten*> CollectHonjinHoverBases(const CGundan* acting, CKyoten* candidate,
                                              const CKyoten* picked) {
  std::vector<CKyoten*> changed;
  if (candidate == nullptr || candidate == picked || acting == nullptr ||
      candidate == acting->GetHeadquarters() || CheckHonjinTarget(acting, candidate).IsRefused())
    return changed;
  // Only differences from the present state are returned: a base in lordBasesAfter that already
  // belongs to the acting corps is left out, as is an outside base that was not in it.
  const HonjinPreview preview = PreviewHonjinMove(acting, candidate);
  for (CKyoten* base : preview.lordBasesAfter)
    if (base->GetGundan() != acting) changed.push_back(base);
  for (CKyoten* base : preview.outsideBasesAfter)
    if (base->GetGundan() == acting) changed.push_back(base);
  return changed;
}

void ExecuteHonjinMove(CGundan* acting, CKyoten* base) {
  // Comes before the guard, so the HUD is refreshed even when the move is turned down.
  GetSimPresentation().RefreshHud();
  if (acting == nullptr || !acting->IsPlayerLordCorps() || base == nullptr) return;
  CSeiryoku* clan = acting->GetSeiryoku();
  CBushou* lord = clan->GetDaimyou();
  PlayCommandSe(kHonjinSe);
  SpeakBushou(lord, OrderMsg(kMsgHonjinMoved, {MsgArg::Of(lord), MsgArg::Of(base)}));
  // The bases change corps only here, after the lord has spoken and before the log entry is
  // written.
  AssignKyotenToGundan(clan, base, false);
  PostActionLog(kHonjinLogCategory, 1, OrderMsg(kMsgHonjinLog, {MsgArg::Of(base)}).c_str(), clan);
}
