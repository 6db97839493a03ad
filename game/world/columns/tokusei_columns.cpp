// The trait and growth-type column tables.
#include "game/world/columns/tokusei_columns.h"

#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/record_column_contexts.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/officers/tokusei.h"
#include "game/world/sort_key.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <array>
#include <iterator>

// Every helper's name at file scope is unique in a unity batch only inside its own namespace.
namespace {
namespace tokusei_col {

constexpr std::int32_t kWrapSize = 13;
constexpr std::int32_t kRankWrapWidth = 113;
// The amount that ProspectValue adds in its second try, to find traits that are missed now but
// come within reach with it.
constexpr std::int32_t kProspectBonus = 20;
// The tier is the index. The "Tier" column and GetTokuseiTierText both read this table, so they
// cannot disagree.
constexpr std::array<const char*, 6> kTierTexts = {"E", "D", "C", "B", "A", "S"};
// Categories 8 and 9 share a text but still sort apart, because the "Type" column orders by the
// number.
constexpr std::array<const char*, 10> kCategoryTexts = {
    "LEA", "VAL", "INT", "POL", "Civil", "Skirmish", "Title", "Post", "Special", "Special"};

template <std::size_t N>
const char* TextOf(const std::array<const char*, N>& texts, std::int32_t i) {
  // The index is compared as a signed number, so -1 is caught as well as an index past the end.
  // For the six tiers, 5 gives "S" and 6 gives EMPTY_TEXT.
  return i >= 0 && i < static_cast<std::int32_t>(N) ? texts[i] : EMPTY_TEXT;
}

const CTokusei& Trait(void* r) { return RecordOf<CTokusei>(r); }
// An empty row (a trait record not in use) shows no rank and no reading.
bool IsEmptyRow(void* r) { return !Trait(r).IsValid(); }

const char* NameText(void* r) { return Trait(r).GetTwoLineName(); }
// The common sort key of the name, effect and terms columns, so that sorting by any of them gives
// the traits' own fixed order and not an alphabetical one.
std::int32_t SortByte(void* r) { return Trait(r).GetSortOrder(); }
std::int32_t TierValue(void* r) { return Trait(r).GetTier(); }
const char* TierText(void* r) { return TextOf(kTierTexts, TierValue(r)); }
std::int32_t CategoryValue(void* r) { return Trait(r).GetCategory(); }
const char* CategoryText(void* r) { return TextOf(kCategoryTexts, CategoryValue(r)); }

// "Acquired": the clan edit dialog's value while it is open, else the player's clan's.
std::int32_t AcquiredValue(void* r) {
  const std::int32_t index = Trait(r).GetIndex();
  // The edit dialog's values come first because they may differ from what the clan holds. This
  // pointer must be null whenever no dialog is open, or the column would go on reading from it.
  if (const IClanEditTraitValues* edit = TokuseiColumnContext().clan_edit_data)
    return edit->GetTokuseiValue(index);
  // World, game state and player clan can each be absent. Null is handed down the chain, so that
  // the cell ends up blank without a separate exit at each step.
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const CSeiryoku* clan = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  return IsValidRecord(clan) ? GetClanTokuseiEntry(clan, index) : COLUMN_NO_VALUE;
}
const char* AcquiredText(void* r) {
  // Only COLUMN_NO_VALUE leaves the cell blank; a value of 0 is a real amount and is shown as a
  // number.
  const std::int32_t value = AcquiredValue(r);
  return value == COLUMN_NO_VALUE ? EMPTY_TEXT : ColumnNumberText(value, 0);
}

const char* EffectText(void* r) {
  return WrapTextToScratch(Trait(r).GetDescription2(), kTokuseiEffectWrapWidth, kWrapSize);
}
bool Recorded(void* r) {
  // This is the achievement record kept in the system config. It feeds column 5, while column 3,
  // which has the same caption "Acquired", shows the clan's value from AcquiredValue.
  return CSystemConfig::GetInstance().GetAchievements().HasTokusei(Trait(r).GetIndex());
}

// Empty rows count as 0, so the ascending order places them together with rank 0, ahead of the
// higher ranks.
std::int32_t RankValue(void* r) { return IsEmptyRow(r) ? 0 : Trait(r).GetByte302(); }
const char* RankText(void* r) {
  // This test has to come before the label lookup: RankValue gives 0 for an empty row, and the row
  // would otherwise show the label of rank 0.
  if (IsEmptyRow(r)) return EMPTY_TEXT;
  return WrapTextToScratch(GetCourtRankLabel(RankValue(r)), kRankWrapWidth, kWrapSize);
}
const char* ReadingText(void* r) { return IsEmptyRow(r) ? EMPTY_TEXT : Trait(r).GetName(); }
// Builds the key that orders the "Reading" column, while the cell itself shows GetName.
const char* SortName(void* r) { return MakeSortKey(Trait(r).GetFirstName()); }

// "Prospective" and "Terms": the requirement the edited officer's growth type names.
const CTokuseiJouken* Requirement(void* r) {
  const CTokuseiProfile* profile = TokuseiColumnContext().profile;
  // Without a profile in the column context there is no requirement, and both "Prospective" and
  // "Terms" stay blank for the row.
  return profile != nullptr ? profile->GetRequirement(&Trait(r)) : nullptr;
}
bool MetWith(const CTokuseiJouken& requirement, std::int32_t bonus) {
  // The same bonus goes into all four amounts, so a single number describes the whole try; the
  // context's allow setting is passed on as a plain yes or no.
  return requirement.IsMet(bonus, bonus, bonus, bonus, TokuseiColumnContext().allow != 0);
}
std::int32_t ProspectValue(void* r) {
  const CTokuseiJouken* requirement = Requirement(r);
  if (requirement == nullptr) return COLUMN_NO_VALUE;
  // The try without a bonus comes first, so that 2 is kept for requirements met as things stand.
  // One that fails with 0 but passes with 20 gives 1, and one that fails both gives no value.
  if (MetWith(*requirement, 0)) return 2;
  return MetWith(*requirement, kProspectBonus) ? 1 : COLUMN_NO_VALUE;
}
const char* ProspectText(void* r) {
  switch (ProspectValue(r)) {
    case 2:
      return "Default Traits";
    case 1:
      return MARK_TEXT;
    default:
      return EMPTY_TEXT;
  }
}
const char* TermsText(void* r) {
  const CTokuseiJouken* requirement = Requirement(r);
  // The requirement's text is used as it is, with no wrapping here, unlike the effect text.
  return requirement != nullptr ? requirement->GetText() : EMPTY_TEXT;
}

// "REQ/OPP": the first trait link, else the second.
const CTokusei* Linked(void* r) {
  const CTokusei& t = Trait(r);
  // A link counts only if it leads to a valid record, so an unused record in the first link does
  // not hide a good second one.
  if (IsValidRecord(t.GetNext())) return t.GetNext();
  return IsValidRecord(t.GetPrevious()) ? t.GetPrevious() : nullptr;
}
const char* LinkedText(void* r) {
  const CTokusei* linked = Linked(r);
  return linked != nullptr ? linked->GetTwoLineName() : EMPTY_TEXT;
}
std::int32_t LinkedSortByte(void* r) {
  const CTokusei* linked = Linked(r);
  // Rows without a link all get COLUMN_NO_VALUE, so they compare as equal and stay together when
  // sorted.
  return linked != nullptr ? linked->GetSortOrder() : COLUMN_NO_VALUE;
}

constexpr column_desc Column(std::uint32_t flags, std::int32_t width, const char* caption,
                             column_text_fn text, column_less_fn less, column_value_fn value) {
  return {flags, width, caption, text, less, nullptr, value, nullptr};
}
constexpr column_desc NameColumn(std::int32_t width, const char* caption) {
  // The columns 0, 9 and 10 are made here. They show the same text in the same order and differ
  // only in width and caption, for lists of traits, posts or titles.
  return Column(COLUMN_LEFT, width, caption, NameText, AscendingLess<SortByte>, SortByte);
}

// The position is the column id used by the tab lists below, so the existing rows must keep their
// places. "Eligible Officers" is a placeholder in this table: its text is empty, its value zero,
// and NeverLess leaves the rows in their order.
constexpr column_desc kTokuseiColumns[kTokuseiColumnCount + 1] = {
    NameColumn(99, "Traits"),
    Column(COLUMN_CENTER, 33, "Tier", TierText, DescendingLess<TierValue>, TierValue),
    Column(COLUMN_CENTER, 58, "Type", CategoryText, AscendingLess<CategoryValue>, CategoryValue),
    Column(COLUMN_RIGHT, 64, "Acquired", AcquiredText, DescendingLess<AcquiredValue>,
           AcquiredValue),
    Column(COLUMN_LEFT, kTokuseiEffectWrapWidth + 6, "Effect", EffectText, AscendingLess<SortByte>,
           SortByte),
    MarkColumn<Recorded>(COLUMN_CENTER, 64, "Acquired"),
    Column(COLUMN_LEFT, 166, "Eligible Officers", EmptyColumnText, NeverLess, ZeroColumnValue),
    Column(COLUMN_LEFT, 118, "Rank", RankText, AscendingLess<RankValue>, RankValue),
    Column(COLUMN_LEFT, 206, "Reading", ReadingText, NameOrderLess<SortName, false>, SortByte),
    NameColumn(99, "Official Post"),
    NameColumn(106, "Title"),
    Column(COLUMN_CENTER, 84, "Prospective", ProspectText, AscendingLess<ProspectValue>,
           ProspectValue),
    Column(COLUMN_LEFT, kTokuseiTermsWidth + 6, "Terms", TermsText, AscendingLess<SortByte>,
           SortByte),
    Column(COLUMN_LEFT, 99, "REQ/OPP", LinkedText, AscendingLess<LinkedSortByte>, LinkedSortByte),
    COLUMN_END_RECORD,
};

// The growth-type table has rows of another kind than the trait table, so the two tables'
// callbacks cannot be exchanged.
const CTokuseiProfile& Profile(void* r) { return RecordOf<CTokuseiProfile>(r); }
const char* ProfileNameText(void* r) { return Profile(r).GetNameText(); }
std::int32_t ProfileSortByte(void* r) { return Profile(r).GetSortOrder(); }

constexpr column_desc kGrowthTypeColumns[kGrowthTypeColumnCount + 1] = {
    Column(COLUMN_LEFT, 96, "Growth Type", ProfileNameText, AscendingLess<ProfileSortByte>,
           ProfileSortByte),
    COLUMN_END_RECORD,
};

// ---- tabs

constexpr list_cell_kind kPlainCells = list_cell_kind::kPlain;
constexpr std::int32_t kName[] = {0, kColumnListEnd};
constexpr std::int32_t kMain[] = {0, 1, 2, 3, kColumnListEnd};
constexpr std::int32_t kEffect[] = {0, 4, kColumnListEnd};
// Starts with column 9 instead of 0, which gives the same names under the caption "Official Post",
// followed by the rank.
constexpr std::int32_t kPostRank[] = {9, 7, kColumnListEnd};
constexpr std::int32_t kNameRank[] = {0, 7, kColumnListEnd};
constexpr std::int32_t kRecorded[] = {0, 5, kColumnListEnd};
// The order of the ids is the order on screen, so the effect (4) stands before the acquired value
// (3).
constexpr std::int32_t kTierTypeEffect[] = {0, 1, 2, 4, 3, kColumnListEnd};
// Name, linked trait, prospect and effect. The prospect column is blank unless the screen has set
// a profile in the column context.
constexpr std::int32_t kProspect[] = {0, 13, 11, 4, kColumnListEnd};
constexpr std::int32_t kTerms[] = {0, 12, kColumnListEnd};
// The 0 here is a column of kGrowthTypeColumns, although the list looks just like kName.
constexpr std::int32_t kGrowthType[] = {0, kColumnListEnd};
constexpr ListDefinition kSet1[] = {{kName, "Main", kPlainCells, 1}, {}};
constexpr ListDefinition kSet2[] = {
    {kMain, "Main", kPlainCells, 1}, {kEffect, "Effect", kPlainCells, 1}, {}};
constexpr ListDefinition kSet3[] = {
    {kPostRank, "Main", kPlainCells, 1}, {kEffect, "Effect", kPlainCells, 1}, {}};
constexpr ListDefinition kSet4[] = {
    {kNameRank, "Main", kPlainCells, 1}, {kEffect, "Effect", kPlainCells, 1}, {}};
constexpr ListDefinition kSet5[] = {{kRecorded, "Condition", kPlainCells, 1}, {}};
constexpr ListDefinition kSet6[] = {{kTierTypeEffect, "Condition", kPlainCells, 1}, {}};
constexpr ListDefinition kSet7[] = {{kProspect, "Condition", kPlainCells, 1}, {}};
constexpr ListDefinition kSet8[] = {{kTerms, "Condition", kPlainCells, 1}, {}};
// The reverse of set 2: the effect tab comes first and the main columns follow under "Sub".
constexpr ListDefinition kSet9[] = {
    {kEffect, "Effect", kPlainCells, 1}, {kMain, "Sub", kPlainCells, 1}, {}};
// Callers ask for sets by number, so the order must stay as it is and a new set goes at the end.
constexpr const ListDefinition* kSets[] = {kSet1, kSet2, kSet3, kSet4, kSet5,
                                           kSet6, kSet7, kSet8, kSet9};
constexpr ListDefinition kGrowthTypeSet[] = {{kGrowthType, "", kPlainCells, 1}, {}};

}  // namespace tokusei_col
}  // namespace

const column_desc* GetTokuseiColumn(std::int32_t id) {
  return LookupColumn(tokusei_col::kTokuseiColumns, kTokuseiColumnCount, id);
}
const column_desc* GetGrowthTypeColumn(std::int32_t id) {
  return LookupColumn(tokusei_col::kGrowthTypeColumns, kGrowthTypeColumnCount, id);
}
// The end record is part of the span: it has 15 elements for 14 columns.
std::span<const column_desc> TokuseiColumns() { return tokusei_col::kTokuseiColumns; }
std::span<const column_desc> GrowthTypeColumns() { return tokusei_col::kGrowthTypeColumns; }

const ListDefinition* GetTokuseiListTabs(std::int32_t set) {
  constexpr auto kSets = static_cast<std::int32_t>(std::size(tokusei_col::kSets));
  // Set 1 reads element 0 and set 9 element 8; 0 and 10 give null.
  return set >= 1 && set <= kSets ? tokusei_col::kSets[set - 1] : nullptr;
}
const ListDefinition* GetGrowthTypeListTabs() { return tokusei_col::kGrowthTypeSet; }
const char* GetTokuseiTierText(std::int32_t tier) {
  return tokusei_col::TextOf(tokusei_col::kTierTexts, tier);
}
