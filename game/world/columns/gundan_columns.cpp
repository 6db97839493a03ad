// The corps column table.
#include "game/world/columns/gundan_columns.h"

#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/gundan_column_values.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_policy.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/text/text_buffer_ring.h"

// Every helper's name at file scope is unique in a unity batch only inside its own namespace.
namespace {
namespace gundan_col {

// Turns a corps record into the texts, sort orders and values of its list columns. Each table
// entry joins small functions that take the row as an untyped pointer; those that need the record
// cast it through Corps and read it directly or ask the computed corps figures. Templates stamp
// out such functions for a season, a facility range or a flag bit, because the table holds plain
// function pointers that can't carry an argument. The tabs at the end pick columns by their
// position in the table, which is the id.
constexpr std::int32_t kNameWrapWidth = 141;
// Both wrap widths stay below the columns that use them, 141 against 166 and 121 against 126, so a
// change to one concerns the other.
constexpr std::int32_t kClanWrapWidth = 121;
constexpr std::int32_t kWrapSize = 13;
// One above the highest effect id StyleText looks up; ids 0 to 47 are accepted.
constexpr std::int32_t kStyleEffects = 48;
// Stands for a corps whose flag bit 0 is clear; the longer line below also covers a corps that has
// settings but no valid linked corps.
constexpr const char* kNoSettingsText = "---";
constexpr const char* kNoCorpsText = "------";

const CGundan& Corps(void* r) { return RecordOf<CGundan>(r); }

// An invalid record comes back as null, so callers have one test for both a missing and an
// unusable commander. CorpsClan does the same for the clan.
const CBushou* Commander(const CGundan& c) {
  const CBushou* commander = c.GetCommander();
  return IsValidRecord(commander) ? commander : nullptr;
}
const CSeiryoku* CorpsClan(void* r) {
  const CSeiryoku* clan = Corps(r).GetSeiryoku();
  return IsValidRecord(clan) ? clan : nullptr;
}
std::int32_t CorpsIndex(void* r) { return Corps(r).GetIndex(); }

// ---- identity (0 to 3, 56, 57)

const char* DisplayName(void* r) { return Corps(r).GetName(); }
const char* ShortNameWrapped(void* r) {
  return WrapTextToScratch(Corps(r).GetCommanderName(), kNameWrapWidth, kWrapSize);
}
const char* CommanderText(void* r) {
  const CBushou* commander = Commander(Corps(r));
  return commander != nullptr ? commander->GetNameTwoLines() : EMPTY_TEXT;
}
const char* CommanderSortName(void* r) {
  const CBushou* commander = Commander(Corps(r));
  return commander != nullptr ? commander->GetSortName() : nullptr;
}
std::int32_t CommanderValue(void* r) {
  const CBushou* commander = Commander(Corps(r));
  return commander != nullptr ? commander->GetIndex() : -1;
}
const char* ClanText(void* r) {
  const CSeiryoku* clan = CorpsClan(r);
  return clan != nullptr ? clan->GetName() : EMPTY_TEXT;
}
const char* ClanWrappedText(void* r) {
  const CSeiryoku* clan = CorpsClan(r);
  if (clan == nullptr) return EMPTY_TEXT;
  // Going through "%s" keeps a percent sign in the name from being read as a format.
  return WrapTextToScratch(ScratchPrintf("%s", clan->GetRawName()), kClanWrapWidth, kWrapSize);
}
std::int32_t ClanValue(void* r) {
  const CSeiryoku* clan = CorpsClan(r);
  return clan != nullptr ? clan->GetIndex() : -1;
}

// ---- bases, officers and prisoners

std::int32_t MemberBases(void* r) { return Corps(r).CountKyoten(false); }
std::int32_t Officers(void* r) { return Corps(r).CountResidents(0); }
std::int32_t Prisoners(void* r) { return Corps(r).CountResidents(1); }
std::int32_t SlotNumber(void* r) { return Corps(r).GetSlotIndex() + 1; }
std::int32_t SlotKey(void* r) { return Corps(r).GetSlotIndex(); }
std::int32_t MainCastles(void* r) { return Corps(r).CountKyoten(true); }
std::int32_t OtherBases(void* r) {
  return Corps(r).CountKyoten(false) - Corps(r).CountKyoten(true);
}
// The test is a template argument, so each instance is a plain function of the row and fits the
// table's pointers. Null bases are passed over.
template <bool (CKyoten::*Test)() const>
std::int32_t BasesWhere(void* r) {
  std::int32_t count = 0;
  for (const CKyoten* base : Corps(r).MemberBases())
    if (base != nullptr && (base->*Test)()) ++count;
  return count;
}
// A corps without commander has no tier: the empty text and -1.
std::int32_t Tier(void* r) {
  const CBushou* commander = Commander(Corps(r));
  return commander != nullptr ? commander->GetTier() : -1;
}
const char* TierText(void* r) {
  constexpr const char* kTiers[] = {"C", "B", "A", "S"};
  // The -1 of a missing commander and a tier above 3 both fail the range test; tier 0 reads C and
  // 3 reads S.
  const std::int32_t tier = Tier(r);
  return tier >= 0 && tier < 4 ? kTiers[tier] : EMPTY_TEXT;
}
// The world keeps no list of a corps' prisoners held elsewhere: none are counted.
std::int32_t ReversePrisoners(void*) { return 0; }
// A corps without clan sends none.
std::int32_t SendingPrisoners(void* r) {
  CSeiryoku* clan = Corps(r).GetSeiryoku();
  // The hostages are the clan's, so two corps of one clan show the same figure.
  return IsValidRecord(clan) ? static_cast<std::int32_t>(clan->HostagesGiven().size()) : 0;
}

// ---- facilities, military and stocks

template <std::int32_t First, std::int32_t Last>
std::int32_t Facilities(void* r) {
  // First and Last are both included: Facilities<53, 55> adds three kinds, two of which also have
  // columns of their own as <54, 54> and <55, 55>.
  return GundanFacilities(Corps(r), First, Last);
}
std::int32_t SoldierTotal(void* r) { return Corps(r).SumTotalSoldiers(); }
std::int32_t BaseTroops(void* r) { return GundanBaseTroops(Corps(r)); }
std::int32_t MilitiaLimit(void* r) { return GundanMilitiaLimit(Corps(r)); }
std::int32_t KokudakaSoldiers(void* r) { return GundanKokudakaSoldiers(Corps(r)); }
std::int32_t Horses(void* r) { return Corps(r).GetHorses(); }
std::int32_t Muskets(void* r) { return Corps(r).GetMuskets(); }
std::int32_t Gold(void* r) { return Corps(r).GetGold(); }
std::int32_t Supplies(void* r) { return Corps(r).GetSupplies(); }

// ---- economy and harvests

std::int32_t Income(void* r) { return GundanIncome(Corps(r)); }
// Paired in the table with NeverLess and ZeroColumnValue, so text, order and value agree that rows
// don't differ here.
const char* ZeroText(void*) { return "0"; }
std::int32_t PolicyExpense(void* r) { return GundanPolicyExpense(Corps(r)); }
// The dash says the expense doesn't apply; the value is 0 all the same. A lord's corps without
// adopted policies reads 0 and sorts level with the dashed rows.
const char* PolicyExpenseText(void* r) {
  return Corps(r).IsDaimyouGundan() ? ColumnNumberText(PolicyExpense(r), 0) : DASH_TEXT;
}
std::int32_t ForeignExpense(void* r) { return GundanForeignExpense(Corps(r)); }
// Uses the same test as GundanForeignExpense, so the dashed rows are those the expense doesn't
// apply to.
const char* ForeignExpenseText(void* r) {
  return GundanHasForeignExpense(Corps(r)) ? ColumnNumberText(ForeignExpense(r), 0) : DASH_TEXT;
}
std::int32_t NetIncome(void* r) { return GundanNetIncome(Corps(r)); }
// Without a world or game state season 0 is used, so callers get a season number in either case.
std::int32_t NextSeason() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetNextSeason() : 0;
}
std::int32_t Balance(void* r) { return SumBaseValueEx(&Corps(r), NextSeason(), false); }
template <std::int32_t Season>
std::int32_t SeasonHarvest(void* r) {
  // Caps here because GundanHarvest doesn't. The table uses seasons 0, 1 and 3; autumn, season 2,
  // is shown by ProjectedHarvest instead.
  return CapGundanColumnSum(GundanHarvest(Corps(r), Season));
}
std::int32_t ProjectedHarvest(void* r) { return GundanProjectedHarvest(Corps(r)); }
std::int32_t NextHarvest(void* r) { return GundanHarvest(Corps(r), NextSeason()); }

// ---- orders and targets

std::int32_t OrderMode(void* r) {
  const CGundan& c = Corps(r);
  const std::int32_t mode = c.GetOperationMode();
  // The lord's corps and modes outside 0 to 2 have no value. OrderModeText relies on
  // COLUMN_NO_VALUE being negative, since a mode from 0 up indexes its three texts.
  return !c.IsDaimyouGundan() && mode >= 0 && mode <= 2 ? mode : COLUMN_NO_VALUE;
}
const char* OrderModeText(void* r) {
  if (Corps(r).IsDaimyouGundan()) return DASH_TEXT;
  constexpr const char* kModes[] = {"Free Target", "Not Permitted", "Set Target"};
  const std::int32_t mode = OrderMode(r);
  return mode >= 0 ? kModes[mode] : EMPTY_TEXT;
}
std::int32_t OrderModeKey(void* r) { return Corps(r).GetOperationMode(); }

const char* TargetText(void* r) {
  const CGundan& c = Corps(r);
  const std::int32_t listed = GundanTargetSlotsListed(c);
  const CKyoten* base = GundanFirstTargetBase(c);
  // The two results come from different places, the world's object list and the corps' slots, so
  // one may be empty without the other; the text needs both.
  if (listed == 0 || base == nullptr) return EMPTY_TEXT;
  if (listed == 1) return base->GetName();
  // The first base is named and the rest are counted: three listed targets give the name followed
  // by /Other 2.
  return ComposeColumnText("%s/Other %d", base->GetName(), listed - 1);
}
const char* TargetName(void* r) {
  const CKyoten* base = GundanFirstTargetBase(Corps(r));
  return base != nullptr ? base->GetName() : nullptr;
}
std::int32_t TargetValue(void* r) {
  const CKyoten* base = GundanFirstTargetBase(Corps(r));
  return base != nullptr ? base->GetIndex() : -1;
}

// ---- delegation settings (40 to 45, 50 to 52): bit 0 of the flag byte says there are any

bool HasSettings(const CGundan& c) { return (c.GetFlags() & 0x1) != 0; }
// The getter is called only with settings present; without them, or with an invalid link, the
// result is null, which LinkedText shows as dashes and LinkedValue as -1.
template <CGundan* (CGundan::*Linked)() const>
const CGundan* LinkedCorps(void* r) {
  const CGundan& c = Corps(r);
  const CGundan* linked = HasSettings(c) ? (c.*Linked)() : nullptr;
  return IsValidRecord(linked) ? linked : nullptr;
}
template <CGundan* (CGundan::*Linked)() const>
const char* LinkedText(void* r) {
  const CGundan* linked = LinkedCorps<Linked>(r);
  return linked != nullptr ? linked->GetCommanderName() : kNoCorpsText;
}
template <CGundan* (CGundan::*Linked)() const>
std::int32_t LinkedValue(void* r) {
  const CGundan* linked = LinkedCorps<Linked>(r);
  return linked != nullptr ? linked->GetIndex() : -1;
}
// Shifts the field down and masks it, so a stored value can't be negative and -1 is free to mean
// no settings. Flags 0x4B, binary 01001011, have bit 0 set; <1, 1> gives 1, <2, 1> gives 0, <3, 3>
// gives 1 and <5, 3> gives 2.
template <std::int32_t Shift, std::int32_t Mask>
std::int32_t SettingValue(void* r) {
  const CGundan& c = Corps(r);
  return HasSettings(c) ? (c.GetFlags() >> Shift) & Mask : -1;
}
// Here 0 allows and 1 to 3 forbid, the reverse of AllowText, where a set bit allows. Swapping the
// two helpers would invert the column.
const char* AttackOthersText(void* r) {
  const std::int32_t v = SettingValue<3, 3>(r);
  return v < 0 ? kNoSettingsText : (v == 0 ? "Allow" : "Forbid");
}
const char* PriorityText(void* r) {
  // Four texts for the four values a two-bit mask can yield, which is why no upper bound is
  // tested; a wider mask needs more texts.
  constexpr const char* kPriorities[] = {"Normal", "Crops", "Crafts", "Conscripts"};
  const std::int32_t v = SettingValue<5, 3>(r);
  return v < 0 ? kNoSettingsText : kPriorities[v];
}
template <std::int32_t Bit>
const char* AllowText(void* r) {
  const std::int32_t v = SettingValue<Bit, 1>(r);
  return v < 0 ? kNoSettingsText : (v != 0 ? "Allow" : "Forbid");
}
bool ValidMark(void* r) { return IsValidRecord(&Corps(r)); }

// ---- corps policy and styles

const char* PolicyText(void* r) {
  const CGundanHoushin* policy = Corps(r).GetPolicy();
  return policy != nullptr ? policy->GetName() : EMPTY_TEXT;
}
std::int32_t PolicyValue(void* r) {
  const CGundanHoushin* policy = Corps(r).GetPolicy();
  return policy != nullptr ? policy->GetIndex() : -1;
}
// Missing settings or a missing commander give -1, a commander whose level is below K gives
// COLUMN_NO_VALUE, otherwise the result is the record id. At level 2, Style1 and Style2 have ids
// and Style3 has no value.
template <std::int32_t K>
std::int32_t StyleValue(void* r) {
  const CGundan& c = Corps(r);
  if (!HasSettings(c) || Commander(c) == nullptr) return -1;
  if (GetCommanderLevel(&c) < K) return COLUMN_NO_VALUE;
  return GetPolicyLevelRecordId(&c, K);
}
template <std::int32_t K>
const char* StyleText(void* r) {
  const CGundan& c = Corps(r);
  if (!HasSettings(c)) return kNoSettingsText;
  // The commander is tested before GetCommanderLevel, so the level is asked just of a corps that
  // has one.
  if (Commander(c) == nullptr || GetCommanderLevel(&c) < K) return CROSS_TEXT;
  const std::int32_t id = GetPolicyLevelRecordId(&c, K);
  const CWorld* world = GetWorld();
  // The id is checked against the bound before the world is asked for the effect, and a bad id
  // ends in the same cross as a level not reached.
  const CGundanHoushinKouka* effect = world != nullptr && id >= 0 && id < kStyleEffects
                                          ? world->GetGundanHoushinKouka(id)
                                          : nullptr;
  return effect != nullptr ? effect->GetName() : CROSS_TEXT;
}

// ---- the player's request (47 to 49): only while the player's clan exists and the request
// names a map object on the map

const CSeiryoku* PlayerClan() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const CSeiryoku* clan = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  return IsValidRecord(clan) ? clan : nullptr;
}
// The gate of the request columns: kind, target and deadline each ask here first, so they appear
// and vanish together.
const CMapObject* RequestTarget(const CGundan& c) {
  const CMapObject* target = c.GetTarget();
  return PlayerClan() != nullptr && IsActiveMapObject(target) ? target : nullptr;
}
std::int32_t RequestKind(void* r) {
  const CMapObject* target = RequestTarget(Corps(r));
  if (target == nullptr) return -1;
  // Hostility comes first, so a hostile base is an invasion (0), not a defence (2). Among the
  // others a base gives 2 and a different map object 1; the numbers index kKinds in
  // RequestKindText.
  if (CheckSeiryokuHostility(target->GetSeiryoku(), PlayerClan(), false, nullptr)) return 0;
  return target->IsKyoten() ? 2 : 1;
}
const char* RequestKindText(void* r) {
  constexpr const char* kKinds[] = {"Invade", "Assist", "Defend"};
  const std::int32_t kind = RequestKind(r);
  return kind >= 0 ? kKinds[kind] : EMPTY_TEXT;
}
const char* RequestTargetText(void* r) { return MapObjectName(RequestTarget(Corps(r)), false); }
std::int32_t RequestTargetValue(void* r) {
  const CMapObject* target = RequestTarget(Corps(r));
  return target != nullptr ? target->GetIndex() : -1;
}
// The sort key is the deadline's own day number, not the days left; as today is the same for each
// row, both orders agree.
std::int32_t RequestDeadline(void* r) {
  const CGundan& c = Corps(r);
  return RequestTarget(c) != nullptr ? c.GetTargetDeadline().ToDays() : -1;
}
const char* RequestDeadlineText(void* r) {
  const CGundan& c = Corps(r);
  const CWorld* world = GetWorld();
  if (RequestTarget(c) == nullptr || world == nullptr) return EMPTY_TEXT;
  // The state has no null test of its own: a request target exists only if PlayerClan found the
  // clan through that same state. Taking the RequestTarget test away would remove that cover.
  const CGameDate& today = world->GetGameState()->GetCurrentDate();
  return DaysText(c.GetTargetDeadline().ToDays() - today.ToDays());
}

// ---- the table

constexpr column_desc Column(std::uint32_t flags, std::int32_t width, const char* caption,
                             column_text_fn text, column_less_fn less, column_less_fn lessDesc,
                             column_value_fn value) {
  // Of the two comparisons the second is the descending one; the commander, clan and target base
  // columns supply it, the others built here pass null.
  return {flags, width, caption, text, less, lessDesc, value, nullptr};
}
// Key supplies the figure; less is still passed apart because the number columns differ in
// direction and in how they treat negative figures.
template <record_key_fn Key>
constexpr column_desc Number(std::uint32_t flags, std::int32_t width, const char* caption,
                             column_less_fn less) {
  return NumberColumn<Key>(flags, width, caption, less);
}

constexpr std::uint32_t kL = COLUMN_LEFT;
constexpr std::uint32_t kR = COLUMN_RIGHT;
constexpr std::uint32_t kC = COLUMN_CENTER;
constexpr std::uint32_t kRD = COLUMN_RIGHT | COLUMN_DESCENDING_FIRST;

// Used by columns 0 and 56, which order alike although they show different texts, the corps name
// and the wrapped commander name.
constexpr column_less_fn kDisplayNameLess = NameOrderLess<DisplayName, false>;

// New columns belong right before the end record, with kGundanColumnCount raised to match, because
// an insertion further up would shift the ids used by the tabs. Captions don't identify a column:
// Province, Clan, Soldiers, Target and others occur more than once.
constexpr column_desc kGundanColumns[kGundanColumnCount + 1] = {
    Column(kL, 370, "Province", DisplayName, kDisplayNameLess, nullptr, CorpsIndex),
    Column(kL, 146, "Province", CommanderText, NameOrderLess<CommanderSortName, false>,
           NameOrderLess<CommanderSortName, false, true>, CommanderValue),
    Column(kL, 126, "Clan", ClanText, ClanOrderLess<CorpsClan>, ClanOrderLess<CorpsClan, true>,
           ClanValue),
    Column(kL, 406, "AI Name", EmptyColumnText, NeverLess, nullptr, NoColumnValue),
    Number<MemberBases>(kR, 46, "Base", DescendingLess<MemberBases>),
    Number<Officers>(kR, 53, "Officer", DescendingLess<Officers>),
    Number<Prisoners>(kR, 46, "Prisoner", DescendingLess<Prisoners>),
    Number<SoldierTotal>(kR, 96, "Soldiers", NegativeFirstLess<SoldierTotal>),
    Number<ZeroColumnValue>(kR, 96, "Injured", NegativeFirstLess<ZeroColumnValue>),
    Number<BaseTroops>(kRD, 86, "Soldiers", AscendingLess<BaseTroops>),
    Number<MilitiaLimit>(kRD, 106, "Max Militia", AscendingLess<MilitiaLimit>),
    Number<KokudakaSoldiers>(kRD, 106, "Max Troops", AscendingLess<KokudakaSoldiers>),
    Number<Gold>(kRD, 86, "Gold", NegativeFirstLess<Gold>),
    Number<Income>(kR, 86, "Income", DescendingLess<Income>),
    Column(kR, 86, "Expenses", ZeroText, NeverLess, nullptr, ZeroColumnValue),
    Column(kRD, 153, "Policy Expense", PolicyExpenseText, AscendingLess<PolicyExpense>, nullptr,
           PolicyExpense),
    Column(kRD, 166, "Foreign Expense", ForeignExpenseText, AscendingLess<ForeignExpense>, nullptr,
           ForeignExpense),
    Number<NetIncome>(kR, 86, "Expenses", AscendingLess<NetIncome>),
    Number<Balance>(kR, 86, "Balance", AscendingLess<Balance>),
    Number<Supplies>(kRD, 86, "Supply", NegativeFirstLess<Supplies>),
    Number<SeasonHarvest<0>>(kR, 86, "Spring Harvest", DescendingLess<SeasonHarvest<0>>),
    Number<SeasonHarvest<1>>(kR, 86, "Summer Harvest", DescendingLess<SeasonHarvest<1>>),
    Number<ProjectedHarvest>(kR, 86, "Harvest", DescendingLess<ProjectedHarvest>),
    Number<SeasonHarvest<3>>(kR, 86, "Winter Harvest", DescendingLess<SeasonHarvest<3>>),
    Number<SeasonHarvest<1>>(kR, 106, "Summer/Winter Harvest", DescendingLess<SeasonHarvest<1>>),
    Number<NextHarvest>(kR, 96, "Next Harvest", DescendingLess<NextHarvest>),
    Number<Horses>(kRD, 86, "Horses", AscendingLess<Horses>),
    Number<Muskets>(kRD, 86, "Muskets", AscendingLess<Muskets>),
    Column(kC, 86, "Orders", OrderModeText, AscendingLess<OrderModeKey>, nullptr, OrderMode),
    Column(kL, 166, "Target", TargetText, NameOrderLess<TargetName, true>,
           NameOrderLess<TargetName, true, true>, TargetValue),
    Column(kR, 86, "Province No.", KeyNumberText<SlotNumber>, DescendingLess<SlotKey>, nullptr,
           SlotNumber),
    Column(kC, 46, "Tier", TierText, DescendingLess<Tier>, nullptr, Tier),
    Number<ReversePrisoners>(kR, 86, "Reverse Prisoner", DescendingLess<ReversePrisoners>),
    Number<SendingPrisoners>(kC, 86, "Sending Prisoner", DescendingLess<SendingPrisoners>),
    Number<MainCastles>(kR, 46, "Castle", AscendingLess<MainCastles>),
    Number<OtherBases>(kR, 46, "Fortress", AscendingLess<OtherBases>),
    Number<Facilities<56, 57>>(kRD, 46, "Mine", AscendingLess<Facilities<56, 57>>),
    Number<Facilities<53, 55>>(kRD, 46, "Port", AscendingLess<Facilities<53, 55>>),
    Number<BasesWhere<&CKyoten::IsHonjou>>(kRD, 47, "Castle",
                                           AscendingLess<BasesWhere<&CKyoten::IsHonjou>>),
    Number<BasesWhere<&CKyoten::IsShijou>>(kRD, 62, "Fortress",
                                           AscendingLess<BasesWhere<&CKyoten::IsShijou>>),
    Column(kR, 166, "Target", LinkedText<&CGundan::GetRivalCorps>,
           AscendingLess<LinkedValue<&CGundan::GetRivalCorps>>, nullptr,
           LinkedValue<&CGundan::GetRivalCorps>),
    Column(kR, 166, "Assist Target", LinkedText<&CGundan::GetCooperatingCorps>,
           AscendingLess<LinkedValue<&CGundan::GetCooperatingCorps>>, nullptr,
           LinkedValue<&CGundan::GetCooperatingCorps>),
    Column(kR, 46, "Attack Others", AttackOthersText, AscendingLess<SettingValue<3, 3>>, nullptr,
           SettingValue<3, 3>),
    Column(kR, 46, "Priority", PriorityText, AscendingLess<SettingValue<5, 3>>, nullptr,
           SettingValue<5, 3>),
    Column(kR, 46, "Priority", AllowText<1>, AscendingLess<SettingValue<1, 1>>, nullptr,
           SettingValue<1, 1>),
    Column(kR, 46, "Assimilate", AllowText<2>, AscendingLess<SettingValue<2, 1>>, nullptr,
           SettingValue<2, 1>),
    Column(kR, 111, "Capability", PolicyText, AscendingLess<PolicyValue>, nullptr, PolicyValue),
    Column(kR, 106, "Details", RequestKindText, AscendingLess<RequestKind>, nullptr, RequestKind),
    Column(kR, 106, "Target", RequestTargetText, AscendingLess<RequestTargetValue>, nullptr,
           RequestTargetValue),
    Column(kR, 106, "Deadline", RequestDeadlineText, AscendingLess<RequestDeadline>, nullptr,
           RequestDeadline),
    Column(kR, 85, "Style1", StyleText<1>, AscendingLess<StyleValue<1>>, nullptr, StyleValue<1>),
    Column(kR, 85, "Style2", StyleText<2>, AscendingLess<StyleValue<2>>, nullptr, StyleValue<2>),
    Column(kR, 85, "Style3", StyleText<3>, AscendingLess<StyleValue<3>>, nullptr, StyleValue<3>),
    Number<Facilities<54, 54>>(kRD, 79, "Trade Port", AscendingLess<Facilities<54, 54>>),
    Number<Facilities<55, 55>>(kRD, 75, "Naval Port", AscendingLess<Facilities<55, 55>>),
    Column(kR, 56, "VALID", MarkTextOf<ValidMark>, MarkFirstLess<ValidMark>, nullptr, CorpsIndex),
    Column(kL, 166, "Province", ShortNameWrapped, kDisplayNameLess, nullptr, CorpsIndex),
    Column(kL, 126, "Clan", ClanWrappedText, ClanOrderLess<CorpsClan>,
           ClanOrderLess<CorpsClan, true>, ClanValue),
    COLUMN_END_RECORD,
};

constexpr std::int32_t kBasicTab[] = {56, 57, 12, 19, 9, 5, 38, 39, kColumnListEnd};
// Port, column 37, already contains the facilities of columns 53 and 54, kinds 54 and 55, so the
// three figures must not be added up.
constexpr std::int32_t kPropertyTab[] = {56, 36, 37, 53, 54, kColumnListEnd};
constexpr std::int32_t kBalanceTab[] = {56, 12, 13, 15, 16, 19, 22, kColumnListEnd};
constexpr std::int32_t kMilitaryTab[] = {56, 9, 10, 11, 26, 27, kColumnListEnd};
constexpr std::int32_t kRegentTab[] = {56, 46, 50, 51, 52, kColumnListEnd};
constexpr list_cell_kind kCells = list_cell_kind::kCorps;
// The empty definition ends the set; callers of GetGundanListTabs get no count.
constexpr ListDefinition kTabs[] = {
    {kBasicTab, "Basic", kCells, 1},     {kPropertyTab, "Property", kCells, 1},
    {kBalanceTab, "Balance", kCells, 1}, {kMilitaryTab, "Military", kCells, 1},
    {kRegentTab, "Regent", kCells, 1},   {},
};

}  // namespace gundan_col
}  // namespace

const column_desc* GetGundanColumn(std::int32_t id) {
  return LookupColumn(gundan_col::kGundanColumns, kGundanColumnCount, id);
}

// The span reaches over the end record, so a loop over real columns stops one short.
std::span<const column_desc> GundanColumns() { return gundan_col::kGundanColumns; }

const ListDefinition* GetGundanListTabs() { return gundan_col::kTabs; }
