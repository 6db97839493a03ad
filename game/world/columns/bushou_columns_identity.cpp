// The officer columns that name him and say where he belongs and where he is.
#include "game/world/columns/bushou_column_rows.h"

#include "game/army/butai.h"
#include "game/command/military/butai_column_texts.h"
#include "game/resource/label_tables.h"
#include "game/resource/wrap_text.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/edit_bushou_store.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/column_text.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_order.h"
#include "game/world/record_table.h"
#include "game/world/world_accessors.h"

#include <cstring>

namespace {

// ---- captions
constexpr const char* kIdentCaptionOfficer = "Officer";
constexpr const char* kIdentCaptionReading = "Reading";
constexpr const char* kIdentCaptionLastName = "Last Name";
constexpr const char* kIdentCaptionFirstName = "First Name";
constexpr const char* kIdentCaptionSpelling = "Spelling";
constexpr const char* kIdentCaptionNameReading = "Name Reading";
constexpr const char* kIdentCaptionClan = "Clan";
constexpr const char* kIdentCaptionAffiliation = "Affiliation";
constexpr const char* kIdentCaptionPlannedBase = "Planned Base";
constexpr const char* kIdentCaptionOriginalBase = "Original Base";
constexpr const char* kIdentCaptionUnit = "Unit";
// Heads the corps columns, rows 11 and 182. The column that shows a CKuni name, row 12, is headed
// by the Country caption instead.
constexpr const char* kIdentCaptionProvince = "Province";
constexpr const char* kIdentCaptionCountry = "Country";
constexpr const char* kIdentCaptionTarget = "Target";
constexpr const char* kIdentCaptionMaiden = "Maiden";
constexpr const char* kIdentCaptionHouseArrest = "House Arrest";
constexpr const char* kIdentCaptionLocation = "Location";
constexpr const char* kIdentCaptionAlias = "Alias";
constexpr const char* kIdentCaptionBase = "Base";

// ---- fixed words
constexpr const char* kIdentNewProvinceText = "New Province";
// Stands in for a corps name on the outside-control page, where a new-corps list word leaves
// IdentCorpsOf with no record to name.
constexpr const char* kIdentOutsideControlText = "Bases Outside Control";
constexpr const char* kIdentOnDutyText = "On Duty";

// The wrap widths and the text size of the wrapped forms.
constexpr std::int32_t kIdentWrapSize = 13;
constexpr std::int32_t kIdentBaseWrapWidth = 105;
constexpr std::int32_t kIdentClanWrapWidth = 121;
constexpr std::int32_t kIdentCorpsWrapWidth = 141;

// Officers of the corps-planning pages whose list word (signed) is above this are in no
// existing corps.
constexpr std::int32_t kIdentNewCorpsWord = 32703;
// Dividing the list word by 64 gives the corps index: words 64 to 127 mean index 1, and words 128
// to 191 mean index 2. The highest word still read this way as a positive 16-bit number, 32703,
// gives index 510.
constexpr std::int32_t kIdentCorpsWordShift = 6;
// Below this list word the word holds no corps index and the location rule is the plain one.
constexpr std::uint16_t kIdentPlainListWord = 64;

// The list mode and the target record are read through here on each call and never kept, so texts,
// values and comparers follow the context as it stands at that moment. Changing it during a sort
// would change the order under the sort.
const bushou_column_context& IdentContext() { return BushouColumnContext(); }

// True on the two pages where the list word carries a corps index. Elsewhere the word takes part
// in the location rule instead, so this test must come before either reading of the word.
bool IdentIsPlanningMode() {
  const std::int32_t mode = IdentContext().list_mode;
  return mode == kBushouListModeNewProvince || mode == kBushouListModeOutsideControl;
}

// The word is compared as a signed 16-bit number. 32704 to 32767 count as new, while a word with
// its top bit set, such as 32768, turns negative and does not. Only meaningful in the planning
// modes, so callers test IdentIsPlanningMode first.
bool IdentIsNewCorpsWord(const CBushou* b) {
  return static_cast<std::int16_t>(BushouListWord(b)) > kIdentNewCorpsWord;
}

// The text must not be null, because its first character is read before anything else. Empty text
// skips the wrapping and comes back as an empty literal.
const char* IdentWrapped(const char* text, std::int32_t width) {
  if (text[0] == '\0') return "";
  return WrapTextToScratch(text, width, kIdentWrapSize);
}

// The -1 for a missing object is the marker that the place comparers look for to put such officers
// last, so the two must stay in step.
std::int32_t IdentObjectIndex(const CMapObject* object) {
  return object != nullptr ? object->GetIndex() : -1;
}

// ---- names (0 to 5, 106, 146, 147, 176)

const char* IdentOfficerText(void* record) {
  return BushouNameOrNewTextSingle(BushouOfRecord(record));
}
const char* IdentOfficerTwoLineText(void* record) {
  return BushouNameOrNewText(BushouOfRecord(record));
}
// The name columns use the officer's index as their number, whichever part or spelling of the name
// the cell shows.
std::int32_t IdentOfficerId(void* record) { return BushouOfRecord(record).GetIndex(); }

const char* IdentReadingText(void* record) { return BushouOfRecord(record).GetName(); }
bool IdentReadingLess(const CBushou* a, const CBushou* b) {
  return CompareColumnTexts(a->GetName(), b->GetName(), false) < 0;
}

// The range is half open: the first fixed officer is included and the index kFixedNameCount above
// him is the first one outside. The bound keeps the indexes given to the fixed-name getters below
// inside that range.
bool IdentHasFixedName(const CBushou* b) {
  const std::int32_t id = b->GetIndex();
  return id >= kFixedNameFirstOfficer &&
         id < kFixedNameFirstOfficer + static_cast<std::int32_t>(kFixedNameCount);
}

// The fixed-name table takes precedence over the officer's own family name for officers in its
// range; others show the name held in their record.
const char* IdentFamilyText(void* record) {
  const CBushou* b = &BushouOfRecord(record);
  return IdentHasFixedName(b) ? GetFixedFamilyName(b->GetIndex()) : b->GetFamilyNameText();
}
const char* IdentGivenText(void* record) {
  const CBushou* b = &BushouOfRecord(record);
  return IdentHasFixedName(b) ? GetFixedGivenName(b->GetIndex()) : b->GetGivenNameText();
}
bool IdentFamilyLess(const CBushou* a, const CBushou* b) {
  return CompareColumnTexts(a->GetFamilyNameText(), b->GetFamilyNameText(), false) < 0;
}
bool IdentGivenLess(const CBushou* a, const CBushou* b) {
  return CompareColumnTexts(a->GetGivenNameText(), b->GetGivenNameText(), false) < 0;
}

const char* IdentAliasText(void* record) { return BushouOfRecord(record).sortName; }
bool IdentAliasLess(const CBushou* a, const CBushou* b) {
  return CompareColumnTexts(a->sortName, b->sortName, false) < 0;
}

// ---- clan (6, 112, 177, 181, 185)

enum class IdentClanForm { kSingleLine, kTwoLines, kWrapped };

// An officer with a location unit shows that unit's name in place of his clan, so the unit test
// must come before the clan test. With neither a location unit nor a valid clan the cell is empty.
const char* IdentClanText(const CBushou* b, IdentClanForm form) {
  if (const CMapObject* owner = b->GetLocationUnit()) {
    // The wrapped form asks for the same name as the two-line form here and does not go through
    // IdentWrapped; only clan names are wrapped to kIdentClanWrapWidth.
    return MapObjectName(owner, form != IdentClanForm::kSingleLine);
  }
  const CSeiryoku* clan = b->GetSeiryoku();
  if (!IsValidRecord(clan)) return "";
  switch (form) {
    case IdentClanForm::kSingleLine:
      return clan->GetName();
    case IdentClanForm::kTwoLines:
      // The raw name is used because the word Clan is added on a second line of its own.
      return ComposeColumnText("%s\nClan", clan->GetRawName());
    case IdentClanForm::kWrapped:
      return IdentWrapped(clan->GetRawName(), kIdentClanWrapWidth);
  }
  // Not reached for the three named forms, which each return inside the switch; it gives the
  // function a result on every path.
  return "";
}
const char* IdentClanSingleText(void* r) {
  return IdentClanText(&BushouOfRecord(r), IdentClanForm::kSingleLine);
}
const char* IdentClanTwoLineText(void* r) {
  return IdentClanText(&BushouOfRecord(r), IdentClanForm::kTwoLines);
}
const char* IdentClanWrappedText(void* r) {
  return IdentClanText(&BushouOfRecord(r), IdentClanForm::kWrapped);
}
// Uses the clan even where the text shows a location unit, so number and text can refer to
// different things. -1 means there is no valid clan.
std::int32_t IdentClanValue(void* record) {
  const CSeiryoku* clan = BushouOfRecord(record).GetSeiryoku();
  return IsValidRecord(clan) ? clan->GetIndex() : -1;
}

// With a clan first, the player's clan first, then the clans' name keys (raw name or display
// name); descending reverses only the keys.
bool IdentClanOrder(const CBushou* a, const CBushou* b, bool descending, bool displayName) {
  const CSeiryoku* clanA = a->GetSeiryoku();
  const CSeiryoku* clanB = b->GetSeiryoku();
  const bool hasA = IsValidRecord(clanA);
  const bool hasB = IsValidRecord(clanB);
  // This test and the one for the player's clan ignore the direction, so officers without a clan
  // stay at the bottom and the player's clan stays on top in a descending list too.
  if (hasA != hasB) return hasA;
  // Neither officer has a clan, so they count as equal. Returning true here would place each
  // before the other and break the strict ordering a sort needs; it also keeps the clan reads
  // below from touching an invalid record.
  if (!hasA) return false;
  if (clanA->IsPlayer() != clanB->IsPlayer()) return clanA->IsPlayer();
  const int order = displayName
                        ? CompareColumnTexts(clanA->GetName(), clanB->GetName(), true)
                        : CompareColumnTexts(clanA->GetRawName(), clanB->GetRawName(), true);
  // Equal names give false in both directions. For the same reason the descending result tests for
  // greater and is not simply the ascending result negated.
  return descending ? order > 0 : order < 0;
}
bool IdentClanLess(const CBushou* a, const CBushou* b) {
  return IdentClanOrder(a, b, false, false);
}
bool IdentClanLessDesc(const CBushou* a, const CBushou* b) {
  return IdentClanOrder(a, b, true, false);
}
// Differs from IdentClanLess only in the key, the display name in place of the raw one. Row 185
// uses it although its cell shows the wrapped raw name.
bool IdentClanNameLess(const CBushou* a, const CBushou* b) {
  return IdentClanOrder(a, b, false, true);
}
bool IdentClanNameLessDesc(const CBushou* a, const CBushou* b) {
  return IdentClanOrder(a, b, true, true);
}

// ---- location (7, 178, 183), original base (9, 180)

// The location object an officer shows, null for the empty cases (after the list-word rule).
const CMapObject* IdentShownLocation(const CBushou* b) {
  // Placeless officers are turned away before the location is read, whatever their list word says.
  if (IsBushouWithoutPlace(b)) return nullptr;
  // Below list word 64 an underage officer shows no place even with a clan.
  const bool plainWord = !IdentIsPlanningMode() && BushouListWord(b) < kIdentPlainListWord;
  if (plainWord && b->IsUnderage()) return nullptr;
  const CMapObject* object = b->GetLocationObject();
  // A location object that is no longer active counts as no place, so it produces neither a name
  // nor an index.
  return IsActiveMapObject(object) ? object : nullptr;
}

// Whether the plain list-word rule gives "-": a word of 64 or more without every shown bit.
bool IdentLocationDashed(const CBushou* b) {
  // With word 64 an officer who is not shown gets a dash, and with word 63 he does not. On the
  // planning pages the word is a corps code, so its size says nothing here and no dash comes from
  // this rule.
  return !IdentIsPlanningMode() && BushouListWord(b) >= kIdentPlainListWord && !IsBushouShown(*b);
}

enum class IdentPlaceForm { kSingleLine, kTwoLines, kWrapped };

// A null object is handed on to MapObjectName, which therefore decides what an empty place looks
// like. In the wrapped form its result is read at once by IdentWrapped, so it has to be a real
// string.
const char* IdentPlaceName(const CMapObject* object, IdentPlaceForm form) {
  switch (form) {
    case IdentPlaceForm::kSingleLine:
      return MapObjectName(object, false);
    case IdentPlaceForm::kTwoLines:
      return MapObjectName(object, true);
    case IdentPlaceForm::kWrapped:
      return IdentWrapped(MapObjectName(object, false), kIdentBaseWrapWidth);
  }
  return "";
}

// The dash has to be decided first, because IdentShownLocation reports only an object or null and
// cannot tell a hidden place from a missing one.
const char* IdentLocationText(const CBushou* b, IdentPlaceForm form) {
  if (IdentLocationDashed(b)) return DASH_TEXT;
  return IdentPlaceName(IdentShownLocation(b), form);
}
const char* IdentLocationSingleText(void* r) {
  return IdentLocationText(&BushouOfRecord(r), IdentPlaceForm::kSingleLine);
}
const char* IdentLocationTwoLineText(void* r) {
  return IdentLocationText(&BushouOfRecord(r), IdentPlaceForm::kTwoLines);
}
const char* IdentLocationWrappedText(void* r) {
  return IdentLocationText(&BushouOfRecord(r), IdentPlaceForm::kWrapped);
}
// Three outcomes are kept apart: 0 for a dashed cell, -1 for no place to show, and otherwise the
// object's index. The 0 does not disturb the sort, as a dashed officer is by definition not shown
// and IdentPlaceOrder settles those before it compares values.
std::int32_t IdentLocationValueOf(const CBushou* b) {
  if (IdentLocationDashed(b)) return 0;
  return IdentObjectIndex(IdentShownLocation(b));
}
std::int32_t IdentLocationValue(void* r) { return IdentLocationValueOf(&BushouOfRecord(r)); }

// Unlike the location column this one has no list-word rule: an officer who is not shown gets the
// dash on every page, and the base is read directly from him.
const char* IdentOriginalBaseText(const CBushou* b, IdentPlaceForm form) {
  if (!IsBushouShown(*b)) return DASH_TEXT;
  return IdentPlaceName(b->GetLocationKyoten(), form);
}
const char* IdentOriginalBaseSingleText(void* r) {
  return IdentOriginalBaseText(&BushouOfRecord(r), IdentPlaceForm::kSingleLine);
}
const char* IdentOriginalBaseWrappedText(void* r) {
  return IdentOriginalBaseText(&BushouOfRecord(r), IdentPlaceForm::kWrapped);
}
// Follows the same steps as the text, so a dashed cell gives 0 and a missing base -1.
std::int32_t IdentOriginalBaseValueOf(const CBushou* b) {
  if (!IsBushouShown(*b)) return 0;
  const CKyoten* base = b->GetLocationKyoten();
  return base != nullptr ? base->GetIndex() : -1;
}
std::int32_t IdentOriginalBaseValue(void* r) {
  return IdentOriginalBaseValueOf(&BushouOfRecord(r));
}

// A not-shown officer never sorts before another; then by the value, -1 last both ways.
template <std::int32_t (*Value)(const CBushou*)>
bool IdentPlaceOrder(const CBushou* a, const CBushou* b, bool descending) {
  // Testing a first also covers the case of two officers who are not shown: the answer is false
  // both ways round, so they count as equal.
  if (!IsBushouShown(*a)) return false;
  if (!IsBushouShown(*b)) return true;
  const std::int32_t va = Value(a);
  const std::int32_t vb = Value(b);
  // At least one value is -1 here, and only a real value against -1 sorts first. Values 7, -1 and
  // 3 come out as 3, 7, -1 ascending and as 7, 3, -1 descending.
  if (va == -1 || vb == -1) return va != -1 && vb == -1;
  return descending ? va > vb : va < vb;
}
bool IdentLocationLess(const CBushou* a, const CBushou* b) {
  return IdentPlaceOrder<IdentLocationValueOf>(a, b, false);
}
bool IdentLocationLessDesc(const CBushou* a, const CBushou* b) {
  return IdentPlaceOrder<IdentLocationValueOf>(a, b, true);
}
bool IdentOriginalBaseLess(const CBushou* a, const CBushou* b) {
  return IdentPlaceOrder<IdentOriginalBaseValueOf>(a, b, false);
}
bool IdentOriginalBaseLessDesc(const CBushou* a, const CBushou* b) {
  return IdentPlaceOrder<IdentOriginalBaseValueOf>(a, b, true);
}

// ---- planned base (8, 179)

const CKyoten* IdentPlannedBase(const CBushou* b) {
  // The rules below run from weakest to strongest, each overwriting the base found so far: where
  // the officer is now, then the first corps for the player's captives, then the corps picked as
  // target. Reordering them changes which base wins.
  if (IsBushouWithoutPlace(b)) return nullptr;
  // A prisoner starts from the object that holds him, not from his own location.
  const CMapObject* start = b->IsPrisoner() ? GetBushouHoldingObject(b) : b->GetLocationObject();
  const CKyoten* base =
      start != nullptr && start->IsKyoten() ? static_cast<const CKyoten*>(start) : nullptr;
  // Fetched once for both rules below. Without a valid player clan neither applies, and the base
  // of the officer's present place stands.
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Applies to an officer with a valid capture date who is held by the player's clan. His planned
  // base becomes the headquarters of corps 0, and if that corps is missing the base found above is
  // dropped as well.
  if (IsValidRecord(player) && b->GetCaptureDate().IsValid() && b->GetHolderSeiryoku() == player) {
    const CGundan* first = player->GetGundan(0);
    base = first != nullptr ? first->GetHeadquarters() : nullptr;
  }
  // The context's target may be a record of another type or none at all. The cast then gives null
  // and the rule is skipped.
  const auto* corps = dynamic_cast<const CGundan*>(IdentContext().target_record);
  // Only a corps of the player's own clan overrides the base. A captive who had been given the
  // headquarters of corps 0 therefore moves to that of the target corps when one is set.
  if (IsValidRecord(corps) && IsValidRecord(player) && corps->GetSeiryoku() == player) {
    base = corps->GetHeadquarters();
  }
  return base;
}
const char* IdentPlannedBaseText(void* r) {
  return MapObjectName(IdentPlannedBase(&BushouOfRecord(r)), false);
}
const char* IdentPlannedBaseWrappedText(void* r) {
  return IdentWrapped(MapObjectName(IdentPlannedBase(&BushouOfRecord(r)), false),
                      kIdentBaseWrapWidth);
}
// The base is worked out anew on each call and depends on the context's target record, so a list
// sorted by it is only in order for the target it was sorted under.
std::int32_t IdentPlannedBaseValueOf(const CBushou* b) {
  const CKyoten* base = IdentPlannedBase(b);
  return base != nullptr ? base->GetIndex() : -1;
}
std::int32_t IdentPlannedBaseValue(void* r) { return IdentPlannedBaseValueOf(&BushouOfRecord(r)); }
// Shared by the planned-base and editor-base sorts. The pair 5 and -1 gives true, -1 and 5 gives
// false, and -1 and -1 gives false, whichever direction is asked for; only two real values heed
// the direction.
bool IdentMinusOneLast(std::int32_t va, std::int32_t vb, bool descending) {
  if (va == -1 || vb == -1) return va != -1 && vb == -1;
  return descending ? va > vb : va < vb;
}
bool IdentPlannedBaseLess(const CBushou* a, const CBushou* b) {
  return IdentMinusOneLast(IdentPlannedBaseValueOf(a), IdentPlannedBaseValueOf(b), false);
}
bool IdentPlannedBaseLessDesc(const CBushou* a, const CBushou* b) {
  return IdentMinusOneLast(IdentPlannedBaseValueOf(a), IdentPlannedBaseValueOf(b), true);
}

// ---- unit (10)

const CButai* IdentActiveUnit(const CBushou* b) {
  // A usable unit that is not active counts as none in the unit column. The where and target
  // columns call GetUsableUnit directly and do not make this extra test.
  const CButai* unit = b->GetLocation().GetUsableUnit();
  return IsActiveMapObject(unit) ? unit : nullptr;
}
const char* IdentUnitText(void* r) {
  const CButai* unit = IdentActiveUnit(&BushouOfRecord(r));
  return unit != nullptr ? unit->GetName() : "";
}
std::int32_t IdentUnitValue(void* r) {
  const CButai* unit = IdentActiveUnit(&BushouOfRecord(r));
  return unit != nullptr ? unit->GetIndex() : -1;
}
// The unit must not be null. A unit without a commander yields empty text, so it still takes part
// in the sort with an empty key.
const char* IdentLeaderName(const CButai* unit) {
  const CBushou* leader = unit->GetCommander();
  return leader != nullptr ? leader->GetName() : "";
}
// The cell shows the unit's name, but the order follows its commander's name. Officers with no
// active unit go last in both directions.
bool IdentUnitOrder(const CBushou* a, const CBushou* b, bool descending) {
  const CButai* ua = IdentActiveUnit(a);
  const CButai* ub = IdentActiveUnit(b);
  if (ua == nullptr || ub == nullptr) return ua != nullptr && ub == nullptr;
  const int order = CompareColumnTexts(IdentLeaderName(ua), IdentLeaderName(ub), false);
  return descending ? order > 0 : order < 0;
}
bool IdentUnitLess(const CBushou* a, const CBushou* b) { return IdentUnitOrder(a, b, false); }
bool IdentUnitLessDesc(const CBushou* a, const CBushou* b) { return IdentUnitOrder(a, b, true); }

// ---- corps (11, 182)

// The corps the row stands for: on the planning pages the one its list word names.
const CGundan* IdentCorpsOf(const CBushou* b) {
  // Outside the planning pages the officer's actual corps is meant and the list word is not
  // consulted.
  if (!IdentIsPlanningMode()) return b->GetGundan();
  // This must come before the shift: word 32704 would otherwise be looked up as corps index 511.
  if (IdentIsNewCorpsWord(b)) return nullptr;
  // Only the part above the low six bits selects the corps, so words 128 and 130 both give index
  // 2. The record found may be unusable, which is why callers check it with IsValidRecord.
  return LookupRecord<CGundan>(BushouListWord(b) >> kIdentCorpsWordShift);
}
// A new-corps word has no record behind it, so the fixed text for the current page takes the place
// of a name. The sort compares through this function too, which keeps cell and order on the same
// text.
const char* IdentCorpsName(const CBushou* b) {
  if (IdentIsPlanningMode() && IdentIsNewCorpsWord(b)) {
    return IdentContext().list_mode == kBushouListModeNewProvince ? kIdentNewProvinceText
                                                                  : kIdentOutsideControlText;
  }
  const CGundan* corps = IdentCorpsOf(b);
  return IsValidRecord(corps) ? corps->GetName() : "";
}
const char* IdentCorpsText(void* r) { return IdentCorpsName(&BushouOfRecord(r)); }
const char* IdentCorpsWrappedText(void* r) {
  return IdentWrapped(IdentCorpsName(&BushouOfRecord(r)), kIdentCorpsWrapWidth);
}
std::int32_t IdentCorpsValue(void* r) {
  const CGundan* corps = IdentCorpsOf(&BushouOfRecord(r));
  return IsValidRecord(corps) ? corps->GetIndex() : -1;
}

// Only the name comparison at the end heeds the direction. The grouping tests before it give the
// same answer ascending and descending, so a reversed list keeps its groups and turns round only
// the names inside them.
bool IdentCorpsOrder(const CBushou* a, const CBushou* b, bool descending) {
  const std::int32_t mode = IdentContext().list_mode;
  const bool planning = IdentIsPlanningMode();
  // The mode is part of the condition because outside the planning pages a large list word is no
  // corps code and must not mark an officer as new.
  const bool newA = planning && IdentIsNewCorpsWord(a);
  const bool newB = planning && IdentIsNewCorpsWord(b);
  // On the new-province page, officers without an existing corps follow those who have one.
  // Returning newB says exactly that: a goes first when b is the new one.
  if (mode == kBushouListModeNewProvince && newA != newB) return newB;
  const CGundan* ca = IdentCorpsOf(a);
  const CGundan* cb = IdentCorpsOf(b);
  // On the page of bases outside control an officer of no existing corps stands in an
  // inactive one.
  const bool outsideA = mode == kBushouListModeOutsideControl && newA;
  const bool outsideB = mode == kBushouListModeOutsideControl && newB;
  // On the new-province page two new officers both fail this test and come out equal below. On the
  // outside-control page they pass it although they have no corps record.
  const bool hasA = IsValidRecord(ca) || outsideA;
  const bool hasB = IsValidRecord(cb) || outsideB;
  if (hasA != hasB) return hasA;
  if (!hasA) return false;
  // Passing the test above does not mean there is a record, since an outside-control officer
  // passes with a null corps. Each read of ca and cb from here on needs its own validity test.
  const bool playerA = IsValidRecord(ca) && ca->IsPlayerClan();
  const bool playerB = IsValidRecord(cb) && cb->IsPlayerClan();
  // The lord's corps goes ahead of the player's other corps. playerA and playerB already imply
  // valid records, so both can be read here without a further check.
  if (playerA && playerB && ca->IsPlayerLordCorps() != cb->IsPlayerLordCorps()) {
    return ca->IsPlayerLordCorps();
  }
  const bool activeA = IsValidRecord(ca) && ca->IsActive();
  const bool activeB = IsValidRecord(cb) && cb->IsActive();
  // An outside-control officer is never active, so he sorts after active corps and among the
  // inactive ones. Within the same state, the player's corps come next.
  if (activeA != activeB) return activeA;
  if (playerA != playerB) return playerA;
  const int order = CompareColumnTexts(IdentCorpsName(a), IdentCorpsName(b), false);
  return descending ? order > 0 : order < 0;
}
bool IdentCorpsLess(const CBushou* a, const CBushou* b) { return IdentCorpsOrder(a, b, false); }
bool IdentCorpsLessDesc(const CBushou* a, const CBushou* b) { return IdentCorpsOrder(a, b, true); }

// ---- province (12)

const CKuni* IdentProvinceOf(const CBushou* b) { return b->GetLocation().GetKuni(); }
const char* IdentProvinceText(void* r) {
  const CKuni* province = IdentProvinceOf(&BushouOfRecord(r));
  return province != nullptr ? province->GetName() : "";
}
std::int32_t IdentProvinceValueOf(const CBushou* b) {
  const CKuni* province = IdentProvinceOf(b);
  return province != nullptr ? province->GetIndex() : -1;
}
std::int32_t IdentProvinceValue(void* r) { return IdentProvinceValueOf(&BushouOfRecord(r)); }
// With a province first both ways; `less` lists the highest index first.
bool IdentProvinceOrder(const CBushou* a, const CBushou* b, bool ascendingIndex) {
  const std::int32_t va = IdentProvinceValueOf(a);
  const std::int32_t vb = IdentProvinceValueOf(b);
  // Any negative index is taken as having no province. Two such officers give false, so they count
  // as equal.
  if (va < 0 || vb < 0) return va >= 0 && vb < 0;
  return ascendingIndex ? va < vb : va > vb;
}
// Passing false asks for falling indexes, so province 12 is listed before province 5; the
// descending comparer passes true and lists 5 first.
bool IdentProvinceLess(const CBushou* a, const CBushou* b) {
  return IdentProvinceOrder(a, b, false);
}
bool IdentProvinceLessDesc(const CBushou* a, const CBushou* b) {
  return IdentProvinceOrder(a, b, true);
}

// ---- order target (13)

// The order an officer carries: his order handle, else a live order his assignment holds.
const CMeirei* IdentOrderOf(const CBushou* b) {
  // The officer's own order wins; the one from his location is used only when he has none.
  if (const CMeirei* order = b->GetMeirei()) return order;
  return b->GetLocation().GetMeireiRaw();
}
// Decided by the officer's clan, not his corps. The target column uses it to choose whose orders
// are spelled out and whose are masked.
bool IdentIsPlayerOfficer(const CBushou* b) {
  const CSeiryoku* clan = b->GetSeiryoku();
  return IsValidRecord(clan) && clan->IsPlayer();
}
const char* IdentTargetText(void* record) {
  const CBushou* b = &BushouOfRecord(record);
  // Comes before every other rule, so a prisoner, ronin or hostage shows a dash even if an order
  // or a unit is still attached to him.
  if (b->IsPrisoner() || b->IsRonin() || b->IsHostage()) return DASH_TEXT;
  const CMeirei* order = IdentOrderOf(b);
  // Tells that an officer outside the player's clan has an order without telling its target. This
  // has to precede the unit test below, which would print the target. Without an order he goes on
  // to that test like anyone else.
  if (!IdentIsPlayerOfficer(b) && order != nullptr) return QUERY_TEXT;
  // The unit's target goes ahead of the order's, so an officer with both shows where his unit is
  // heading.
  if (const CButai* unit = b->GetLocation().GetUsableUnit()) return GetButaiTargetText(unit, false);
  if (order != nullptr) {
    const CEntityRef* first = order->GetFirstTarget();
    // An order can have no target at all, which leaves the cell empty.
    return first != nullptr ? first->GetName() : "";
  }
  return "";
}
// Serves rows 13 and 118, whose cells come from several sources and have no single number to give.
// The record is not read.
std::int32_t IdentZeroValue(void*) { return 0; }

// Groups the officers as the player's with an order, the player's with only a unit, the player's
// with neither, then everyone else. The direction affects only the comparisons inside the first
// two groups.
bool IdentTargetOrder(const CBushou* a, const CBushou* b, bool descending) {
  const bool playerA = IdentIsPlayerOfficer(a);
  const bool playerB = IdentIsPlayerOfficer(b);
  if (playerA != playerB) return playerA;
  // Foreign officers are ordered by clan index alone, and in the same way for both directions, so
  // the list order gives away nothing of their masked targets. One without a valid clan carries
  // -1.
  if (!playerA) {
    // The cast is needed because value functions take an untyped, non-const record pointer.
    // IdentClanValue only reads the officer, so nothing is modified through it.
    const std::int32_t clanA = IdentClanValue(const_cast<CBushou*>(a));
    const std::int32_t clanB = IdentClanValue(const_cast<CBushou*>(b));
    return clanA < clanB;
  }
  const CMeirei* oa = IdentOrderOf(a);
  const CMeirei* ob = IdentOrderOf(b);
  if ((oa != nullptr) != (ob != nullptr)) return oa != nullptr;
  // Each direction has its own comparer. Negating the ascending one would make two orders that
  // compare equal each go before the other.
  if (oa != nullptr) return descending ? MeireiGreaterByKind(oa, ob) : MeireiLessByKind(oa, ob);
  const CButai* ua = a->GetLocation().GetUsableUnit();
  const CButai* ub = b->GetLocation().GetUsableUnit();
  if ((ua != nullptr) != (ub != nullptr)) return ua != nullptr;
  // The test above has left both units present or both absent, so checking one is enough. Past
  // this line both can be used.
  if (ua == nullptr) return false;
  const int order = CompareColumnTexts(IdentLeaderName(ua), IdentLeaderName(ub), false);
  return descending ? order > 0 : order < 0;
}
bool IdentTargetLess(const CBushou* a, const CBushou* b) { return IdentTargetOrder(a, b, false); }
bool IdentTargetLessDesc(const CBushou* a, const CBushou* b) {
  return IdentTargetOrder(a, b, true);
}

// ---- holding clan (114)

const char* IdentHolderText(void* r) {
  const CSeiryoku* holder = BushouOfRecord(r).GetHolderSeiryoku();
  return IsValidRecord(holder) ? holder->GetName() : "";
}
std::int32_t IdentHolderValue(void* r) {
  const CSeiryoku* holder = BushouOfRecord(r).GetHolderSeiryoku();
  return IsValidRecord(holder) ? holder->GetIndex() : -1;
}
// An officer with no valid holder goes last in both directions, and two of them count as equal.
bool IdentHolderOrder(const CBushou* a, const CBushou* b, bool descending) {
  const CSeiryoku* ha = a->GetHolderSeiryoku();
  const CSeiryoku* hb = b->GetHolderSeiryoku();
  const bool hasA = IsValidRecord(ha);
  const bool hasB = IsValidRecord(hb);
  if (!hasA || !hasB) return hasA && !hasB;
  const int order = CompareColumnTexts(ha->GetName(), hb->GetName(), false);
  return descending ? order > 0 : order < 0;
}
bool IdentHolderLess(const CBushou* a, const CBushou* b) { return IdentHolderOrder(a, b, false); }
bool IdentHolderLessDesc(const CBushou* a, const CBushou* b) {
  return IdentHolderOrder(a, b, true);
}

// ---- where (117) and clan with location (118)

// Tiers of the where column: at a base, in a unit, on duty, held by a clan, nowhere.
enum class IdentWhereTier { kBase, kUnit, kOnDuty, kHeld, kNone };

// The first match decides: an officer at a base counts as there even if he also has a unit, an
// order or a holder. A placeless officer falls in the last tier even when a clan holds him.
IdentWhereTier IdentWhereTierOf(const CBushou* b) {
  if (IsBushouWithoutPlace(b)) return IdentWhereTier::kNone;
  if (b->GetLocationKyoten() != nullptr) return IdentWhereTier::kBase;
  if (b->GetLocation().GetUsableUnit() != nullptr) return IdentWhereTier::kUnit;
  if (b->GetLocation().GetMeireiRaw() != nullptr) return IdentWhereTier::kOnDuty;
  if (IsValidRecord(b->GetHolderSeiryoku())) return IdentWhereTier::kHeld;
  return IdentWhereTier::kNone;
}
// The calls in each case are not tested for null because IdentWhereTierOf has just found that very
// object. If a tier's condition changes, the matching case here, in IdentWhereValue and in
// IdentWhereOrder must change with it.
const char* IdentWhereText(void* record) {
  const CBushou* b = &BushouOfRecord(record);
  switch (IdentWhereTierOf(b)) {
    case IdentWhereTier::kBase:
      return b->GetLocationKyoten()->GetName();
    case IdentWhereTier::kUnit:
      return b->GetLocation().GetUsableUnit()->GetName();
    case IdentWhereTier::kOnDuty:
      return kIdentOnDutyText;
    case IdentWhereTier::kHeld:
      return ComposeColumnText("%s\nClan", b->GetHolderSeiryoku()->GetRawName());
    case IdentWhereTier::kNone:
      return "";
  }
  return "";
}
// What the number means depends on the tier: a base, unit or clan index, or the kind of an order.
// Base 4 and order kind 4 give the same value, so values can only be compared within one tier.
std::int32_t IdentWhereValue(void* record) {
  const CBushou* b = &BushouOfRecord(record);
  switch (IdentWhereTierOf(b)) {
    case IdentWhereTier::kBase:
      return b->GetLocationKyoten()->GetIndex();
    case IdentWhereTier::kUnit:
      return b->GetLocation().GetUsableUnit()->GetIndex();
    case IdentWhereTier::kOnDuty:
      return b->GetLocation().GetMeireiRaw()->GetKind();
    case IdentWhereTier::kHeld:
      return b->GetHolderSeiryoku()->GetIndex();
    case IdentWhereTier::kNone:
      return -1;
  }
  return -1;
}
bool IdentWhereOrder(const CBushou* a, const CBushou* b, bool descending) {
  const IdentWhereTier ta = IdentWhereTierOf(a);
  const IdentWhereTier tb = IdentWhereTierOf(b);
  // Compares the enumerators themselves, so their order of declaration is the order of the groups
  // on screen, in both directions. Inserting or moving one changes the sort.
  if (ta != tb) return ta < tb;
  int order = 0;
  switch (ta) {
    // Officers at bases go by base index and officers on duty by order kind, both taken from
    // IdentWhereValue. Since the tiers are equal here, the two numbers are of the same sort.
    case IdentWhereTier::kBase:
    case IdentWhereTier::kOnDuty: {
      const std::int32_t va = IdentWhereValue(const_cast<CBushou*>(a));
      const std::int32_t vb = IdentWhereValue(const_cast<CBushou*>(b));
      order = va < vb ? -1 : (va > vb ? 1 : 0);
      break;
    }
    case IdentWhereTier::kUnit:
      // Compares the commanders' names while the cell shows the unit's name. Both units are
      // present, as both officers are in the unit tier.
      order = CompareColumnTexts(IdentLeaderName(a->GetLocation().GetUsableUnit()),
                                 IdentLeaderName(b->GetLocation().GetUsableUnit()), false);
      break;
    case IdentWhereTier::kHeld:
      order = CompareColumnTexts(a->GetHolderSeiryoku()->GetName(),
                                 b->GetHolderSeiryoku()->GetName(), false);
      break;
    case IdentWhereTier::kNone:
      return false;
  }
  return descending ? order > 0 : order < 0;
}
bool IdentWhereLess(const CBushou* a, const CBushou* b) { return IdentWhereOrder(a, b, false); }
bool IdentWhereLessDesc(const CBushou* a, const CBushou* b) { return IdentWhereOrder(a, b, true); }

const char* IdentClanAndLocationText(void* record) {
  const CBushou* b = &BushouOfRecord(record);
  // Without a valid clan the whole cell is empty, even if the officer has a location to show.
  if (!IsValidRecord(b->GetSeiryoku())) return "";
  // The clan text first: the location text's scratch buffer must not be the one it is in.
  ColumnKey clan;
  SetColumnKey(clan, IdentClanText(b, IdentClanForm::kSingleLine), false);
  // Each part is padded on the right to at least ten characters but not cut. A clan text of 3
  // characters gets 7 spaces plus the separating one, so the location starts at offset 11; a text
  // of 12 pushes it to offset 13.
  return ComposeColumnText("%-10s %-10s", clan.text,
                           IdentLocationText(b, IdentPlaceForm::kSingleLine));
}

// ---- two-line location without the list-word rule (131)

const CMapObject* IdentRawLocation(const CBushou* b) {
  // Only placelessness is tested here. Underage officers and objects that are not active still
  // give a location, unlike in IdentShownLocation.
  if (IsBushouWithoutPlace(b)) return nullptr;
  return b->GetLocationObject();
}
const char* IdentRawLocationText(void* r) {
  return MapObjectName(IdentRawLocation(&BushouOfRecord(r)), true);
}
// A missing place gives COLUMN_NO_VALUE here and not the -1 of the other place columns, so this
// value must not be fed to the comparers that test for -1.
std::int32_t IdentRawLocationValue(void* r) {
  const CMapObject* object = IdentRawLocation(&BushouOfRecord(r));
  return object != nullptr ? object->GetIndex() : COLUMN_NO_VALUE;
}
bool IdentRawLocationLess(const CBushou* a, const CBushou* b) {
  const CMapObject* oa = IdentRawLocation(a);
  const CMapObject* ob = IdentRawLocation(b);
  if (oa == nullptr || ob == nullptr) return oa != nullptr && ob == nullptr;
  // The higher index goes first, so 9 is listed before 4. Officers without a location were already
  // put last.
  return oa->GetIndex() > ob->GetIndex();
}

// ---- editor base (165)

const CKyoten* IdentEditorBase(const CBushou* b) {
  // The registry, a usable edit id and the entry are each checked in turn, and a failure at any
  // step means there is no editor base. A negative id must not reach GetRecord.
  const CEditBushouStore* registry = BushouColumnEditorRegistry();
  if (registry == nullptr) return nullptr;
  const std::int32_t editId = registry->GetEditId(b);
  const CEditBushouData* entry = editId >= 0 ? registry->GetRecord(editId) : nullptr;
  return entry != nullptr ? LookupRecord<CKyoten>(entry->currentLocation) : nullptr;
}
// The officer's present location takes precedence, and the place stored in his editor entry fills
// in only when he has none. The first is named in the two-line form, the second in the single-line
// form.
const char* IdentEditorBaseText(void* record) {
  const CBushou* b = &BushouOfRecord(record);
  if (!IsBushouShown(*b)) return DASH_TEXT;
  if (IsBushouWithoutPlace(b)) return "";
  if (const CMapObject* object = b->GetLocationObject()) return MapObjectName(object, true);
  return MapObjectName(IdentEditorBase(b), false);
}
// Takes the same branches in the same order as the text, so that number and cell describe the same
// place: 0 for the dash, -1 for nothing found.
std::int32_t IdentEditorBaseValueOf(const CBushou* b) {
  if (!IsBushouShown(*b)) return 0;
  if (IsBushouWithoutPlace(b)) return -1;
  if (const CMapObject* object = b->GetLocationObject()) return object->GetIndex();
  const CKyoten* base = IdentEditorBase(b);
  return base != nullptr ? base->GetIndex() : -1;
}
std::int32_t IdentEditorBaseValue(void* r) { return IdentEditorBaseValueOf(&BushouOfRecord(r)); }
// Officers who are not shown are settled first and go last. Their value of 0 would otherwise put
// them ahead of real bases in the ascending order.
bool IdentEditorBaseOrder(const CBushou* a, const CBushou* b, bool descending) {
  if (!IsBushouShown(*a)) return false;
  if (!IsBushouShown(*b)) return true;
  return IdentMinusOneLast(IdentEditorBaseValueOf(a), IdentEditorBaseValueOf(b), descending);
}
bool IdentEditorBaseLess(const CBushou* a, const CBushou* b) {
  return IdentEditorBaseOrder(a, b, false);
}
bool IdentEditorBaseLessDesc(const CBushou* a, const CBushou* b) {
  return IdentEditorBaseOrder(a, b, true);
}

// Turns a comparer on two officers into the function type the table stores. The comparer is a
// template argument, so each one yields its own plain function pointer and the table can be built
// at compile time.
template <bool (*F)(const CBushou*, const CBushou*)>
constexpr column_less_fn kIdentRow = &BushouRowLess<F>;

constexpr std::uint32_t kIdentAlignL = COLUMN_LEFT;

// Each row carries its column number, because the numbers have gaps, such as the jump from 13 to
// 106, and a row's position cannot stand for it. Rows share functions freely: a change to
// IdentClanLess reorders columns 6, 112, 177 and 181 together. A null after the first comparer
// means the row supplies no descending one. A new row needs its text, comparers and value to agree
// on which officers count as empty.
constexpr bushou_column_row kIdentRows[] = {
    {0,
     {kIdentAlignL, 293, kIdentCaptionOfficer, IdentOfficerText, kIdentRow<BushouNameLess>,
      kIdentRow<BushouNameLessDesc>, IdentOfficerId, nullptr}},
    {1,
     {kIdentAlignL, 326, kIdentCaptionReading, IdentReadingText, kIdentRow<IdentReadingLess>,
      nullptr, IdentOfficerId, nullptr}},
    {2,
     {kIdentAlignL, 146, kIdentCaptionLastName, IdentFamilyText, kIdentRow<IdentGivenLess>, nullptr,
      IdentOfficerId, nullptr}},
    {3,
     {kIdentAlignL, 146, kIdentCaptionFirstName, IdentGivenText, kIdentRow<IdentFamilyLess>,
      nullptr, IdentOfficerId, nullptr}},
    {4,
     {kIdentAlignL, 146, kIdentCaptionSpelling, IdentFamilyText, kIdentRow<IdentFamilyLess>,
      nullptr, IdentOfficerId, nullptr}},
    {5,
     {kIdentAlignL, 146, kIdentCaptionNameReading, IdentGivenText, kIdentRow<IdentGivenLess>,
      nullptr, IdentOfficerId, nullptr}},
    {6,
     {kIdentAlignL, 178, kIdentCaptionClan, IdentClanSingleText, kIdentRow<IdentClanLess>,
      kIdentRow<IdentClanLessDesc>, IdentClanValue, nullptr}},
    {7,
     {kIdentAlignL, 177, kIdentCaptionAffiliation, IdentLocationSingleText,
      kIdentRow<IdentLocationLess>, kIdentRow<IdentLocationLessDesc>, IdentLocationValue, nullptr}},
    {8,
     {kIdentAlignL, 177, kIdentCaptionPlannedBase, IdentPlannedBaseText,
      kIdentRow<IdentPlannedBaseLess>, kIdentRow<IdentPlannedBaseLessDesc>, IdentPlannedBaseValue,
      nullptr}},
    {9,
     {kIdentAlignL, 177, kIdentCaptionOriginalBase, IdentOriginalBaseSingleText,
      kIdentRow<IdentOriginalBaseLess>, kIdentRow<IdentOriginalBaseLessDesc>,
      IdentOriginalBaseValue, nullptr}},
    {10,
     {kIdentAlignL, 166, kIdentCaptionUnit, IdentUnitText, kIdentRow<IdentUnitLess>,
      kIdentRow<IdentUnitLessDesc>, IdentUnitValue, nullptr}},
    {11,
     {kIdentAlignL, 166, kIdentCaptionProvince, IdentCorpsText, kIdentRow<IdentCorpsLess>,
      kIdentRow<IdentCorpsLessDesc>, IdentCorpsValue, nullptr}},
    {12,
     {kIdentAlignL, 86, kIdentCaptionCountry, IdentProvinceText, kIdentRow<IdentProvinceLess>,
      kIdentRow<IdentProvinceLessDesc>, IdentProvinceValue, nullptr}},
    {13,
     {kIdentAlignL, 166, kIdentCaptionTarget, IdentTargetText, kIdentRow<IdentTargetLess>,
      kIdentRow<IdentTargetLessDesc>, IdentZeroValue, nullptr}},
    {106,
     {kIdentAlignL, 146, kIdentCaptionMaiden, IdentOfficerText, kIdentRow<BushouNameLess>, nullptr,
      IdentOfficerId, nullptr}},
    {112,
     {kIdentAlignL, 106, kIdentCaptionClan, IdentClanSingleText, kIdentRow<IdentClanLess>,
      kIdentRow<IdentClanLessDesc>, IdentClanValue, nullptr}},
    {114,
     {kIdentAlignL, 126, kIdentCaptionHouseArrest, IdentHolderText, kIdentRow<IdentHolderLess>,
      kIdentRow<IdentHolderLessDesc>, IdentHolderValue, nullptr}},
    {117,
     {kIdentAlignL, 189, kIdentCaptionLocation, IdentWhereText, kIdentRow<IdentWhereLess>,
      kIdentRow<IdentWhereLessDesc>, IdentWhereValue, nullptr}},
    {118,
     {kIdentAlignL, 206, kIdentCaptionAffiliation, IdentClanAndLocationText, BushouRowNeverLess,
      BushouRowNeverLess, IdentZeroValue, nullptr}},
    {131,
     {kIdentAlignL, 126, kIdentCaptionAffiliation, IdentRawLocationText,
      kIdentRow<IdentRawLocationLess>, nullptr, IdentRawLocationValue, nullptr}},
    {146,
     {kIdentAlignL, 86, kIdentCaptionAlias, IdentAliasText, kIdentRow<IdentAliasLess>, nullptr,
      IdentOfficerId, nullptr}},
    {147,
     {kIdentAlignL, 166, kIdentCaptionReading, IdentAliasText, kIdentRow<IdentAliasLess>, nullptr,
      IdentOfficerId, nullptr}},
    {165,
     {kIdentAlignL, 106, kIdentCaptionBase, IdentEditorBaseText, kIdentRow<IdentEditorBaseLess>,
      kIdentRow<IdentEditorBaseLessDesc>, IdentEditorBaseValue, nullptr}},
    {176,
     {kIdentAlignL, 166, kIdentCaptionOfficer, IdentOfficerTwoLineText, kIdentRow<BushouNameLess>,
      kIdentRow<BushouNameLessDesc>, IdentOfficerId, nullptr}},
    {177,
     {kIdentAlignL, 161, kIdentCaptionClan, IdentClanTwoLineText, kIdentRow<IdentClanLess>,
      kIdentRow<IdentClanLessDesc>, IdentClanValue, nullptr}},
    {178,
     {kIdentAlignL, 136, kIdentCaptionAffiliation, IdentLocationTwoLineText,
      kIdentRow<IdentLocationLess>, kIdentRow<IdentLocationLessDesc>, IdentLocationValue, nullptr}},
    {179,
     {kIdentAlignL, 110, kIdentCaptionPlannedBase, IdentPlannedBaseWrappedText,
      kIdentRow<IdentPlannedBaseLess>, kIdentRow<IdentPlannedBaseLessDesc>, IdentPlannedBaseValue,
      nullptr}},
    {180,
     {kIdentAlignL, 136, kIdentCaptionOriginalBase, IdentOriginalBaseWrappedText,
      kIdentRow<IdentOriginalBaseLess>, kIdentRow<IdentOriginalBaseLessDesc>,
      IdentOriginalBaseValue, nullptr}},
    {181,
     {kIdentAlignL, 126, kIdentCaptionClan, IdentClanWrappedText, kIdentRow<IdentClanLess>,
      kIdentRow<IdentClanLessDesc>, IdentClanValue, nullptr}},
    {182,
     {kIdentAlignL, 146, kIdentCaptionProvince, IdentCorpsWrappedText, kIdentRow<IdentCorpsLess>,
      kIdentRow<IdentCorpsLessDesc>, IdentCorpsValue, nullptr}},
    {183,
     {kIdentAlignL, 110, kIdentCaptionBase, IdentLocationWrappedText, kIdentRow<IdentLocationLess>,
      kIdentRow<IdentLocationLessDesc>, IdentLocationValue, nullptr}},
    {185,
     {kIdentAlignL, 126, kIdentCaptionClan, IdentClanWrappedText, kIdentRow<IdentClanNameLess>,
      kIdentRow<IdentClanNameLessDesc>, IdentClanValue, nullptr}},
};

}  // namespace

// The one name here that other code can link to. The span points at the constant table itself,
// which lasts for the whole run, so the caller may keep it and has nothing to free.
std::span<const bushou_column_row> BushouIdentityColumnRows() { return kIdentRows; }
