// The tribe column table.
#include "game/world/columns/kokujin_columns.h"

#include "game/resource/wrap_text.h"
#include "game/world/bases/kuni.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/missing_last_shapes.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"

#include <array>

namespace {

// Turns a tribe record into the cell texts, sort keys and values of the tribe lists, and hands out
// the table and tabs built from them. Rows arrive as untyped pointers that Tribe casts back.
// Linked records such as the clan, the country and the boss each have one accessor, from which
// both the text and the index start, so a cell and its value describe the same record. The order
// of activities comes from a fixed table and not from the records.
constexpr std::int32_t kTribeWrapSize = 13;
constexpr std::int32_t kTribeClanWrapWidth = 121;
constexpr std::int32_t kTribeBossWrapWidth = 115;
constexpr std::int32_t kTribeNameWrapWidth = 105;

// Indexed by tribe index. The values are 0 to 15 without repeats, so two different tribes in this
// range never tie; index 13 comes out as 0 and index 6 as 15. Keep it a permutation when changing
// it.
constexpr std::array<std::int32_t, 16> kTribeActivityRanks = {3, 14, 4, 8, 7, 10, 15, 13,
                                                              9, 12, 1, 2, 6, 0,  5,  11};
// Kinds 12 to 15 have entries too and show "Dummy"; only a kind outside 0 to 15, such as the -1 of
// a missing row, falls back to EMPTY_TEXT.
constexpr std::array<const char*, 16> kTribeKindTexts = {
    "Volunteers",  "Peddlers", "Farmers", "Mercenary", "Carpentry", "Muskets", "Horses", "Tunnel",
    "Blademaster", "Navy",     "Temples", "Stealth",   "Dummy",     "Dummy",   "Dummy",  "Dummy"};

// A row's tribe; null for an empty row.
const CKokujin* Tribe(void* record) { return static_cast<const CKokujin*>(record); }

std::int32_t TribeIndex(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetIndex() : -1;
}
// Orders by the name field itself, while the three "Tribe" columns show what GetName,
// GetNameTwoLines and GetPlainName make of the name, so changing a display getter leaves the order
// as it is.
const char* TribeRawName(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->name : nullptr;
}
const char* TribeDisplayName(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetName() : EMPTY_TEXT;
}
const char* TribeTwoLineName(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetNameTwoLines() : EMPTY_TEXT;
}
const char* TribeWrappedName(void* record) {
  const CKokujin* tribe = Tribe(record);
  // The null test must come first, since the name field is read right after it. An empty name
  // field returns here, before GetPlainName and the wrapping.
  if (tribe == nullptr || tribe->name[0] == '\0') return EMPTY_TEXT;
  return WrapTextToScratch(tribe->GetPlainName(), kTribeNameWrapWidth, kTribeWrapSize);
}
constexpr auto TribeNameLess = NameOrderLess<TribeRawName, true>;

// ---- activity (2)
const char* TribeActivityText(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetProfileText() : EMPTY_TEXT;
}
// Serves the ordering only; the column's value is the tribe index. The -1 keeps a missing row
// apart from rank 0, which belongs to tribe 13.
std::int32_t TribeActivityKey(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? KokujinActivityRank(tribe->GetIndex()) : -1;
}
// ---- valid (3), number (4)
bool TribeIsActive(void* record) {
  const CKokujin* tribe = Tribe(record);
  return IsActiveMapObject(tribe);
}

// ---- country (5)
const CKuni* TribeCountry(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetKuni() : nullptr;
}
const char* TribeCountryText(void* record) {
  const CKuni* country = TribeCountry(record);
  return country != nullptr ? country->GetName() : EMPTY_TEXT;
}
std::int32_t TribeCountryIndex(void* record) {
  const CKuni* country = TribeCountry(record);
  return country != nullptr ? country->GetIndex() : -1;
}

// ---- clan (6)
const CSeiryoku* TribeClan(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetSeiryoku() : nullptr;
}
const char* TribeClanText(void* record) {
  const CSeiryoku* clan = TribeClan(record);
  // TribeClan can give null and GetName follows directly, so this test has to turn down null as
  // well as an invalid clan. TribeClanIndex uses the same test, so a cell left empty here has the
  // value -1.
  if (!IsValidRecord(clan)) return EMPTY_TEXT;
  return WrapTextToScratch(clan->GetName(), kTribeClanWrapWidth, kTribeWrapSize);
}
std::int32_t TribeClanIndex(void* record) {
  const CSeiryoku* clan = TribeClan(record);
  return IsValidRecord(clan) ? clan->GetIndex() : -1;
}

// ---- ability (7)
std::int32_t TribeKind(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetKind() : -1;
}
const char* TribeKindText(void* record) {
  const std::int32_t kind = TribeKind(record);
  return kind >= 0 && kind < static_cast<std::int32_t>(kTribeKindTexts.size())
             ? kTribeKindTexts[static_cast<std::size_t>(kind)]
             : EMPTY_TEXT;
}

// ---- boss (8)
const CBushou* TribeBoss(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetHead() : nullptr;
}
const char* TribeBossText(void* record) {
  const CBushou* boss = TribeBoss(record);
  if (boss == nullptr) return EMPTY_TEXT;
  // Tribe(record) needs no null test here, because TribeBoss gives a boss only when the tribe
  // exists. A head named from the tribe shows a two-line name; the others are wrapped at 115, a
  // little under the column's width of 120.
  if (Tribe(record)->IsHeadNamedFromTribe()) return boss->GetNameTwoLines();
  return WrapTextToScratch(boss->GetName(), kTribeBossWrapWidth, kTribeWrapSize);
}
std::int32_t TribeBossIndex(void* record) {
  const CBushou* boss = TribeBoss(record);
  return boss != nullptr ? boss->GetIndex() : -1;
}

// ---- soldiers (9)
std::int32_t TribeSoldiers(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetSoldiers() : -1;
}
const char* TribeSoldiersText(void* record) {
  const std::int32_t soldiers = TribeSoldiers(record);
  // A missing row counts as -1 and so shows DASH_TEXT, where the name and boss getters show
  // EMPTY_TEXT. A tribe with 0 soldiers still takes the number path.
  return soldiers < 0 ? DASH_TEXT : ColumnNumberText(soldiers, 0);
}

// The position is the id, so new columns go at the end, before COLUMN_END_RECORD, with
// kKokujinColumnCount raised to match. Columns 0, 10 and 11 share their order and value and differ
// in width and in how the name is laid out.
constexpr std::array<column_desc, kKokujinColumnCount + 1> kKokujinColumns = {{
    {COLUMN_LEFT, 126, "Tribe", TribeDisplayName, TribeNameLess, nullptr, TribeIndex},
    {COLUMN_LEFT, 266, "Reading", TribeDisplayName, TribeNameLess, nullptr, TribeIndex},
    {COLUMN_LEFT, 406, "Activity", TribeActivityText, AscendingMissingLastLess<TribeActivityKey>,
     nullptr, TribeIndex},
    {COLUMN_RIGHT, 46, "VALID", MarkTextOf<TribeIsActive>, MarkFirstLess<TribeIsActive>, nullptr,
     TribeIndex},
    {COLUMN_RIGHT, 46, "No.", KeyNumberText<TribeIndex>, NegativeFirstLess<TribeIndex>, nullptr,
     TribeIndex},
    {COLUMN_LEFT, 101, "Country", TribeCountryText, DescendingMissingLastLess<TribeCountryIndex>,
     nullptr, TribeCountryIndex},
    {COLUMN_LEFT, 126, "Clan", TribeClanText, ClanOrderLess<TribeClan>,
     ClanOrderLess<TribeClan, true>, TribeClanIndex},
    {COLUMN_LEFT, 85, "Ability", TribeKindText, DescendingMissingLastLess<TribeKind>, nullptr,
     TribeKind},
    {COLUMN_LEFT, 120, "Boss", TribeBossText, DescendingMissingLastLess<TribeBossIndex>, nullptr,
     TribeBossIndex},
    {COLUMN_RIGHT, 56, "Soldiers", TribeSoldiersText, DescendingLess<TribeSoldiers>, nullptr,
     TribeSoldiers},
    {COLUMN_LEFT, 156, "Tribe", TribeTwoLineName, TribeNameLess, nullptr, TribeIndex},
    {COLUMN_LEFT, 130, "Tribe", TribeWrappedName, TribeNameLess, nullptr, TribeIndex},
    COLUMN_END_RECORD,
}};

// Reads as Tribe (wrapped), Boss, Ability, Soldiers, Country, Clan. Both tab tables below point at
// this one array, so a change here alters the data list and the selection dialogs together.
constexpr std::int32_t kTribeListColumns[] = {11, 8, 7, 9, 5, 6, kColumnListEnd};
constexpr ListDefinition kTribeDataListTabs[] = {
    {kTribeListColumns, "Basic", list_cell_kind::kTribe, 1},
    {},
};
constexpr ListDefinition kTribeSelectTabs[] = {
    {kTribeListColumns, "Main", list_cell_kind::kTribe, 1},
    {},
};

}  // namespace

const column_desc* GetKokujinColumn(std::int32_t id) {
  return LookupColumn(kKokujinColumns.data(), kKokujinColumnCount, id);
}

std::span<const column_desc> KokujinColumns() { return kKokujinColumns; }

std::int32_t KokujinActivityRank(std::int32_t index) {
  // An index outside the table gives 0, the same as tribe 13, so the result alone cannot tell the
  // two apart. A caller that must know the difference has to test first, as TribeActivityKey does
  // for a missing row.
  return index >= 0 && index < static_cast<std::int32_t>(kTribeActivityRanks.size())
             ? kTribeActivityRanks[static_cast<std::size_t>(index)]
             : 0;
}

const ListDefinition* GetKokujinDataListTabs() { return kTribeDataListTabs; }
const ListDefinition* GetKokujinSelectTabs() { return kTribeSelectTabs; }

// Gives the same plain name as column 11, but neither wrapped nor tested for an empty name field.
const char* KokujinTrayNameText(void* record) {
  const CKokujin* tribe = Tribe(record);
  return tribe != nullptr ? tribe->GetPlainName() : EMPTY_TEXT;
}
