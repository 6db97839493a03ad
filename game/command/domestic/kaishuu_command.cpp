// The castle renovation command's checks and execution.
#include "game/command/domestic/kaishuu_command.h"

#include "game/command/command_workers.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The message ids fall into groups: the first three refuse the command for a whole corps, the next
// two are the officer's speech, one is the log entry, and those from the other-clan text on refuse
// a single picked base.
constexpr std::int32_t kKaishuuMsgNoCandidate = 16889;
constexpr std::int32_t kKaishuuMsgNoGold = 16890;
constexpr std::int32_t kKaishuuMsgNoWorkers = 16891;
constexpr std::int32_t kKaishuuMsgFewWorkers = 16849;
constexpr std::int32_t kKaishuuMsgIssued = 16892;
constexpr std::int32_t kKaishuuMsgLog = 19365;
constexpr std::int32_t kKaishuuMsgOtherClan = 17569;
constexpr std::int32_t kKaishuuMsgOtherCorps = 17372;
constexpr std::int32_t kKaishuuMsgBusy = 17891;
constexpr std::int32_t kKaishuuMsgPartsNoGold = 19356;
constexpr std::int32_t kKaishuuMsgNoPart = 19350;
constexpr std::int32_t kKaishuuMsgNotNow = 19351;
// The base's status flag of a base busy for commands (0x80).
constexpr std::int32_t kKaishuuBusyFlagBit = 7;
// The command number of the base command check that stands for any command.
constexpr std::int32_t kKaishuuAnyCommand = 69;
constexpr std::int32_t kKaishuuSe = 22;
constexpr std::int32_t kKaishuuLogCategory = 4;
// The category of the castle facilities, which is tried only while it can be renovated.
constexpr std::int32_t kKaishuuFacilityCategory = 6;

// Answers false in every case so a check can return it directly; a null reason gives the same
// refusal without building a text.
bool RefuseKaishuuBase(std::int32_t msgId, std::string* reason) {
  if (reason != nullptr) *reason = OrderMsg(msgId, {});
  return false;
}

// Runs only after the order has been set up, because the worker count is asked for by the order's
// id. The caller guarantees an officer, who is used here without a null test.
void ReportKaishuuOrder(const KaishuuSelection& selection, CBushou* first, const CMeirei& order) {
  if (!first->IsInPlayerLordCorps() || first->GetSeiryoku() == nullptr) return;
  // This test covers only the sound and the speech; the log entry below is posted either way.
  if (!IsReportShown(nullptr)) {
    PlayCommandSe(kKaishuuSe);
    const CBushou* lord = LordOfBushou(first);
    const std::int32_t workers = GetCommandWorkerCount(kaishuu::kCommand, first, order.GetId());
    // The comparison is strict: if the parameter were 10, 9 workers would bring the speech about
    // too few, and 10 the normal one.
    if (workers < GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU))
      SpeakBushou(first, OrderMsg(kKaishuuMsgFewWorkers,
                                  {MsgArg::Of(first), MsgArg::Of(lord), MsgArg::Number(workers)}));
    else
      SpeakBushou(first, OrderMsg(kKaishuuMsgIssued, {MsgArg::Of(first), MsgArg::Of(lord)}));
  }
  PostActionLog(kKaishuuLogCategory, 1,
                OrderMsg(kKaishuuMsgLog, {MsgArg::Of(first), MsgArg::Of(selection.base)}).c_str(),
                first->GetSeiryoku());
}

}  // namespace

// Walks the design table once instead of building a candidate list for each part, and stops at the
// first design that passes every test.
bool CanKaishuuAtBase(const CKyoten* base) {
  const CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  const CWorld* world = GetWorld();
  if (corps == nullptr || world == nullptr) return false;
  // Whether a part may take a successor now, asked once per part and only when needed:
  // no renovation works on it, and the facilities part only while it can be renovated.
  enum class PartState : std::uint8_t { kUnknown, kOpen, kClosed };
  // Value-initialisation sets each entry to zero, which is kUnknown because it is the first
  // enumerator; keep it first if states are added.
  std::array<PartState, CKyoten::kDesignSlots> parts{};
  // The state is held by reference, so the answer found for one design is kept for later designs
  // of the same category.
  const auto isOpen = [&](std::int32_t category) {
    PartState& state = parts[static_cast<std::size_t>(category)];
    if (state == PartState::kUnknown) {
      // The running-order test comes first, so the wider slot check is made only for the
      // facilities part and only when no order works on it.
      const bool open = !HasRunningKaishuuOnSlot(base, category) &&
                        (category != kKaishuuFacilityCategory ||
                         CanKaishuuSlot(base, category, nullptr, false, true));
      state = open ? PartState::kOpen : PartState::kClosed;
    }
    return state == PartState::kOpen;
  };
  // One walk over the designs finds the successors of every part's installed design; the
  // corps can pay as soon as one fitting successor costs no more than its gold.
  const std::int32_t gold = corps->GetGold();
  for (std::int32_t id = 0; id < CKaishuuDesign::kCount; ++id) {
    const CKaishuuDesign* design = world->GetKaishuuDesign(id);
    // A cost equal to the gold passes: 500 gold pays for a design of 500. The cheap tests come
    // first in this loop, and the part's state is asked for last.
    if (!IsValidRecord(design) || design->GetGoldCost() > gold) continue;
    const std::int32_t category = design->GetCategory();
    // The category indexes the state array in isOpen, so this range test has to stay ahead of that
    // call.
    if (category < 0 || category >= CKyoten::kDesignSlots) continue;
    // The link is read from the candidate back to the installed design, so a match means the
    // candidate follows what the part has now. If the part has no design, candidates whose link is
    // null match.
    if (design->GetNextDesign() != base->GetDesign(category)) continue;
    if (FitsKaishuuCost(base, design) && isOpen(category)) return true;
  }
  return false;
}

// Both output lists are appended to and not cleared, so a caller who reuses one must empty it
// first. They are filled before the worker test, so a refusal for lack of workers still leaves
// them usable.
CommandRefusal CollectBases(const CGundan* corps, GameList<CKyoten*>* candidates,
                            GameList<CKyoten*>* affordable) {
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  GameList<CKyoten*> bases;
  std::int32_t anyAffordable = 1;
  ListKaishuuKyoten(bases, corps, &anyAffordable, false, true);
  if (affordable != nullptr)
    for (CKyoten* base : bases)
      if (CanKaishuuAtBase(base)) affordable->push_back(base);
  const bool none = bases.empty();
  if (candidates != nullptr) candidates->insert(candidates->end(), bases.begin(), bases.end());
  // The affordability flag matters only when no base was found; it then chooses between the two
  // refusals.
  if (none)
    return RefuseForCorps(corps, anyAffordable != 0 ? kKaishuuMsgNoCandidate : kKaishuuMsgNoGold);
  // No officer or order exists at this point, so the count is asked for with null and 0. Having
  // exactly that many free workers is enough.
  const std::int32_t workers = GetCommandWorkerCount(kaishuu::kCommand, nullptr, 0);
  if (corps->GetFreeWorkers() < workers)
    return RefuseForCorps(corps, kKaishuuMsgNoWorkers, {MsgArg::Number(workers)});
  return {};
}

// A null corps or base is refused without writing a reason. The remaining tests run from the
// broadest cause to the narrowest, and the first that fails supplies the text.
bool CheckKaishuuBase(const CGundan* corps, const CKyoten* base,
                      const GameList<CKyoten*>& candidates, std::string* reason) {
  if (corps == nullptr || base == nullptr) return false;
  if (std::find(candidates.begin(), candidates.end(), base) != candidates.end()) return true;
  // The clan is compared before the corps; otherwise another clan's base could be refused with the
  // text meant for another corps of the same clan.
  if (base->GetSeiryoku() != corps->GetSeiryoku())
    return RefuseKaishuuBase(kKaishuuMsgOtherClan, reason);
  if (base->GetGundan() != corps) return RefuseKaishuuBase(kKaishuuMsgOtherCorps, reason);
  if (base->TestFlag(kKaishuuBusyFlagBit)) return RefuseKaishuuBase(kKaishuuMsgBusy, reason);
  bool anyPart = false;
  bool lackOfGold = false;
  for (std::int32_t category = 0; category < CKyoten::kDesignSlots && !anyPart; ++category) {
    // The flag is reset for each part while lackOfGold keeps what it has seen. If part 0 fails for
    // gold and the others for different causes, the refusal still names gold.
    std::int32_t affordable = 1;
    anyPart = CanKaishuuSlot(base, category, &affordable, false, true);
    lackOfGold = lackOfGold || affordable == 0;
  }
  if (!anyPart)
    return RefuseKaishuuBase(lackOfGold ? kKaishuuMsgPartsNoGold : kKaishuuMsgNoPart, reason);
  // This check writes its own reason, so its failure is passed on without replacing the text.
  if (!CanIssueCommandAtBase(base, kKaishuuAnyCommand, -1, CommandAtBaseOptions{}, reason))
    return false;
  // Reached when the base passes the tests above but is not in the caller's candidate list; the
  // list decides, so the pick is still refused.
  return RefuseKaishuuBase(kKaishuuMsgNotNow, reason);
}

void IssueKaishuuOrder(const KaishuuSelection& selection) {
  CBushou* first = selection.officers.empty() ? nullptr : selection.officers.front();
  // The order works at its first officer's base: he must stand at the chosen one.
  if (selection.base == nullptr || selection.design == nullptr || first == nullptr ||
      first->GetLocationObject() != selection.base)
    return;
  auto* order = static_cast<CMeireiKaishuu*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiKaishuu::kKind), CMeireiKaishuu::kKind));
  if (order == nullptr) return;
  KaishuuArgs args;
  args.design = selection.design;
  args.officers = selection.officers;
  // The category is narrowed to a signed byte, so kNoCategory (255) arrives as -1, which the order
  // treats as part 0.
  args.part = static_cast<std::int8_t>(selection.category);
  // The order is already registered when Setup fails, so it has to be finished here or it would
  // stay behind empty.
  if (!order->Setup(args)) {
    order->Finish();
    return;
  }
  // Done only after Setup has succeeded, so a failed order leaves the development posts untouched.
  if (AnyKaihatsuBushou(selection.officers))
    ReleaseKaihatsuPosts(
        std::vector<CBushou*>(selection.officers.begin(), selection.officers.end()));
  ReportKaishuuOrder(selection, first, *order);
  GetSimPresentation().RefreshHud();
}
