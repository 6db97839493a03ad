// The clan columns of the relations toward the player's clan, of coalitions and of the flags.
// The relation columns read the player's clan as the reference clan: without one (watch mode)
// they show "-" or "" and give COLUMN_NO_VALUE.
#include "game/world/columns/seiryoku_column_rows.h"

#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/missing_last_shapes.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/columns/seiryoku_column_values.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

constexpr std::int32_t kRelationWrapSize = 13;
constexpr std::int32_t kRelationWrapWidth = 121;
// A sentinel in the alliance months: a term of exactly 361 is printed as "Unlimited". It is also
// an ordinary positive number, so it counts as an alliance and TermLess puts it ahead of shorter
// terms such as 360 with no special case.
constexpr std::int32_t kUnlimitedMonths = 361;
constexpr std::int32_t kShogunRefusalBit = 2;
constexpr std::int32_t kAdvisorRefusalBit = 3;
constexpr std::uint32_t kRelDescRight = COLUMN_DESCENDING_FIRST | COLUMN_RIGHT;

// Gives null while there is no world, so both users, ClanForeignDaysLeft and ClanCoalitionMonths,
// test the result before reading it.
const CGameState* ClanRelationGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// The reference clan; null in watch mode.
const CSeiryoku* ReferenceClan() {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // An invalid player record is turned into null here, so callers need only a null test.
  return IsValidRecord(player) ? player : nullptr;
}
// The reference clan when the row is another clan; null for the reference clan itself and in
// watch mode (the rows that show "-").
const CSeiryoku* OtherThanReference(void* record) {
  const CSeiryoku* reference = ReferenceClan();
  // Compares record pointers, not indices. Null covers both cases without telling them apart; a
  // column that treats the reference clan's own row differently from watch mode has to call
  // ReferenceClan instead, as ClanAllianceText does.
  return reference != nullptr && reference != ClanRecord(record) ? reference : nullptr;
}

// ---- trust (39), fame (40)
std::int32_t ClanTrust(void* record) {
  const CSeiryoku* reference = OtherThanReference(record);
  if (reference == nullptr) return COLUMN_NO_VALUE;
  // The relation is looked up on the row's clan with the reference clan's index, so this is the
  // row's side of the pair. A missing relation counts as 0, not as COLUMN_NO_VALUE, and the cell
  // then shows a number, not a dash.
  const SeiryokuRelation* relation = ClanOfRecord(record).GetRelation(reference->GetIndex());
  return relation != nullptr ? relation->GetFriendship() : 0;
}
const char* ClanTrustText(void* record) {
  // The test comes before the number is formatted, so COLUMN_NO_VALUE from ClanTrust never reaches
  // ColumnNumberText.
  return OtherThanReference(record) != nullptr ? ColumnNumberText(ClanTrust(record), 0) : DASH_TEXT;
}

// ---- diplomacy (41)
std::int32_t ClanDiplomacy(void* record) {
  if (OtherThanReference(record) == nullptr) return COLUMN_NO_VALUE;
  // Any budget order found for the row's clan sets the mark; its contents are not read here.
  return FindBudgetOrder(ClanRecord(record)) != nullptr ? 1 : COLUMN_NO_VALUE;
}
const char* ClanDiplomacyText(void* record) {
  if (OtherThanReference(record) == nullptr) return DASH_TEXT;
  return ClanDiplomacy(record) == 1 ? MARK_TEXT : EMPTY_TEXT;
}

// ---- alliance (42, 43), truce (44)
std::int32_t ClanAllianceMonths(void* record) {
  const CSeiryoku* reference = ReferenceClan();
  // Uses ReferenceClan, not OtherThanReference, so the reference clan's own row also asks for its
  // months, with itself as the argument. The Alliance column therefore shows a number there, while
  // the Alliance Term column shows a dash.
  return reference != nullptr ? reference->GetDoumeiMonths(ClanRecord(record)) : COLUMN_NO_VALUE;
}
const char* ClanAllianceText(void* record) {
  return ReferenceClan() != nullptr ? ColumnNumberText(ClanAllianceMonths(record), 0) : EMPTY_TEXT;
}
bool ClanHasAlliance(void* record) {
  // Watch mode is ruled out first, so the comparison with 0 is made on real months and not on
  // COLUMN_NO_VALUE.
  return ReferenceClan() != nullptr && ClanAllianceMonths(record) > 0;
}
std::int32_t ClanAllianceTerm(void* record) {
  if (OtherThanReference(record) == nullptr) return COLUMN_NO_VALUE;
  const std::int32_t months = ClanAllianceMonths(record);
  return months > 0 ? months : COLUMN_NO_VALUE;
}
const char* ClanAllianceTermText(void* record) {
  if (OtherThanReference(record) == nullptr) return DASH_TEXT;
  const std::int32_t months = ClanAllianceMonths(record);
  // This test has to precede the general one below, since 361 is also above 0 and would be printed
  // as a month count. So 361 gives "Unlimited", 12 gives the text for 12 months and 0 gives an
  // empty cell.
  if (months == kUnlimitedMonths) return "Unlimited";
  return months > 0 ? GetMonthsText(months) : EMPTY_TEXT;
}

std::int32_t ClanTruceMonths(void* record) {
  const CSeiryoku* reference = OtherThanReference(record);
  // The fallback is 0 and not COLUMN_NO_VALUE because this function is also the key of TermLess,
  // which takes 0 or less as "no term".
  return reference != nullptr ? reference->GetTeisenMonths(ClanRecord(record)) : 0;
}
std::int32_t ClanTruceTerm(void* record) {
  if (OtherThanReference(record) == nullptr) return COLUMN_NO_VALUE;
  const std::int32_t months = ClanTruceMonths(record);
  return months != 0 ? months : COLUMN_NO_VALUE;
}
const char* ClanTruceTermText(void* record) {
  const CSeiryoku* reference = OtherThanReference(record);
  if (reference == nullptr) return DASH_TEXT;
  const CSeiryoku& clan = ClanOfRecord(record);
  const std::int32_t months = ClanTruceMonths(record);
  // A truce is shown only when no closer tie exists: the cell stays empty if the row's clan has
  // the reference clan as suzerain, is allied with it or is tied to it through IsEngumi.
  // ClanTruceTerm and the sort order do not apply these exclusions, so a row with an empty cell
  // can still carry a value and sort among the truces.
  if (clan.GetSuzerain() == reference || clan.GetDoumeiMonths(reference) > 0 ||
      IsEngumi(&clan, reference) || months <= 0)
    return EMPTY_TEXT;
  return GetMonthsText(months);
}

// The reference clan first, then the rows with a positive term, longer first, then the rest.
template <record_key_fn Months>
bool TermLess(const list_row_state& a, const list_row_state& b) {
  const CSeiryoku* reference = ReferenceClan();
  const bool refA = reference != nullptr && ClanRecord(a.data) == reference;
  const bool refB = reference != nullptr && ClanRecord(b.data) == reference;
  // If both rows are the reference clan the result is false, as a strict ordering requires when a
  // row is compared with itself.
  if (refA || refB) return refA && !refB;
  const std::int32_t ma = Months(a.data);
  const std::int32_t mb = Months(b.data);
  // Reached when at least one row has no term. Two such rows compare false both ways and so count
  // as equal. With terms 0, 5 and 12 the order becomes 12, 5, 0.
  if (ma <= 0 || mb <= 0) return ma > 0 && mb <= 0;
  return ma > mb;
}
// The months of the term columns' order: the alliance months and the truce months.
std::int32_t ClanAllianceOrderMonths(void* record) {
  // Differs from ClanAllianceTerm in giving 0 for a missing term, so the order does not depend on
  // what number COLUMN_NO_VALUE is.
  return OtherThanReference(record) != nullptr ? ClanAllianceMonths(record) : 0;
}

// ---- relief (45 to 47)
struct relief_bases {
  // Either pointer may be null and both may be set at once; the text and the value then prefer
  // orders over defend.
  const CKyoten* orders = nullptr;
  const CKyoten* defend = nullptr;
};
relief_bases ClanReliefBases(void* record) {
  const CSeiryoku* reference = OtherThanReference(record);
  if (reference == nullptr) return {};
  const CSeiryoku& clan = ClanOfRecord(record);
  const std::int32_t clanId = clan.GetIndex();
  const std::int32_t referenceId = reference->GetIndex();
  relief_bases bases;
  bases.orders = clan.GetEngunTarget(referenceId);
  // Relief can run either way between the two clans. The row's clan is asked about the reference
  // clan first, and the reverse direction is used only when that finds nothing; the defence lookup
  // below follows the same pattern.
  if (bases.orders == nullptr) bases.orders = reference->GetEngunTarget(clanId);
  bases.defend = clan.GetEngunDefence(referenceId);
  if (bases.defend == nullptr) bases.defend = reference->GetEngunDefence(clanId);
  return bases;
}
const char* ClanReliefText(void* record) {
  if (OtherThanReference(record) == nullptr) return DASH_TEXT;
  const relief_bases bases = ClanReliefBases(record);
  if (bases.orders != nullptr) return ComposeColumnText("%sOrders", bases.orders->GetName());
  if (bases.defend != nullptr) return ComposeColumnText("%sDefend", bases.defend->GetName());
  return EMPTY_TEXT;
}
std::int32_t ClanReliefValue(void* record) {
  // Needs no test of the reference clan, because ClanReliefBases returns two null pointers in that
  // case and the code falls through to COLUMN_NO_VALUE.
  const relief_bases bases = ClanReliefBases(record);
  if (bases.orders != nullptr) return bases.orders->GetIndex();
  if (bases.defend != nullptr) return bases.defend->GetIndex();
  return COLUMN_NO_VALUE;
}
// Rows with the first kind of base first, then rows with only the other kind, each by the base's
// name key; then the rest.
template <bool DefendFirst>
bool ClanReliefLess(const list_row_state& a, const list_row_state& b) {
  const relief_bases ra = ClanReliefBases(a.data);
  const relief_bases rb = ClanReliefBases(b.data);
  const CKyoten* firstA = DefendFirst ? ra.defend : ra.orders;
  const CKyoten* firstB = DefendFirst ? rb.defend : rb.orders;
  const CKyoten* secondA = DefendFirst ? ra.orders : ra.defend;
  const CKyoten* secondB = DefendFirst ? rb.orders : rb.defend;
  // Tier 0 has the preferred kind of base, tier 1 only the other kind, tier 2 neither. With
  // DefendFirst false, a row with both bases is tier 0 and is keyed by its orders base; with
  // DefendFirst true it is still tier 0 but keyed by its defend base.
  const int tierA = firstA != nullptr ? 0 : (secondA != nullptr ? 1 : 2);
  const int tierB = firstB != nullptr ? 0 : (secondB != nullptr ? 1 : 2);
  if (tierA != tierB) return tierA < tierB;
  // Both rows have no base here. Returning now makes them equal and keeps the null pointers away
  // from the GetName calls below.
  if (tierA == 2) return false;
  const CKyoten* keyA = tierA == 0 ? firstA : secondA;
  const CKyoten* keyB = tierB == 0 ? firstB : secondB;
  return CompareColumnTexts(keyA->GetName(), keyB->GetName(), true) < 0;
}

std::int32_t ClanRequestMonths(void* record) {
  const CSeiryoku* reference = OtherThanReference(record);
  if (reference == nullptr) return COLUMN_NO_VALUE;
  const CSeiryoku& clan = ClanOfRecord(record);
  std::int32_t months = clan.GetEngunMonths(reference);
  // The reference clan's months are read only when the row's clan has none: 0 on the row's side
  // and 3 on the other gives 3, while 2 and 3 gives 2.
  if (months <= 0) months = reference->GetEngunMonths(&clan);
  return months > 0 ? months : COLUMN_NO_VALUE;
}
const char* ClanRequestText(void* record) {
  const std::int32_t months = ClanRequestMonths(record);
  // This column has no dash. The reference clan's row and watch mode arrive as COLUMN_NO_VALUE and
  // end as an empty cell through the same test, which relies on that constant not being positive.
  return months > 0 ? GetMonthsText(months) : EMPTY_TEXT;
}
std::int32_t ClanReliefForce(void* record) {
  const CSeiryoku* reference = OtherThanReference(record);
  if (reference == nullptr) return COLUMN_NO_VALUE;
  const CSeiryoku& clan = ClanOfRecord(record);
  // The row's side is tested first, in the same order as in ClanRequestMonths, so when both sides
  // have months the two columns describe the same direction. Keep the two functions in step.
  if (clan.GetEngunMonths(reference) > 0) return 2;
  if (reference->GetEngunMonths(&clan) > 0) return 1;
  return COLUMN_NO_VALUE;
}
const char* ClanReliefForceText(void* record) {
  if (OtherThanReference(record) == nullptr) return DASH_TEXT;
  switch (ClanReliefForce(record)) {
    case 2:
      return "Requesting";
    case 1:
      return "IWIWIW";
    // Takes COLUMN_NO_VALUE, which must therefore differ from 1 and 2.
    default:
      return EMPTY_TEXT;
  }
}

// ---- flags (50 to 53)
bool ClanRefusesShogun(void* record) { return ClanOfRecord(record).TestFlag(kShogunRefusalBit); }
bool ClanRefusesAdvisor(void* record) { return ClanOfRecord(record).TestFlag(kAdvisorRefusalBit); }
bool ClanIsPlayer(void* record) { return ClanOfRecord(record).IsPlayer(); }
std::int32_t ClanForeignDaysLeft(void* record) {
  const CGameState* state = ClanRelationGameState();
  // A null record is refused here, before ClanOfRecord is used to get a clan from it.
  if (record == nullptr || state == nullptr) return 0;
  const std::int32_t days =
      ClanOfRecord(record).GetDate(1).ToDays() - state->GetCurrentDate().ToDays();
  // A date that is today or already past gives 0: day 100 seen from day 90 leaves 10, seen from
  // day 105 leaves 0 and not -5.
  return days > 0 ? days : 0;
}

// ---- hostage (58)
const CBushou* ClanHostageOfReference(void* record) {
  CSeiryoku* reference = GetPlayerSeiryoku();
  // The same two exclusions as in OtherThanReference, made here on a non-const pointer. A change
  // to what counts as the reference clan has to be made in both places.
  if (!IsValidRecord(reference) || reference == ClanRecord(record)) return nullptr;
  // Walks the hostages given by the reference clan and matches on the clan each officer currently
  // reports. The first match in list order wins, so a row names one hostage even if several match;
  // null entries are skipped.
  for (const CBushou* hostage : reference->HostagesGiven())
    if (hostage != nullptr && hostage->GetSeiryoku() == ClanRecord(record)) return hostage;
  return nullptr;
}
const char* ClanHostageText(void* record) {
  if (OtherThanReference(record) == nullptr) return DASH_TEXT;
  const CBushou* hostage = ClanHostageOfReference(record);
  return hostage != nullptr ? hostage->GetName() : EMPTY_TEXT;
}
std::int32_t ClanHostageIndex(void* record) {
  const CBushou* hostage = ClanHostageOfReference(record);
  return hostage != nullptr ? hostage->GetIndex() : COLUMN_NO_VALUE;
}
const char* ClanHostageSortName(void* record) {
  const CBushou* hostage = ClanHostageOfReference(record);
  // Sorting uses the sort name while the cell shows GetName, so the two can differ. A row without
  // a hostage passes null on to the name comparison.
  return hostage != nullptr ? hostage->GetSortName() : nullptr;
}

// ---- liege (64), stance (65), marriage (66), vassal (67)
const CSeiryoku* ClanLiege(void* record) {
  // Independent of the reference clan, so the Liege column also works in watch mode and on the
  // player's own row.
  const CSeiryoku* liege = ClanOfRecord(record).GetSuzerain();
  return IsValidRecord(liege) ? liege : nullptr;
}
const char* ClanLiegeText(void* record) {
  const CSeiryoku* liege = ClanLiege(record);
  if (liege == nullptr) return EMPTY_TEXT;
  return WrapTextToScratch(liege->GetName(), kRelationWrapWidth, kRelationWrapSize);
}
const char* ClanLiegeName(void* record) {
  const CSeiryoku* liege = ClanLiege(record);
  // The sort uses the unwrapped name, so the line wrapping done for the cell does not affect the
  // order.
  return liege != nullptr ? liege->GetName() : nullptr;
}
std::int32_t ClanLiegeIndex(void* record) {
  const CSeiryoku* liege = ClanLiege(record);
  return liege != nullptr ? liege->GetIndex() : COLUMN_NO_VALUE;
}

std::int32_t ClanStance(void* record) {
  // The attitude is read from the row's clan alone, with no second clan passed; the reference clan
  // only decides whether the row has a stance to show.
  return OtherThanReference(record) != nullptr ? ClanOfRecord(record).GetAttitude()
                                               : COLUMN_NO_VALUE;
}
const char* ClanStanceText(void* record) {
  // Keeps COLUMN_NO_VALUE from being passed to GetStanceLabel as a stance.
  return OtherThanReference(record) != nullptr ? GetStanceLabel(ClanStance(record)) : DASH_TEXT;
}

bool ClanIsMarried(void* record) {
  const CSeiryoku* reference = OtherThanReference(record);
  return reference != nullptr && IsEngumi(ClanRecord(record), reference);
}
bool ClanIsVassal(void* record) {
  const CSeiryoku* reference = OtherThanReference(record);
  // One direction only: the mark means that the row's clan has the reference clan as suzerain. A
  // row that is itself the suzerain of the reference clan gets no mark.
  return reference != nullptr && ClanOfRecord(record).GetSuzerain() == reference;
}
// A relation mark: "-" for the reference clan and in watch mode, 1 or COLUMN_NO_VALUE.
template <record_mark_fn Holds>
const char* RelationMarkText(void* record) {
  if (OtherThanReference(record) == nullptr) return DASH_TEXT;
  return Holds(record) ? MARK_TEXT : EMPTY_TEXT;
}
template <record_mark_fn Holds>
std::int32_t RelationMarkValue(void* record) {
  // No dash case is needed, since both predicates used with it, ClanIsMarried and ClanIsVassal,
  // are false without another clan to compare with.
  return Holds(record) ? 1 : COLUMN_NO_VALUE;
}

// ---- coalition (73 to 77)
const CRengou* ClanCoalition(void* record) {
  const CRengou* coalition = ClanOfRecord(record).GetRengou();
  return IsValidRecord(coalition) ? coalition : nullptr;
}
const char* ClanCoalitionText(void* record) {
  const CRengou* coalition = ClanCoalition(record);
  return coalition != nullptr ? coalition->GetName() : EMPTY_TEXT;
}
std::int32_t ClanCoalitionIndex(void* record) {
  const CRengou* coalition = ClanCoalition(record);
  // The coalition columns use -1 for a missing value, where the relation columns above use
  // COLUMN_NO_VALUE.
  return coalition != nullptr ? coalition->GetIndex() : -1;
}
const CSeiryoku* ClanCoalitionLeader(void* record) {
  const CRengou* coalition = ClanCoalition(record);
  // The leader is passed on unchecked. Both callers run IsValidRecord on it before reading a name
  // or index, and a new caller has to do the same.
  return coalition != nullptr ? coalition->GetLeader() : nullptr;
}
const char* ClanCoalitionLeaderText(void* record) {
  const CSeiryoku* leader = ClanCoalitionLeader(record);
  return IsValidRecord(leader) ? leader->GetName() : EMPTY_TEXT;
}
std::int32_t ClanCoalitionLeaderIndex(void* record) {
  const CSeiryoku* leader = ClanCoalitionLeader(record);
  return IsValidRecord(leader) ? leader->GetIndex() : -1;
}
std::int32_t ClanCoalitionMonths(void* record) {
  const CGameState* state = ClanRelationGameState();
  if (ClanCoalition(record) == nullptr) return -1;
  // The counter belongs to the game state and not to the coalition, so every row that is in a
  // coalition gets the same number.
  return state != nullptr ? state->CoalitionFormationCounter : 0;
}
const char* ClanCoalitionMonthsText(void* record) {
  const std::int32_t months = ClanCoalitionMonths(record);
  // Covers both -1 for no coalition and 0 for a counter at zero or no game state; all of these
  // leave the cell empty.
  return months > 0 ? GetMonthsText(months) : EMPTY_TEXT;
}
// The goal of the first active base of the clan that carries the coalition-operation flag.
const CEntityRef* ClanCoalitionGoal(void* record) {
  if (!ClanOfRecord(record).IsInPlayerRengou()) return nullptr;
  const CEntityRef* goal = nullptr;
  ForEachClanBase(ClanOfRecord(record), [&](const CKyoten& base) {
    // The callback has no way to stop the walk, so the null test on goal is what keeps the first
    // match from being overwritten by later bases. The pointer refers to the base's own goal, not
    // to a copy, and should be used at once rather than stored.
    if (goal == nullptr && IsActiveMapObject(&base) && base.IsFlag30()) goal = &base.Goal();
  });
  return goal;
}
const char* ClanCoalitionGoalText(void* record) {
  const CEntityRef* goal = ClanCoalitionGoal(record);
  return goal != nullptr ? goal->GetName() : EMPTY_TEXT;
}
std::int32_t ClanCoalitionGoalIndex(void* record) {
  const CEntityRef* goal = ClanCoalitionGoal(record);
  return goal != nullptr ? goal->GetIndex() : -1;
}
std::int32_t ClanContribution(void* record) {
  // Membership decides, not the amount: a member with a contribution of 0 shows "0", while a clan
  // outside any coalition has -1 and an empty cell.
  return ClanCoalition(record) != nullptr ? ClanOfRecord(record).GetRengouValue() : -1;
}
const char* ClanContributionText(void* record) {
  return ClanCoalition(record) != nullptr ? ColumnNumberText(ClanContribution(record), 0)
                                          : EMPTY_TEXT;
}

// clang-format off
constexpr seiryoku_column_row kSeiryokuRelationRows[] = {
    {39, {kRelDescRight, 56, "Trust", ClanTrustText, AscendingLess<ClanTrust>, nullptr, ClanTrust}},
    {40, NumberColumn<ZeroColumnValue>(kRelDescRight, 46, "Fame", AscendingLess<ZeroColumnValue>)},
    {41, {COLUMN_CENTER, 108, "Diplomacy", ClanDiplomacyText, AscendingLess<ClanDiplomacy>,
          nullptr, ClanDiplomacy}},
    {42, {COLUMN_CENTER, 46, "Alliance", ClanAllianceText, MarkFirstLess<ClanHasAlliance>,
          nullptr, ClanAllianceMonths}},
    {43, {COLUMN_RIGHT, 144, "Alliance Term", ClanAllianceTermText,
          TermLess<ClanAllianceOrderMonths>, nullptr, ClanAllianceTerm}},
    {44, {kRelDescRight, 117, "Truce Term", ClanTruceTermText, TermLess<ClanTruceMonths>, nullptr,
          ClanTruceTerm}},
    {45, {COLUMN_LEFT, 166, "Details", ClanReliefText, ClanReliefLess<false>,
          ClanReliefLess<true>, ClanReliefValue}},
    {46, {COLUMN_RIGHT, 139, "Request Term", ClanRequestText, AscendingLess<ClanRequestMonths>,
          nullptr, ClanRequestMonths}},
    {47, {COLUMN_CENTER, 161, "Relief Force", ClanReliefForceText, AscendingLess<ClanReliefForce>,
          nullptr, ClanReliefForce}},
    {48, {COLUMN_CENTER, 106, "Join Encirclement", EmptyColumnText, NeverLess, nullptr,
          ZeroColumnValue}},
    {49, {COLUMN_CENTER, 106, "Encirclement Complete", EmptyColumnText, NeverLess, nullptr,
          ZeroColumnValue}},
    {50, MarkColumn<ClanRefusesShogun>(COLUMN_CENTER, 86, "Sh\xAAgun Refusal")},
    {51, MarkColumn<ClanRefusesAdvisor>(COLUMN_CENTER, 86, "Chief Advisor Refusal")},
    {52, MarkColumn<ClanIsPlayer>(COLUMN_CENTER, 46, "USER")},
    {53, NumberColumn<ClanForeignDaysLeft>(COLUMN_CENTER, 146, "Vs. User Foreign Days left",
                                           DescendingLess<ClanForeignDaysLeft>)},
    {58, {COLUMN_LEFT, 126, "Hostage", ClanHostageText, NameOrderLess<ClanHostageSortName, true>,
          nullptr, ClanHostageIndex}},
    {64, {COLUMN_LEFT, 146, "Liege", ClanLiegeText, NameOrderLess<ClanLiegeName, false>, nullptr,
          ClanLiegeIndex}},
    {65, {COLUMN_CENTER, 73, "Stance", ClanStanceText, AscendingLess<ClanStance>, nullptr,
          ClanStance}},
    {66, {COLUMN_CENTER, 94, "Marriage", RelationMarkText<ClanIsMarried>,
          MarkFirstLess<ClanIsMarried>, nullptr, RelationMarkValue<ClanIsMarried>}},
    {67, {COLUMN_CENTER, 67, "Vassal", RelationMarkText<ClanIsVassal>, MarkFirstLess<ClanIsVassal>,
          nullptr, RelationMarkValue<ClanIsVassal>}},
    {73, {COLUMN_LEFT, 146, "Coalition", ClanCoalitionText, AscendingMissingLastLess<ClanCoalitionIndex>, nullptr,
          ClanCoalitionIndex}},
    {74, {COLUMN_LEFT, 126, "Leader", ClanCoalitionLeaderText,
          AscendingLess<ClanCoalitionLeaderIndex>, nullptr, ClanCoalitionLeaderIndex}},
    {75, {COLUMN_RIGHT, 86, "Term", ClanCoalitionMonthsText, AscendingLess<ClanCoalitionMonths>,
          nullptr, ClanCoalitionMonths}},
    {76, {COLUMN_LEFT, 166, "Orders", ClanCoalitionGoalText, AscendingLess<ClanCoalitionGoalIndex>,
          nullptr, ClanCoalitionGoalIndex}},
    {77, {COLUMN_RIGHT, 133, "Contribution", ClanContributionText, AscendingLess<ClanContribution>,
          nullptr, ClanContribution}},
};
// clang-format on

}  // namespace

// The span views the constant table above, which has static lifetime, so callers may keep it and
// own nothing. Its length follows the array, so an added row is included without a change here.
std::span<const seiryoku_column_row> SeiryokuRelationColumnRows() { return kSeiryokuRelationRows; }
