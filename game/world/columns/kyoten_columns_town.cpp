// The base columns 68 to 119: districts and facilities, the player's stance, seasonal incomes,
// tribes, development, values and maxima, designs, ports, resources and the wrapped names.
#include "game/world/columns/kyoten_column_rows.h"

#include "game/resource/wrap_text.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/missing_last_shapes.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world_accessors.h"

namespace {

// The three combined flags mark columns that carry COLUMN_DESCENDING_FIRST beside their alignment;
// rows below that name a bare COLUMN_LEFT, COLUMN_RIGHT or COLUMN_CENTER leave that flag out on
// purpose, so check both parts when changing an alignment.
constexpr std::uint32_t kTownDescRight = COLUMN_DESCENDING_FIRST | COLUMN_RIGHT;
constexpr std::uint32_t kTownDescLeft = COLUMN_DESCENDING_FIRST | COLUMN_LEFT;
constexpr std::uint32_t kTownDescCenter = COLUMN_DESCENDING_FIRST | COLUMN_CENTER;
constexpr std::int32_t kTownWrapSize = 13;
// Each wrap width stays below the width of the column that shows the text: 105 in the 130 wide
// Base column, 121 in the 126 wide Clan column, 141 in the 146 wide Province column. Change a pair
// together, or the wrapped lines may no longer fit the cell.
constexpr std::int32_t kTownBaseWrapWidth = 105;
constexpr std::int32_t kTownClanWrapWidth = 121;
constexpr std::int32_t kTownCorpsWrapWidth = 141;

// Every getter here receives its row as an untyped pointer and reaches the base through this one
// conversion, so the record must be of a kind that BaseOfRecord accepts. The result is const: the
// columns read a base and do not change it.
const CKyoten& TownBase(void* record) { return BaseOfRecord(record); }

// ---- districts (68 to 71)
std::int32_t BaseFacilitiesInBuiltDistricts(void* record) {
  std::int32_t count = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = TownBase(record).District(d);
    // Three conditions must hold together, and validity is tested first so that the state of an
    // invalid district is not consulted. With four valid built districts of which three have a
    // facility, the count is 3.
    if (district.IsValid() && district.IsBuilt() && district.facility.HasFacility()) ++count;
  }
  return count;
}
// Counts from the district's flag word, where the column before it asks IsBuilt and the facility
// member. The two counts come from different data, so keep them as separate functions even though
// both columns carry the caption Facility.
std::int32_t BaseFacilityDistricts(void* record) {
  constexpr std::uint32_t kBoth = CKukaku::kFlagBuilt | CKukaku::kFlagFacility;
  std::int32_t count = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = TownBase(record).District(d);
    // Comparing with kBoth demands both bits at once. A plain non-zero test would also count a
    // district that has only the built bit or only the facility bit.
    if (district.IsValid() && (district.flags & kBoth) == kBoth) ++count;
  }
  return count;
}
std::int32_t BaseBuiltDistricts(void* record) { return CountBuiltDistricts(&TownBase(record)); }
std::int32_t BaseKeptDistricts(void* record) { return TownBase(record).GetOpenDistrictCount(); }
// Turns a number key into cell text with a dash for 0. Only the text changes: the rows that use it
// still pass the plain key to the comparator and the value getter, so a dashed cell sorts and
// reads as 0.
template <record_key_fn Key>
const char* DashWhenZeroText(void* record) {
  const std::int32_t value = Key(record);
  return value == 0 ? DASH_TEXT : ColumnNumberText(value, 0);
}

// ---- details (72)
std::int32_t BaseDetailsValue(void* record) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Without a valid player clan there is no side to take, so this exit must come before the
  // ownership test; otherwise every base would count as foreign.
  if (!IsValidRecord(player)) return COLUMN_NO_VALUE;
  return TownBase(record).GetSeiryoku() == player ? 0 : 1;
}
const char* BaseDetailsText(void* record) {
  switch (BaseDetailsValue(record)) {
    case 0:
      return "Defend";
    case 1:
      return "Attack";
    default:
      return EMPTY_TEXT;
  }
}

// ---- seasonal incomes (73, 74)
std::int32_t BaseIncome(void* record) {
  return CalcGoldIncomeOfBase(&TownBase(record), true, nullptr);
}
// Only a base for which IsHonjou holds has an income to show here. The value, the text and the
// order each make that same test, so a change to the condition has to be made in all three.
std::int32_t BaseCastleIncome(void* record) {
  return TownBase(record).IsHonjou() ? BaseIncome(record) : COLUMN_NO_VALUE;
}
const char* BaseCastleIncomeText(void* record) {
  return TownBase(record).IsHonjou() ? ColumnNumberText(BaseIncome(record), 0) : DASH_TEXT;
}
bool BaseCastleIncomeLess(const list_row_state& a, const list_row_state& b) {
  const bool castleA = TownBase(a.data).IsHonjou();
  const bool castleB = TownBase(b.data).IsHonjou();
  // When at least one side is not a castle, the castle comes first and two other bases tie. The
  // incomes are compared only if both are castles, so COLUMN_NO_VALUE never enters the comparison.
  // A castle with income 0 still precedes a base without a castle.
  if (!castleA || !castleB) return castleA && !castleB;
  return BaseIncome(a.data) < BaseIncome(b.data);
}

// ---- tribes (75 to 79)
template <std::size_t N>
const CKokujin* BaseTribe(void* record) {
  const GameList<CKokujin*>& tribes = TownBase(record).Kokujin();
  // The size test has to precede std::next, which must not step past the end of the list. With one
  // tribe in the list, N = 0 returns it, while N = 1 meets 1 <= 1 and returns null.
  if (tribes.size() <= N) return nullptr;
  return *std::next(tribes.begin(), static_cast<std::ptrdiff_t>(N));
}
template <std::size_t N>
const char* BaseTribeText(void* record) {
  const CKokujin* tribe = BaseTribe<N>(record);
  return tribe != nullptr ? tribe->GetName() : DASH_TEXT;
}
template <std::size_t N>
std::int32_t BaseTribeIndex(void* record) {
  // A missing tribe gives -1 as its sort key and value, while the cell shows a dash.
  const CKokujin* tribe = BaseTribe<N>(record);
  return tribe != nullptr ? tribe->GetIndex() : -1;
}
// Looks at the first tribe in the base's list only; a later tribe that serves the same clan does
// not set the mark.
bool BaseHasRetainerTribe(void* record) {
  const CKokujin* tribe = BaseTribe<0>(record);
  // The null test on the tribe's clan is needed because a tribe without a clan and a base without
  // a clan would otherwise compare equal and count as a retainer pair.
  return tribe != nullptr && tribe->GetSeiryoku() != nullptr &&
         tribe->GetSeiryoku() == TownBase(record).GetSeiryoku();
}
// Three outcomes are kept apart: a dash for no tribe at all, the mark for a tribe of the base's
// own clan, and an empty cell for a tribe that serves someone else or no one.
const char* BaseRetainerTribeText(void* record) {
  if (BaseTribe<0>(record) == nullptr) return DASH_TEXT;
  return BaseHasRetainerTribe(record) ? MARK_TEXT : EMPTY_TEXT;
}
// The order for the reversed direction: bases without a retainer tribe come before those with one,
// and two bases alike in this respect tie.
bool BaseRetainerTribeLessDesc(const list_row_state& a, const list_row_state& b) {
  return !BaseHasRetainerTribe(a.data) && BaseHasRetainerTribe(b.data);
}
std::int32_t BaseTribeCount(void* record) {
  // An inactive base gives -1 instead of a count. The column's comparator,
  // DescendingMissingLastLess, puts negative keys after all others, so counts 2, 0 and -1 appear
  // in just that order.
  return IsActiveMapObject(&TownBase(record)) ? TownBase(record).GetKokujinCount() : -1;
}
const char* BaseResourcesText(void*) { return "-1"; }

// ---- development (81 to 83)
template <std::int32_t Bit>
std::int32_t BaseDevelops(void* record) {
  // The flag becomes 1 or 0 so that one function can serve as value getter, as sort key and as the
  // test for the mark.
  return TownBase(record).TestKaihatsuFlag(Bit) ? 1 : 0;
}
template <std::int32_t Bit>
bool BaseDevelopsLess(const list_row_state& a, const list_row_state& b) {
  // Compares 0 with 1, so bases where the development is off come first and equal states tie.
  return BaseDevelops<Bit>(a.data) < BaseDevelops<Bit>(b.data);
}
// The mark of an active development, else the cross; the crafts and conscripts columns too show
// the one-byte marks of the game's code page.
template <std::int32_t Bit>
const char* BaseDevelopmentMarkText(void* record) {
  return BaseDevelops<Bit>(record) != 0 ? MARK_TEXT : CROSS_TEXT;
}

// ---- values and maxima (84 to 92)
bool BaseHasBuiltDistrict(void* record) { return CountBuiltDistricts(&TownBase(record)) > 0; }
std::int32_t BaseCrops(void* record) { return TownBase(record).GetKokudaka(); }
std::int32_t BaseCrafts(void* record) { return TownBase(record).GetShougyou(); }
std::int32_t BaseConscripts(void* record) { return TownBase(record).GetHeishitsu(); }
// The dash here depends on the districts and not on the number: a base with a built district and a
// value of 0 shows 0, and one without built districts shows a dash whatever its value. Sorting
// still uses the plain key, so dashed rows are ordered by their hidden numbers.
template <record_key_fn Key>
const char* DistrictValueText(void* record) {
  return BaseHasBuiltDistrict(record) ? ColumnNumberText(Key(record), 0) : DASH_TEXT;
}
std::int32_t BaseMaxCrops(void* record) { return TownBase(record).GetKokudakaMax(); }
std::int32_t BaseMaxCrafts(void* record) { return TownBase(record).GetShougyouMax(); }
// Reads the effective maximum, while the next function reads the stored one. Columns 89 and 90
// share the caption Max Conscripts, so the getter is what tells them apart.
std::int32_t BaseMaxConscripts(void* record) { return TownBase(record).GetEffectiveHeishitsuMax(); }
std::int32_t BaseStoredMaxConscripts(void* record) { return TownBase(record).GetHeishitsuMax(); }
const CBushou* BaseOverseer(void* record) { return TownBase(record).GetKaihatsuBushou(); }
const char* BaseOverseerText(void* record) {
  const CBushou* overseer = BaseOverseer(record);
  return overseer != nullptr ? overseer->GetNameTwoLines() : EMPTY_TEXT;
}
// Without an overseer this gives null, unlike the cell text, which gives EMPTY_TEXT. The name
// order built on it therefore receives a null name for such rows.
const char* BaseOverseerSortName(void* record) {
  const CBushou* overseer = BaseOverseer(record);
  return overseer != nullptr ? overseer->GetSortName() : nullptr;
}
std::int32_t BaseOverseerIndex(void* record) {
  const CBushou* overseer = BaseOverseer(record);
  return overseer != nullptr ? overseer->GetIndex() : -1;
}
std::int32_t BasePopulation(void* record) { return TownBase(record).GetJinkou(); }

// ---- design ranks (93, 94), space (95), designs (96 to 102)
std::int32_t BaseBlockadeStat(void* record) { return TownBase(record).SumDesignStat(0, false); }
// Stat 1 serves the storm column in the same way as stat 0 serves the blockade column; the rank
// name comes from GetTaikyoukouRank.
std::int32_t BaseStormStat(void* record) { return TownBase(record).SumDesignStat(1, false); }
const char* BaseBlockadeRankText(void* record) {
  return GetRankName(GetTaihouiRank(&TownBase(record)));
}
const char* BaseStormRankText(void* record) {
  return GetRankName(GetTaikyoukouRank(&TownBase(record)));
}
// Integer division drops the last digit: a maximum cost of 1259 shows as 125. Bases that differ
// only in that digit tie in the order.
std::int32_t BaseSpace(void* record) { return CKyoten::GetMaxCost(&TownBase(record), false) / 10; }

template <std::int32_t Slot>
const CKaishuuDesign* BaseDesign(void* record) {
  return TownBase(record).GetDesign(Slot);
}
template <std::int32_t Slot>
const char* BaseDesignText(void* record) {
  const CKaishuuDesign* design = BaseDesign<Slot>(record);
  return design != nullptr ? design->GetName() : EMPTY_TEXT;
}
template <std::int32_t Slot>
std::int32_t BaseDesignTier(void* record) {
  // An empty slot counts as tier 0, which also becomes the column's value for that base.
  const CKaishuuDesign* design = BaseDesign<Slot>(record);
  return design != nullptr ? design->GetDesignClass() : 0;
}
// Orders by tier first and by design name only within a tier. A tier 1 design precedes a tier 2
// design whatever their names; two empty slots have equal tiers and equal texts and so tie.
template <std::int32_t Slot>
bool BaseDesignLess(const list_row_state& a, const list_row_state& b) {
  const std::int32_t ta = BaseDesignTier<Slot>(a.data);
  const std::int32_t tb = BaseDesignTier<Slot>(b.data);
  if (ta != tb) return ta < tb;
  return CompareRecordNames(BaseDesignText<Slot>(a.data), BaseDesignText<Slot>(b.data), false) < 0;
}
template <std::int32_t Slot>
constexpr column_desc BaseDesignColumn(std::int32_t width, const char* caption) {
  return {kTownDescLeft,       width, caption, BaseDesignText<Slot>, BaseDesignLess<Slot>, nullptr,
          BaseDesignTier<Slot>};
}

// ---- ports (103, 104), resources (105 to 113)
std::int32_t BaseTradePorts(void* record) {
  // The same kind is passed for both kind arguments, so this column counts kind 54 and the naval
  // one kind 55.
  return KyotenBuildingsOfKinds(TownBase(record), 54, 54);
}
std::int32_t BaseNavalPorts(void* record) {
  return KyotenBuildingsOfKinds(TownBase(record), 55, 55);
}
template <std::int32_t Kind>
std::int32_t BaseResourceDistricts(void* record) {
  std::int32_t count = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = TownBase(record).District(d);
    if (district.IsValid() && district.specialShown != 0 && district.specialKind == Kind) ++count;
  }
  return count;
}
template <std::int32_t Kind>
constexpr column_desc BaseResourceColumn(std::int32_t width, const char* caption) {
  return NumberColumn<BaseResourceDistricts<Kind>>(COLUMN_CENTER, width, caption,
                                                   AscendingLess<BaseResourceDistricts<Kind>>);
}

// ---- wrapped names (114 to 119)
const char* BaseTwoLineText(void* record) {
  return IsActiveMapObject(&TownBase(record)) ? TownBase(record).GetNameTwoLines() : EMPTY_TEXT;
}
const char* BaseWrappedText(void* record) {
  // An inactive base must leave before its name is fetched and wrapped; the two-line variant keeps
  // the same rule.
  if (!IsActiveMapObject(&TownBase(record))) return EMPTY_TEXT;
  return WrapTextToScratch(TownBase(record).GetName(), kTownBaseWrapWidth, kTownWrapSize);
}
const char* BaseLordTwoLineText(void* record) {
  const CBushou* lord = TownBase(record).GetJoushu();
  return lord != nullptr ? lord->GetNameTwoLines() : EMPTY_TEXT;
}
// Folds a missing and an invalid clan into null, so the two clan texts need a single null test
// before they ask for the name.
const CSeiryoku* BaseTownClan(void* record) {
  const CSeiryoku* clan = TownBase(record).GetSeiryoku();
  return IsValidRecord(clan) ? clan : nullptr;
}
const char* BaseClanLinesText(void* record) {
  const CSeiryoku* clan = BaseTownClan(record);
  // The line break is part of the format: the clan's name stands on the first line and the word
  // Clan on the second, with no wrapping by width.
  return clan != nullptr ? ComposeColumnText("%s\nClan", clan->GetName()) : EMPTY_TEXT;
}
const char* BaseClanWrappedText(void* record) {
  const CSeiryoku* clan = BaseTownClan(record);
  if (clan == nullptr) return EMPTY_TEXT;
  return WrapTextToScratch(clan->GetName(), kTownClanWrapWidth, kTownWrapSize);
}
const char* BaseCorpsWrappedText(void* record) {
  const CGundan* corps = TownBase(record).GetGundan();
  // A base outside any corps gives an empty cell; the corps name may be read only after this test.
  if (corps == nullptr) return EMPTY_TEXT;
  return WrapTextToScratch(corps->GetName(), kTownCorpsWrapWidth, kTownWrapSize);
}

// clang-format off
constexpr kyoten_column_row kKyotenTownRows[] = {
    {68, NumberColumn<BaseFacilitiesInBuiltDistricts>(COLUMN_RIGHT, 66, "Facility",
                                                      DescendingLess<BaseFacilitiesInBuiltDistricts>)},
    {69, NumberColumn<BaseFacilityDistricts>(COLUMN_RIGHT, 66, "Facility",
                                             DescendingLess<BaseFacilityDistricts>)},
    {70, {kTownDescRight, 54, "District", DashWhenZeroText<BaseBuiltDistricts>,
          AscendingLess<BaseBuiltDistricts>, nullptr, BaseBuiltDistricts}},
    {71, {COLUMN_RIGHT, 66, "District", DashWhenZeroText<BaseKeptDistricts>,
          AscendingLess<BaseKeptDistricts>, nullptr, BaseKeptDistricts}},
    {72, {COLUMN_LEFT, 86, "Details", BaseDetailsText, AscendingLess<BaseDetailsValue>, nullptr,
          BaseDetailsValue}},
    {73, {COLUMN_RIGHT, 106, "Spring/Autumn Income", BaseCastleIncomeText, BaseCastleIncomeLess,
          nullptr, BaseCastleIncome}},
    {74, {COLUMN_RIGHT, 106, "Summer/Winter Income", BaseCastleIncomeText, BaseCastleIncomeLess,
          nullptr, BaseCastleIncome}},
    {75, {COLUMN_LEFT, 126, "Tribe 1", BaseTribeText<0>, AscendingLess<BaseTribeIndex<0>>,
          nullptr, BaseTribeIndex<0>}},
    {76, {COLUMN_LEFT, 126, "Tribe 2", BaseTribeText<1>, AscendingLess<BaseTribeIndex<1>>,
          nullptr, BaseTribeIndex<1>}},
    {77, {COLUMN_CENTER, 86, "Retainer Tribe", BaseRetainerTribeText,
          MarkFirstLess<BaseHasRetainerTribe>, BaseRetainerTribeLessDesc,
          MarkValueOf<BaseHasRetainerTribe>}},
    {78, {COLUMN_CENTER, 46, "Resources", BaseResourcesText, NeverLess, nullptr, ColumnNoValue}},
    {79, {COLUMN_CENTER, 66, "Tribe", KeyNumberText<BaseTribeCount>, DescendingMissingLastLess<BaseTribeCount>, nullptr,
          BaseTribeCount}},
    {80, {kTownDescLeft, 86, "Sieging Castle", EmptyColumnText, NeverLess, nullptr,
          ColumnNoValue}},
    {81, {COLUMN_CENTER, 46, "Clear", BaseDevelopmentMarkText<0>, BaseDevelopsLess<0>, nullptr,
          BaseDevelops<0>}},
    {82, {COLUMN_CENTER, 46, "Crafts", BaseDevelopmentMarkText<1>, BaseDevelopsLess<1>, nullptr,
          BaseDevelops<1>}},
    {83, {COLUMN_CENTER, 46, "Conscripts", BaseDevelopmentMarkText<2>, BaseDevelopsLess<2>,
          nullptr, BaseDevelops<2>}},
    {84, {kTownDescRight, 46, "Crops", DistrictValueText<BaseCrops>, AscendingLess<BaseCrops>,
          nullptr, BaseCrops}},
    {85, {kTownDescRight, 48, "Crafts", DistrictValueText<BaseCrafts>, AscendingLess<BaseCrafts>,
          nullptr, BaseCrafts}},
    {86, {kTownDescRight, 77, "Conscripts", DistrictValueText<BaseConscripts>,
          AscendingLess<BaseConscripts>, nullptr, BaseConscripts}},
    {87, NumberColumn<BaseMaxCrops>(kTownDescRight, 66, "Max Crops", AscendingLess<BaseMaxCrops>)},
    {88, NumberColumn<BaseMaxCrafts>(kTownDescRight, 66, "Max Crafts",
                                     AscendingLess<BaseMaxCrafts>)},
    {89, NumberColumn<BaseMaxConscripts>(kTownDescRight, 66, "Max Conscripts",
                                         AscendingLess<BaseMaxConscripts>)},
    {90, NumberColumn<BaseStoredMaxConscripts>(kTownDescRight, 66, "Max Conscripts",
                                               AscendingLess<BaseStoredMaxConscripts>)},
    {91, {COLUMN_LEFT, 126, "Overseer", BaseOverseerText,
          NameOrderLess<BaseOverseerSortName, true>,
          NameOrderLess<BaseOverseerSortName, true, true>, BaseOverseerIndex}},
    {92, NumberColumn<BasePopulation>(COLUMN_RIGHT, 73, "Population",
                                      AscendingLess<BasePopulation>)},
    {93, {kTownDescCenter, 90, "Vs. Blockade", BaseBlockadeRankText,
          AscendingLess<BaseBlockadeStat>, nullptr, BaseBlockadeStat}},
    {94, {kTownDescCenter, 72, "Vs. Storm", BaseStormRankText, AscendingLess<BaseStormStat>,
          nullptr, BaseStormStat}},
    {95, NumberColumn<BaseSpace>(kTownDescRight, 45, "Space", AscendingLess<BaseSpace>)},
    {96, BaseDesignColumn<0>(72, "Tenshu")},
    {97, BaseDesignColumn<1>(51, "Gate")},
    {98, BaseDesignColumn<2>(88, "Walls")},
    {99, BaseDesignColumn<3>(72, "Bailey")},
    {100, BaseDesignColumn<4>(56, "Turret")},
    {101, BaseDesignColumn<5>(70, "Enclosure")},
    {102, BaseDesignColumn<6>(100, "Castle Facility")},
    {103, NumberColumn<BaseTradePorts>(kTownDescRight, 79, "Trade Port",
                                       AscendingLess<BaseTradePorts>)},
    {104, NumberColumn<BaseNavalPorts>(kTownDescRight, 75, "Naval Port",
                                       AscendingLess<BaseNavalPorts>)},
    {105, BaseResourceColumn<66>(62, "Fountain")},
    {106, BaseResourceColumn<67>(65, "Specialty")},
    {107, BaseResourceColumn<68>(46, "Horse")},
    {108, BaseResourceColumn<69>(46, "Iron")},
    {109, BaseResourceColumn<70>(77, "Hot Spring")},
    {110, BaseResourceColumn<71>(54, "Lumber")},
    {111, BaseResourceColumn<72>(58, "Seafood")},
    {112, BaseResourceColumn<73>(67, "Landmark")},
    {113, BaseResourceColumn<74>(46, "Vein")},
    {114, {COLUMN_LEFT, 156, "Base", BaseTwoLineText, KyotenNameLess, nullptr, KyotenIndexValue}},
    {115, {COLUMN_LEFT, 146, "Lord", BaseLordTwoLineText, KyotenLordLess, KyotenLordLessDesc,
           KyotenLordIndex}},
    {116, {COLUMN_LEFT, 143, "Clan", BaseClanLinesText, KyotenLordLess, KyotenLordLessDesc,
           KyotenLordIndex}},
    {117, {COLUMN_LEFT, 126, "Clan", BaseClanWrappedText, KyotenLordLess, KyotenLordLessDesc,
           KyotenLordIndex}},
    {118, {COLUMN_LEFT, 130, "Base", BaseWrappedText, KyotenNameLess, nullptr, KyotenIndexValue}},
    {119, {COLUMN_LEFT, 146, "Province", BaseCorpsWrappedText, KyotenCorpsLess, nullptr,
           KyotenCorpsIndex}},
};
// clang-format on

}  // namespace

// Hands out a view of the constant table, not a copy; it stays valid for the whole run. Each row
// carries its own column id, and the ids run from 68 to 119 without gaps or repeats, which gives
// 52 rows.
std::span<const kyoten_column_row> KyotenTownColumnRows() { return kKyotenTownRows; }
