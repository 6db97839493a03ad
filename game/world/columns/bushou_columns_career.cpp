// The officer table's career, personal, family and editor columns.
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/world/bases/kuni.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_column_rows.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/officer_column_rules.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/kahou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <optional>

bool officer_column_rules::IsLockedInViewing(const CBushou& b) {
  return BushouColumnContext().viewing_mode && !IsBushouUnlocked(b);
}

// A named namespace: the files of one unity batch share one translation unit.
namespace bushou_career_columns {

using namespace officer_column_rules;

// ---- captions
constexpr const char* kCaptionIdeals = "Ideals";
constexpr const char* kCaptionEmploy = "Employ";
constexpr const char* kCaptionHealth = "Health";
constexpr const char* kCaptionCondition = "Condition";
constexpr const char* kCaptionBorn = "Born";
constexpr const char* kCaptionActiveYear = "Active Year";
constexpr const char* kCaptionDied = "Died";
constexpr const char* kCaptionLifespan = "Lifespan";
constexpr const char* kCaptionStartService = "Start Service";
constexpr const char* kCaptionServe = "Serve";
constexpr const char* kCaptionTreasure = "Treasure";
constexpr const char* kCaptionReward = "Reward";
constexpr const char* kCaptionGrade = "Grade";
constexpr const char* kCaptionTactic = "Tactic";
constexpr const char* kCaptionEffect = "Effect";
constexpr const char* kCaptionPosition = "Position";
constexpr const char* kCaptionOrigin = "Origin";
constexpr const char* kCaptionReligion = "Religion";
constexpr const char* kCaptionStation = "Station";
constexpr const char* kCaptionTier = "Tier";
constexpr const char* kCaptionFamily = "Family";
constexpr const char* kCaptionFather = "Father";
constexpr const char* kCaptionFosterFather = "Foster Father";
constexpr const char* kCaptionMother = "Mother";
constexpr const char* kCaptionSpouse = "Spouse";
constexpr const char* kCaptionBio = "Bio";
constexpr const char* kCaptionGender = "Gender";
constexpr const char* kCaptionVoice = "Voice";
constexpr const char* kCaptionType = "Type";
constexpr const char* kCaptionTenet = "Tenet";
constexpr const char* kCaptionMainCountries = "Main Countries";
constexpr const char* kCaptionGrowthType = "Growth Type";
constexpr const char* kCaptionRank = "Rank";
constexpr const char* kCaptionRelative = "Relative";
constexpr const char* kCaptionCategory = "Category";
constexpr const char* kCaptionEntry = "Entry";
constexpr const char* kCaptionEdit = "Edit";

constexpr std::uint32_t kLeft = COLUMN_LEFT;
constexpr std::uint32_t kRight = COLUMN_RIGHT;
constexpr std::uint32_t kCenter = COLUMN_CENTER;
constexpr std::uint32_t kCenterDescFirst = COLUMN_CENTER | COLUMN_DESCENDING_FIRST;
constexpr std::uint32_t kRightDescFirst = COLUMN_RIGHT | COLUMN_DESCENDING_FIRST;

// Sort positions of the voices 0..21: voice 17 sorts with the young voices, 18 and 19 with the
// middle-aged ones; larger voices sort as themselves.
constexpr std::array<std::int32_t, 22> kVoiceSortPositions = {
    0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 6, 15, 16, 20, 21};
// Content officers the category column always calls extras.
constexpr std::array<std::int32_t, 4> kFixedExtraOfficers = {1910, 1911, 1914, 1915};
constexpr std::int32_t kCategoryBonus = 1;
constexpr std::int32_t kCategoryExtra = 2;

// ---- shared patterns

// Pattern "shown first": an officer that is not shown sorts before every shown one, in both
// directions; the key decides between two shown officers.
template <std::int32_t (*K)(const CBushou&)>
bool CareerShownFirstAsc(const CBushou& a, const CBushou& b) {
  if (IsShown(a) != IsShown(b)) return !IsShown(a);
  return IsShown(a) && K(a) < K(b);
}
template <std::int32_t (*K)(const CBushou&)>
bool CareerShownFirstDesc(const CBushou& a, const CBushou& b) {
  if (IsShown(a) != IsShown(b)) return !IsShown(a);
  return IsShown(a) && K(a) > K(b);
}
// A negative key after every other, larger keys first (and its value is the key).
template <std::int32_t (*K)(const CBushou&)>
bool CareerLargerFirstNegativeLast(const CBushou& a, const CBushou& b) {
  const std::int32_t ka = K(a), kb = K(b);
  if ((ka < 0) != (kb < 0)) return kb < 0;
  return ka > kb;
}
template <std::int32_t (*K)(const CBushou&)>
const char* CareerNumberText(const CBushou& b) {
  return ColumnNumberText(K(b), 0);
}
std::int32_t CareerCompareKeys(const CBushou& a, const CBushou& b) {
  return CompareBushouNameKeys(a, b);
}

// ---- the editor stores' entries for an officer

const CEditBushouData* CareerEditorEntry(const CBushou& b) {
  const CEditBushouStore* registry = BushouColumnEditorRegistry();
  if (registry == nullptr) return nullptr;
  const std::int32_t editId = registry->GetEditId(&b);
  return editId >= 0 ? registry->GetRecord(editId) : nullptr;
}
const HistEditRecord* CareerEditRecord(const CBushou& b) {
  const HistEditStore* store = BushouColumnEditStore();
  return store != nullptr ? store->FindRecord(&b) : nullptr;
}

// ---- "Ideals" (47) and "Tenet" (140)

std::int32_t CareerIdeals(const CBushou& b) {
  if (!IsShown(b)) return 0;
  // An edit record keeps 15 for ideals it does not set.
  const HistEditRecord* edit = CareerEditRecord(b);
  return edit != nullptr && edit->Ideals <= 7 ? edit->Ideals : b.GetPersonality();
}
const char* CareerIdealsText(const CBushou& b) {
  return IsShown(b) ? GetIdealsLabel(CareerIdeals(b)) : DASH_TEXT;
}
std::int32_t CareerTenet(const CBushou& b) {
  if (!IsShown(b)) return 0;
  // An edit record keeps 255 for a tenet it does not set.
  const HistEditRecord* edit = CareerEditRecord(b);
  if (edit == nullptr || edit->Tenet == 255) return b.GetInnovationStance();
  if (edit->Tenet >= 70) return 0;
  return edit->Tenet >= 40 ? 1 : 2;
}
const char* CareerTenetText(const CBushou& b) {
  return IsShown(b) ? GetPolicyStanceLabel(CareerTenet(b)) : DASH_TEXT;
}

// ---- "Employ" (50)

bool CareerIsEmployable(const CBushou& b) {
  return IsWillingToServe(&b, BushouColumnContext().target_clan);
}
std::int32_t CareerEmployValue(const CBushou& b) { return CareerIsEmployable(b) ? 1 : 0; }
const char* CareerEmployText(const CBushou& b) {
  return CareerIsEmployable(b) ? MARK_TEXT : CROSS_TEXT;
}
bool CareerEmployLess(const CBushou& a, const CBushou& b) {
  return CareerIsEmployable(a) && !CareerIsEmployable(b);
}

// ---- "Health" (56) and "Condition" (57)

std::int32_t CareerHealth(const CBushou& b) { return b.GetCondition(); }
const char* CareerHealthText(const CBushou& b) { return GetHealthLabel(CareerHealth(b)); }
std::int32_t CareerConditionValue(const CBushou& b) {
  if (CareerHealth(b) != 0) return 0;
  if (!b.IsAbilityGrowthNotice() || b.IsDaimyou()) return COLUMN_NO_VALUE;
  return 1;
}
const char* CareerConditionText(const CBushou& b) {
  if (CareerHealth(b) != 0) return GetHealthLabel(CareerHealth(b));
  return CareerConditionValue(b) == 1 ? "UnTrusting" : EMPTY_TEXT;
}

// ---- years: "Born" (58), "Active Year" (59), "Died" (60), "Lifespan" (61)

bool CareerHidesYears(const CBushou& b) {
  if (b.IsPlaceholder()) return true;
  const CEditBushouData* entry = CareerEditorEntry(b);
  return entry != nullptr && entry->IsYearsHidden();
}
std::int32_t CareerBirthYear(const CBushou& b) { return b.birthYear; }
std::int32_t CareerDeathYear(const CBushou& b) { return b.deathYear; }
std::int32_t CareerDebutYear(const CBushou& b) { return b.debutYear; }

template <std::int32_t (*Y)(const CBushou&)>
const char* CareerYearText(const CBushou& b) {
  if (IsLockedInViewing(b)) return EMPTY_TEXT;
  if (!IsShown(b) || CareerHidesYears(b)) return DASH_TEXT;
  return ColumnNumberText(Y(b), 0);
}
template <std::int32_t (*Y)(const CBushou&)>
std::int32_t CareerYearValue(const CBushou& b) {
  if (!IsShown(b)) return 0;
  return CareerHidesYears(b) ? COLUMN_NO_VALUE : Y(b);
}
// The two tiers both year orders keep: not shown first, then (viewing) unlocked first.
std::optional<bool> CareerYearTiers(const CBushou& a, const CBushou& b) {
  if (IsShown(a) != IsShown(b)) return !IsShown(a);
  const bool la = IsLockedInViewing(a), lb = IsLockedInViewing(b);
  if (la != lb) return lb;
  return std::nullopt;
}
template <std::int32_t (*Y)(const CBushou&)>
bool CareerYearLess(const CBushou& a, const CBushou& b) {
  if (const std::optional<bool> tier = CareerYearTiers(a, b)) return *tier;
  return CareerLargerFirstNegativeLast<Y>(a, b);
}
template <std::int32_t (*Y)(const CBushou&)>
bool CareerYearLessDesc(const CBushou& a, const CBushou& b) {
  if (const std::optional<bool> tier = CareerYearTiers(a, b)) return *tier;
  const std::int32_t ya = Y(a), yb = Y(b);
  if ((ya < 0) != (yb < 0)) return ya < 0;
  return ya < yb;
}

std::int32_t CareerLifespan(const CBushou& b) {
  if (!IsShown(b)) return 0;
  return b.deathYear - b.birthYear + 1;
}
const char* CareerLifespanText(const CBushou& b) {
  if (!IsShown(b) || CareerHidesYears(b)) return DASH_TEXT;
  return ColumnNumberText(CareerLifespan(b), 0);
}

// ---- service: "Start Service" (62) and "Serve" (63)

bool CareerHasNoServiceStart(const CBushou& b) {
  const bool hasClan = b.GetSeiryoku() != nullptr;
  if (b.IsDaimyou()) return true;
  if (b.IsPrisoner()) return !hasClan;
  if (!b.IsHostage() && !b.IsGeneral()) return true;
  return b.IsGeneral() && !hasClan;
}
std::int32_t CareerServiceStart(const CBushou& b) {
  return CareerHasNoServiceStart(b) ? COLUMN_NO_VALUE : b.GetJoinYear();
}
const char* CareerServiceStartText(const CBushou& b) {
  return CareerHasNoServiceStart(b) ? DASH_TEXT : ColumnNumberText(b.GetJoinYear(), 0);
}
std::int32_t CareerServiceYears(const CBushou& b) {
  if (CareerHasNoServiceStart(b) || b.GetSeiryoku() == nullptr) return COLUMN_NO_VALUE;
  const CGameState* state = GetGameState();
  const std::int32_t year = state != nullptr ? state->GetCurrentDate().year : b.GetJoinYear();
  return std::max(year - b.GetJoinYear() + 1, 1);
}
const char* CareerServiceYearsText(const CBushou& b) {
  const std::int32_t years = CareerServiceYears(b);
  return years == COLUMN_NO_VALUE ? DASH_TEXT : ColumnNumberText(years, 0);
}

// ---- treasure: "Treasure" (65), "Reward" (66), "Grade" (67)

const CKahou* CareerTreasure(const CBushou& b) {
  const CKahou* treasure = b.GetKahou();
  return IsValidRecord(treasure) ? treasure : nullptr;
}
const char* CareerTreasureText(const CBushou& b) {
  const CKahou* treasure = CareerTreasure(b);
  return treasure != nullptr ? treasure->GetNameTwoLines() : EMPTY_TEXT;
}
std::int32_t CareerTreasureKind(const CBushou& b) {
  const CKahou* treasure = CareerTreasure(b);
  return treasure != nullptr ? treasure->GetCategory() : COLUMN_NO_VALUE;
}
std::int32_t CareerHasTreasure(const CBushou& b) { return CareerTreasure(b) != nullptr ? 1 : 0; }
std::int32_t CareerTreasureGrade(const CBushou& b) {
  const CKahou* treasure = CareerTreasure(b);
  return treasure != nullptr ? treasure->GetValue() : -1;
}
const char* CareerTreasureGradeText(const CBushou& b) {
  const CKahou* treasure = CareerTreasure(b);
  return treasure != nullptr ? GetKahouGradeName(treasure->GetValue()) : EMPTY_TEXT;
}

// ---- tactics: "Tactic" (68, 69, 184), "Effect" (70), "Type" (132)

const CSenpou* CareerTactic(const CBushou& b) {
  const CSenpou* tactic = b.GetFirstSenpou();
  return IsValidRecord(tactic) ? tactic : nullptr;
}
std::int32_t CareerTacticCount(const CBushou& b) {
  return static_cast<std::int32_t>(b.senpouList.size());
}
std::int32_t CareerTacticId(const CBushou& b) {
  const CSenpou* tactic = CareerTactic(b);
  return tactic != nullptr ? tactic->GetIndex() : -1;
}
std::int32_t CareerShownTacticId(const CBushou& b) { return IsShown(b) ? CareerTacticId(b) : 0; }
const char* CareerTacticText(const CBushou& b) {
  if (!IsShown(b)) return DASH_TEXT;
  const CSenpou* tactic = CareerTactic(b);
  return tactic != nullptr ? tactic->GetName() : EMPTY_TEXT;
}
const char* CareerTacticWrappedText(const CBushou& b) {
  if (!IsShown(b)) return DASH_TEXT;
  const CSenpou* tactic = CareerTactic(b);
  return tactic != nullptr ? WrapTextToScratch(tactic->GetName(), 88, 13) : EMPTY_TEXT;
}
const char* CareerTacticEffectText(const CBushou& b) {
  const CSenpou* tactic = CareerTactic(b);
  return tactic != nullptr ? WrapTextToScratch(tactic->GetDescription(), 283, 18) : EMPTY_TEXT;
}
std::int32_t CareerTacticType(const CBushou& b) {
  const CSenpou* tactic = CareerTactic(b);
  return tactic != nullptr ? tactic->GetTacticType() : -1;
}
const char* CareerTacticTypeText(const CBushou& b) {
  return GetSenpouTypeLabel(CareerTacticType(b));
}

// ---- place and origin: "Position" (75), "Origin" (76), "Religion" (77), "Main Countries" (144)

std::int32_t CareerPositionX(const CBushou& b) { return b.GetMapPosition().x; }
const char* CareerPositionText(const CBushou& b) {
  const MapPoint p = b.GetMapPosition();
  return ComposeColumnText("(%3d, %3d)", p.x, p.y);
}
std::int32_t CareerOrigin(const CBushou& b) { return b.GetAffinityA(); }
const char* CareerOriginText(const CBushou& b) { return GetOriginLabel(CareerOrigin(b)); }
std::int32_t CareerReligion(const CBushou& b) { return b.GetAffinityB(); }
const char* CareerReligionText(const CBushou& b) { return GetReligionLabel(CareerReligion(b)); }
std::int32_t CareerMainProvince(const CBushou& b) {
  return b.stationKuni != nullptr ? b.stationKuni->GetIndex() : 0;
}
const char* CareerMainProvinceText(const CBushou& b) {
  return b.stationKuni != nullptr ? b.stationKuni->GetName() : EMPTY_TEXT;
}

// ---- "Station" (78)

bool CareerIsActiveRegent(const CBushou& b) {
  const CGundan* corps = b.GetGundan();
  return b.IsGundanchou() && corps != nullptr && corps->IsActive();
}
const char* CareerServingStation(const CBushou& b) {
  const bool retired = b.GetFlagField(0, 1) != 0;
  if (BushouColumnContext().station_mode) {
    if (ListRole(b) == 1) return b.IsDaimyou() ? "Daimy\xAA" : "Lord";
    if (retired) return "Retire";
    return b.IsKinOfLord() ? "Kin" : "Retainer";
  }
  if (b.IsDaimyou()) return "Daimy\xAA";
  if (CareerIsActiveRegent(b)) return "Regent";
  if (b.IsJoushu()) return "Lord";
  if (retired) return "Retire";
  if (b.IsKinOfLord()) return "Kin";
  if (b.GetLocationUnitObject()) return "Tribe";
  return "Retainer";
}
const char* CareerStationText(const CBushou& b) {
  if (!IsShown(b)) return DASH_TEXT;
  if (b.IsGeneral()) return CareerServingStation(b);
  if (b.IsUnderage()) return b.IsFemale() ? "Adolescent" : "Underage";
  if (b.IsNotBorn() || b.IsNotFound()) return DASH_TEXT;
  return GetStatusLabel(static_cast<std::int32_t>(b.status));
}
std::int32_t CareerStationValue(const CBushou& b) {
  return IsShown(b) ? static_cast<std::int32_t>(b.status) : 0;
}
bool CareerStationLess(const CBushou& a, const CBushou& b) {
  if (!IsShown(a)) return false;
  if (!IsShown(b)) return true;
  return CBushou::CompareStation(&a, &b, BushouColumnContext().station_mode);
}
bool CareerStationLessDesc(const CBushou& a, const CBushou& b) {
  if (!IsShown(a)) return false;
  if (!IsShown(b)) return true;
  return CBushou::CompareStationDesc(&a, &b, BushouColumnContext().station_mode);
}

// ---- "Tier" (79), "Family" (80), "Bio" (88)

std::int32_t CareerTier(const CBushou& b) { return b.GetTier(); }
const char* CareerTierText(const CBushou& b) { return GetTierLabel(CareerTier(b)); }
std::int32_t CareerLineage(const CBushou& b) { return b.lineage; }
std::int32_t CareerOfficerId(const CBushou& b) { return b.GetIndex(); }
const char* CareerBioText(const CBushou& b) { return b.GetBiography(); }

// ---- relatives: "Father" (81, 82, 85, 162), "Foster Father" (83, 84), "Mother" (86),
// "Spouse" (87), "Relative" (163)

const CBushou* CareerFather(const CBushou& b) { return b.GetFather(); }
const CBushou* CareerFoster(const CBushou& b) { return b.adoptiveParent; }
const CBushou* CareerFatherOrFoster(const CBushou& b) {
  return b.GetFather() != nullptr ? b.GetFather() : b.adoptiveParent;
}
const CBushou* CareerMother(const CBushou& b) { return b.GetMother(); }
const CBushou* CareerSpouse(const CBushou& b) { return b.spouse; }

using CareerRelation = const CBushou* (*)(const CBushou&);

template <CareerRelation R>
const char* CareerRelativeText(const CBushou& b) {
  const CBushou* relative = R(b);
  return relative != nullptr ? relative->GetNameTwoLines() : EMPTY_TEXT;
}
template <CareerRelation R>
std::int32_t CareerRelativeId(const CBushou& b) {
  const CBushou* relative = R(b);
  return relative != nullptr ? relative->GetIndex() : -1;
}
// Present first; two present relatives by their name keys (descending: reversed).
template <CareerRelation R, bool Descending>
bool CareerRelativeLess(const CBushou& a, const CBushou& b) {
  const CBushou* ra = R(a);
  const CBushou* rb = R(b);
  if ((ra != nullptr) != (rb != nullptr)) return ra != nullptr;
  if (ra == nullptr) return false;
  const std::int32_t order = CareerCompareKeys(*ra, *rb);
  return Descending ? order > 0 : order < 0;
}
// The mother column compares display names instead of name keys.
template <bool Descending>
bool CareerMotherLess(const CBushou& a, const CBushou& b) {
  const CBushou* ra = CareerMother(a);
  const CBushou* rb = CareerMother(b);
  if ((ra != nullptr) != (rb != nullptr)) return ra != nullptr;
  if (ra == nullptr) return false;
  const std::int32_t order = CompareColumnTexts(ra->GetName(), rb->GetName(), false);
  return Descending ? order > 0 : order < 0;
}

// "Father" (81, 82): not shown never first, without father never first.
const char* CareerShownFatherText(const CBushou& b) {
  return IsShown(b) ? CareerRelativeText<&CareerFather>(b) : DASH_TEXT;
}
std::int32_t CareerShownFatherValue(const CBushou& b) {
  return IsShown(b) ? CareerRelativeId<&CareerFather>(b) : 0;
}
template <bool Descending>
bool CareerShownFatherLess(const CBushou& a, const CBushou& b) {
  if (!IsShown(a) || a.GetFather() == nullptr) return false;
  if (!IsShown(b) || b.GetFather() == nullptr) return true;
  return CareerRelativeLess<&CareerFather, Descending>(a, b);
}

// "Father" (162): the editor entry's father when the registry has an entry for him.
struct CareerEditorFather {
  bool fromEntry;
  const CBushou* father;
};
CareerEditorFather CareerEditorFatherOf(const CBushou& b) {
  if (const CEditBushouData* entry = CareerEditorEntry(b); entry != nullptr)
    return {true, BushouColumnEditorRegistry()->GetReferencedBushou(entry->father)};
  return {false, b.GetFather()};
}
const CBushou* CareerEditorFatherOfficer(const CBushou& b) {
  return CareerEditorFatherOf(b).father;
}
const char* CareerEditorFatherText(const CBushou& b) {
  if (!IsShown(b)) return DASH_TEXT;
  const CBushou* father = CareerEditorFatherOfficer(b);
  return father != nullptr ? father->GetNameTwoLines() : EMPTY_TEXT;
}
std::int32_t CareerEditorFatherValue(const CBushou& b) {
  const CareerEditorFather father = CareerEditorFatherOf(b);
  if (father.fromEntry) return father.father != nullptr ? 1 : COLUMN_NO_VALUE;
  if (father.father != nullptr) return father.father->GetIndex();
  return IsShown(b) ? -2 : -1;
}
template <bool Descending>
bool CareerEditorFatherLess(const CBushou& a, const CBushou& b) {
  if (IsShown(a) != IsShown(b)) return !IsShown(a);
  if (!IsShown(a)) return false;
  const CBushou* fa = CareerEditorFatherOfficer(a);
  const CBushou* fb = CareerEditorFatherOfficer(b);
  if (fa == nullptr) return false;
  if (fb == nullptr) return true;
  const std::int32_t order = CareerCompareKeys(*fa, *fb);
  return Descending ? order > 0 : order < 0;
}

// "Relative" (163): the editor entry's relative.
const CBushou* CareerEditorRelative(const CBushou& b) {
  const CEditBushouData* entry = CareerEditorEntry(b);
  return entry != nullptr ? BushouColumnEditorRegistry()->GetReferencedBushou(entry->relative)
                          : nullptr;
}
const char* CareerEditorRelativeText(const CBushou& b) {
  if (!IsShown(b)) return DASH_TEXT;
  return CareerRelativeText<&CareerEditorRelative>(b);
}
std::int32_t CareerEditorRelativeValue(const CBushou& b) {
  const CBushou* relative = CareerEditorRelative(b);
  if (relative != nullptr) return relative->GetIndex();
  return IsShown(b) ? -2 : -1;
}
template <bool Descending>
bool CareerEditorRelativeLess(const CBushou& a, const CBushou& b) {
  if (IsShown(a) != IsShown(b)) return !IsShown(a);
  return IsShown(a) && CareerRelativeLess<&CareerEditorRelative, Descending>(a, b);
}

// ---- "Gender" (109), "Voice" (127)

std::int32_t CareerMaleKey(const CBushou& b) { return b.IsFemale() ? 1 : 0; }
std::int32_t CareerGenderValue(const CBushou& b) { return IsShown(b) && !b.IsFemale() ? 1 : 0; }
const char* CareerGenderText(const CBushou& b) {
  if (!IsShown(b)) return DASH_TEXT;
  return b.IsFemale() ? "Female" : "Male";
}
std::int32_t CareerVoice(const CBushou& b) { return IsShown(b) ? b.GetVoiceType() : 0; }
std::int32_t CareerVoiceSortPosition(const CBushou& b) {
  const std::int32_t voice = b.GetVoiceType();
  return voice >= 0 && voice < static_cast<std::int32_t>(kVoiceSortPositions.size())
             ? kVoiceSortPositions[static_cast<std::size_t>(voice)]
             : voice;
}
const char* CareerVoiceText(const CBushou& b) {
  if (!IsShown(b)) return DASH_TEXT;
  return WrapTextToScratch(GetVoiceTypeLabel(b.GetVoiceType()), 58, 13);
}

// ---- "Growth Type" (145), "Rank" (158)

std::int32_t CareerProfileNumber(const CBushou& b) {
  const HistEditRecord* edit = CareerEditRecord(b);
  return edit != nullptr ? edit->GrowthType : b.tokuseiProfile;
}
const CTokuseiProfile* CareerProfile(const CBushou& b) {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetTokuseiProfile(CareerProfileNumber(b)) : nullptr;
}
const char* CareerProfileText(const CBushou& b) {
  if (!IsShown(b)) return DASH_TEXT;
  const CTokuseiProfile* profile = CareerProfile(b);
  return profile != nullptr ? profile->GetNameText() : EMPTY_TEXT;
}
std::int32_t CareerProfileSortByte(const CBushou& b) {
  const CTokuseiProfile* profile = CareerProfile(b);
  return profile != nullptr ? profile->GetSortOrder() : -1;
}
std::int32_t CareerRank(const CBushou& b) {
  const CTokusei* post = CBushou::FindTokuseiOfCategory7(&b);
  return post != nullptr ? post->GetByte302() : -1;
}
const char* CareerRankText(const CBushou& b) { return GetCourtRankLabel(CareerRank(b)); }

// ---- editor bookkeeping: "Category" (164), "Entry" (166), "Edit" (167), "Condition" (168)

std::int32_t CareerCategory(const CBushou& b) {
  const CEditBushouStore* registry = BushouColumnEditorRegistry();
  if (registry == nullptr || !IsShown(b)) return 0;
  if (std::find(kFixedExtraOfficers.begin(), kFixedExtraOfficers.end(), b.GetIndex()) !=
      kFixedExtraOfficers.end())
    return kCategoryExtra;
  switch (registry->GetKind(&b)) {
    case CEditBushouStore::kKindContent:
      return kCategoryBonus;
    case CEditBushouStore::kKindSpecial:
      return kCategoryExtra;
    default:
      return 0;
  }
}
const char* CareerCategoryText(const CBushou& b) {
  if (BushouColumnEditorRegistry() == nullptr) return EMPTY_TEXT;
  if (!IsShown(b)) return DASH_TEXT;
  switch (CareerCategory(b)) {
    case kCategoryBonus:
      return "Bonus";
    case kCategoryExtra:
      return "Extra";
    default:
      return EMPTY_TEXT;
  }
}
bool CareerCategoryLess(const CBushou& a, const CBushou& b) {
  if (BushouColumnEditorRegistry() == nullptr) return false;
  return CareerShownFirstDesc<&CareerCategory>(a, b);
}
bool CareerIsEntryActive(const CBushou& b) { return b.GetFlagField(3, 1) != 0; }
std::int32_t CareerEntryValue(const CBushou& b) {
  if (!IsShown(b)) return -1;
  return CareerIsEntryActive(b) ? 1 : 0;
}
const char* CareerEntryText(const CBushou& b) {
  if (!IsShown(b)) return DASH_TEXT;
  return CareerIsEntryActive(b) ? "Active" : "Standby";
}
std::int32_t CareerIsEdited(const CBushou& b) {
  const HistEditRecord* edit = CareerEditRecord(b);
  return edit != nullptr && edit->Edited != 0 ? 1 : 0;
}
const char* CareerEditedText(const CBushou& b) {
  return CareerIsEdited(b) != 0 ? MARK_TEXT : EMPTY_TEXT;
}
std::int32_t CareerIsApplied(const CBushou& b) {
  const HistEditRecord* edit = CareerEditRecord(b);
  return edit != nullptr && edit->Enabled != 0 ? 1 : 0;
}
const char* CareerAppliedText(const CBushou& b) {
  if (CareerEditRecord(b) == nullptr) return EMPTY_TEXT;
  return CareerIsApplied(b) != 0 ? "Apply" : "Deny";
}

template <std::int32_t (*K)(const CBushou&)>
constexpr row_fns CareerAscending(column_text_fn text) {
  return {text, &Less<&KeyAscending<K>>, nullptr, &Value<K>};
}
template <std::int32_t (*K)(const CBushou&)>
constexpr row_fns CareerDescending(column_text_fn text) {
  return {text, &Less<&KeyDescending<K>>, nullptr, &Value<K>};
}
// Shown first with the key ascending, and the descending twin.
template <std::int32_t (*K)(const CBushou&), std::int32_t (*V)(const CBushou&)>
constexpr row_fns CareerShownFirst(column_text_fn text) {
  return {text, &Less<&CareerShownFirstAsc<K>>, &Less<&CareerShownFirstDesc<K>>, &Value<V>};
}
template <std::int32_t (*Y)(const CBushou&)>
constexpr row_fns CareerYearColumn() {
  return {&Text<&CareerYearText<Y>>, &Less<&CareerYearLess<Y>>, &Less<&CareerYearLessDesc<Y>>,
          &Value<&CareerYearValue<Y>>};
}
template <CareerRelation R>
constexpr row_fns CareerRelativeColumn() {
  return {&Text<&CareerRelativeText<R>>, &Less<&CareerRelativeLess<R, false>>,
          &Less<&CareerRelativeLess<R, true>>, &Value<&CareerRelativeId<R>>};
}
constexpr row_fns kCareerShownFather = {
    &Text<&CareerShownFatherText>, &Less<&CareerShownFatherLess<false>>,
    &Less<&CareerShownFatherLess<true>>, &Value<&CareerShownFatherValue>};
constexpr row_fns kCareerShownTactic = {
    &Text<&CareerTacticText>, &Less<&CareerShownFirstAsc<&CareerTacticId>>,
    &Less<&CareerShownFirstDesc<&CareerTacticId>>, &Value<&CareerShownTacticId>};

constexpr bushou_column_row kCareerRows[] = {
    {47, MakeColumn(kCenter, 62, kCaptionIdeals,
                    CareerShownFirst<&CareerIdeals, &CareerIdeals>(&Text<&CareerIdealsText>))},
    {50, MakeColumn(kCenter, 52, kCaptionEmploy,
                    {&Text<&CareerEmployText>, &Less<&CareerEmployLess>, nullptr,
                     &Value<&CareerEmployValue>})},
    {56, MakeColumn(kLeft, 46, kCaptionHealth,
                    CareerAscending<&CareerHealth>(&Text<&CareerHealthText>))},
    {57, MakeColumn(kLeft, 110, kCaptionCondition,
                    CareerAscending<&CareerConditionValue>(&Text<&CareerConditionText>))},
    {58, MakeColumn(kCenterDescFirst, 42, kCaptionBorn, CareerYearColumn<&CareerBirthYear>())},
    {59, MakeColumn(kCenterDescFirst, 88, kCaptionActiveYear,
                    {&Text<&CareerNumberText<&CareerDebutYear>>,
                     &Less<&CareerLargerFirstNegativeLast<&CareerDebutYear>>, nullptr,
                     &Value<&CareerDebutYear>})},
    {60, MakeColumn(kCenterDescFirst, 42, kCaptionDied, CareerYearColumn<&CareerDeathYear>())},
    {61,
     MakeColumn(kRightDescFirst, 61, kCaptionLifespan,
                CareerShownFirst<&CareerLifespan, &CareerLifespan>(&Text<&CareerLifespanText>))},
    {62, MakeColumn(kRightDescFirst, 86, kCaptionStartService,
                    {&Text<&CareerServiceStartText>,
                     &Less<&CareerLargerFirstNegativeLast<&CareerServiceStart>>, nullptr,
                     &Value<&CareerServiceStart>})},
    {63, MakeColumn(kRightDescFirst, 44, kCaptionServe,
                    CareerAscending<&CareerServiceYears>(&Text<&CareerServiceYearsText>))},
    {65, MakeColumn(kLeft, 94, kCaptionTreasure,
                    CareerAscending<&CareerTreasureKind>(&Text<&CareerTreasureText>))},
    {66,
     MakeColumn(kRightDescFirst, 46, kCaptionReward,
                CareerAscending<&CareerHasTreasure>(&Text<&CareerNumberText<&CareerHasTreasure>>))},
    {67, MakeColumn(kRightDescFirst, 66, kCaptionGrade,
                    CareerAscending<&CareerTreasureGrade>(&Text<&CareerTreasureGradeText>))},
    {68,
     MakeColumn(kRightDescFirst, 46, kCaptionTactic,
                CareerAscending<&CareerTacticCount>(&Text<&CareerNumberText<&CareerTacticCount>>))},
    {69, MakeColumn(kLeft, 158, kCaptionTactic, kCareerShownTactic)},
    {70, MakeColumn(kLeft, 289, kCaptionEffect,
                    CareerAscending<&CareerTacticId>(&Text<&CareerTacticEffectText>))},
    {75, MakeColumn(kLeft, 96, kCaptionPosition,
                    {&Text<&CareerPositionText>, &Less<&KeyDescending<&CareerPositionX>>,
                     &Less<&KeyAscending<&CareerPositionX>>, &Value<&CareerPositionX>})},
    {76, MakeColumn(kLeft, 46, kCaptionOrigin,
                    CareerAscending<&CareerOrigin>(&Text<&CareerOriginText>))},
    {77, MakeColumn(kLeft, 66, kCaptionReligion,
                    CareerAscending<&CareerReligion>(&Text<&CareerReligionText>))},
    {78, MakeColumn(kLeft, 61, kCaptionStation,
                    {&Text<&CareerStationText>, &Less<&CareerStationLess>,
                     &Less<&CareerStationLessDesc>, &Value<&CareerStationValue>})},
    {79,
     MakeColumn(kCenter, 46, kCaptionTier, CareerDescending<&CareerTier>(&Text<&CareerTierText>))},
    {80, MakeColumn(kRightDescFirst, 46, kCaptionFamily,
                    {&Text<&CareerNumberText<&CareerLineage>>,
                     &Less<&CareerLargerFirstNegativeLast<&CareerLineage>>, nullptr,
                     &Value<&CareerLineage>})},
    {81, MakeColumn(kLeft, 166, kCaptionFather, kCareerShownFather)},
    {82, MakeColumn(kLeft, 146, kCaptionFather, kCareerShownFather)},
    {83, MakeColumn(kLeft, 166, kCaptionFosterFather, CareerRelativeColumn<&CareerFoster>())},
    {84, MakeColumn(kLeft, 146, kCaptionFosterFather, CareerRelativeColumn<&CareerFoster>())},
    {85, MakeColumn(kLeft, 146, kCaptionFather, CareerRelativeColumn<&CareerFatherOrFoster>())},
    {86, MakeColumn(kLeft, 146, kCaptionMother,
                    {&Text<&CareerRelativeText<&CareerMother>>, &Less<&CareerMotherLess<false>>,
                     &Less<&CareerMotherLess<true>>, &Value<&CareerRelativeId<&CareerMother>>})},
    {87, MakeColumn(kLeft, 146, kCaptionSpouse, CareerRelativeColumn<&CareerSpouse>())},
    {88, MakeColumn(kLeft, 206, kCaptionBio,
                    CareerDescending<&CareerOfficerId>(&Text<&CareerBioText>))},
    {109,
     MakeColumn(kLeft, 53, kCaptionGender,
                CareerShownFirst<&CareerMaleKey, &CareerGenderValue>(&Text<&CareerGenderText>))},
    {127,
     MakeColumn(kLeft, 63, kCaptionVoice,
                CareerShownFirst<&CareerVoiceSortPosition, &CareerVoice>(&Text<&CareerVoiceText>))},
    {132, MakeColumn(kLeft, 86, kCaptionType,
                     CareerDescending<&CareerTacticType>(&Text<&CareerTacticTypeText>))},
    {140, MakeColumn(kCenter, 46, kCaptionTenet,
                     CareerShownFirst<&CareerTenet, &CareerTenet>(&Text<&CareerTenetText>))},
    {144, MakeColumn(kLeft, 106, kCaptionMainCountries,
                     CareerDescending<&CareerMainProvince>(&Text<&CareerMainProvinceText>))},
    {145, MakeColumn(kLeft, 96, kCaptionGrowthType,
                     CareerShownFirst<&CareerProfileSortByte, &CareerProfileNumber>(
                         &Text<&CareerProfileText>))},
    {158,
     MakeColumn(kLeft, 118, kCaptionRank, CareerDescending<&CareerRank>(&Text<&CareerRankText>))},
    {162, MakeColumn(kLeft, 146, kCaptionFather,
                     {&Text<&CareerEditorFatherText>, &Less<&CareerEditorFatherLess<false>>,
                      &Less<&CareerEditorFatherLess<true>>, &Value<&CareerEditorFatherValue>})},
    {163, MakeColumn(kLeft, 146, kCaptionRelative,
                     {&Text<&CareerEditorRelativeText>, &Less<&CareerEditorRelativeLess<false>>,
                      &Less<&CareerEditorRelativeLess<true>>, &Value<&CareerEditorRelativeValue>})},
    {164, MakeColumn(kCenter, 67, kCaptionCategory,
                     {&Text<&CareerCategoryText>, &Less<&CareerCategoryLess>, nullptr,
                      &Value<&CareerCategory>})},
    {166,
     MakeColumn(kLeft, 57, kCaptionEntry,
                CareerShownFirst<&CareerEntryValue, &CareerEntryValue>(&Text<&CareerEntryText>))},
    {167, MakeColumn(kCenter, 30, kCaptionEdit,
                     CareerDescending<&CareerIsEdited>(&Text<&CareerEditedText>))},
    {168, MakeColumn(kCenter, 67, kCaptionCondition,
                     CareerDescending<&CareerIsApplied>(&Text<&CareerAppliedText>))},
    {184,
     MakeColumn(kLeft, 93, kCaptionTactic,
                {&Text<&CareerTacticWrappedText>, &Less<&CareerShownFirstAsc<&CareerTacticId>>,
                 &Less<&CareerShownFirstDesc<&CareerTacticId>>, &Value<&CareerShownTacticId>})},
};

}  // namespace bushou_career_columns

std::span<const bushou_column_row> BushouCareerColumnRows() {
  return bushou_career_columns::kCareerRows;
}
