// The clan columns of strength and holdings, of identity and of the lord.
#include "game/world/columns/seiryoku_column_rows.h"

#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/core/param_table.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/kyoten_column_rows.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/columns/seiryoku_column_values.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <array>
#include <cstring>

namespace {

constexpr std::int32_t kClanWrapSize = 13;
constexpr std::int32_t kClanNameWrapWidth = 121;
constexpr std::int32_t kClanBaseWrapWidth = 105;
constexpr std::uint32_t kHoldDescRight = COLUMN_DESCENDING_FIRST | COLUMN_RIGHT;
constexpr std::uint32_t kHoldDescLeft = COLUMN_DESCENDING_FIRST | COLUMN_LEFT;
constexpr std::uint32_t kHoldDescCenter = COLUMN_DESCENDING_FIRST | COLUMN_CENTER;

bool ClanIsValid(void* record) { return IsValidRecord(ClanRecord(record)); }

// A number of a valid clan; "" and -1 for an invalid one.
template <record_key_fn Key>
std::int32_t ValidClanValue(void* record) {
  return ClanIsValid(record) ? Key(record) : -1;
}
template <record_key_fn Key>
const char* ValidClanNumberText(void* record) {
  return ClanIsValid(record) ? ColumnNumberText(Key(record), 0) : EMPTY_TEXT;
}

template <class Term>
std::int64_t SumClanBases(void* record, Term term) {
  std::int64_t sum = 0;
  ForEachClanBase(ClanOfRecord(record), [&](const CKyoten& base) { sum += term(base); });
  return sum;
}
template <class Term>
std::int64_t SumClanCorps(void* record, Term term) {
  std::int64_t sum = 0;
  for (const CGundan* corps : ClanOfRecord(record).GetGundanList())
    if (corps != nullptr) sum += term(*corps);
  return sum;
}
std::int32_t ClanSaturated(std::int64_t sum) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Buildings of the kinds [first, last] standing at the clan's bases.
std::int32_t ClanFacilities(void* record, std::int32_t first, std::int32_t last) {
  return ClanSaturated(SumClanBases(
      record, [&](const CKyoten& base) { return KyotenBuildingsOfKinds(base, first, last); }));
}

// ---- names (0, 1, 56, 57, 86, 87)
const char* ClanNameText(void* record) {
  return ClanIsValid(record) ? ClanOfRecord(record).GetName() : NEW_TEXT;
}
const char* ClanWrappedNameText(void* record) {
  if (!ClanIsValid(record)) return NEW_TEXT;
  return WrapTextToScratch(ClanOfRecord(record).GetName(), kClanNameWrapWidth, kClanWrapSize);
}
// The text of column 0 without its last two bytes, cut before a double-byte character that would
// lose its half.
const char* ClanShortNameText(void* record) {
  const char* name = ClanNameText(record);
  const auto length = static_cast<std::int32_t>(std::strlen(name));
  if (length <= 2) return name;
  return ComposeColumnText("%.*s", WholeCharacterLength(name, length - 2), name);
}
const CSeiryoku* ClanSelf(void* record) { return ClanRecord(record); }

const CBushou* ClanLord(void* record) { return ClanOfRecord(record).GetDaimyou(); }
const char* ClanLordText(void* record) {
  const CBushou* lord = ClanLord(record);
  return lord != nullptr ? lord->GetName() : EMPTY_TEXT;
}
const char* ClanLordTwoLineText(void* record) {
  const CBushou* lord = ClanLord(record);
  return lord != nullptr ? lord->GetNameTwoLines() : EMPTY_TEXT;
}
const char* ClanLordGivenText(void* record) {
  const CBushou* lord = ClanLord(record);
  return lord != nullptr ? lord->GetGivenNameText() : EMPTY_TEXT;
}
const char* ClanLordSortName(void* record) {
  const CBushou* lord = ClanLord(record);
  return lord != nullptr ? lord->GetSortName() : nullptr;
}
std::int32_t ClanLordIndex(void* record) {
  const CBushou* lord = ClanLord(record);
  return lord != nullptr ? lord->GetIndex() : -1;
}
constexpr auto ClanLordLess = NameOrderLess<ClanLordSortName, true>;

// ---- strength (2 to 8)
std::int32_t ClanCorpsCount(void* record) { return ClanOfRecord(record).GetGundanCount(); }
std::int32_t ClanPopulation(void* record) {
  return ClanSaturated(SumClanBases(record, [](const CKyoten& b) { return b.GetJinkou(); }));
}
std::int32_t ClanCorpsSoldiers(void* record) {
  return ClanSaturated(
      SumClanCorps(record, [](const CGundan& corps) { return corps.SumTotalSoldiers(); }));
}
std::int32_t ClanTroops(void* record) { return ClanTroopTotal(ClanOfRecord(record)); }
std::int32_t ClanMilitiaLimit(void* record) {
  return CapClanColumnSum(SumClanBases(record, [](const CKyoten& base) {
    return CalcMinpei(&base, base.GetJinkou(), base.GetTamichuu(), true);
  }));
}
std::int32_t ClanKokudakaSoldiers(void* record) {
  return CapClanColumnSum(SumClanBases(
      record, [](const CKyoten& base) { return CKyoten::CalcKokudakaSoldiers(&base, true); }));
}

// ---- money and rice (9 to 20)
std::int32_t ClanGold(void* record) {
  return record != nullptr ? ClanOfRecord(record).SumGundanGold() : -1;
}
const char* ClanGoldText(void* record) {
  return record != nullptr ? ColumnNumberText(ClanGold(record), 0) : EMPTY_TEXT;
}
std::int32_t ClanIncomeValue(void* record) { return ClanIncome(ClanOfRecord(record)); }
std::int32_t ClanPolicyExpense(void* record) {
  const CSeiryoku& clan = ClanOfRecord(record);
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  std::int64_t sum = 0;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    if (clan.IsPolicyAdopted(id)) sum += CSeisaku::GetCost(world->GetSeisaku(id), &clan);
  return ClanSaturated(sum);
}
std::int32_t ClanForeignExpense(void* record) {
  if (!ClanOfRecord(record).IsPlayer()) return COLUMN_NO_VALUE;
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  std::int64_t orders = 0;
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) {
    const CSeiryoku* target = world->GetSeiryoku(id);
    if (IsValidRecord(target) && FindBudgetOrder(target) != nullptr) ++orders;
  }
  return ClanSaturated(orders * GetParam(ParamId::GAIKOU_H07_WORK_MONEY));
}
const char* ClanForeignExpenseText(void* record) {
  if (!ClanOfRecord(record).IsPlayer()) return DASH_TEXT;
  return ColumnNumberText(ClanForeignExpense(record), 0);
}
std::int32_t ClanBalance(void* record) {
  std::int64_t balance =
      static_cast<std::int64_t>(ClanIncomeValue(record)) - ClanPolicyExpense(record);
  if (ClanOfRecord(record).IsPlayer()) balance -= ClanForeignExpense(record);
  return ClanSaturated(balance);
}
std::int32_t ClanCrops(void* record) {
  return ClanSaturated(SumClanBases(record, [](const CKyoten& b) { return b.GetKokudaka(); }));
}
std::int32_t ClanSupplies(void* record) { return ClanOfRecord(record).SumGundanStock(1); }
std::int32_t ClanSpringHarvest(void* record) { return ClanHarvest(ClanOfRecord(record), 0); }
std::int32_t ClanSummerHarvest(void* record) { return ClanHarvest(ClanOfRecord(record), 1); }
template <std::int32_t Season>
std::int32_t ClanCorpsHarvest(void* record) {
  return ClanSaturated(
      SumClanCorps(record, [](const CGundan& corps) { return SumBaseHarvest(&corps, Season, 0); }));
}
std::int32_t ClanComingHarvestValue(void* record) {
  return ClanComingHarvest(ClanOfRecord(record));
}

// ---- goods and people (21 to 37)
std::int32_t ClanTreasures(void* record) { return ClanOfRecord(record).CountKahou(); }
std::int32_t ClanHorses(void* record) { return ClanOfRecord(record).SumGundanStock(3); }
std::int32_t ClanMuskets(void* record) { return ClanOfRecord(record).SumGundanStock(2); }
template <std::int32_t Category>
std::int32_t ClanResidents(void* record) {
  return ClanSaturated(
      SumClanCorps(record, [](const CGundan& corps) { return corps.CountResidents(Category); }));
}
std::int32_t ClanOfficerTotal(void* record) { return ClanOfficerCount(ClanOfRecord(record)); }
// The clan's own lists are reached through their non-const accessors only.
CSeiryoku& MutableClan(void* record) { return *static_cast<CSeiryoku*>(record); }
std::int32_t ClanHostagesHeld(void* record) {
  return static_cast<std::int32_t>(MutableClan(record).OfficersHeld().size());
}
std::int32_t ClanHostagesGiven(void* record) {
  return static_cast<std::int32_t>(MutableClan(record).HostagesGiven().size());
}
std::int32_t ClanMaidens(void* record) {
  return static_cast<std::int32_t>(ClanOfRecord(record).GetHime().size());
}
std::int32_t ClanUnderage(void* record) {
  return static_cast<std::int32_t>(ClanOfRecord(record).GetUnderage().size());
}
std::int32_t ClanBaseCount(void* record) { return ClanOfRecord(record).CountKyoten(false); }
std::int32_t ClanCastles(void* record) { return ClanOfRecord(record).CountKyoten(true); }
std::int32_t ClanOtherBases(void* record) { return ClanBaseCount(record) - ClanCastles(record); }
std::int32_t ClanMines(void* record) { return ClanFacilities(record, 56, 57); }
std::int32_t ClanPorts(void* record) { return ClanFacilities(record, 53, 55); }
std::int32_t ClanTradePorts(void* record) { return ClanFacilities(record, 54, 54); }
std::int32_t ClanNavalPorts(void* record) { return ClanFacilities(record, 55, 55); }
std::int32_t ClanUnits(void* record) {
  return ClanSaturated(SumClanBases(record, [](const CKyoten& b) { return b.GetButaiCount(); }));
}
std::int32_t ClanCommands(void* record) {
  return ClanSaturated(SumClanBases(record, [](const CKyoten& b) { return b.GetMeireiCount(); }));
}
// Base column 79 summed: the tribes of each active base, -1 for each inactive one.
std::int32_t ClanTribes(void* record) {
  return ClanSaturated(SumClanBases(record, [](const CKyoten& base) {
    return IsActiveMapObject(&base) ? base.GetKokujinCount() : -1;
  }));
}

// ---- tier (38)
std::int32_t ClanTier(void* record) { return ClanOfRecord(record).GetDisplayVariant(); }
const char* ClanTierText(void* record) {
  switch (ClanTier(record)) {
    case 0:
      return "Daimy\xAA";
    case 1:
      return "IWIWIW";
    default:
      return EMPTY_TEXT;
  }
}

// ---- emblems, validity, number, house (54, 55, 62, 63, 82)
std::int32_t ClanCrest(void* record) { return ClanOfRecord(record).GetKamon(); }
std::int32_t ClanBanner(void* record) { return ClanOfRecord(record).GetColourIndex(); }
std::int32_t ClanNumber(void* record) { return ClanOfRecord(record).GetIndex(); }
std::int32_t ClanHouseCode(void* record) { return ClanOfRecord(record).GetHouseCode(); }

// ---- date (59)
std::int32_t ClanDaysToSecondDate(void* record) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return 0;
  return ClanOfRecord(record).GetDate(2).ToDays() - state->GetCurrentDate().ToDays();
}

// ---- policy (68 to 72)
std::int32_t ClanInnovation(void* record) { return ClanOfRecord(record).GetInnovation(); }
std::int32_t ClanTenet(void* record) { return GetStance(ClanRecord(record)); }
const char* ClanTenetText(void* record) {
  return ClanIsValid(record) ? GetPolicyStanceLabel(ClanTenet(record)) : EMPTY_TEXT;
}
std::int32_t ClanPolicyCount(void* record) {
  if (!ClanIsValid(record)) return 0;
  std::int32_t count = 0;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    if (ClanOfRecord(record).IsPolicyAdopted(id)) ++count;
  return count;
}
bool ClanHasMusketTech(void* record) { return ClanOfRecord(record).TestFlag(8); }
bool ClanHasChristianity(void* record) { return ClanOfRecord(record).TestFlag(9); }
// Rows without the mark first.
template <record_mark_fn Holds>
bool UnmarkedFirstLess(const list_row_state& a, const list_row_state& b) {
  return !Holds(a.data) && Holds(b.data);
}

// ---- lord's post and rank (78, 79)
const CTokusei* ClanLordPost(void* record) {
  const CBushou* lord = ClanLord(record);
  return lord != nullptr ? CBushou::FindTokuseiOfCategory7(lord) : nullptr;
}
const char* ClanLordPostText(void* record) {
  const CTokusei* post = ClanLordPost(record);
  return post != nullptr ? post->GetName() : EMPTY_TEXT;
}
std::int32_t ClanLordPostIndex(void* record) {
  const CTokusei* post = ClanLordPost(record);
  return post != nullptr ? post->GetIndex() : -1;
}
std::int32_t ClanLordRank(void* record) {
  const CTokusei* post = ClanLordPost(record);
  return post != nullptr ? post->GetByte302() : -1;
}
const char* ClanLordRankText(void* record) {
  const CTokusei* post = ClanLordPost(record);
  return post != nullptr ? GetCourtRankLabel(post->GetByte302()) : EMPTY_TEXT;
}

// ---- the lord's base and its country (80, 83, 88)
const CKyoten* ClanLordBase(void* record) {
  return ClanIsValid(record) ? AsKyoten(ClanOfRecord(record).GetDaimyouLocation()) : nullptr;
}
const char* ClanLordBaseText(void* record) {
  const CKyoten* base = ClanLordBase(record);
  if (base == nullptr) return EMPTY_TEXT;
  return WrapTextToScratch(base->GetName(), kClanBaseWrapWidth, kClanWrapSize);
}
std::int32_t ClanLordBaseIndex(void* record) {
  const CKyoten* base = ClanLordBase(record);
  return base != nullptr ? base->GetIndex() : -1;
}
// Valid clans first, then by the lord's base index, larger first.
bool ClanLordBaseLess(const list_row_state& a, const list_row_state& b) {
  const bool validA = ClanIsValid(a.data);
  const bool validB = ClanIsValid(b.data);
  if (!validA || !validB) return validA && !validB;
  return ClanLordBaseIndex(a.data) > ClanLordBaseIndex(b.data);
}
const CKuni* ClanLordCountry(void* record) {
  const CKyoten* base = ClanLordBase(record);
  const CKuni* country = IsActiveMapObject(base) ? base->GetKuni() : nullptr;
  return IsValidRecord(country) ? country : nullptr;
}
const char* ClanLordCountryText(void* record) {
  const CKuni* country = ClanLordCountry(record);
  return country != nullptr ? country->GetName() : EMPTY_TEXT;
}
const char* ClanLordCountryWrappedText(void* record) {
  const CKuni* country = ClanLordCountry(record);
  return country != nullptr ? country->GetWrappedName() : EMPTY_TEXT;
}
std::int32_t ClanLordCountryIndex(void* record) {
  const CKuni* country = ClanLordCountry(record);
  return country != nullptr ? country->GetIndex() : -1;
}

// clang-format off
constexpr seiryoku_column_row kSeiryokuHoldingRows[] = {
    {0, {COLUMN_LEFT, 143, "Clan", ClanNameText, ClanOrderLess<ClanSelf>,
         ClanOrderLess<ClanSelf, true>, ColumnNoValue}},
    {1, {COLUMN_LEFT, 126, "Daimy\xAA", ClanLordText, ClanLordLess, nullptr, ClanLordIndex}},
    {2, NumberColumn<ClanCorpsCount>(kHoldDescRight, 46, "Province", AscendingLess<ClanCorpsCount>)},
    {3, {kHoldDescRight, 86, "Population", ValidClanNumberText<ClanPopulation>,
         AscendingLess<ValidClanValue<ClanPopulation>>, nullptr, ValidClanValue<ClanPopulation>}},
    {4, NumberColumn<ClanCorpsSoldiers>(kHoldDescRight, 86, "Soldiers",
                                      NegativeFirstLess<ClanCorpsSoldiers>)},
    {5, NumberColumn<ZeroColumnValue>(kHoldDescRight, 86, "Injured", NegativeFirstLess<ZeroColumnValue>)},
    {6, NumberColumn<ClanTroops>(kHoldDescRight, 76, "Soldiers", AscendingLess<ClanTroops>)},
    {7, NumberColumn<ClanMilitiaLimit>(kHoldDescRight, 106, "Max Militia",
                                     AscendingLess<ClanMilitiaLimit>)},
    {8, NumberColumn<ClanKokudakaSoldiers>(kHoldDescRight, 106, "Max Troops",
                                         AscendingLess<ClanKokudakaSoldiers>)},
    {9, {kHoldDescRight, 86, "Gold", ClanGoldText, AscendingLess<ClanGold>, nullptr, ClanGold}},
    {10, NumberColumn<ClanIncomeValue>(kHoldDescRight, 86, "Income", AscendingLess<ClanIncomeValue>)},
    {11, NumberColumn<ClanPolicyExpense>(kHoldDescRight, 106, "Policy Expense",
                                       AscendingLess<ClanPolicyExpense>)},
    {12, {kHoldDescRight, 117, "Foreign Expense", ClanForeignExpenseText,
          AscendingLess<ClanForeignExpense>, nullptr, ClanForeignExpense}},
    {13, NumberColumn<ClanBalance>(kHoldDescRight, 86, "Balance", AscendingLess<ClanBalance>)},
    {14, NumberColumn<ClanCrops>(kHoldDescRight, 76, "Crops", AscendingLess<ClanCrops>)},
    {15, NumberColumn<ClanSupplies>(kHoldDescRight, 86, "Supply", AscendingLess<ClanSupplies>)},
    {16, NumberColumn<ClanSpringHarvest>(kHoldDescRight, 86, "Spring Harvest",
                                       AscendingLess<ClanSpringHarvest>)},
    {17, NumberColumn<ClanCorpsHarvest<1>>(kHoldDescRight, 86, "Summer Harvest",
                                         AscendingLess<ClanCorpsHarvest<1>>)},
    {18, NumberColumn<ClanComingHarvestValue>(kHoldDescRight, 86, "Harvest",
                                            AscendingLess<ClanComingHarvestValue>)},
    {19, NumberColumn<ClanCorpsHarvest<3>>(kHoldDescRight, 86, "Winter Harvest",
                                         AscendingLess<ClanCorpsHarvest<3>>)},
    {20, NumberColumn<ClanSummerHarvest>(kHoldDescRight, 106, "Summer/Winter Harvest",
                                       AscendingLess<ClanSummerHarvest>)},
    {21, NumberColumn<ClanTreasures>(kHoldDescRight, 66, "Treasure", AscendingLess<ClanTreasures>)},
    {22, NumberColumn<ClanHorses>(kHoldDescRight, 96, "Horses", AscendingLess<ClanHorses>)},
    {23, NumberColumn<ClanMuskets>(kHoldDescRight, 96, "Muskets", AscendingLess<ClanMuskets>)},
    {24, {kHoldDescRight, 46, "Officer", ValidClanNumberText<ClanResidents<0>>,
          AscendingLess<ValidClanValue<ClanResidents<0>>>, nullptr,
          ValidClanValue<ClanResidents<0>>}},
    {25, {kHoldDescRight, 76, "Officer", ValidClanNumberText<ClanOfficerTotal>,
          AscendingLess<ValidClanValue<ClanOfficerTotal>>, nullptr, ValidClanValue<ClanOfficerTotal>}},
    {26, NumberColumn<ClanResidents<1>>(kHoldDescRight, 46, "Prisoner",
                                      AscendingLess<ClanResidents<1>>)},
    {27, NumberColumn<ClanHostagesHeld>(kHoldDescRight, 46, "Hostage", AscendingLess<ClanHostagesHeld>)},
    {28, NumberColumn<ClanHostagesGiven>(kHoldDescRight, 66, "Reverse Hostage",
                                       AscendingLess<ClanHostagesGiven>)},
    {29, NumberColumn<ClanResidents<2>>(kHoldDescRight, 46, "R\xAAnin", AscendingLess<ClanResidents<2>>)},
    {30, NumberColumn<ClanResidents<3>>(kHoldDescRight, 66, "Not Found",
                                      AscendingLess<ClanResidents<3>>)},
    {31, NumberColumn<ClanMaidens>(kHoldDescRight, 76, "Maiden", AscendingLess<ClanMaidens>)},
    {32, NumberColumn<ClanUnderage>(kHoldDescRight, 66, "Underage", AscendingLess<ClanUnderage>)},
    {33, NumberColumn<ClanBaseCount>(kHoldDescRight, 46, "Base", AscendingLess<ClanBaseCount>)},
    {34, NumberColumn<ClanMines>(kHoldDescRight, 36, "Mine", AscendingLess<ClanMines>)},
    {35, NumberColumn<ClanPorts>(kHoldDescRight, 46, "Port", AscendingLess<ClanPorts>)},
    {36, NumberColumn<ClanUnits>(kHoldDescRight, 66, "Units", AscendingLess<ClanUnits>)},
    {37, NumberColumn<ClanCommands>(kHoldDescRight, 56, "CMD", AscendingLess<ClanCommands>)},
    {38, {COLUMN_LEFT, 66, "Tier", ClanTierText, DescendingLess<ClanTier>, nullptr,
          ColumnNoValue}},
    {54, NumberColumn<ClanCrest>(COLUMN_RIGHT, 46, "Crest", NegativeFirstLess<ClanCrest>)},
    {55, NumberColumn<ClanBanner>(COLUMN_RIGHT, 36, "Banner", NegativeFirstLess<ClanBanner>)},
    {56, {COLUMN_LEFT, 106, "Clan", ClanShortNameText, ClanLordLess, nullptr, ColumnNoValue}},
    {57, {COLUMN_LEFT, 106, "Clan", ClanLordGivenText, ClanLordLess, nullptr, ColumnNoValue}},
    {59, NumberColumn<ClanDaysToSecondDate>(kHoldDescRight, 86, "IW",
                                          AscendingLess<ClanDaysToSecondDate>)},
    {60, NumberColumn<ClanCastles>(COLUMN_RIGHT, 65, "Castle", DescendingLess<ClanCastles>)},
    {61, NumberColumn<ClanOtherBases>(COLUMN_RIGHT, 86, "Fortress", DescendingLess<ClanOtherBases>)},
    {62, {kHoldDescRight, 56, "VALID", MarkTextOf<ClanIsValid>, MarkFirstLess<ClanIsValid>, nullptr,
          MarkValueOf<ClanIsValid>}},
    {63, NumberColumn<ClanNumber>(kHoldDescRight, 46, "No.", NegativeFirstLess<ClanNumber>)},
    {68, {kHoldDescRight, 115, "Innovation", ValidClanNumberText<ClanInnovation>,
          AscendingLess<ValidClanValue<ClanInnovation>>, nullptr, ValidClanValue<ClanInnovation>}},
    {69, {COLUMN_CENTER, 46, "Tenet", ClanTenetText, AscendingLess<ValidClanValue<ClanTenet>>,
          nullptr, ValidClanValue<ClanTenet>}},
    {70, NumberColumn<ClanPolicyCount>(kHoldDescRight, 68, "Policy", AscendingLess<ClanPolicyCount>)},
    {71, {kHoldDescCenter, 130, "Musket Tech", MarkTextOf<ClanHasMusketTech>,
          UnmarkedFirstLess<ClanHasMusketTech>, nullptr, MarkValueOf<ClanHasMusketTech>}},
    {72, {kHoldDescCenter, 128, "Christianity", MarkTextOf<ClanHasChristianity>,
          UnmarkedFirstLess<ClanHasChristianity>, nullptr, MarkValueOf<ClanHasChristianity>}},
    {78, {COLUMN_LEFT, 66, "Official Post", ClanLordPostText, AscendingLess<ClanLordPostIndex>,
          nullptr, ClanLordPostIndex}},
    {79, {COLUMN_LEFT, 46, "Rank", ClanLordRankText, AscendingLess<ClanLordRank>, nullptr,
          ClanLordRank}},
    {80, {kHoldDescLeft, 110, "Main Base", ClanLordBaseText, ClanLordBaseLess, nullptr,
          ClanLordBaseIndex}},
    {81, NumberColumn<ClanTribes>(COLUMN_RIGHT, 66, "Tribe", AscendingLess<ClanTribes>)},
    {82, NumberColumn<ClanHouseCode>(COLUMN_RIGHT, 86, "Specific Clan", AscendingLess<ClanHouseCode>)},
    {83, {COLUMN_LEFT, 101, "Country", ClanLordCountryText, AscendingLess<ClanLordCountryIndex>,
          nullptr, ClanLordCountryIndex}},
    {84, NumberColumn<ClanTradePorts>(kHoldDescRight, 79, "Trade Port", AscendingLess<ClanTradePorts>)},
    {85, NumberColumn<ClanNavalPorts>(kHoldDescRight, 75, "Naval Port", AscendingLess<ClanNavalPorts>)},
    {86, {COLUMN_LEFT, 146, "Daimy\xAA", ClanLordTwoLineText, ClanLordLess, nullptr,
          ClanLordIndex}},
    {87, {COLUMN_LEFT, 146, "Clan", ClanWrappedNameText, ClanOrderLess<ClanSelf>,
          ClanOrderLess<ClanSelf, true>, ColumnNoValue}},
    {88, {COLUMN_LEFT, 80, "Country", ClanLordCountryWrappedText,
          AscendingLess<ClanLordCountryIndex>, nullptr, ClanLordCountryIndex}},
};
// clang-format on

}  // namespace

std::span<const seiryoku_column_row> SeiryokuHoldingColumnRows() { return kSeiryokuHoldingRows; }
