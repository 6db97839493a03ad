// The officer table's status, order and relation columns.
#include "game/world/columns/bushou_columns_status.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_column_rows.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/officer_column_rules.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

// A named namespace: the files of one unity batch share one translation unit.
namespace bushou_status_columns {

using namespace officer_column_rules;

// ---- captions
constexpr const char* kCaptionLord = "Lord";
constexpr const char* kCaptionOverseer = "Overseer";
constexpr const char* kCaptionDaimyou = "Daimy\xAA";
constexpr const char* kCaptionRegent = "Regent";
constexpr const char* kCaptionUser = "USER";
constexpr const char* kCaptionActive = "Active";
constexpr const char* kCaptionDeploy = "Deploy";
constexpr const char* kCaptionStandby = "Standby";
constexpr const char* kCaptionKin = "Kin";
constexpr const char* kCaptionRetire = "Retire";
constexpr const char* kCaptionGeneral = "General";
constexpr const char* kCaptionNotBorn = "Not Born";
constexpr const char* kCaptionUnderage = "Underage";
constexpr const char* kCaptionNotFound = "Not Found";
// The hex escape ends at the n, which is not a hex digit. A caption whose next letter is a to f
// would have that letter absorbed into the escape, so it would need a split literal.
constexpr const char* kCaptionRonin = "R\xAAnin";
constexpr const char* kCaptionPrisoner = "Prisoner";
constexpr const char* kCaptionHostage = "Hostage";
constexpr const char* kCaptionDead = "Dead";
constexpr const char* kCaptionIllness = "Illness";
constexpr const char* kCaptionFemale = "Female";
constexpr const char* kCaptionValid = "VALID";
constexpr const char* kCaptionCondition = "Condition";
constexpr const char* kCaptionOrder = "Order";
constexpr const char* kCaptionCompletion = "Completion";
constexpr const char* kCaptionArrival = "Arrival";
constexpr const char* kCaptionScheduledReturn = "Scheduled Return";
constexpr const char* kCaptionDeployed = "Deployed";
constexpr const char* kCaptionTrustUp = "Trust Up";
constexpr const char* kCaptionSupportRatioUp = "Support Ratio Up";
constexpr const char* kCaptionTerm = "Term";
constexpr const char* kCaptionCommand = "Command";
constexpr const char* kCaptionDiscontentUp = "Discontent Up";
constexpr const char* kCaptionAssigned = "Assigned";
constexpr const char* kCaptionStance = "Stance";

constexpr std::uint32_t kLeft = COLUMN_LEFT;
constexpr std::uint32_t kRight = COLUMN_RIGHT;
constexpr std::uint32_t kCenter = COLUMN_CENTER;
constexpr std::uint32_t kRightDescFirst = COLUMN_RIGHT | COLUMN_DESCENDING_FIRST;
constexpr std::uint32_t kLeftDescFirst = COLUMN_LEFT | COLUMN_DESCENDING_FIRST;

// Task kinds the order columns single out.
constexpr std::int32_t kTaskCovert = 10;
// These kinds are compared with what GetKind returns. Diplomacy is named only by the Completion
// column, while entice also appears in the lists that blank the arrival and return cells.
constexpr std::int32_t kTaskDiplomacy = 11;
constexpr std::int32_t kTaskEntice = 16;
constexpr std::int32_t kTaskCourt = 17;
constexpr std::int32_t kTaskTransfer = 7;
constexpr std::int32_t kDeployedOrderKind = 5;
// Covert and diplomacy work has no day count: it sorts after every counted order.
constexpr std::int32_t kUncountedDays = INT_MAX;

// ---- the mark family: the mark when the property holds

template <bool (*P)(const CBushou&)>
const char* StatusMarkText(const CBushou& b) {
  // The property is a template argument and not a runtime one, so each instance is an ordinary
  // function with no state, and its address can go into a constexpr table.
  return P(b) ? MARK_TEXT : EMPTY_TEXT;
}
template <bool (*P)(const CBushou&)>
std::int32_t StatusMarkValue(const CBushou& b) {
  return P(b) ? 1 : 0;
}
template <bool (*P)(const CBushou&)>
bool StatusMarkLess(const CBushou& a, const CBushou& b) {
  // True only when a has the mark and b lacks it, so marked rows come first. Two marked or two
  // unmarked rows are equal both ways, which keeps this a strict weak ordering.
  return P(a) && !P(b);
}
// Builds text, order and value from one predicate, so the three cannot disagree about an officer.
// The third slot, where other rows put a separate descending comparator, stays null.
template <bool (*P)(const CBushou&)>
constexpr row_fns StatusMark() {
  return {&Text<&StatusMarkText<P>>, &Less<&StatusMarkLess<P>>, nullptr,
          &Value<&StatusMarkValue<P>>};
}

// These wrappers give each property the plain function signature that StatusMark takes; a pointer
// to a CBushou member function would not match its template parameter.
bool StatusIsOverseer(const CBushou& b) { return b.IsKaihatsuBushou(); }
bool StatusIsLord(const CBushou& b) { return b.IsDaimyou(); }
bool StatusIsRegent(const CBushou& b) { return b.IsGundanchou(); }
bool StatusIsUser(const CBushou& b) { return b.IsPlayerClan(); }
bool StatusIsActive(const CBushou& b) { return b.IsGeneral(); }
bool StatusCanDeploy(const CBushou& b) {
  // Both halves are needed: the officer's location must offer a usable unit, and a prisoner is
  // refused even when it does.
  return b.GetLocation().GetUsableUnit() != nullptr && !b.IsPrisoner();
}
bool StatusIsRetired(const CBushou& b) { return b.GetFlagField(0, 1) != 0; }
bool StatusIsPlainGeneral(const CBushou& b) { return b.IsRetainer(); }
bool StatusIsNotBorn(const CBushou& b) { return b.IsNotBorn(); }
bool StatusIsUnderage(const CBushou& b) { return b.IsUnderage(); }
bool StatusIsNotFound(const CBushou& b) { return b.IsNotFound(); }
bool StatusIsRonin(const CBushou& b) { return b.IsRonin(); }
bool StatusIsPrisoner(const CBushou& b) { return b.IsPrisoner(); }
bool StatusIsHostage(const CBushou& b) { return b.IsHostage(); }
bool StatusIsGone(const CBushou& b) { return b.IsGone(); }
bool StatusIsIll(const CBushou& b) { return b.GetFlagField(2, 1) != 0; }
bool StatusIsFemale(const CBushou& b) { return b.IsFemale(); }
bool StatusIsValid(const CBushou& b) { return b.IsValid(); }
bool StatusIsEntryActive(const CBushou& b) { return b.GetFlagField(3, 1) != 0; }

// "Condition" (113): the entry flag orders and values the rows; the cell stays empty.
const char* StatusEmptyText(const CBushou&) { return EMPTY_TEXT; }
// Borrows the order and value of the mark family but not its text, so rows with the entry flag
// sort first and have value 1 although no cell shows why.
constexpr row_fns StatusEntryFlag() {
  return {&Text<&StatusEmptyText>, &Less<&StatusMarkLess<&StatusIsEntryActive>>, nullptr,
          &Value<&StatusMarkValue<&StatusIsEntryActive>>};
}

// ---- list-word role: "Lord" (89) and "Command" (150)

const char* StatusRoleMarkText(const CBushou& b) {
  return ListRole(b) == 1 ? MARK_TEXT : EMPTY_TEXT;
}
const char* StatusRoleWordText(const CBushou& b) {
  // Only roles 2 and 1 have a word; other roles leave the cell empty. The row sorts on the
  // ListRole number itself and not on these words, so changing a word does not move a row.
  switch (ListRole(b)) {
    case 2:
      return "Leader";
    case 1:
      return "Adjutant";
    default:
      return EMPTY_TEXT;
  }
}

// ---- "Standby" (96): at a base, elsewhere, or not serving

std::int32_t StatusStandbyValue(const CBushou& b) {
  // Three outcomes share one integer: no value for an officer who is not serving, 1 at a base, -1
  // elsewhere. This relies on COLUMN_NO_VALUE being neither 1 nor -1, or the dash and the empty
  // cell could no longer be told apart.
  if (!b.IsGeneral()) return COLUMN_NO_VALUE;
  return b.GetLocationKyoten() != nullptr ? 1 : -1;
}
const char* StatusStandbyText(const CBushou& b) {
  const std::int32_t v = StatusStandbyValue(b);
  // A dash means the question does not apply, while an empty cell means a serving officer who is
  // away from a base.
  if (v == COLUMN_NO_VALUE) return DASH_TEXT;
  return v == 1 ? MARK_TEXT : EMPTY_TEXT;
}
bool StatusStandbyLess(const CBushou& a, const CBushou& b) {
  const std::int32_t va = StatusStandbyValue(a), vb = StatusStandbyValue(b);
  // Unequal values go in ascending order, so -1 (elsewhere) comes before 1 (at a base).
  if (va != vb) return va < vb;
  // Only officers without a value are ordered among themselves by index. Two officers who are both
  // at a base, or both elsewhere, compare equal here.
  return va == COLUMN_NO_VALUE && a.GetIndex() < b.GetIndex();
}
// Not the plain reverse of StatusStandbyLess: here equal values in every group fall back to the
// higher index first, where the ascending version does so for one group only. Swapping the
// arguments of the other function would therefore give a different result.
bool StatusStandbyLessDesc(const CBushou& a, const CBushou& b) {
  const std::int32_t va = StatusStandbyValue(a), vb = StatusStandbyValue(b);
  if (va != vb) return va > vb;
  return a.GetIndex() > b.GetIndex();
}

// ---- "Kin" (97)

bool StatusIsKin(const CBushou& b) { return b.IsKinOfLord(); }
bool StatusKinLess(const CBushou& a, const CBushou& b) {
  const bool ka = StatusIsKin(a), kb = StatusIsKin(b);
  // Kin come first, and the index settles the rest, so the order of two officers with different
  // indices is always decided.
  if (ka != kb) return ka;
  return a.GetIndex() < b.GetIndex();
}
// Gives the same answer as StatusKinLess with its arguments swapped: others before kin, then the
// higher index first. A change to one has to be mirrored in the other.
bool StatusKinLessDesc(const CBushou& a, const CBushou& b) {
  const bool ka = StatusIsKin(a), kb = StatusIsKin(b);
  if (ka != kb) return kb;
  return a.GetIndex() > b.GetIndex();
}

// ---- the current order

bool StatusIsHeld(const CBushou& b) { return b.IsPrisoner() || b.IsRonin() || b.IsHostage(); }

// "Order" (115): the kind of the order of a player officer who is free to act.
std::int32_t StatusOrderKind(const CBushou& b) {
  // Officers of other clans and held officers drop out before the order is looked up, so their
  // cell stays empty even if they have an order.
  if (!b.IsPlayerClan() || StatusIsHeld(b)) return COLUMN_NO_VALUE;
  const CMeirei* order = GetBushouCurrentOrder(b);
  return order != nullptr ? order->GetKind() : COLUMN_NO_VALUE;
}
const char* StatusOrderText(const CBushou& b) {
  const std::int32_t kind = StatusOrderKind(b);
  // The no-value case is caught first, so the label lookup only receives a kind that came from a
  // real order.
  return kind == COLUMN_NO_VALUE ? EMPTY_TEXT : GetTaskKindLabel(kind);
}

// "Completion" (116): the days left of the player officer's order.
struct StatusDays {
  // Text and sort value travel together so that each case sets both in one place. The text and
  // value functions of a column each run the whole calculation and keep one half.
  const char* text;
  std::int32_t value;
};
std::int32_t StatusTaskDaysLeft(const CMeirei& order) {
  // The cast gives null for an order that is not a CMeireiTask. Such an order, or a missing game
  // state, falls back on the order's own remaining days.
  const auto* task = dynamic_cast<const CMeireiTask*>(&order);
  const CGameState* state = GetGameState();
  if (task == nullptr || state == nullptr) return order.GetRemainingDays();
  // Both dates become day numbers before subtracting: an end on day 130 with today at day 100
  // leaves 30. The result is zero or negative once the end date is reached, and StatusCompletion
  // raises it to 1.
  return task->GetEndDate().ToDays() - state->GetCurrentDate().ToDays();
}
StatusDays StatusCompletion(const CBushou& b) {
  if (!b.IsPlayerClan()) return {EMPTY_TEXT, COLUMN_NO_VALUE};
  std::int32_t days = 0;
  // The order held by the officer's location wins here, and his own order is read only when there
  // is none. GetBushouCurrentOrder looks in the opposite sequence, so calling it here would change
  // the result for an officer who has both.
  if (const CMeirei* away = b.GetLocation().GetMeireiRaw(); away != nullptr) {
    days = away->GetRemainingDays();
  } else if (const CMeirei* order = b.GetMeirei(); order != nullptr) {
    const std::int32_t kind = order->GetKind();
    // These four kinds leave early with a dash and the largest key, which skips the day count and
    // the lower limit below. The test applies only to the officer's own order; one found through
    // his location is counted whatever its kind.
    if (kind == kTaskCovert || kind == kTaskDiplomacy || kind == kTaskEntice || kind == kTaskCourt)
      return {DASH_TEXT, kUncountedDays};
    // Orders of these kinds are asked for their remaining days directly. The other kinds that get
    // this far go through StatusTaskDaysLeft, which prefers the task's end date.
    constexpr std::array<std::int32_t, 4> kOwnCount = {15, 8, 12, 13};
    days = std::find(kOwnCount.begin(), kOwnCount.end(), kind) != kOwnCount.end()
               ? order->GetRemainingDays()
               : StatusTaskDaysLeft(*order);
  } else {
    return {EMPTY_TEXT, COLUMN_NO_VALUE};
  }
  // A counted order shows at least one day: 0 or -3 becomes 1, and 12 stays 12. Text and sort
  // value are both taken after this step, so they agree.
  days = std::max(days, 1);
  return {DaysText(days), days};
}
const char* StatusCompletionText(const CBushou& b) { return StatusCompletion(b).text; }
std::int32_t StatusCompletionValue(const CBushou& b) { return StatusCompletion(b).value; }

// "Arrival" (121) and "Scheduled Return" (123, 124): the texts and keys the order list shows
// in its arrival and return columns, for the officer's own order.
constexpr std::array<std::int32_t, 10> kNoArrivalKinds = {0, 1, 3, 4, 5, 6, 9, 12, 13, kTaskEntice};
// A transfer is listed here but not among the arrival kinds, so it can show an arrival and no
// return. Enticement is in both lists and gets a dash in both columns.
constexpr std::array<std::int32_t, 2> kNoReturnKinds = {kTaskTransfer, kTaskEntice};

// The sequence of checks decides which text wins: a held officer gets a dash, one without an order
// an empty cell, and one of another clan a query text. The query text therefore appears only when
// an order does exist. All three return no value as their sort key.
StatusDays StatusOrderDays(const CBushou& b, bool returning) {
  if (StatusIsHeld(b)) return {DASH_TEXT, COLUMN_NO_VALUE};
  const CMeirei* order = GetBushouCurrentOrder(b);
  if (order == nullptr) return {EMPTY_TEXT, COLUMN_NO_VALUE};
  if (!b.IsPlayerClan()) return {QUERY_TEXT, COLUMN_NO_VALUE};
  const std::int32_t kind = order->GetKind();
  // The two arrays have different lengths, so both are viewed through a span of dynamic extent to
  // give the conditional a single type. The reference extends the life of the temporary span, and
  // the arrays it views have static storage.
  const auto& none = returning ? std::span<const std::int32_t>(kNoReturnKinds)
                               : std::span<const std::int32_t>(kNoArrivalKinds);
  if (std::find(none.begin(), none.end(), kind) != none.end()) return {DASH_TEXT, COLUMN_NO_VALUE};
  // A return is measured with the order's total remaining days, an arrival with its plain
  // remaining days.
  const std::int32_t days = returning ? order->GetTotalRemainingDays() : order->GetRemainingDays();
  // The order itself can answer that it has no count; that must not reach DaysText as if it were a
  // number of days.
  if (days == COLUMN_NO_VALUE) return {DASH_TEXT, COLUMN_NO_VALUE};
  return {DaysText(days), days};
}
const char* StatusArrivalText(const CBushou& b) { return StatusOrderDays(b, false).text; }
std::int32_t StatusArrivalValue(const CBushou& b) { return StatusOrderDays(b, false).value; }
const char* StatusReturnText(const CBushou& b) { return StatusOrderDays(b, true).text; }
std::int32_t StatusReturnValue(const CBushou& b) { return StatusOrderDays(b, true).value; }
// Negative keys last, else ascending.
template <std::int32_t (*K)(const CBushou&)>
bool StatusNegativeLast(const CBushou& a, const CBushou& b) {
  const std::int32_t ka = K(a), kb = K(b);
  // When just one key is negative, the other row goes first, so keys 3, -1, 8 sort as 3, 8, -1.
  if ((ka < 0) != (kb < 0)) return kb < 0;
  // Two negative keys compare equal, whatever their values, because ka must be zero or more for a
  // true result.
  return ka >= 0 && ka < kb;
}

// "Arrival" (122): travel days to the destination.
std::int32_t StatusTravelDays(const CBushou& b) {
  // The destination comes from the shared column context and not from the officer, so the same
  // officer gives different days when the context changes. Without a destination the cell is
  // empty.
  const CMapObject* destination = BushouColumnContext().destination;
  if (destination == nullptr) return COLUMN_NO_VALUE;
  return GetTravelTimeToTarget(&b, destination->GetPosition(),
                               GetParam(ParamId::BUSYOUUNIT_IDOU_SPEED));
}
const char* StatusTravelText(const CBushou& b) {
  const std::int32_t days = StatusTravelDays(b);
  return days == COLUMN_NO_VALUE ? EMPTY_TEXT : DaysText(days);
}

// "Deployed" (133): the target of a deployment order of the player clan's first corps.
bool StatusIsDeployedTarget(const CBushou& b) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Index 0 picks the first corps. Without a player clan, a first corps or an order manager, no
  // officer is marked.
  const CGundan* corps = player != nullptr ? player->GetGundan(0) : nullptr;
  const CMeireiManager* orders = GetMeireiManager();
  if (corps == nullptr || orders == nullptr) return false;
  // Each call walks the live orders again, for the text as well as for the value, so the cost
  // grows with officers times orders.
  for (const CMeirei* order : orders->LiveOrders()) {
    // The null test has to come first because the other two tests read the order. Orders of the
    // player's other corps are skipped along with other kinds.
    if (order == nullptr || order->GetGundan() != corps || !order->IsKind(kDeployedOrderKind))
      continue;
    // Targets are matched by address, so b must be the officer's own record and not a copy of it.
    for (const CEntityRef& target : order->Targets())
      if (target.GetBushouRaw() == &b) return true;
  }
  return false;
}

// "Trust Up" (135), "Support Ratio Up" (136) and "Trust Up" (160).
std::int32_t StatusTrustGain(const CBushou& b) {
  return GetAttitudeGain(BushouColumnContext().target_clan, &b);
}
std::int32_t StatusSupportGain(const CBushou& b) {
  const CWorldRecord* source = BushouColumnContext().support_source;
  CSeiryoku* clan = b.GetSeiryoku();
  // The type check is what makes the downcast below valid. A missing source, a source of another
  // type or an officer without a clan gives 0, a normal number, so the row still sorts and prints
  // like any other.
  if (source == nullptr || source->GetType() != CKokujin::kType || clan == nullptr) return 0;
  // The prediction only reads the tribe (its share table and rates).
  auto* tribe = const_cast<CKokujin*>(static_cast<const CKokujin*>(source));
  return PredictSupportRate(tribe, clan);
}
std::int32_t StatusCourtTrustGain(const CBushou& b) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr) return 0;
  // The prediction gives the favour after the work, so the current favour is subtracted to leave
  // the gain: 45 predicted against 40 now gives 5.
  return CalcCourtFavourAfterWork(player, &b, true) - player->GetCourtFavour();
}
template <std::int32_t (*K)(const CBushou&)>
const char* StatusNumberText(const CBushou& b) {
  // There is no branch for COLUMN_NO_VALUE, so a missing value would be formatted as a number. A
  // key that can return it needs its own text function, as StatusDiscontentText shows.
  return ColumnNumberText(K(b), 0);
}

// "Term" (138)
std::int32_t StatusTermValue(const CBushou& b) { return GetBushouTermDays(b); }
const char* StatusTermText(const CBushou& b) { return DaysNumText(GetBushouTermDays(b)); }

// "Discontent Up" (154): the discontent the command on the target officer would raise with
// this officer as its executor.
std::int32_t StatusDiscontentGain(const CBushou& b) {
  const CWorldRecord* record = BushouColumnContext().target_record;
  // Validity is tested before the type is read, and the type before the cast further down. A
  // target that is a clan or a corps gives no value and so an empty cell.
  if (!IsValidRecord(record) || record->GetType() != CBushou::kType) return COLUMN_NO_VALUE;
  const std::int32_t gain = CalcHanshinGain(static_cast<const CBushou*>(record), &b, false);
  return gain == COLUMN_NO_VALUE ? COLUMN_NO_VALUE : gain;
}
const char* StatusDiscontentText(const CBushou& b) {
  const std::int32_t gain = StatusDiscontentGain(b);
  return gain == COLUMN_NO_VALUE ? EMPTY_TEXT : ColumnNumberText(gain, 0);
}

// "Assigned" (155): the officer the player corps' order concerning this officer names.
const CBushou* StatusAssignedOfficer(const CBushou& b) {
  const CGameState* state = GetGameState();
  IWorldContract* world = GetWorldContract();
  // Both are needed below: the state supplies the player's corps, and the world contract does the
  // search for an order aimed at this officer.
  if (state == nullptr || world == nullptr) return nullptr;
  const CMeirei* order = world->FindOrderTargeting(state->GetPlayerGundan(), &b);
  return order != nullptr ? order->GetLeader() : nullptr;
}
std::int32_t StatusAssignedValue(const CBushou& b) {
  const CBushou* officer = StatusAssignedOfficer(b);
  // The key is the assigned officer's index and not his name, so the column does not sort
  // alphabetically. Officers with nobody assigned share the key -1.
  return officer != nullptr ? officer->GetIndex() : -1;
}
const char* StatusAssignedText(const CBushou& b) {
  const CBushou* officer = StatusAssignedOfficer(b);
  return officer != nullptr ? officer->GetNameTwoLines() : EMPTY_TEXT;
}

// "Arrival" (156): days to the nearest base of the target record's clan, 5 to 25.
const CSeiryoku* StatusTargetClan() {
  const CWorldRecord* record = BushouColumnContext().target_record;
  // Accepts three kinds of target record: a clan stands for itself, while a corps or an officer
  // leads to the clan it belongs to. Other kinds, and a record that is not valid, give null and so
  // an empty cell.
  if (!IsValidRecord(record)) return nullptr;
  if (record->GetType() == CSeiryoku::kType) return static_cast<const CSeiryoku*>(record);
  if (record->GetType() == CGundan::kType)
    return static_cast<const CGundan*>(record)->GetSeiryoku();
  if (record->GetType() == CBushou::kType)
    return static_cast<const CBushou*>(record)->GetSeiryoku();
  return nullptr;
}
std::int32_t StatusClanArrivalDays(const CBushou& b) {
  const CSeiryoku* clan = StatusTargetClan();
  if (clan == nullptr) return COLUMN_NO_VALUE;
  const MapPoint from = b.GetMapPosition();
  const std::int32_t speed = GetParam(ParamId::GAIKOU_H07_KOUSHOU_SPEED);
  const CWorld* world = GetWorld();
  if (world == nullptr) return COLUMN_NO_VALUE;
  // Empty until a base of the clan is found, which keeps a clan without bases apart from a travel
  // time of 0.
  std::optional<std::int32_t> best;
  for (const CKyoten* base : world->GetKyotenList()) {
    // The comparison is by clan pointer, so only bases belonging to the target clan count, however
    // near another base may be.
    if (base == nullptr || base->GetSeiryoku() != clan) continue;
    const std::int32_t days = CalcTravelTimeScaled(from, base->GetPosition(), speed);
    if (!best || days < *best) best = days;
  }
  // The limits apply to the nearest base after the search, not to each base: a best of 3 days
  // gives 5, 12 stays 12 and 40 gives 25. Without a base there is no value, and the limits are not
  // applied.
  return best ? std::clamp(*best, 5, 25) : COLUMN_NO_VALUE;
}
const char* StatusClanArrivalText(const CBushou& b) {
  const std::int32_t days = StatusClanArrivalDays(b);
  return days == COLUMN_NO_VALUE ? EMPTY_TEXT : DaysText(days);
}

// "Stance" (161): the stance of his clan towards the player.
std::int32_t StatusStance(const CBushou& b) {
  const CSeiryoku* clan = b.GetSeiryoku();
  // An officer of the player's own clan has no stance, and neither has one without a clan. They
  // share the key -1, which sorts below every attitude number from 0 up.
  if (clan == nullptr || GetPlayerSeiryoku() == nullptr || clan == GetPlayerSeiryoku()) return -1;
  return static_cast<std::int32_t>(GetAttitudeToPlayer(clan));
}
const char* StatusStanceText(const CBushou& b) {
  const std::int32_t stance = StatusStance(b);
  // Any negative stance becomes a dash, so the label lookup is never given a negative index.
  return stance < 0 ? DASH_TEXT : GetAttitudeLabel(stance);
}

// For columns that sort on an integer key: order and value both come from K, while the text is
// passed in because each column formats it differently. K has to be a template argument so that
// the comparator can be a plain function.
template <std::int32_t (*K)(const CBushou&)>
constexpr row_fns KeyColumn(column_text_fn text) {
  return {text, &Less<&KeyAscending<K>>, nullptr, &Value<K>};
}
// A constant value for column 134, which pairs it with NeverLess and an empty text: sorting by
// that column finds no row smaller than another.
constexpr std::int32_t StatusZero(const CBushou&) { return 0; }

// Each entry pairs a column number with its definition. The numbers rise but have gaps (105 is
// followed by 107), so a position in the array is not a column number. A text function and its
// value function should rest on the same calculation, or a row would sort by something other than
// what its cell shows.
constexpr bushou_column_row kStatusRows[] = {
    {89, MakeColumn(kCenter, 35, kCaptionLord,
                    {&Text<&StatusRoleMarkText>, &Less<&KeyDescending<&ListRole>>, nullptr,
                     &Value<&ListRole>})},
    {90, MakeColumn(kCenter, 67, kCaptionOverseer, StatusMark<&StatusIsOverseer>())},
    {91, MakeColumn(kCenter, 46, kCaptionDaimyou, StatusMark<&StatusIsLord>())},
    {92, MakeColumn(kCenter, 66, kCaptionRegent, StatusMark<&StatusIsRegent>())},
    {93, MakeColumn(kCenter, 46, kCaptionUser, StatusMark<&StatusIsUser>())},
    {94, MakeColumn(kCenter, 46, kCaptionActive, StatusMark<&StatusIsActive>())},
    {95, MakeColumn(kCenter, 50, kCaptionDeploy, StatusMark<&StatusCanDeploy>())},
    {96, MakeColumn(kCenter, 46, kCaptionStandby,
                    {&Text<&StatusStandbyText>, &Less<&StatusStandbyLess>,
                     &Less<&StatusStandbyLessDesc>, &Value<&StatusStandbyValue>})},
    {97, MakeColumn(kCenter, 26, kCaptionKin,
                    {&Text<&StatusMarkText<&StatusIsKin>>, &Less<&StatusKinLess>,
                     &Less<&StatusKinLessDesc>, &Value<&StatusMarkValue<&StatusIsKin>>})},
    {98, MakeColumn(kCenter, 46, kCaptionRetire, StatusMark<&StatusIsRetired>())},
    {99, MakeColumn(kCenter, 46, kCaptionGeneral, StatusMark<&StatusIsPlainGeneral>())},
    {100, MakeColumn(kCenter, 66, kCaptionNotBorn, StatusMark<&StatusIsNotBorn>())},
    {101, MakeColumn(kCenter, 66, kCaptionUnderage, StatusMark<&StatusIsUnderage>())},
    {102, MakeColumn(kCenter, 66, kCaptionNotFound, StatusMark<&StatusIsNotFound>())},
    {103, MakeColumn(kCenter, 46, kCaptionRonin, StatusMark<&StatusIsRonin>())},
    {104, MakeColumn(kCenter, 46, kCaptionPrisoner, StatusMark<&StatusIsPrisoner>())},
    {105, MakeColumn(kCenter, 46, kCaptionHostage, StatusMark<&StatusIsHostage>())},
    {107, MakeColumn(kCenter, 46, kCaptionDead, StatusMark<&StatusIsGone>())},
    {108, MakeColumn(kCenter, 46, kCaptionIllness, StatusMark<&StatusIsIll>())},
    {110, MakeColumn(kCenter, 46, kCaptionFemale, StatusMark<&StatusIsFemale>())},
    {111, MakeColumn(kCenter, 46, kCaptionValid, StatusMark<&StatusIsValid>())},
    {113, MakeColumn(kLeft, 56, kCaptionCondition, StatusEntryFlag())},
    {115, MakeColumn(kLeft, 100, kCaptionOrder,
                     {&Text<&StatusOrderText>, &Less<&KeyAscending<&StatusOrderKind>>,
                      &Less<&KeyDescending<&StatusOrderKind>>, &Value<&StatusOrderKind>})},
    {116, MakeColumn(kRight, 85, kCaptionCompletion,
                     KeyColumn<&StatusCompletionValue>(&Text<&StatusCompletionText>))},
    {121, MakeColumn(kRight, 86, kCaptionArrival,
                     {&Text<&StatusArrivalText>, &Less<&StatusNegativeLast<&StatusArrivalValue>>,
                      nullptr, &Value<&StatusArrivalValue>})},
    {122, MakeColumn(kRight, 86, kCaptionArrival,
                     KeyColumn<&StatusTravelDays>(&Text<&StatusTravelText>))},
    {123, MakeColumn(kRightDescFirst, 86, kCaptionScheduledReturn,
                     {&Text<&StatusReturnText>, &Less<&StatusNegativeLast<&StatusReturnValue>>,
                      nullptr, &Value<&StatusReturnValue>})},
    {124, MakeColumn(kRightDescFirst, 86, kCaptionScheduledReturn,
                     {&Text<&StatusReturnText>, &Less<&StatusNegativeLast<&StatusReturnValue>>,
                      nullptr, &Value<&StatusReturnValue>})},
    {133, MakeColumn(kCenter, 66, kCaptionDeployed,
                     {&Text<&StatusMarkText<&StatusIsDeployedTarget>>,
                      &Less<&KeyAscending<&StatusMarkValue<&StatusIsDeployedTarget>>>, nullptr,
                      &Value<&StatusMarkValue<&StatusIsDeployedTarget>>})},
    {134, MakeColumn(kCenter, 66, kCaptionDeployed,
                     {&Text<&StatusEmptyText>, &NeverLess, nullptr, &Value<&StatusZero>})},
    {135, MakeColumn(kCenter, 86, kCaptionTrustUp,
                     KeyColumn<&StatusTrustGain>(&Text<&StatusNumberText<&StatusTrustGain>>))},
    {136, MakeColumn(kCenter, 106, kCaptionSupportRatioUp,
                     KeyColumn<&StatusSupportGain>(&Text<&StatusNumberText<&StatusSupportGain>>))},
    {138,
     MakeColumn(kCenter, 42, kCaptionTerm, KeyColumn<&StatusTermValue>(&Text<&StatusTermText>))},
    {150, MakeColumn(kLeft, 68, kCaptionCommand,
                     {&Text<&StatusRoleWordText>, &Less<&KeyDescending<&ListRole>>, nullptr,
                      &Value<&ListRole>})},
    {154, MakeColumn(kRightDescFirst, 101, kCaptionDiscontentUp,
                     {&Text<&StatusDiscontentText>, &Less<&KeyDescending<&StatusDiscontentGain>>,
                      nullptr, &Value<&StatusDiscontentGain>})},
    {155, MakeColumn(kLeftDescFirst, 146, kCaptionAssigned,
                     {&Text<&StatusAssignedText>, &Less<&KeyDescending<&StatusAssignedValue>>,
                      nullptr, &Value<&StatusAssignedValue>})},
    {156, MakeColumn(kLeftDescFirst, 69, kCaptionArrival,
                     {&Text<&StatusClanArrivalText>, &Less<&KeyDescending<&StatusClanArrivalDays>>,
                      nullptr, &Value<&StatusClanArrivalDays>})},
    {160,
     MakeColumn(kCenter, 86, kCaptionTrustUp,
                KeyColumn<&StatusCourtTrustGain>(&Text<&StatusNumberText<&StatusCourtTrustGain>>))},
    {161,
     MakeColumn(kCenter, 73, kCaptionStance, KeyColumn<&StatusStance>(&Text<&StatusStanceText>))},
};

// ---- the Term column's measures by list mode

struct StatusTermSlot {
  std::int32_t mode;
  BushouTermFunction fn;
};
// The functions start out null and are filled in through RegisterBushouTermFunction; until then
// the term for that mode is 0. The modes match the cases in StatusTermArgsOf, and a new mode has
// to be added in both places, since GetBushouTermDays needs an entry from each.
std::array<StatusTermSlot, 7> gStatusTermSlots = {{
    {7, nullptr},
    {8, nullptr},
    {9, nullptr},
    {13, nullptr},
    {15, nullptr},
    {16, nullptr},
    {17, nullptr},
}};

// Returns a pointer into the global table and not a copy, because registration writes through it.
// An unlisted mode gives null.
StatusTermSlot* FindStatusTermSlot(std::int32_t mode) {
  for (StatusTermSlot& slot : gStatusTermSlots)
    if (slot.mode == mode) return &slot;
  return nullptr;
}

// What each mode measures against: its record and its two options.
struct StatusTermArgs {
  // Either the target or the place is filled in, depending on the mode, and the one not used is
  // passed as null. The options are nonzero only where the context supplies them.
  const CWorldRecord* target;
  const CMapObject* place;
  std::int32_t optionA;
  std::int32_t optionB;
};
std::optional<StatusTermArgs> StatusTermArgsOf(const bushou_column_context& ctx) {
  // An empty optional means the mode has no measure at all. That differs from arguments whose
  // record is null, which are still handed to the registered function.
  switch (ctx.list_mode) {
    case 7:
      return StatusTermArgs{ctx.term_arg_7, nullptr, 0, 0};
    case 8:
      return StatusTermArgs{ctx.term_arg_8, nullptr, 0, 0};
    case 9:
      return StatusTermArgs{ctx.term_arg_9, nullptr, 0, 0};
    case 13:
      return StatusTermArgs{ctx.term_arg_13, nullptr, 0, 0};
    case 15:
    case 16:
      // Modes 15 and 16 share this case: they measure against a place on the map instead of a
      // record, and they alone pass on the two flags.
      return StatusTermArgs{nullptr, ctx.destination, ctx.term_flag_a, ctx.term_flag_b};
    case 17:
      return StatusTermArgs{ctx.renovation_target, nullptr, 0, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace bushou_status_columns

// The span views a constexpr array with static storage, so it stays valid for the whole run and
// callers need not copy the rows.
std::span<const bushou_column_row> BushouStatusColumnRows() {
  return bushou_status_columns::kStatusRows;
}

const CMeirei* GetBushouCurrentOrder(const CBushou& officer) {
  // The officer's own order takes precedence, and the order of his location is used only when he
  // has none. The result can be null, and callers test for that.
  if (const CMeirei* order = officer.GetMeirei(); order != nullptr) return order;
  return officer.GetLocation().GetMeireiRaw();
}

BushouTermFunction RegisterBushouTermFunction(std::int32_t listMode, BushouTermFunction fn) {
  bushou_status_columns::StatusTermSlot* slot = bushou_status_columns::FindStatusTermSlot(listMode);
  // Null has two meanings for the caller: the mode is not supported and nothing was stored, or the
  // slot was empty before this call.
  if (slot == nullptr) return nullptr;
  const BushouTermFunction previous = slot->fn;
  // Replaces whatever was registered. The earlier function is returned so that a caller can put it
  // back, and registering null makes the mode report 0 days again.
  slot->fn = fn;
  return previous;
}

std::int32_t GetBushouTermDays(const CBushou& officer) {
  // The mode in the context decides the source. In modes 6 and 10 the term is the list word
  // without its low six bits, so a word of 197 gives 197 >> 6 = 3; registered functions play no
  // part there.
  const bushou_column_context& ctx = BushouColumnContext();
  // The corps-planning command panels keep the term in the list word itself.
  if (ctx.list_mode == 6 || ctx.list_mode == 10)
    return officer_column_rules::ListWord(officer) >> 6;
  const std::optional<bushou_status_columns::StatusTermArgs> args =
      bushou_status_columns::StatusTermArgsOf(ctx);
  const bushou_status_columns::StatusTermSlot* slot =
      bushou_status_columns::FindStatusTermSlot(ctx.list_mode);
  // A mode without arguments, without a slot or with nothing registered yields 0 and not
  // COLUMN_NO_VALUE, so the Term column treats it as a term of zero days.
  if (!args || slot == nullptr || slot->fn == nullptr) return 0;
  return slot->fn(officer, args->target, args->place, args->optionA, args->optionB);
}
