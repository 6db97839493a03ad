// The army-unit column table. The tactic, target, LEA and musket texts are the unit list's
// built getters; this table gives them their orders and values.
#include "game/world/columns/butai_columns.h"

#include "game/army/butai.h"
#include "game/command/military/butai_column_texts.h"
#include "game/resource/wrap_text.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <cstring>

// Every helper's name at file scope is unique in a unity batch only inside its own namespace.
namespace {
namespace butai_col {

// ProvisionsHidden tests this bit. It matters only for units outside the player's clan.
constexpr std::uint32_t kConcealedFlag = 1U << 8;
// The unsigned literal matters here: bit 31 is the sign bit of a 32-bit int, so the mask has to be
// built from 1U.
constexpr std::uint32_t kSelfArmyFlag = 1U << 31;
// This is the largest value a byte holds, and it marks "no count" instead of 255 days.
// ProvisionsApply must rule it out before the number is shown.
constexpr std::uint8_t kNoProvisions = 255;
// Both wrap widths are 5 less than the width of the column that uses them: 105 for column 31,
// which is 110 wide, and 121 for column 34, which is 126 wide. Change a column's width and its
// wrap width together.
constexpr std::int32_t kOriginWrapWidth = 105;
constexpr std::int32_t kClanWrapWidth = 121;
constexpr std::int32_t kWrapSize = 13;

// The column callbacks receive an untyped row record, and this is where it becomes a unit. The
// result is a reference, so the getters below have no path for a missing row; r must point to a
// CButai.
const CButai& Unit(void* r) { return RecordOf<CButai>(r); }
const CButai* UnitPtr(void* r) { return &Unit(r); }

bool IsInUse(const CButai& u) { return u.HasFlags(CButai::kFlagInUse); }
// The unit's second flag: a tribe's unit, which takes its clan from the unit it came from.
bool HasFlag1(const CButai& u) { return u.HasFlags(CButai::kFlagTribeUnit); }
bool IsPlayerUnit(const CButai& u) { return u.IsPlayerClan(); }

// Folds "no commander" and "commander record not valid" into null, so that callers need one test
// only. The ability, name and target key getters all rely on this.
const CBushou* LeaderOf(const CButai& u) {
  const CBushou* leader = u.GetCommander();
  return IsValidRecord(leader) ? leader : nullptr;
}
const CKyoten* OriginBase(const CButai& u) {
  const CKyoten* base = u.GetHome().GetKyotenRaw();
  return IsValidRecord(base) ? base : nullptr;
}
// Unlike the other lookups here, this one tests the in-use flag instead of IsValidRecord, so a
// home reference to a unit that is no longer in use counts as no origin.
const CButai* OriginUnit(const CButai& u) {
  const CButai* origin = u.GetHome().GetButaiRaw();
  return origin != nullptr && IsInUse(*origin) ? origin : nullptr;
}
const CSeiryoku* ValidClan(const CSeiryoku* clan) { return IsValidRecord(clan) ? clan : nullptr; }
// The "Clan" columns' clan: a unit with the second flag takes its origin unit's clan.
const CSeiryoku* UnitClan(void* r) {
  const CButai& u = Unit(r);
  // The origin is asked first. If there is no origin in use, the unit's own clan is the fallback;
  // if there is one but its clan is not valid, the result is null and the own clan is not tried.
  if (HasFlag1(u))
    if (const CButai* origin = OriginUnit(u)) return ValidClan(origin->GetSeiryoku());
  return ValidClan(u.GetSeiryoku());
}
const CGundan* OwningCorps(const CButai& u) {
  const CGundan* corps = u.GetGundan();
  return IsValidRecord(corps) ? corps : nullptr;
}

// ---- names (0, 30, 33): sorted by the leaders' display names, units without leader last

const char* LeaderDisplayName(void* r) {
  // Null, not a dash, stands for a missing leader, because the name comparison has to tell "no
  // name" from a name in order to put such units last.
  const CBushou* leader = LeaderOf(Unit(r));
  return leader != nullptr ? leader->GetName() : nullptr;
}
const char* UnitNameText(void* r) { return Unit(r).GetName(); }
const char* UnitNameTwoLinesText(void* r) { return Unit(r).GetNameTwoLines(); }
const char* UnitLeaderNameText(void* r) { return Unit(r).GetCommanderNameText(); }
// Units without leader stay last in both directions.
constexpr column_less_fn kLeaderNameLess = NameOrderLess<LeaderDisplayName, false>;
constexpr column_less_fn kLeaderNameLessDesc = NameOrderLess<LeaderDisplayName, false, true>;

// ---- clan (1, 34)

const char* ClanDisplayText(void* r) {
  const CSeiryoku* clan = UnitClan(r);
  return clan != nullptr ? clan->GetName() : DASH_TEXT;
}
// Wraps the clan's raw name, while column 1 shows GetName. Both columns still sort through
// UnitClan, so they give the same order.
const char* ClanWrappedText(void* r) {
  const CSeiryoku* clan = UnitClan(r);
  if (clan == nullptr) return DASH_TEXT;
  return WrapTextToScratch(ScratchPrintf("%s", clan->GetRawName()), kClanWrapWidth, kWrapSize);
}

// ---- province (2): the owning corps, "-" for a unit with the second flag

const char* ProvinceText(void* r) {
  // Two different blanks: a unit with the second flag shows a dash even if it has a corps, while
  // any other unit without a valid corps shows empty text.
  const CButai& u = Unit(r);
  if (HasFlag1(u)) return DASH_TEXT;
  const CGundan* corps = OwningCorps(u);
  return corps != nullptr ? corps->GetName() : EMPTY_TEXT;
}
// The province column shows the corps name but sorts by the sort name of the corps commander, so
// rows need not look alphabetical. Null covers three cases: the second flag, no valid corps and no
// valid commander.
const char* ProvinceCommanderSortName(void* r) {
  const CButai& u = Unit(r);
  const CGundan* corps = HasFlag1(u) ? nullptr : OwningCorps(u);
  const CBushou* commander = corps != nullptr ? corps->GetCommander() : nullptr;
  return IsValidRecord(commander) ? commander->GetSortName() : nullptr;
}
// Absence is -1 and not 0, so that a corps with index 0 can still be told from a unit without one.
std::int32_t ProvinceValue(void* r) {
  const CButai& u = Unit(r);
  const CGundan* corps = HasFlag1(u) ? nullptr : OwningCorps(u);
  return corps != nullptr ? corps->GetIndex() : -1;
}

// ---- affiliation (3, 5, 31)

const char* OriginBaseText(void* r) {
  const CKyoten* base = OriginBase(Unit(r));
  return base != nullptr ? base->GetName() : DASH_TEXT;
}
const char* OriginBaseWrappedText(void* r) {
  const CKyoten* base = OriginBase(Unit(r));
  return base != nullptr ? WrapTextToScratch(base->GetName(), kOriginWrapWidth, kWrapSize)
                         : DASH_TEXT;
}
// Serves as both sort key and value of columns 3 and 31, so these order by base index and not by
// the name shown. Units without a valid base all share the key -1.
std::int32_t OriginBaseValue(void* r) {
  const CKyoten* base = OriginBase(Unit(r));
  return base != nullptr ? base->GetIndex() : -1;
}
// Takes the common record type so that clans, corps and bases can all pass through it. Null is
// allowed and gives empty text, which keeps the later parts of a composed line in their places.
const char* NameOf(const CWorldRecord* record) {
  return IsValidRecord(record) ? record->GetName() : EMPTY_TEXT;
}
// Clan, corps and origin base; for a unit with the second flag and no clan its origin unit's
// clan and name. A part whose record is missing is left empty.
const char* AffiliationLineText(void* r) {
  const CButai& u = Unit(r);
  // The unit's own clan decides the branch here, even for a unit with the second flag. This is the
  // reverse of UnitClan, which asks the origin unit first.
  if (const CSeiryoku* clan = ValidClan(u.GetSeiryoku())) {
    const CGundan* corps = OwningCorps(u);
    const CKyoten* base = OriginBase(u);
    // The widths pad but do not cut. A 4-letter clan name gets 6 spaces plus the separator, so the
    // corps starts at the 12th character; a 12-letter clan name pushes the corps to the 14th.
    return ComposeColumnText("%-10s %-16s %-10s", clan->GetName(), NameOf(corps), NameOf(base));
  }
  const CButai* origin = HasFlag1(u) ? OriginUnit(u) : nullptr;
  if (origin == nullptr) return EMPTY_TEXT;
  // The origin unit's clan goes through NameOf because it may be missing; the line then starts
  // with 10 spaces of padding and still shows the unit's name.
  return ComposeColumnText("%-10s %-16s", NameOf(origin->GetSeiryoku()), origin->GetName());
}

// ---- abilities and troops

std::int32_t LeaderVal(void* r) {
  const CBushou* leader = LeaderOf(Unit(r));
  return leader != nullptr ? leader->GetBuyuu() : 0;
}
std::int32_t LeaderInt(void* r) {
  const CBushou* leader = LeaderOf(Unit(r));
  return leader != nullptr ? leader->GetChiryaku() : 0;
}
std::int32_t LeaderPol(void* r) {
  const CBushou* leader = LeaderOf(Unit(r));
  return leader != nullptr ? leader->GetSeiji() : 0;
}
std::int32_t LeaderLeaValue(void* r) {
  const CBushou* leader = LeaderOf(Unit(r));
  return leader != nullptr ? leader->GetTousotsu() : 0;
}
// The LEA text comes from the built getter, while the column sorts and reports LeaderLeaValue. A
// change to what is shown does not change the order by itself.
const char* LeaText(void* r) { return GetButaiLeadershipText(UnitPtr(r)); }
std::int32_t Soldiers(void* r) { return GetDisplayedSoldiers(UnitPtr(r), nullptr); }
// The "Prisoner" column counts Members() and the "Officer" column counts Officers(). The casts
// turn the container sizes into the signed type that the number columns take.
std::int32_t PrisonerCount(void* r) { return static_cast<std::int32_t>(Unit(r).Members().size()); }
std::int32_t OfficerCount(void* r) { return static_cast<std::int32_t>(Unit(r).Officers().size()); }
std::int32_t HorseBit(void* r) { return Unit(r).HasFlags(CButai::kFlagCavalry) ? 1 : 0; }
std::int32_t MusketBit(void* r) { return Unit(r).HasFlags(CButai::kFlagGuns) ? 1 : 0; }
const char* MusketText(void* r) { return GetButaiMusketText(UnitPtr(r)); }

// ---- provisions (28)

bool ProvisionsHidden(const CButai& u) { return !IsPlayerUnit(u) && u.HasFlags(kConcealedFlag); }
bool ProvisionsApply(const CButai& u) { return !HasFlag1(u) && u.GetProvisions() != kNoProvisions; }
const char* ProvisionsText(void* r) {
  const CButai& u = Unit(r);
  // This test comes before the concealment test, so a concealed unit to which provisions do not
  // apply shows a dash and not the fixed text.
  if (!ProvisionsApply(u)) return DASH_TEXT;
  if (ProvisionsHidden(u)) return "120 Days";
  // The count is padded to four places so that the digits line up: 45 becomes two spaces followed
  // by "45 days".
  return ScratchPrintf("%4d days", u.GetProvisions());
}
std::int32_t ProvisionsKey(void* r) { return Unit(r).GetProvisions(); }
// Reports a number only where the text shows the real one. A unit of another clan with the
// concealed bit and 45 days shows "120 Days" and reports COLUMN_NO_VALUE, as does a unit whose
// text is a dash.
std::int32_t ProvisionsValue(void* r) {
  const CButai& u = Unit(r);
  return ProvisionsApply(u) && !ProvisionsHidden(u) ? u.GetProvisions() : COLUMN_NO_VALUE;
}

// ---- officers (16 to 18) and tactics (11 to 14, 35 to 37)

template <std::int32_t I>
const CBushou* OfficerAt(void* r) {
  // The slot is a template argument because a column callback is a plain function that gets only
  // the record. Each slot thus needs a function of its own; the table uses slots 0 to 2.
  const CBushou* officer = Unit(r).GetBushouAt(I);
  return IsValidRecord(officer) ? officer : nullptr;
}
template <std::int32_t I>
const char* OfficerText(void* r) {
  const CBushou* officer = OfficerAt<I>(r);
  return officer != nullptr ? officer->GetName() : EMPTY_TEXT;
}
// Returns null for an empty slot where OfficerText returns empty text: the comparison needs to
// recognise a missing officer, the cell only needs something to print.
template <std::int32_t I>
const char* OfficerSortName(void* r) {
  const CBushou* officer = OfficerAt<I>(r);
  return officer != nullptr ? officer->GetSortName() : nullptr;
}
template <std::int32_t I>
std::int32_t OfficerValue(void* r) {
  const CBushou* officer = OfficerAt<I>(r);
  return officer != nullptr ? officer->GetIndex() : -1;
}
// Binds text, both orders and value to the same slot, so they cannot drift apart. Columns 17 and
// 18 have the same caption and differ only in I.
template <std::int32_t I>
constexpr column_desc OfficerColumn(const char* caption) {
  return {COLUMN_LEFT,
          126,
          caption,
          OfficerText<I>,
          NameOrderLess<OfficerSortName<I>, false>,
          NameOrderLess<OfficerSortName<I>, false, true>,
          OfficerValue<I>,
          nullptr};
}

template <std::int32_t I>
const CSenpou* TacticOf(void* r) {
  const CSenpou* tactic = Unit(r).GetBushouSenpou(I);
  return IsValidRecord(tactic) ? tactic : nullptr;
}
template <std::int32_t I>
const char* TacticSortName(void* r) {
  const CSenpou* tactic = TacticOf<I>(r);
  return tactic != nullptr ? tactic->GetName() : nullptr;
}
// Index 0 is a real tactic here, so "none" has to be -1.
template <std::int32_t I>
std::int32_t TacticValue(void* r) {
  const CSenpou* tactic = TacticOf<I>(r);
  return tactic != nullptr ? tactic->GetIndex() : -1;
}
// Column 11 puts the units without tactic out of the sort.
std::int32_t FirstTacticValue(void* r) {
  const std::int32_t index = TacticValue<0>(r);
  // Must stay >= 0, since > 0 would drop the tactic with index 0. Columns 12 and 35 show the same
  // slot but use TacticValue<0> directly, and so report -1 for a unit without a tactic.
  return index >= 0 ? index : COLUMN_NO_VALUE;
}
const char* FirstTacticText(void* r) { return GetButaiTacticText(UnitPtr(r)); }
template <std::int32_t I>
const char* TacticText(void* r) {
  return GetButaiOfficerTacticText(UnitPtr(r), I);
}
template <std::int32_t I>
const char* TacticWrappedText(void* r) {
  return GetButaiOfficerTacticTextWrapped(UnitPtr(r), I);
}
// The text getter is a parameter so that the plain columns 12 to 14 and the wrapped columns 35 to
// 37 share sorting and value. The slot inside Text must equal I; the compiler accepts a mismatch,
// and the column would then show one slot and sort by another.
template <std::int32_t I, column_text_fn Text>
constexpr column_desc TacticColumn(const char* caption) {
  return {COLUMN_LEFT,
          93,
          caption,
          Text,
          NameOrderLess<TacticSortName<I>, true>,
          NameOrderLess<TacticSortName<I>, true, true>,
          TacticValue<I>,
          nullptr};
}

// ---- marks and camp (23 to 25, 29)

bool PlayerMark(void* r) { return IsPlayerUnit(Unit(r)); }
bool InUseMark(void* r) { return IsInUse(Unit(r)); }
bool NotInUseMark(void* r) { return !IsInUse(Unit(r)); }
bool SelfArmyMark(void* r) { return Unit(r).HasFlags(kSelfArmyFlag); }
// Reads the same flag that column 29 uses for its order and value, so text and sorting agree. The
// flag decides this, not IsPlayerUnit.
const char* CampText(void* r) { return SelfArmyMark(r) ? "Self Army" : "Enemy Army"; }

// ---- goal (27)

const char* GoalText(void* r) {
  const CButai& u = Unit(r);
  // The goal is read only for a unit in use; GoalValue makes the same test, so a dash goes with
  // -1.
  if (!IsInUse(u)) return DASH_TEXT;
  const CEntityRef& goal = u.UnitGoal();
  // A goal that is a base is named through its base record; every other kind falls through to the
  // name the reference itself gives.
  if (const CKyoten* base = goal.GetKyotenRaw()) return base->GetName();
  return goal.GetName();
}
// The index is taken without the kind of the goal. Goals of different kinds that both have index
// 12 get equal keys and are not kept apart by the sort.
std::int32_t GoalValue(void* r) {
  const CButai& u = Unit(r);
  return IsInUse(u) ? u.UnitGoal().GetIndex() : -1;
}

// ---- targets (15, 32)

// The target groups in ascending order; the descending order puts the first three in the
// order 17, 4, 3 and keeps the last two in place.
enum class target_group : std::int8_t { kBase, kUnit, kNetwork, kBattle, kOther, kNone };

// The sort key of one row's target, built anew by TargetKey on each comparison. The defaults
// matter: an empty initialiser means "no target" and lands in kNone.
struct target_key {
  target_group group = target_group::kNone;
  std::uint32_t number = 0;
  // Names compared in byte order (the target unit's leader, the battle leader's sort name);
  // null when the group orders by number or the name's record is missing.
  const char* name = nullptr;
};

const CButai* UsableTargetUnit(const CEntityRef& ref) {
  const CButai* unit = ref.GetUsableUnit();
  return unit != nullptr && IsInUse(*unit) ? unit : nullptr;
}

// Turns the shown target into a group plus either a number or a name. GroupOrdersByName must agree
// with the cases here about which of the two is filled in, and TargetValue depends on the group
// chosen.
target_key TargetKey(const CButai& u) {
  const CEntityRef* ref = GetButaiShownTarget(&u);
  // The default key has group kNone, which TargetOrder places last in both directions.
  if (ref == nullptr) return {};
  switch (ref->GetKind()) {
    case EntityKind::Kyoten:
      return {target_group::kBase, static_cast<std::uint32_t>(ref->GetIndex()), nullptr};
    case EntityKind::Butai:
      if (const CButai* unit = UsableTargetUnit(*ref)) {
        const CBushou* leader = LeaderOf(*unit);
        // A target unit without a valid leader stays in the unit group with a null name, so it
        // sorts after the named ones there.
        return {target_group::kUnit, 0, leader != nullptr ? leader->GetName() : nullptr};
      }
      // A target unit that is not usable or not in use leaves the switch and is keyed as kOther by
      // its reference index.
      break;
    case EntityKind::MapNetwork: {
      const CMapGraphElement* element = ref->GetNetworkElementRaw();
      const CKyoten* base = element != nullptr ? element->GetKyoten() : nullptr;
      // A node number of -1 (no base) orders after every numbered node.
      const std::int32_t node = base != nullptr ? base->GetNodeIndex() : -1;
      // The cast turns -1 into 4294967295, the largest number. Within this group such targets come
      // last in ascending order and first in descending order, because numbers, unlike missing
      // names, are reversed.
      return {target_group::kNetwork, static_cast<std::uint32_t>(node), nullptr};
    }
    case EntityKind::BattleUnit: {
      const CBushou* leader = GetButaiTargetBattleLeader(*ref);
      return {target_group::kBattle, 0, IsValidRecord(leader) ? leader->GetSortName() : nullptr};
    }
    default:
      break;
  }
  return {target_group::kOther, static_cast<std::uint32_t>(ref->GetIndex()), nullptr};
}

// A group listed here must get its name from TargetKey. If a name group were left out, its rows
// would all compare equal, since their number is 0.
bool GroupOrdersByName(target_group group) {
  return group == target_group::kUnit || group == target_group::kBattle;
}

// Within one group: by number, or by name (both names present).
int CompareWithinGroup(const target_key& a, const target_key& b) {
  // strcmp needs two non-null strings. TargetOrder settles the cases with a missing name before it
  // calls this.
  if (GroupOrdersByName(a.group)) return std::strcmp(a.name, b.name);
  // Compared and not subtracted, because the numbers are unsigned and a difference would wrap: 3 -
  // 4294967295 gives 4, which has the wrong sign.
  return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

std::int32_t DescendingGroupRank(target_group group) {
  // Indexed by the enum's value, so it must follow the order of target_group. Network gets 0, unit
  // 1 and base 2, which turns the first three round; battle keeps 3. The last entry is not reached
  // from TargetOrder, which deals with kNone first.
  constexpr std::int32_t kRanks[] = {2, 1, 0, 3, 4, 5};
  return kRanks[static_cast<std::int32_t>(group)];
}

bool TargetOrder(const list_row_state& a, const list_row_state& b, bool descending) {
  const target_key ka = TargetKey(RowRecord<CButai>(a));
  const target_key kb = TargetKey(RowRecord<CButai>(b));
  // This test has to come before the next one. With two targetless rows it answers false both
  // ways, so they count as equal; in the other order each would claim to precede the other, which
  // breaks the strict ordering a sort needs.
  if (ka.group == target_group::kNone) return false;
  if (kb.group == target_group::kNone) return true;
  if (ka.group != kb.group) {
    if (!descending) return ka.group < kb.group;
    // The descending order is not a plain reversal of the groups, so it needs its own ranks: a
    // network target (0) comes before a base (2), yet both still precede a battle target (3).
    return DescendingGroupRank(ka.group) < DescendingGroupRank(kb.group);
  }
  // Within the groups ordered by name, a target whose name record is missing stays last.
  if (GroupOrdersByName(ka.group) && (ka.name == nullptr || kb.name == nullptr))
    return ka.name != nullptr && kb.name == nullptr;
  // For bases 3 and 7 the order is -1: ascending puts 3 first, descending answers false here and
  // true for the swapped pair, so 7 comes first. Equal keys give 0 and false in both directions.
  const int order = CompareWithinGroup(ka, kb);
  return descending ? order > 0 : order < 0;
}
// The comparison callback has no argument for the direction, so each direction gets its own
// wrapper around TargetOrder.
bool TargetLess(const list_row_state& a, const list_row_state& b) {
  return TargetOrder(a, b, false);
}
bool TargetLessDesc(const list_row_state& a, const list_row_state& b) {
  return TargetOrder(a, b, true);
}
// Only says whether there is a target to count, not which one. A target unit without a leader
// still gives 1, while a battle target needs a named leader; kOther and kNone give no value.
std::int32_t TargetValue(void* r) {
  const target_key key = TargetKey(Unit(r));
  switch (key.group) {
    case target_group::kBase:
    case target_group::kUnit:
    case target_group::kNetwork:
      return 1;
    case target_group::kBattle:
      return key.name != nullptr ? 1 : COLUMN_NO_VALUE;
    default:
      return COLUMN_NO_VALUE;
  }
}
const char* TargetText(void* r) { return GetButaiTargetText(UnitPtr(r), false); }
const char* TargetTwoLinesText(void* r) { return GetButaiTargetText(UnitPtr(r), true); }

// ---- the table

constexpr column_desc Column(std::uint32_t flags, std::int32_t width, const char* caption,
                             column_text_fn text, column_less_fn less, column_less_fn lessDesc,
                             column_value_fn value) {
  return {flags, width, caption, text, less, lessDesc, value, nullptr};
}

constexpr std::uint32_t kLeft = COLUMN_LEFT;
constexpr std::uint32_t kRight = COLUMN_RIGHT;
constexpr std::uint32_t kCenter = COLUMN_CENTER;
constexpr std::uint32_t kRightDown = COLUMN_RIGHT | COLUMN_DESCENDING_FIRST;

// The end record of this table is 2 wide where the others are 1.
constexpr column_desc kButaiEndRecord{
    COLUMN_RIGHT, -2, "", ColumnEndText, ColumnEndLess, nullptr, ColumnEndValue, nullptr};

// A row's position is its column id. The tab lists and ButaiTrayTexts refer to rows by position,
// so a row inserted in the middle shifts them all. The end record must land at index
// kButaiColumnCount: with a row too few, it would move up and a zeroed row would take its place.
constexpr column_desc kButaiColumns[kButaiColumnCount + 1] = {
    Column(kLeft, 330, "Unit", UnitNameText, kLeaderNameLess, kLeaderNameLessDesc, ColumnNoValue),
    Column(kLeft, 143, "Clan", ClanDisplayText, ClanOrderLess<UnitClan>,
           ClanOrderLess<UnitClan, true>, ColumnNoValue),
    Column(kLeft, 166, "Province", ProvinceText, NameOrderLess<ProvinceCommanderSortName, false>,
           NameOrderLess<ProvinceCommanderSortName, false, true>, ProvinceValue),
    Column(kLeft, 106, "Affiliation", OriginBaseText, AscendingLess<OriginBaseValue>, nullptr,
           OriginBaseValue),
    Column(kLeft, 106, "Location", EmptyColumnText, NeverLess, nullptr, ColumnNoValue),
    Column(kLeft, 106, "Affiliation", AffiliationLineText, NeverLess, nullptr, ZeroColumnValue),
    Column(kRightDown, 46, "LEA", LeaText, NegativeFirstLess<LeaderLeaValue>, nullptr,
           LeaderLeaValue),
    NumberColumn<LeaderVal>(kRightDown, 46, "VAL", NegativeFirstLess<LeaderVal>),
    NumberColumn<LeaderInt>(kRightDown, 46, "INT", NegativeFirstLess<LeaderInt>),
    NumberColumn<LeaderPol>(kRightDown, 46, "POL", NegativeFirstLess<LeaderPol>),
    NumberColumn<Soldiers>(kRightDown, 56, "Soldiers", AscendingLess<Soldiers>),
    Column(kLeft, 86, "Tactic", FirstTacticText, DescendingLess<TacticValue<0>>,
           AscendingLess<TacticValue<0>>, FirstTacticValue),
    TacticColumn<0, TacticText<0>>("Tactic 1"),
    TacticColumn<1, TacticText<1>>("Tactic 2"),
    TacticColumn<2, TacticText<2>>("Tactic 3"),
    Column(kLeft, 166, "Target", TargetText, TargetLess, TargetLessDesc, TargetValue),
    OfficerColumn<0>("Officer"),
    OfficerColumn<1>("Vassal Officer"),
    OfficerColumn<2>("Vassal Officer"),
    NumberColumn<OfficerCount>(kRight, 66, "Officer", DescendingLess<OfficerCount>),
    NumberColumn<PrisonerCount>(kRight, 60, "Prisoner", DescendingLess<PrisonerCount>),
    NumberColumn<HorseBit>(kRight, 66, "Horses", AscendingLess<HorseBit>),
    Column(kRight, 66, "Muskets", MusketText, AscendingLess<MusketBit>, nullptr, MusketBit),
    MarkColumn<PlayerMark>(kCenter, 46, "USER"),
    MarkColumn<InUseMark>(kRight, 46, "No."),
    MarkColumn<NotInUseMark>(kRight, 66, "INVALID"),
    Column(kCenter, 86, "Country", EmptyColumnText, NeverLess, nullptr, ColumnNoValue),
    Column(kLeft, 106, "Argo Target", GoalText, AscendingLess<GoalValue>, nullptr, GoalValue),
    Column(kRight, 77, "Provisions", ProvisionsText, AscendingLess<ProvisionsKey>, nullptr,
           ProvisionsValue),
    Column(kLeft, 91, "Camp", CampText, MarkFirstLess<SelfArmyMark>, nullptr,
           MarkValueOf<SelfArmyMark>),
    Column(kLeft, 209, "Unit", UnitNameTwoLinesText, kLeaderNameLess, kLeaderNameLessDesc,
           ColumnNoValue),
    Column(kLeft, 110, "Affiliation", OriginBaseWrappedText, AscendingLess<OriginBaseValue>,
           nullptr, OriginBaseValue),
    Column(kLeft, 223, "Target", TargetTwoLinesText, TargetLess, TargetLessDesc, TargetValue),
    Column(kLeft, 166, "Unit", UnitLeaderNameText, kLeaderNameLess, kLeaderNameLessDesc,
           ColumnNoValue),
    Column(kLeft, 126, "Clan", ClanWrappedText, ClanOrderLess<UnitClan>,
           ClanOrderLess<UnitClan, true>, ColumnNoValue),
    TacticColumn<0, TacticWrappedText<0>>("Tactic 1"),
    TacticColumn<1, TacticWrappedText<1>>("Tactic 2"),
    TacticColumn<2, TacticWrappedText<2>>("Tactic 3"),
    kButaiEndRecord,
};

const char* TrayNameText(void* r) { return Unit(r).GetNameTwoLines(); }

// The ids are positions in kButaiColumns, and the end mark must close each list. This tab uses the
// two-line target, column 32; its columns add up to a width of 818.
constexpr std::int32_t kBasicTabA[] = {33, 34, 31, 10, 32, 20, 28, kColumnListEnd};
// Uses the narrower one-line target, column 15, and adds the camp, column 29. That takes 57 off
// and puts 91 on, for a width of 852. The target keeps its place, so the crest still fits.
constexpr std::int32_t kBasicTabB[] = {33, 34, 31, 10, 15, 20, 28, 29, kColumnListEnd};
constexpr std::int32_t kTacticTab[] = {33, 35, 36, 37, kColumnListEnd};
// The target's crest stands in the fifth column of the "Basic" tabs.
constexpr ListDefinition kSetA[] = {{kBasicTabA, "Basic", list_cell_kind::kUnitTarget, 1},
                                    {kTacticTab, "Tactic", list_cell_kind::kUnit, 1},
                                    {}};
// Differs from kSetA only in the "Basic" tab. The empty definition at the end closes the set, so
// new tabs go before it.
constexpr ListDefinition kSetB[] = {{kBasicTabB, "Basic", list_cell_kind::kUnitTarget, 1},
                                    {kTacticTab, "Tactic", list_cell_kind::kUnit, 1},
                                    {}};

}  // namespace butai_col
}  // namespace

const column_desc* GetButaiColumn(std::int32_t id) {
  // Outside the table the lookup answers with this table's own end record.
  const column_desc* desc = LookupColumn(butai_col::kButaiColumns, kButaiColumnCount, id);
  // A miss is recognised by the address of the shared end record, not by its contents. It is
  // swapped for this table's own, whose width field is -2.
  return desc == &COLUMN_END_RECORD ? &butai_col::kButaiColumns[kButaiColumnCount] : desc;
}

// The span covers the whole array, end record included, so its size is kButaiColumnCount + 1.
std::span<const column_desc> ButaiColumns() { return butai_col::kButaiColumns; }

const std::array<column_text_fn, kButaiTrayTextCount>& ButaiTrayTexts() {
  // Static storage keeps the returned reference valid after the call. The getters are picked by
  // column id, such as 10 for soldiers and 28 for provisions, so these numbers have to follow any
  // change in the table's order.
  static constexpr std::array<column_text_fn, kButaiTrayTextCount> kTray = {
      butai_col::TrayNameText,
      butai_col::kButaiColumns[10].text_getter,
      butai_col::kButaiColumns[28].text_getter,
      butai_col::kButaiColumns[6].text_getter,
      butai_col::kButaiColumns[7].text_getter,
      butai_col::kButaiColumns[8].text_getter,
      butai_col::kButaiColumns[8].text_getter,
  };
  return kTray;
}

// Sets are numbered from 1. Any number other than 1 or 2, 0 included, gives null, which the caller
// has to expect.
const ListDefinition* GetButaiListTabs(std::int32_t set) {
  if (set == 1) return butai_col::kSetA;
  return set == 2 ? butai_col::kSetB : nullptr;
}
