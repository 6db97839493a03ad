// The base columns 0 to 67: names and affiliation, people, incomes and harvests, soldiers,
// marks, the country's conditions and the region's weather. Message texts reach these by id.
#include "game/world/columns/kyoten_column_rows.h"

#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/missing_last_shapes.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/columns/seiryoku_column_values.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"
#include "game/world/world_cursors.h"

#include <array>
#include <cstring>

namespace {

// Supplies the text, sort order and numeric value of each base column from 0 to 67. A row in the
// table ties an id to flags, width, caption, a text getter, an ascending comparator, an optional
// descending one and a value getter. The getters take an untyped record, which Base() turns into a
// CKyoten, and then ask the base, its country, region, clan, corps or main building. Missing data
// gives an empty text or a dash in the cell and a negative number as the value in most cases, and
// the comparators are mostly built from the same value getters. Some rows use the Kyoten functions
// at the end, which also have linkage outside this unit.
constexpr std::uint32_t kStateDescRight = COLUMN_DESCENDING_FIRST | COLUMN_RIGHT;
constexpr std::uint32_t kStateDescLeft = COLUMN_DESCENDING_FIRST | COLUMN_LEFT;
constexpr std::uint32_t kStateDescCenter = COLUMN_DESCENDING_FIRST | COLUMN_CENTER;
// Compared with >=, so a busy state of 16 already counts as revolt and 15 does not.
constexpr std::int32_t kStateRevoltUnrest = 16;
// The value of column 18 for an engaged base; any other base gives 0, so the two groups stay apart
// when sorted.
constexpr std::int32_t kStateEngagedValue = 6;
// The one-byte separator of the neighbour names.
constexpr char kStateNeighbourSeparator = '\xC5';
// These are the numbers passed to CKuni::GetFlag, and they do not follow the column order: column
// 51 uses flag 2, column 53 flag 0 and column 54 flag 1.
constexpr std::int32_t kStateBountyFlag = 0;
constexpr std::int32_t kStateFamineFlag = 1;
constexpr std::int32_t kStateBlizzardFlag = 2;

const CKyoten& Base(void* record) { return BaseOfRecord(record); }

// Null when there is no world yet or the world has no game state, so the caller has to test the
// result.
const CGameState* StateGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// H: main castles first (by key, ascending unless Descending), the other bases after them, tied.
template <record_key_fn Key, bool Descending = false>
bool MainCastleFirstLess(const list_row_state& a, const list_row_state& b) {
  const bool castleA = Base(a.data).IsHonjou();
  const bool castleB = Base(b.data).IsHonjou();
  // Handles the pairs in which at least one side is not a main castle. Only castle before
  // non-castle is true; two non-castles give false both ways and so tie, which keeps the ordering
  // valid for a sort. The key is therefore compared between main castles only: with keys 30 and 50
  // the 30 comes first, or the 50 when Descending is set, and a fortress follows both whatever its
  // key.
  if (!castleA || !castleB) return castleA && !castleB;
  return Descending ? Key(a.data) > Key(b.data) : Key(a.data) < Key(b.data);
}
// A value only main castles have: its text, "-" elsewhere; its value, -2 elsewhere.
template <record_key_fn Key>
std::int32_t CastleOnlyValue(void* record) {
  return Base(record).IsHonjou() ? Key(record) : COLUMN_NO_VALUE;
}
template <record_key_fn Key>
const char* CastleOnlyText(void* record) {
  // Makes the same IsHonjou test as CastleOnlyValue, so a dash in the cell and COLUMN_NO_VALUE as
  // the value go together when both use one key.
  return Base(record).IsHonjou() ? ColumnNumberText(Key(record), 0) : DASH_TEXT;
}

// ---- names (0, 1)
const char* BaseNameText(void* record) {
  // Column 0 blanks the name of a base that is not an active map object, while column 1 shows it
  // regardless. Both sort through KyotenNameLess, which reads the name unconditionally, so a blank
  // cell still takes its place by name.
  return IsActiveMapObject(&Base(record)) ? Base(record).GetName() : EMPTY_TEXT;
}
const char* BaseNameAlways(void* record) { return Base(record).GetName(); }
const char* BaseNameKey(void* record) { return Base(record).GetName(); }

// ---- country and region (2, 9)
const CKuni* BaseCountry(void* record) { return Base(record).GetKuni(); }
const char* BaseCountryText(void* record) {
  const CKuni* country = BaseCountry(record);
  return country != nullptr ? country->GetName() : EMPTY_TEXT;
}
std::int32_t BaseCountryIndex(void* record) {
  const CKuni* country = BaseCountry(record);
  return country != nullptr ? country->GetIndex() : -1;
}
const CChihou* BaseRegion(void* record) { return Base(record).GetChihou(); }
const char* BaseRegionText(void* record) {
  const CChihou* region = BaseRegion(record);
  return region != nullptr ? region->GetName() : EMPTY_TEXT;
}
// The sort key for column 9. It returns null for a missing region, where the cell's text is empty,
// so the comparator can tell no region from a name.
const char* BaseRegionName(void* record) {
  const CChihou* region = BaseRegion(record);
  return region != nullptr ? region->GetName() : nullptr;
}
std::int32_t BaseRegionIndex(void* record) {
  const CChihou* region = BaseRegion(record);
  return region != nullptr ? region->GetIndex() : -1;
}

// ---- clan (3, 50), lord (4)
const CSeiryoku* BaseClan(void* record) {
  const CSeiryoku* clan = Base(record).GetSeiryoku();
  // A clan pointer that fails the validity check is treated as no clan, so columns 3, 10 and 50
  // agree on when a clan is missing.
  return IsValidRecord(clan) ? clan : nullptr;
}
const char* BaseClanText(void* record) {
  const CSeiryoku* clan = BaseClan(record);
  return clan != nullptr ? clan->GetName() : EMPTY_TEXT;
}
std::int32_t BaseClanIndex(void* record) {
  const CSeiryoku* clan = BaseClan(record);
  return clan != nullptr ? clan->GetIndex() : -1;
}
const char* BaseLordText(void* record) {
  const CBushou* lord = Base(record).GetJoushu();
  return lord != nullptr ? lord->GetName() : EMPTY_TEXT;
}

// ---- best abilities (5 to 7)
std::int32_t BaseBestInt(void* record) { return Base(record).GetMaxResidentWorth(); }
std::int32_t BaseBestLea(void* record) { return Base(record).GetMaxResidentTousotsu(); }
std::int32_t BaseBestVal(void* record) { return Base(record).GetMaxResidentBuyuu(); }

// ---- corps (8), affiliation (10), structure (11)
const CGundan* BaseCorps(void* record) { return Base(record).GetGundan(); }
const char* BaseCorpsText(void* record) {
  const CGundan* corps = BaseCorps(record);
  return corps != nullptr ? corps->GetName() : EMPTY_TEXT;
}
// The affiliation needs both the clan and the corps; without either, "" and -1.
bool BaseHasAffiliation(void* record) {
  return BaseClan(record) != nullptr && BaseCorps(record) != nullptr;
}
const char* BaseAffiliationText(void* record) {
  if (!BaseHasAffiliation(record)) return EMPTY_TEXT;
  // The widths pad on the right so the corps names line up: a four-letter clan name gets six
  // spaces, then the separating space, and the corps name starts at the twelfth character. A
  // longer clan name is not cut and pushes the corps name along. The corps can be dereferenced
  // here because the test above has ruled out null.
  return ComposeColumnText("%-10s %-16s", BaseClanText(record), BaseCorps(record)->GetName());
}
// Tells only whether there is an affiliation, not which one; the column's comparator is NeverLess,
// so the rows are not ordered by it.
std::int32_t BaseAffiliationValue(void* record) { return BaseHasAffiliation(record) ? 0 : -1; }
const CShisetsuObj* BaseMainBuilding(void* record) { return Base(record).GetMainBuilding(); }
const char* BaseStructureText(void* record) {
  const CShisetsuObj* building = BaseMainBuilding(record);
  return building != nullptr ? building->GetName() : EMPTY_TEXT;
}
// Column 11 sorts by the name of the building's kind, while the cell shows the building's own
// name. Either step, to the building or from it to its kind, may end in null, and both cases give
// a null key.
const char* BaseStructureKindName(void* record) {
  const CShisetsuObj* building = BaseMainBuilding(record);
  const CShisetsu* kind = building != nullptr ? building->GetShisetsu() : nullptr;
  return kind != nullptr ? kind->GetName() : nullptr;
}
std::int32_t BaseStructureIndex(void* record) {
  const CShisetsuObj* building = BaseMainBuilding(record);
  return building != nullptr ? building->GetIndex() : -1;
}

// ---- people (12 to 17)
std::int32_t BaseCategorySize(void* record, std::int32_t category) {
  const GameList<CBushou*>* list = Base(record).Residents(category);
  return list != nullptr ? static_cast<std::int32_t>(list->size()) : 0;
}
std::int32_t BaseStationed(void* record) { return BaseCategorySize(record, 0); }
// Counts by stepping through the resident range for category 0, whereas BaseStationed takes the
// size of the list. Column 14 prints both, stationed first: 5 and 3 come out as "   5/   3".
std::int32_t BaseOfficersPresent(void* record) {
  std::int32_t count = 0;
  for (auto it = KyotenResidentsBegin(&Base(record), 0), end = KyotenResidentsEnd(&Base(record), 0);
       it != end; ++it)
    ++count;
  return count;
}
const char* BaseOfficerPairText(void* record) {
  return ComposeColumnText("%4d/%4d", BaseStationed(record), BaseOfficersPresent(record));
}
std::int32_t BasePrisoners(void* record) { return BaseCategorySize(record, 1); }
std::int32_t BaseRonin(void* record) { return BaseCategorySize(record, 2); }
std::int32_t BaseNotYetOfficers(void* record) { return BaseCategorySize(record, 3); }
// Gives 0 outside main castles, where the ronin column gives COLUMN_NO_VALUE, although both cells
// show a dash there. The sort does not depend on this, since MainCastleFirstLess reads the raw
// count of main castles only.
std::int32_t BaseNotYetOfficersValue(void* record) {
  return Base(record).IsHonjou() ? BaseNotYetOfficers(record) : 0;
}

// ---- condition (18), blockade (22)
bool BaseIsEngaged(void* record) { return IsInKaisen(&Base(record)); }
std::int32_t BaseConditionValue(void* record) {
  return BaseIsEngaged(record) ? kStateEngagedValue : 0;
}
const char* BaseConditionText(void* record) { return BaseIsEngaged(record) ? "Defense" : "Normal"; }
bool BaseIsBlockaded(void* record) { return Base(record).TestFlag(2); }

// ---- incomes (23 to 28)
std::int32_t BaseMinePortIncome(void* record) { return CalcBuildingGold(&Base(record), true); }
std::int32_t BaseIncomeWithoutMinesPorts(void* record) {
  if (record == nullptr) return COLUMN_NO_VALUE;
  // Takes the mine and port gold back out of the full income: 500 in all with 120 from mines and
  // ports gives 380. Columns 23 and 24 therefore add up to the full figure, and both calls have to
  // pass the same second argument for that to hold.
  return CalcGoldIncomeOfBase(&Base(record), true, nullptr) - BaseMinePortIncome(record);
}
std::int32_t BaseMineIncome(void* record) {
  return CalcBuildingGold(&Base(record), true, BuildingGoldPart::kMines);
}
std::int32_t BasePortIncome(void* record) {
  return CalcBuildingGold(&Base(record), true, BuildingGoldPart::kPorts);
}
// The range of kinds is inclusive at both ends, so mines are kinds 56 and 57, and ports are 53, 54
// and 55.
std::int32_t BaseMines(void* record) { return KyotenBuildingsOfKinds(Base(record), 56, 57); }
std::int32_t BasePorts(void* record) { return KyotenBuildingsOfKinds(Base(record), 53, 55); }

// ---- supply (29), harvests (30 to 34)
std::int32_t BaseSupplies(void* record) { return GetGundanSupplies(&Base(record)); }
// The season is a template argument because a column takes a plain function pointer and leaves no
// room for a parameter. Season 0 serves column 30, 1 serves columns 31 and 34, and 3 serves column
// 33; the null argument means no growth figure is applied.
template <std::int32_t Season>
std::int32_t BaseHarvest(void* record) {
  return CalcRiceIncomeOfBase(&Base(record), Season, nullptr);
}
std::int32_t BaseComingHarvest(void* record) {
  // Held in a local because the formula takes the growth figure by pointer; the local outlives the
  // call. Column 32 is the one harvest here that supplies such a figure, and it does so for season
  // 2.
  const std::int32_t growth = ClanHarvestGrowthFigure(Base(record).GetSeiryoku());
  return CalcRiceIncomeOfBase(&Base(record), 2, &growth);
}

// ---- soldiers (35 to 38)
std::int32_t BaseSoldiers(void* record) { return GetDisplayedSoldiers(&Base(record), nullptr); }
std::int32_t BaseMaxSoldiers(void* record) {
  return GetDisplayedMaxSoldiers(&Base(record), nullptr);
}
// Adds two separate counts, so 800 soldiers in the base and 300 in its units give 1100. Columns 35
// and 36 ask the display functions instead.
std::int32_t BaseTotalTroops(void* record) {
  return Base(record).GetSoldiers() + Base(record).GetButaiSoldiers();
}
// A base without soldiers has no morale, whatever GetDefence would say. The text getter tests the
// soldiers again rather than the value, so the dash appears under exactly the same condition.
std::int32_t BaseMorale(void* record) {
  return Base(record).GetSoldiers() > 0 ? Base(record).GetDefence() : COLUMN_NO_VALUE;
}
const char* BaseMoraleText(void* record) {
  return Base(record).GetSoldiers() > 0 ? ColumnNumberText(BaseMorale(record), 0) : DASH_TEXT;
}

// ---- durability (39 to 41)
std::int32_t BaseDurability(void* record) {
  const CShisetsuObj* building = BaseMainBuilding(record);
  return building != nullptr ? building->GetTaikyuu() : -1;
}
const char* BaseDurabilityText(void* record) {
  return BaseMainBuilding(record) != nullptr ? ColumnNumberText(BaseDurability(record), 0)
                                             : EMPTY_TEXT;
}
// The upper limit is the number of build points the main building requires. As with the current
// durability, a base without a main building gives -1 and an empty cell, not a dash.
std::int32_t BaseMaxDurability(void* record) {
  const CShisetsuObj* building = BaseMainBuilding(record);
  return building != nullptr ? building->GetRequiredBuildPoints() : -1;
}
const char* BaseMaxDurabilityText(void* record) {
  return BaseMainBuilding(record) != nullptr ? ColumnNumberText(BaseMaxDurability(record), 0)
                                             : EMPTY_TEXT;
}
std::int32_t BaseDurabilityPairValue(void* record) {
  return BaseMainBuilding(record) != nullptr ? 0 : -1;
}
const char* BaseDurabilityPairText(void* record) {
  // Without this test the two getters would both answer -1 and the cell would read as a pair of
  // -1. With a building, 850 of 1200 prints as "  850/ 1200".
  if (BaseMainBuilding(record) == nullptr) return EMPTY_TEXT;
  return ComposeColumnText("%5d/%5d", BaseDurability(record), BaseMaxDurability(record));
}

// ---- marks (42 to 49)
bool BaseIsCastle(void* record) { return Base(record).IsHonjou(); }
bool BaseIsFortress(void* record) { return Base(record).IsShijou(); }
std::int32_t BaseUnits(void* record) { return Base(record).GetButaiCount(); }
std::int32_t BaseCommands(void* record) { return Base(record).GetMeireiCount(); }
bool BaseIsPlayers(void* record) { return Base(record).IsPlayerClan(); }
// The answer is the one the world contract has cached, so it is as current as that cache. Without
// a contract no base counts as front line.
bool BaseIsFrontLine(void* record) {
  IWorldContract* contract = GetWorldContract();
  return contract != nullptr && contract->IsFrontLineCached(&Base(record));
}
bool BaseFrontLineLess(const list_row_state& a, const list_row_state& b) {
  const bool ma = BaseIsFrontLine(a.data);
  const bool mb = BaseIsFrontLine(b.data);
  // Front-line bases come first, and within each group the lower index wins, so two bases with
  // different indices never tie and the order is repeatable.
  if (ma != mb) return ma;
  return Base(a.data).GetIndex() < Base(b.data).GetIndex();
}
// Subtracts day counts, so a date on day 130 seen on day 118 gives 12, and a date already past
// gives a negative number. The record and the game state are tested before either date is read;
// without them the result is -1.
std::int32_t BaseDaysToRelease(void* record) {
  const CGameState* state = StateGameState();
  if (record == nullptr || state == nullptr) return -1;
  return Base(record).GetDate().ToDays() - state->GetCurrentDate().ToDays();
}
bool BaseIsActive(void* record) { return IsActiveMapObject(&Base(record)); }

// ---- the country's conditions (51 to 54), revolt (52)
template <std::int32_t Flag>
std::int32_t BaseCountryFlag(void* record) {
  const CKuni* country = BaseCountry(record);
  // There are three outcomes: 1 for set, 0 for clear and COLUMN_NO_VALUE for a base without a
  // country. The text marks only the 1, so the other two look alike in the cell but remain
  // distinct values for sorting.
  return country != nullptr ? (country->GetFlag(Flag) ? 1 : 0) : COLUMN_NO_VALUE;
}
template <std::int32_t Flag>
const char* BaseCountryFlagText(void* record) {
  return BaseCountryFlag<Flag>(record) == 1 ? MARK_TEXT : EMPTY_TEXT;
}
// Builds the text getter, comparator and value getter from one flag number, so the three cannot
// end up reading different flags.
template <std::int32_t Flag>
constexpr column_desc BaseCountryFlagColumn(std::int32_t width, const char* caption) {
  return {kStateDescCenter,
          width,
          caption,
          BaseCountryFlagText<Flag>,
          DescendingMissingLastLess<BaseCountryFlag<Flag>>,
          nullptr,
          BaseCountryFlag<Flag>};
}
bool BaseIsInRevolt(void* record) { return Base(record).GetBusyState() >= kStateRevoltUnrest; }
bool BaseRevoltLess(const list_row_state& a, const list_row_state& b) {
  // A base in revolt counts as the greater one, the reverse of the front-line comparator, where a
  // marked base comes first. Column 52 carries COLUMN_DESCENDING_FIRST, and column 47 does not.
  return !BaseIsInRevolt(a.data) && BaseIsInRevolt(b.data);
}

// ---- neighbours (55)
// Composed in a buffer of its own: the names are scratch texts, and more than the ring's twenty
// would overwrite a scratch buffer taken first.
const char* BaseNeighboursText(void* record) {
  const CKuni* country = BaseCountry(record);
  if (country == nullptr) return EMPTY_TEXT;
  // Zero-filled and one byte longer than the limit: length never exceeds kColumnTextLimit, so a
  // terminator always follows the copied bytes without being written.
  std::array<char, kColumnTextLimit + 1> text{};
  std::int32_t length = 0;
  for (const CKuni* neighbour : country->Neighbours()) {
    if (neighbour == nullptr) continue;
    const char* name = neighbour->GetName();
    // From the second name on, one byte is set aside for the separator: with 10 bytes left, a
    // first name may use all 10 and a later one only 9. The separator must be paid for here,
    // because it is written before the name is measured.
    const std::int32_t room = kColumnTextLimit - length - (length > 0 ? 1 : 0);
    if (room <= 0) break;
    if (length > 0) text[static_cast<std::size_t>(length++)] = kStateNeighbourSeparator;
    const std::int32_t kept = WholeCharacterLength(name, room);
    std::memcpy(text.data() + length, name, static_cast<std::size_t>(kept));
    length += kept;
    // A name that did not fit completely ends the list; otherwise a shorter name further on could
    // still squeeze in behind the cut one.
    if (name[kept] != '\0') break;
  }
  // The local buffer ends with this function, so the result has to be composed into text that
  // outlasts it. Passing the names through "%s" keeps a percent sign in a name from being read as
  // a format.
  return ComposeColumnText("%s", text.data());
}
bool BaseNeighboursLess(const list_row_state& a, const list_row_state& b) {
  const CKuni* ca = BaseCountry(a.data);
  const CKuni* cb = BaseCountry(b.data);
  // A base with a country comes before one without, and two without tie. Past this line both
  // pointers can be dereferenced.
  if (ca == nullptr || cb == nullptr) return ca != nullptr && cb == nullptr;
  const auto summary = [](const CKuni* country) {
    std::int64_t count = 0;
    std::int64_t sum = 0;
    for (const CKuni* neighbour : country->Neighbours()) {
      // Null neighbours are skipped here just as they are in the text, so the count matches the
      // names that are candidates for the cell.
      if (neighbour == nullptr) continue;
      ++count;
      sum += neighbour->GetIndex();
    }
    return std::pair{count, sum};
  };
  // Pairs compare by count first and index sum second, and the greater goes first. Three
  // neighbours with sum 10 come before two with sum 50, and three with sum 12 come before three
  // with sum 10.
  return summary(ca) > summary(cb);
}

// ---- target (56)
const char* BaseTargetText(void* record) {
  return record != nullptr ? Base(record).Goal().GetName() : EMPTY_TEXT;
}

// ---- weather (57 to 59)
std::int32_t BaseWeather(void* record) {
  const CChihou* region = BaseRegion(record);
  return region != nullptr ? region->GetWeather() : -1;
}
const char* BaseWeatherText(void* record) {
  const CChihou* region = BaseRegion(record);
  return region != nullptr ? GetWeatherLabel(region->GetWeather()) : EMPTY_TEXT;
}
std::int32_t BaseRain(void* record) {
  const CChihou* region = BaseRegion(record);
  return region != nullptr ? region->GetRainCount() : -1;
}
std::int32_t BaseSnow(void* record) {
  const CChihou* region = BaseRegion(record);
  return region != nullptr ? region->GetSnowCount() : -1;
}

// ---- type (62), popularity (63 to 65), arrival (66)
std::int32_t BaseTypeRank(void* record) {
  return Base(record).IsHonjou() ? 0 : (Base(record).IsShijou() ? 1 : 2);
}
const char* BaseTypeText(void* record) { return Base(record).IsShijou() ? "Fortress" : "Castle"; }
std::int32_t BasePopularity(void* record) {
  return record != nullptr ? Base(record).GetTamichuu() : COLUMN_NO_VALUE;
}
const char* BasePopularityText(void* record) {
  const std::int32_t support = BasePopularity(record);
  // COLUMN_NO_VALUE must be caught before formatting, or the mark itself would be printed as a
  // number. A popularity of 0 is a real value and prints as 0.
  return support == COLUMN_NO_VALUE ? DASH_TEXT : ColumnNumberText(support, 0);
}
std::int32_t BaseMaxPopularity(void* record) {
  return CKyoten::CalcTamichuuLimit(&Base(record), true, false, 0);
}
const char* BaseMaxPopularityText(void* record) {
  const std::int32_t limit = BaseMaxPopularity(record);
  return limit == COLUMN_NO_VALUE ? DASH_TEXT : ColumnNumberText(limit, 0);
}

std::int32_t BaseNumber(void* record) { return Base(record).GetIndex(); }

// clang-format off
constexpr kyoten_column_row kKyotenStateRows[] = {
    {0, {COLUMN_LEFT, 177, "Base", BaseNameText, KyotenNameLess, nullptr, KyotenIndexValue}},
    {1, {COLUMN_LEFT, 246, "Reading", BaseNameAlways, KyotenNameLess, nullptr, KyotenIndexValue}},
    {2, {COLUMN_LEFT, 101, "Country", BaseCountryText, AscendingMissingLastLess<BaseCountryIndex>,
         nullptr, BaseCountryIndex}},
    {3, {COLUMN_LEFT, 106, "Clan", BaseClanText, ClanOrderLess<BaseClan>,
         ClanOrderLess<BaseClan, true>, BaseClanIndex}},
    {4, {COLUMN_LEFT, 126, "Lord", BaseLordText, KyotenLordLess, KyotenLordLessDesc,
         KyotenLordIndex}},
    {5, NumberColumn<BaseBestInt>(kStateDescRight, 46, "INT", NegativeFirstLess<BaseBestInt>)},
    {6, NumberColumn<BaseBestLea>(kStateDescRight, 46, "LEA", NegativeFirstLess<BaseBestLea>)},
    {7, NumberColumn<BaseBestVal>(kStateDescRight, 46, "VAL", NegativeFirstLess<BaseBestVal>)},
    {8, {COLUMN_LEFT, 203, "Province", BaseCorpsText, KyotenCorpsLess, nullptr,
         KyotenCorpsIndex}},
    {9, {COLUMN_LEFT, 46, "Region", BaseRegionText, NameOrderLess<BaseRegionName, false>, nullptr,
         BaseRegionIndex}},
    {10, {COLUMN_LEFT, 86, "Affiliation", BaseAffiliationText, NeverLess, nullptr,
          BaseAffiliationValue}},
    {11, {COLUMN_LEFT, 126, "Structure", BaseStructureText,
          NameOrderLess<BaseStructureKindName, false>, nullptr, BaseStructureIndex}},
    {12, NumberColumn<BaseStationed>(COLUMN_RIGHT, 46, "Officer", DescendingLess<BaseStationed>)},
    {13, NumberColumn<BaseOfficersPresent>(COLUMN_RIGHT, 53, "Officer",
                                           DescendingLess<BaseOfficersPresent>)},
    {14, {COLUMN_RIGHT, 46, "Officer", BaseOfficerPairText, NeverLess, nullptr, ZeroColumnValue}},
    {15, NumberColumn<BasePrisoners>(COLUMN_RIGHT, 46, "Prisoner", DescendingLess<BasePrisoners>)},
    {16, {COLUMN_RIGHT, 46, "R\xAAnin", CastleOnlyText<BaseRonin>,
          MainCastleFirstLess<BaseRonin, true>, nullptr, CastleOnlyValue<BaseRonin>}},
    {17, {COLUMN_RIGHT, 66, "Not Officer Yet", CastleOnlyText<BaseNotYetOfficers>,
          MainCastleFirstLess<BaseNotYetOfficers, true>, nullptr, BaseNotYetOfficersValue}},
    {18, {kStateDescLeft, 46, "Condition", BaseConditionText, DescendingLess<BaseConditionValue>,
          nullptr, BaseConditionValue}},
    {19, {kStateDescLeft, 46, "Fire", EmptyColumnText, NeverLess, nullptr, ZeroColumnValue}},
    {20, {kStateDescLeft, 46, "Flood", EmptyColumnText, NeverLess, nullptr, ZeroColumnValue}},
    {21, {kStateDescLeft, 46, "Tunnel", EmptyColumnText, NeverLess, nullptr, ZeroColumnValue}},
    {22, MarkColumn<BaseIsBlockaded>(COLUMN_CENTER, 63, "Blockade")},
    {23, NumberColumn<BaseIncomeWithoutMinesPorts>(kStateDescRight, 52, "Income",
                                                   AscendingLess<BaseIncomeWithoutMinesPorts>)},
    {24, NumberColumn<BaseMinePortIncome>(kStateDescRight, 126, "Mine/Port Income",
                                          AscendingLess<BaseMinePortIncome>)},
    {25, NumberColumn<BaseMineIncome>(kStateDescRight, 89, "Mine Income",
                                      AscendingLess<BaseMineIncome>)},
    {26, NumberColumn<BasePortIncome>(kStateDescRight, 87, "Port Income",
                                      AscendingLess<BasePortIncome>)},
    {27, NumberColumn<BaseMines>(kStateDescRight, 36, "Mine", AscendingLess<BaseMines>)},
    {28, NumberColumn<BasePorts>(kStateDescRight, 34, "Port", AscendingLess<BasePorts>)},
    {29, NumberColumn<BaseSupplies>(COLUMN_RIGHT, 66, "Supply", NegativeFirstLess<BaseSupplies>)},
    {30, {kStateDescRight, 86, "Spring Harvest", CastleOnlyText<BaseHarvest<0>>,
          MainCastleFirstLess<BaseHarvest<0>>, nullptr, CastleOnlyValue<BaseHarvest<0>>}},
    {31, {kStateDescRight, 86, "Summer Harvest", CastleOnlyText<BaseHarvest<1>>,
          MainCastleFirstLess<BaseHarvest<1>>, nullptr, CastleOnlyValue<BaseHarvest<1>>}},
    {32, NumberColumn<BaseComingHarvest>(kStateDescRight, 57, "Harvest",
                                         AscendingLess<BaseComingHarvest>)},
    {33, {kStateDescRight, 86, "Winter Harvest", CastleOnlyText<BaseHarvest<3>>,
          MainCastleFirstLess<BaseHarvest<3>>, nullptr, CastleOnlyValue<BaseHarvest<3>>}},
    {34, {kStateDescRight, 106, "Summer/Winter Harvest", CastleOnlyText<BaseHarvest<1>>,
          MainCastleFirstLess<BaseHarvest<1>>, nullptr, CastleOnlyValue<BaseHarvest<1>>}},
    {35, NumberColumn<BaseSoldiers>(kStateDescRight, 56, "Soldiers", AscendingLess<BaseSoldiers>)},
    {36, NumberColumn<BaseMaxSoldiers>(kStateDescRight, 66, "Soldier Limit",
                                       AscendingLess<BaseMaxSoldiers>)},
    {37, NumberColumn<BaseTotalTroops>(kStateDescRight, 66, "Total Troops",
                                       NegativeFirstLess<BaseTotalTroops>)},
    {38, {kStateDescRight, 46, "Morale", BaseMoraleText, AscendingLess<BaseMorale>, nullptr,
          BaseMorale}},
    {39, {kStateDescRight, 56, "HP", BaseDurabilityText, AscendingLess<BaseDurability>, nullptr,
          BaseDurability}},
    {40, {kStateDescRight, 86, "Max HP", BaseMaxDurabilityText, AscendingLess<BaseMaxDurability>,
          nullptr, BaseMaxDurability}},
    {41, {kStateDescRight, 56, "HP", BaseDurabilityPairText, NeverLess, nullptr,
          BaseDurabilityPairValue}},
    {42, MarkColumn<BaseIsCastle>(COLUMN_RIGHT, 66, "Castle")},
    {43, MarkColumn<BaseIsFortress>(COLUMN_RIGHT, 66, "Fortress")},
    {44, NumberColumn<BaseUnits>(COLUMN_RIGHT, 66, "Units", DescendingLess<BaseUnits>)},
    {45, NumberColumn<BaseCommands>(COLUMN_RIGHT, 66, "CMD", DescendingLess<BaseCommands>)},
    {46, MarkColumn<BaseIsPlayers>(COLUMN_RIGHT, 66, "USER")},
    {47, {COLUMN_CENTER, 76, "Front Line", MarkTextOf<BaseIsFrontLine>, BaseFrontLineLess,
          nullptr, MarkValueOf<BaseIsFrontLine>}},
    {48, NumberColumn<BaseDaysToRelease>(COLUMN_RIGHT, 86, "Days to Release",
                                         DescendingLess<BaseDaysToRelease>)},
    {49, MarkColumn<BaseIsActive>(COLUMN_RIGHT, 66, "VALID")},
    {50, {COLUMN_LEFT, 126, "Clan", BaseClanText, ClanOrderLess<BaseClan>,
          ClanOrderLess<BaseClan, true>, BaseClanIndex}},
    {51, BaseCountryFlagColumn<kStateBlizzardFlag>(55, "Blizzard")},
    {52, {kStateDescCenter, 48, "Revolt", MarkTextOf<BaseIsInRevolt>, BaseRevoltLess, nullptr,
          MarkValueOf<BaseIsInRevolt>}},
    {53, BaseCountryFlagColumn<kStateBountyFlag>(53, "Bounty")},
    {54, BaseCountryFlagColumn<kStateFamineFlag>(51, "Famine")},
    {55, {COLUMN_LEFT, 506, "Neighbors", BaseNeighboursText, BaseNeighboursLess, nullptr,
          BaseCountryIndex}},
    {56, {COLUMN_LEFT, 166, "Target", BaseTargetText, NeverLess, nullptr, ColumnNoValue}},
    {57, {COLUMN_LEFT, 46, "Weather", BaseWeatherText, DescendingMissingLastLess<BaseWeather>,
          nullptr, BaseWeather}},
    {58, NumberColumn<BaseRain>(COLUMN_RIGHT, 76, "Rain", AscendingMissingLastLess<BaseRain>)},
    {59, NumberColumn<BaseSnow>(COLUMN_RIGHT, 76, "Snow", AscendingMissingLastLess<BaseSnow>)},
    {60, {COLUMN_CENTER, 66, "Flooded", EmptyColumnText, NeverLess, nullptr, ZeroColumnValue}},
    {61, {COLUMN_CENTER, 86, "Tunneled", EmptyColumnText, NeverLess, nullptr, ZeroColumnValue}},
    {62, {COLUMN_LEFT, 62, "Type", BaseTypeText, AscendingLess<BaseTypeRank>, nullptr,
          ColumnNoValue}},
    {63, {kStateDescRight, 71, "Popularity", BasePopularityText, AscendingLess<BasePopularity>,
          nullptr, BasePopularity}},
    {64, {kStateDescRight, 86, "Min Popularity", BasePopularityText,
          AscendingLess<BasePopularity>, nullptr, BasePopularity}},
    {65, {kStateDescRight, 86, "Max Popularity", BaseMaxPopularityText,
          AscendingLess<BaseMaxPopularity>, nullptr, BaseMaxPopularity}},
    {66, {COLUMN_RIGHT, 86, "Scheduled Arrival", EmptyColumnText, AscendingLess<NoColumnValue>,
          nullptr, NoColumnValue}},
    {67, NumberColumn<BaseNumber>(COLUMN_RIGHT, 46, "No.", NegativeFirstLess<BaseNumber>)},
};
// clang-format on

}  // namespace

// The rows are constant data with static storage, so the span stays valid for the whole run. The
// id in a row decides its slot, not its position here, but ids have to be unique across both
// families, because a second row for an id is dropped when the table is built.
std::span<const kyoten_column_row> KyotenStateColumnRows() { return kKyotenStateRows; }

bool KyotenNameLess(const list_row_state& a, const list_row_state& b) {
  return NameOrderLess<BaseNameKey, true>(a, b);
}
std::int32_t KyotenIndexValue(void* record) { return Base(record).GetIndex(); }

namespace {
// Lords are sorted by their sort name, while the cell shows GetName, so the order on screen need
// not follow the displayed spelling. A base without a lord gives a null key.
const char* BaseLordSortName(void* record) {
  const CBushou* lord = Base(record).GetJoushu();
  return lord != nullptr ? lord->GetSortName() : nullptr;
}
// Column 8 shows the corps name but sorts by the name of its commander, so bases of one corps
// share a key and tie. No corps gives a null key.
const char* BaseCorpsCommanderName(void* record) {
  const CGundan* corps = BaseCorps(record);
  return corps != nullptr ? corps->GetCommanderName() : nullptr;
}
}  // namespace

bool KyotenLordLess(const list_row_state& a, const list_row_state& b) {
  return NameOrderLess<BaseLordSortName, true>(a, b);
}
// A comparator of its own for the descending direction, selected by the third template argument.
// Column 4 registers it beside KyotenLordLess, where most columns leave that place null.
bool KyotenLordLessDesc(const list_row_state& a, const list_row_state& b) {
  return NameOrderLess<BaseLordSortName, true, true>(a, b);
}
std::int32_t KyotenLordIndex(void* record) {
  const CBushou* lord = Base(record).GetJoushu();
  return lord != nullptr ? lord->GetIndex() : -1;
}
bool KyotenCorpsLess(const list_row_state& a, const list_row_state& b) {
  return NameOrderLess<BaseCorpsCommanderName, false>(a, b);
}
std::int32_t KyotenCorpsIndex(void* record) {
  const CGundan* corps = BaseCorps(record);
  return corps != nullptr ? corps->GetIndex() : -1;
}

// Counts the base's buildings whose kind lies between first and last, both included: with the
// range 56 to 57, two buildings of kind 56 and one of 57 give 3. If first is greater than last,
// the result is 0.
std::int32_t KyotenBuildingsOfKinds(const CKyoten& base, std::int32_t first, std::int32_t last) {
  std::int32_t count = 0;
  for (const CShisetsuObj* building : base.Shisetsu()) {
    // The owner is compared by address, so the caller has to pass the base object itself and not a
    // copy. A building in the list that names another base as its owner is left out.
    if (building == nullptr || building->GetKyoten() != &base) continue;
    for (std::int32_t kind = first; kind <= last; ++kind)
      if (building->IsKindId(kind)) ++count;
  }
  return count;
}
