// The officer columns of abilities and other numbers.
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/save/hist_edit_store.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_column_rows.h"
#include "game/world/columns/column_text.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/record_names.h"
#include "game/world/record_table.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// ---- captions
constexpr const char* kAbilityCaptionLea = "LEA";
// The four plain captions serve two columns each: 14 to 17 show the effective abilities under
// them, 18 to 21 the stored ones.
constexpr const char* kAbilityCaptionVal = "VAL";
constexpr const char* kAbilityCaptionInt = "INT";
constexpr const char* kAbilityCaptionPol = "POL";
constexpr const char* kAbilityCaptionLeaGrowth = "LEA+";
constexpr const char* kAbilityCaptionValGrowth = "VAL+";
constexpr const char* kAbilityCaptionIntGrowth = "INT+";
constexpr const char* kAbilityCaptionPolGrowth = "POL+";
constexpr const char* kAbilityCaptionLeaXp = "LEA XP";
constexpr const char* kAbilityCaptionValXp = "VAL XP";
constexpr const char* kAbilityCaptionIntXp = "INT XP";
constexpr const char* kAbilityCaptionPolXp = "POL XP";
constexpr const char* kAbilityCaptionLoyalty = "Loyalty";
constexpr const char* kAbilityCaptionObligation = "Obligation";
constexpr const char* kAbilityCaptionProgressive = "Progressive Power";
constexpr const char* kAbilityCaptionReqLoyalty = "REQ Loyalty";
constexpr const char* kAbilityCaptionStipend = "Stipend";
constexpr const char* kAbilityCaptionCapability = "Capability";
// Shared by the three style effect columns (53 to 55) and the aptitude column (130).
constexpr const char* kAbilityCaptionEffect = "Effect";
constexpr const char* kAbilityCaptionLedSoldiers = "Led Soldiers";
constexpr const char* kAbilityCaptionAge = "Age";
constexpr const char* kAbilityCaptionAffinity = "Affinity";
constexpr const char* kAbilityCaptionFourAbilities = "Four Abilities";
constexpr const char* kAbilityCaptionHighest = "Highest Ability";
constexpr const char* kAbilityCaptionAge2 = "Age 2";
constexpr const char* kAbilityCaptionOfficerNo = "Officer No.";
constexpr const char* kAbilityCaptionDiscontent = "Discontent";
constexpr const char* kAbilityCaptionHpUp = "HP Up";
constexpr const char* kAbilityCaptionLabor = "Labor";
constexpr const char* kAbilityCaptionUnease = "Unease";
constexpr const char* kAbilityCaptionCapture = "Capture";
constexpr const char* kAbilityCaptionFaceNo = "Face No.";

constexpr const char* kAbilityAptitudeIncreaseText = "Aptitude Increase";
constexpr const char* kAbilityZeroText = "0";
// The cell text and the number below are separate constants for the same column 46, so a change to
// one must be made to the other.
constexpr const char* kAbilityObligationText = "100";
constexpr std::int32_t kAbilityObligation = 100;

// Experience at or above this grows no further.
constexpr std::int32_t kAbilityExperienceCap = 2000;
// Splits experience into a level and a remainder: 1250 is growth 12 in columns 22 to 25 and 50 in
// the XP columns 26 to 29.
constexpr std::int32_t kAbilityExperienceLevel = 100;
// The effect texts are wrapped to this width at the large text size.
constexpr std::int32_t kAbilityEffectWrapWidth = 376;
constexpr std::int32_t kAbilityEffectWrapSize = 18;
// The stipend: a base, a step per tier, and bonuses for a high ability and many traits.
constexpr std::int32_t kAbilityStipendBase = 100;
constexpr std::int32_t kAbilityStipendPerTier = 100;
constexpr std::int32_t kAbilityStipendBonus = 50;
constexpr std::int32_t kAbilityStipendHighAbility = 90;
// The stipend code tests for more than this number, so the bonus starts at the fifth trait;
// likewise the ability bonus starts at 91, not 90.
constexpr std::int32_t kAbilityStipendManyTraits = 4;

const char* AbilityNumber(std::int32_t value) { return ColumnNumberText(value, 0); }
// Compares instead of subtracting, so a sentinel such as COLUMN_NO_VALUE on either side cannot
// overflow the result.
std::int32_t AbilityCompare(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// ---- effective abilities (14 to 17)

enum class AbilityKind { kLea, kVal, kInt, kPol };

std::int32_t AbilityEffective(const CBushou& b, AbilityKind kind) {
  // There is no default case, so a compiler with switch warnings can point out a kind added later
  // without a branch. The return after the switch covers a value outside the enumerators.
  switch (kind) {
    case AbilityKind::kLea:
      return b.GetTousotsu();
    case AbilityKind::kVal:
      return b.GetBuyuu();
    case AbilityKind::kInt:
      return b.GetChiryaku();
    case AbilityKind::kPol:
      return b.GetSeiji();
  }
  return 0;
}

// Null means either that no edit store is active or that the store has no record of this officer.
// Callers that must tell the two apart test the store first.
const HistEditRecord* AbilityEditEntry(const CBushou& b) {
  const HistEditStore* store = BushouColumnEditStore();
  return store != nullptr ? store->FindRecord(&b) : nullptr;
}

std::int32_t AbilityEdited(const HistEditRecord& entry, AbilityKind kind) {
  switch (kind) {
    case AbilityKind::kLea:
      return entry.Tousotsu;
    case AbilityKind::kVal:
      return entry.Buyuu;
    case AbilityKind::kInt:
      return entry.Chiryaku;
    case AbilityKind::kPol:
      return entry.Seiji;
  }
  return 0;
}

// Outside the gallery's viewing mode a hime's effective abilities are withheld: the text getter
// gives a dash and the value getter COLUMN_NO_VALUE. The edit store branch comes earlier in both,
// so an edited entry still shows its numbers.
bool AbilityHiddenMaiden(const CBushou& b) {
  return b.IsHime() && !BushouColumnContext().viewing_mode;
}

template <AbilityKind Kind>
const char* AbilityEffectiveText(void* record) {
  const CBushou& b = BushouOfRecord(record);
  // The gallery lock is tested before everything else, so a locked officer stays blank even while
  // an edit store is active.
  if (BushouColumnContext().viewing_mode && !IsBushouUnlocked(b)) return "";
  // An active edit store decides the cell alone: an officer without an entry is blank and does not
  // fall back to the live abilities, and the shown test below is not reached.
  if (BushouColumnEditStore() != nullptr) {
    const HistEditRecord* entry = AbilityEditEntry(b);
    return entry != nullptr ? AbilityNumber(AbilityEdited(*entry, Kind)) : "";
  }
  if (!IsBushouShown(b) || AbilityHiddenMaiden(b)) return DASH_TEXT;
  return AbilityNumber(AbilityEffective(b, Kind));
}

template <AbilityKind Kind>
std::int32_t AbilityEffectiveValueOf(const CBushou& b) {
  // Follows the same order of sources as the text getter, except for the gallery lock. A locked
  // officer still gets a number here; the comparator keeps such officers apart with
  // ViewingFirstTier.
  if (BushouColumnEditStore() != nullptr) {
    const HistEditRecord* entry = AbilityEditEntry(b);
    return entry != nullptr ? AbilityEdited(*entry, Kind) : COLUMN_NO_VALUE;
  }
  // An officer who is not shown counts as 0 while a hidden hime gets COLUMN_NO_VALUE, although
  // both cells show the dash. The common 0 ties officers who are not shown, so the sort does not
  // give away their real abilities.
  if (!IsBushouShown(b)) return 0;
  if (AbilityHiddenMaiden(b)) return COLUMN_NO_VALUE;
  return AbilityEffective(b, Kind);
}
template <AbilityKind Kind>
std::int32_t AbilityEffectiveValue(void* record) {
  return AbilityEffectiveValueOf<Kind>(BushouOfRecord(record));
}

// Unlocked first under viewing, not-shown first, then the values.
template <AbilityKind Kind, bool Descending>
bool AbilityEffectiveLess(const list_row_state& ra, const list_row_state& rb) {
  const CBushou& a = BushouOfRow(ra);
  const CBushou& b = BushouOfRow(rb);
  const std::int32_t order =
      AbilityCompare(AbilityEffectiveValueOf<Kind>(a), AbilityEffectiveValueOf<Kind>(b));
  // Only the value test turns with the direction. With 70 and 85, both shown and unlocked, 70
  // leads ascending and 85 descending, but an officer who is not shown precedes both either way.
  // Under viewing mode the lock is decided before the shown state.
  return TierLess(FirstTier(ViewingFirstTier(a, b), ShownFirstTier(a, b)),
                  Descending ? order > 0 : order < 0);
}

// ---- stored abilities (18 to 21)

template <AbilityKind Kind>
std::int32_t AbilityStoredValueOf(const CBushou& b) {
  // Reads the officer's fields directly instead of the getters that columns 14 to 17 use, and
  // applies no shown test, gallery lock or edit store. Kind is a template argument, so each
  // instance reads one fixed field.
  switch (Kind) {
    case AbilityKind::kLea:
      return b.tousotsu;
    case AbilityKind::kVal:
      return b.buyuu;
    case AbilityKind::kInt:
      return b.chiryaku;
    case AbilityKind::kPol:
      return b.seiji;
  }
  return 0;
}
template <AbilityKind Kind>
std::int32_t AbilityStoredValue(void* r) {
  return AbilityStoredValueOf<Kind>(BushouOfRecord(r));
}
template <AbilityKind Kind>
const char* AbilityStoredText(void* r) {
  return AbilityNumber(AbilityStoredValue<Kind>(r));
}

// ---- growth levels (22 to 25) and experience (26 to 29)

template <AbilityKind Kind>
std::int32_t AbilityExperienceOf(const CBushou& b) {
  switch (Kind) {
    case AbilityKind::kLea:
      return b.tousotsuExp;
    case AbilityKind::kVal:
      return b.buyuuExp;
    case AbilityKind::kInt:
      return b.chiryakuExp;
    case AbilityKind::kPol:
      return b.seijiExp;
  }
  return 0;
}
template <AbilityKind Kind>
std::int32_t AbilityGrowthValue(void* r) {
  // Whole levels only, since integer division drops the remainder: 199 gives 1 and 2000 gives 20.
  // There is no cap here, unlike in the XP columns.
  return AbilityExperienceOf<Kind>(BushouOfRecord(r)) / kAbilityExperienceLevel;
}
template <AbilityKind Kind>
const char* AbilityGrowthText(void* r) {
  return AbilityNumber(AbilityGrowthValue<Kind>(r));
}
template <AbilityKind Kind>
std::int32_t AbilityXpValue(void* r) {
  const std::int32_t experience = AbilityExperienceOf<Kind>(BushouOfRecord(r));
  // The remainder toward the next level: 1999 gives 99, while 2000 gives COLUMN_NO_VALUE. Without
  // the cap test a finished ability would read 0, just like one that has only now reached a new
  // level.
  return experience < kAbilityExperienceCap ? experience % kAbilityExperienceLevel
                                            : COLUMN_NO_VALUE;
}
template <AbilityKind Kind>
const char* AbilityXpText(void* r) {
  const std::int32_t value = AbilityXpValue<Kind>(r);
  // The sentinel is turned into a dash before formatting, so it does not appear as a number. The
  // column's comparator has no tier for it, so finished abilities sort by the sentinel's numeric
  // value.
  return value == COLUMN_NO_VALUE ? DASH_TEXT : AbilityNumber(value);
}

// ---- comparators over a value getter

template <std::int32_t (*Value)(void*)>
std::int32_t AbilityValueOfRow(const list_row_state& row) {
  // A row's data pointer is the same record pointer the value getters take, so sorting uses
  // exactly the number that the column reports as its value.
  return Value(row.data);
}
template <std::int32_t (*Value)(void*)>
bool AbilityValueLess(const list_row_state& a, const list_row_state& b) {
  // The test is strict: equal values answer false in both orders of the arguments, as a sort
  // comparator must. With <= two equal rows would each claim to come first.
  return AbilityValueOfRow<Value>(a) < AbilityValueOfRow<Value>(b);
}
template <std::int32_t (*Value)(void*)>
bool AbilityValueGreater(const list_row_state& a, const list_row_state& b) {
  return AbilityValueOfRow<Value>(a) > AbilityValueOfRow<Value>(b);
}
// Negative values before every other, then ascending.
template <std::int32_t (*Value)(void*)>
bool AbilityNegativeFirstLess(const list_row_state& a, const list_row_state& b) {
  const std::int32_t va = AbilityValueOfRow<Value>(a);
  const std::int32_t vb = AbilityValueOfRow<Value>(b);
  // The tier decides between a negative and a non-negative value, as with -1 and 5, where -1
  // leads. Two values on the same side of zero are tied there and fall to the plain comparison.
  return TierLess(NegativeFirstTier(va, vb), va < vb);
}
// Negative values after every other, then the larger first.
template <std::int32_t (*Value)(void*)>
bool AbilityNegativeLastGreater(const list_row_state& a, const list_row_state& b) {
  const std::int32_t va = AbilityValueOfRow<Value>(a);
  const std::int32_t vb = AbilityValueOfRow<Value>(b);
  // The values 3, -1 and 8 come out as 8, 3, -1. This is the column's ordinary direction, so the
  // larger number leads without the descending sort being asked for.
  return TierLess(NegativeLastTier(va, vb), va > vb);
}

// ---- loyalty (45)

std::int32_t AbilityLoyaltyValueOf(const CBushou& b) {
  // HasNoLoyalty is asked first so that callers can tell a missing loyalty from a low score.
  return HasNoLoyalty(&b) ? COLUMN_NO_VALUE : b.GetLoyaltyScore();
}
std::int32_t AbilityLoyaltyValue(void* r) { return AbilityLoyaltyValueOf(BushouOfRecord(r)); }
// Column 45 has an empty text but still carries the score in its value getter and sorts by it.
const char* AbilityEmptyText(void*) { return ""; }

// Officers without loyalty after the others and among themselves by id; then the larger
// margin over the required loyalty first (descending: the smaller), equal margins by loyalty.
template <bool Descending>
bool AbilityLoyaltyLess(const list_row_state& ra, const list_row_state& rb) {
  const CBushou& a = BushouOfRow(ra);
  const CBushou& b = BushouOfRow(rb);
  const std::int32_t la = AbilityLoyaltyValueOf(a);
  const std::int32_t lb = AbilityLoyaltyValueOf(b);
  // Both cases without loyalty must be settled before the margins, because subtracting from
  // COLUMN_NO_VALUE would give a meaningless number. The id order is the same in both directions.
  if (la == COLUMN_NO_VALUE && lb == COLUMN_NO_VALUE) return a.GetIndex() < b.GetIndex();
  // Exactly one loyalty is missing here: the answer is true when it is b's, which puts a first
  // whichever way the column is sorted.
  if (la == COLUMN_NO_VALUE || lb == COLUMN_NO_VALUE) return lb == COLUMN_NO_VALUE;
  // The margin is the loyalty above the required loyalty. Loyalty 90 with 70 required gives 20,
  // and 80 with 75 required gives 5, so the first officer leads ascending and the second
  // descending.
  const std::int32_t ma = la - a.GetAmbition();
  const std::int32_t mb = lb - b.GetAmbition();
  // On equal margins the loyalty runs opposite to the margin rule: with 90 over 70 and 80 over 60,
  // both 20, the officer with 80 leads ascending and the one with 90 descending.
  if (ma == mb) return Descending ? la > lb : la < lb;
  return Descending ? ma < mb : ma > mb;
}

// ---- fixed numbers

std::int32_t AbilityObligationValue(void*) { return kAbilityObligation; }
const char* AbilityObligationText(void*) { return kAbilityObligationText; }
const char* AbilityZeroText(void*) { return kAbilityZeroText; }
std::int32_t AbilityZeroValue(void*) { return 0; }
std::int32_t AbilityMinusOneValue(void*) { return -1; }
const char* AbilityDashText(void*) { return DASH_TEXT; }

std::int32_t AbilityProgressiveValue(void* r) { return BushouOfRecord(r).giri; }
const char* AbilityProgressiveText(void* r) { return AbilityNumber(AbilityProgressiveValue(r)); }

std::int32_t AbilityReqLoyaltyValue(void* r) {
  const CBushou& b = BushouOfRecord(r);
  // As with the effective abilities, an active edit store replaces the live value completely; an
  // officer without an entry has no value, and GetAmbition is not consulted.
  if (BushouColumnEditStore() != nullptr) {
    const HistEditRecord* entry = AbilityEditEntry(b);
    return entry != nullptr ? entry->ReqLoyalty : COLUMN_NO_VALUE;
  }
  return b.GetAmbition();
}
const char* AbilityReqLoyaltyText(void* r) {
  const std::int32_t value = AbilityReqLoyaltyValue(r);
  // A missing entry leaves the cell blank here, not dashed as in the XP and age columns.
  return value == COLUMN_NO_VALUE ? "" : AbilityNumber(value);
}

std::int32_t AbilityStipendValue(void* r) {
  const CBushou& b = BushouOfRecord(r);
  const std::int32_t highest =
      std::max({b.GetTousotsu(), b.GetBuyuu(), b.GetChiryaku(), b.GetSeiji()});
  const bool manyTraits = b.CountTokusei(1, false) > kAbilityStipendManyTraits;
  // A tier 3 officer with a highest ability of 92 and five traits gets 100 + 300 + 50 + 50 = 500.
  // With a highest ability of 90 and four traits both bonuses fall away, leaving 400.
  return kAbilityStipendBase + kAbilityStipendPerTier * b.GetTier() +
         (highest > kAbilityStipendHighAbility ? kAbilityStipendBonus : 0) +
         (manyTraits ? kAbilityStipendBonus : 0);
}
const char* AbilityStipendText(void* r) { return AbilityNumber(AbilityStipendValue(r)); }

// ---- capability (52) and its three effects (53 to 55)

std::int32_t AbilityCapabilityValue(void* r) { return BushouOfRecord(r).GetCapability(); }
const char* AbilityCapabilityText(void* r) {
  // The capability is the id of a CGundanHoushin record, so the column shows that record's name
  // but sorts by id, not alphabetically. An id without a valid record shows the dash.
  const CGundanHoushin* policy = LookupRecord<CGundanHoushin>(AbilityCapabilityValue(r));
  return IsValidRecord(policy) ? policy->GetName() : DASH_TEXT;
}
template <std::int32_t Level>
std::int32_t AbilityStyleValue(void* r) {
  // Level runs from 1 to 3 for columns 53 to 55, and the result is the id of a CGundanHoushinKouka
  // record, which the sort compares as a plain number.
  return BushouOfRecord(r).GetStyleIndex(Level);
}
template <std::int32_t Level>
const char* AbilityStyleText(void* r) {
  const CGundanHoushinKouka* effect =
      LookupRecord<CGundanHoushinKouka>(AbilityStyleValue<Level>(r));
  // Tested before the description is read; an officer without an effect at this level gets a blank
  // cell, whereas a missing capability gets a dash.
  if (!IsValidRecord(effect)) return "";
  // The description field need not end in a terminator when it is full.
  return WrapTextToScratch(FieldText(effect->description), kAbilityEffectWrapWidth,
                           kAbilityEffectWrapSize);
}

// ---- soldiers and age (64, 71, 126)

std::int32_t AbilityLedSoldiersValue(void* r) { return BushouOfRecord(r).GetConstantMax(); }
const char* AbilityLedSoldiersText(void* r) { return AbilityNumber(AbilityLedSoldiersValue(r)); }

std::int32_t AbilityAgeValue(void* r) {
  const CBushou& b = BushouOfRecord(r);
  // These states are ruled out before the age is asked for, so such officers share COLUMN_NO_VALUE
  // and a dash.
  if (b.IsNotBorn() || b.IsGone() || b.IsPlaceholder()) return COLUMN_NO_VALUE;
  const std::int32_t age = b.GetAgeIfBorn();
  // An age of 0 or less also counts as no age, so the numbers shown start at 1.
  return age > 0 ? age : COLUMN_NO_VALUE;
}
const char* AbilityAgeText(void* r) {
  const std::int32_t age = AbilityAgeValue(r);
  return age == COLUMN_NO_VALUE ? DASH_TEXT : AbilityNumber(age);
}
// Takes the age without the state tests of column 71. Column 126 prints a dash in every row, so
// this number serves only its sorting and its value getter.
std::int32_t AbilityAge2Value(void* r) { return BushouOfRecord(r).GetAge(); }

// ---- affinity (72 to 74)

// The relation class of the clan's lord and the officer; -1 without the clan.
std::int32_t AbilityAffinityClassOf(const CBushou& b, const CSeiryoku* clan) {
  // The -1 lets the text getter leave the cell blank when the clan is missing, as happens when no
  // screen has set the context's target_clan.
  if (clan == nullptr) return -1;
  return CalcRelationLevel(clan->GetDaimyou(), &b);
}
// This and the next function share one signature so that either can be the template argument that
// picks the clan for columns 72 and 73.
const CSeiryoku* AbilityPlayerClan() { return GetPlayerSeiryoku(); }
const CSeiryoku* AbilityTargetClan() { return BushouColumnContext().target_clan; }

template <const CSeiryoku* (*Clan)()>
const char* AbilityAffinityText(void* r) {
  const std::int32_t affinity = AbilityAffinityClassOf(BushouOfRecord(r), Clan());
  // Any negative class is kept away from the label lookup and shown as a blank cell.
  return affinity < 0 ? "" : GetAffinityClassLabel(affinity);
}
template <const CSeiryoku* (*Clan)()>
bool AbilityAffinityLess(const list_row_state& a, const list_row_state& b) {
  const CSeiryoku* clan = Clan();
  // With no clan there is nothing to measure, so no row is ordered before another. The clan is
  // fetched once, so both officers are compared against the same lord.
  if (clan == nullptr) return false;
  return AbilityAffinityClassOf(BushouOfRow(a), clan) <
         AbilityAffinityClassOf(BushouOfRow(b), clan);
}

// Column 74 shows the officer's own number without reference to a clan, unlike the two columns
// above, whose cells hold a class label.
std::int32_t AbilityAffinityByteValue(void* r) { return BushouOfRecord(r).aishou; }
const char* AbilityAffinityByteText(void* r) { return AbilityNumber(AbilityAffinityByteValue(r)); }

// ---- sums and identifiers (119, 120, 128, 149)

std::int32_t AbilitySumValue(void* r) {
  const CBushou& b = BushouOfRecord(r);
  // Adds the live getters directly, so neither the shown test nor an edit store has a say here.
  // While a store is active the sum need not match the numbers in columns 14 to 17.
  return b.GetTousotsu() + b.GetBuyuu() + b.GetChiryaku() + b.GetSeiji();
}
const char* AbilitySumText(void* r) { return AbilityNumber(AbilitySumValue(r)); }
std::int32_t AbilityHighestValue(void* r) {
  const CBushou& b = BushouOfRecord(r);
  // Abilities of 70, 92, 65 and 80 give 92, the same maximum that decides the stipend's ability
  // bonus.
  return std::max({b.GetTousotsu(), b.GetBuyuu(), b.GetChiryaku(), b.GetSeiji()});
}
const char* AbilityHighestText(void* r) { return AbilityNumber(AbilityHighestValue(r)); }
std::int32_t AbilityOfficerIdValue(void* r) { return BushouOfRecord(r).GetIndex(); }
const char* AbilityOfficerIdText(void* r) { return AbilityNumber(AbilityOfficerIdValue(r)); }
std::int32_t AbilityFaceValue(void* r) { return BushouOfRecord(r).kaoId; }
const char* AbilityFaceText(void* r) { return AbilityNumber(AbilityFaceValue(r)); }

// ---- discontent, unease, capture (129, 141, 142)

std::int32_t AbilityDiscontentValue(void* r) { return BushouOfRecord(r).hanshin; }
const char* AbilityDiscontentText(void* r) {
  const CBushou& b = BushouOfRecord(r);
  const CSeiryoku* clan = b.GetSeiryoku();
  // The clan must be valid before IsPlayer is called on it; a prisoner or general without a valid
  // clan is not the player's and can still show a number.
  const bool playerOfficer = IsValidRecord(clan) && clan->IsPlayer();
  // A number appears only for a general or prisoner who is neither a daimyou nor in the player's
  // clan. The value getter does not apply this rule, so dashed rows are still sorted by their
  // hanshin.
  if (b.IsDaimyou() || playerOfficer || !(b.IsGeneral() || b.IsPrisoner())) return DASH_TEXT;
  return AbilityNumber(b.hanshin);
}
// Columns 141 and 142 use AbilityValueGreater as their first comparator, so the larger count leads
// in the ordinary direction.
std::int32_t AbilityUneaseValue(void* r) { return BushouOfRecord(r).GetFuman(); }
const char* AbilityUneaseText(void* r) { return AbilityNumber(AbilityUneaseValue(r)); }
std::int32_t AbilityCaptureValue(void* r) { return BushouOfRecord(r).GetCounter41(); }
const char* AbilityCaptureText(void* r) { return AbilityNumber(AbilityCaptureValue(r)); }

// ---- the aptitude increase (130): no officer has one, so the aptitude part is empty
const char* AbilityAptitudeText(void*) { return kAbilityAptitudeIncreaseText; }

constexpr std::uint32_t kAbilityAlignL = COLUMN_LEFT;
constexpr std::uint32_t kAbilityAlignR = COLUMN_RIGHT;
constexpr std::uint32_t kAbilityAlignC = COLUMN_CENTER;
// Not an alignment like the three above but a separate flag, combined with one of them by | in the
// rows below.
constexpr std::uint32_t kAbilityAlignD = COLUMN_DESCENDING_FIRST;

using K = AbilityKind;

template <AbilityKind Kind>
constexpr column_desc AbilityEffectiveColumn(const char* caption) {
  // The second comparator is needed because the lock and shown tiers must hold in both directions.
  // Simply reversing the first one would move officers who are not shown to the end.
  return {kAbilityAlignR | kAbilityAlignD,
          34,
          caption,
          AbilityEffectiveText<Kind>,
          AbilityEffectiveLess<Kind, false>,
          AbilityEffectiveLess<Kind, true>,
          AbilityEffectiveValue<Kind>,
          nullptr};
}
template <AbilityKind Kind>
constexpr column_desc AbilityStoredColumn(const char* caption) {
  return {kAbilityAlignR | kAbilityAlignD,
          66,
          caption,
          AbilityStoredText<Kind>,
          AbilityValueLess<AbilityStoredValue<Kind>>,
          nullptr,
          AbilityStoredValue<Kind>,
          nullptr};
}
template <AbilityKind Kind>
constexpr column_desc AbilityGrowthColumn(const char* caption) {
  // Uses the comparator that puts negative values first, whereas the XP columns compare plain
  // values; both take their number from the same experience field.
  return {kAbilityAlignR | kAbilityAlignD,
          50,
          caption,
          AbilityGrowthText<Kind>,
          AbilityNegativeFirstLess<AbilityGrowthValue<Kind>>,
          nullptr,
          AbilityGrowthValue<Kind>,
          nullptr};
}
template <AbilityKind Kind>
constexpr column_desc AbilityXpColumn(const char* caption) {
  return {kAbilityAlignR | kAbilityAlignD,
          60,
          caption,
          AbilityXpText<Kind>,
          AbilityValueLess<AbilityXpValue<Kind>>,
          nullptr,
          AbilityXpValue<Kind>,
          nullptr};
}
template <std::int32_t Level>
constexpr column_desc AbilityStyleColumn() {
  // The width of 382 is slightly more than the 376 to which the effect text is wrapped. If either
  // changes, keep the column the wider of the two, or lines may not fit.
  return {kAbilityAlignL,
          382,
          kAbilityCaptionEffect,
          AbilityStyleText<Level>,
          AbilityValueLess<AbilityStyleValue<Level>>,
          nullptr,
          AbilityStyleValue<Level>,
          nullptr};
}

// Rows are placed by id, so their order here does not matter, but an id must lie in 0 to 185 and
// appear in no other family. The numbers missing from the sequence are left to the other families.
// Columns 72 and 73 report 0 as their value while sorting by affinity class, so the value getter
// cannot stand in for their comparator.
constexpr bushou_column_row kAbilityRows[] = {
    {14, AbilityEffectiveColumn<K::kLea>(kAbilityCaptionLea)},
    {15, AbilityEffectiveColumn<K::kVal>(kAbilityCaptionVal)},
    {16, AbilityEffectiveColumn<K::kInt>(kAbilityCaptionInt)},
    {17, AbilityEffectiveColumn<K::kPol>(kAbilityCaptionPol)},
    {18, AbilityStoredColumn<K::kLea>(kAbilityCaptionLea)},
    {19, AbilityStoredColumn<K::kVal>(kAbilityCaptionVal)},
    {20, AbilityStoredColumn<K::kInt>(kAbilityCaptionInt)},
    {21, AbilityStoredColumn<K::kPol>(kAbilityCaptionPol)},
    {22, AbilityGrowthColumn<K::kLea>(kAbilityCaptionLeaGrowth)},
    {23, AbilityGrowthColumn<K::kVal>(kAbilityCaptionValGrowth)},
    {24, AbilityGrowthColumn<K::kInt>(kAbilityCaptionIntGrowth)},
    {25, AbilityGrowthColumn<K::kPol>(kAbilityCaptionPolGrowth)},
    {26, AbilityXpColumn<K::kLea>(kAbilityCaptionLeaXp)},
    {27, AbilityXpColumn<K::kVal>(kAbilityCaptionValXp)},
    {28, AbilityXpColumn<K::kInt>(kAbilityCaptionIntXp)},
    {29, AbilityXpColumn<K::kPol>(kAbilityCaptionPolXp)},
    {45,
     {kAbilityAlignR, 54, kAbilityCaptionLoyalty, AbilityEmptyText, AbilityLoyaltyLess<false>,
      AbilityLoyaltyLess<true>, AbilityLoyaltyValue, nullptr}},
    {46,
     {kAbilityAlignR | kAbilityAlignD, 46, kAbilityCaptionObligation, AbilityObligationText,
      BushouRowNeverLess, nullptr, AbilityObligationValue, nullptr}},
    {48,
     {kAbilityAlignR | kAbilityAlignD, 66, kAbilityCaptionProgressive, AbilityProgressiveText,
      AbilityNegativeFirstLess<AbilityProgressiveValue>, nullptr, AbilityProgressiveValue,
      nullptr}},
    {49,
     {kAbilityAlignC | kAbilityAlignD, 88, kAbilityCaptionReqLoyalty, AbilityReqLoyaltyText,
      AbilityValueLess<AbilityReqLoyaltyValue>, nullptr, AbilityReqLoyaltyValue, nullptr}},
    {51,
     {kAbilityAlignR | kAbilityAlignD, 54, kAbilityCaptionStipend, AbilityStipendText,
      AbilityValueLess<AbilityStipendValue>, nullptr, AbilityStipendValue, nullptr}},
    {52,
     {kAbilityAlignL | kAbilityAlignD, 126, kAbilityCaptionCapability, AbilityCapabilityText,
      AbilityValueLess<AbilityCapabilityValue>, nullptr, AbilityCapabilityValue, nullptr}},
    {53, AbilityStyleColumn<1>()},
    {54, AbilityStyleColumn<2>()},
    {55, AbilityStyleColumn<3>()},
    {64,
     {kAbilityAlignR | kAbilityAlignD, 86, kAbilityCaptionLedSoldiers, AbilityLedSoldiersText,
      AbilityNegativeFirstLess<AbilityLedSoldiersValue>, nullptr, AbilityLedSoldiersValue,
      nullptr}},
    {71,
     {kAbilityAlignR | kAbilityAlignD, 32, kAbilityCaptionAge, AbilityAgeText,
      AbilityNegativeFirstLess<AbilityAgeValue>, nullptr, AbilityAgeValue, nullptr}},
    {72,
     {kAbilityAlignR | kAbilityAlignD, 46, kAbilityCaptionAffinity,
      AbilityAffinityText<AbilityPlayerClan>, AbilityAffinityLess<AbilityPlayerClan>, nullptr,
      AbilityZeroValue, nullptr}},
    {73,
     {kAbilityAlignR | kAbilityAlignD, 46, kAbilityCaptionAffinity,
      AbilityAffinityText<AbilityTargetClan>, AbilityAffinityLess<AbilityTargetClan>, nullptr,
      AbilityZeroValue, nullptr}},
    {74,
     {kAbilityAlignR | kAbilityAlignD, 46, kAbilityCaptionAffinity, AbilityAffinityByteText,
      AbilityNegativeLastGreater<AbilityAffinityByteValue>, nullptr, AbilityAffinityByteValue,
      nullptr}},
    {119,
     {kAbilityAlignR, 66, kAbilityCaptionFourAbilities, AbilitySumText,
      AbilityValueLess<AbilitySumValue>, nullptr, AbilitySumValue, nullptr}},
    {120,
     {kAbilityAlignR, 86, kAbilityCaptionHighest, AbilityHighestText,
      AbilityValueLess<AbilityHighestValue>, nullptr, AbilityHighestValue, nullptr}},
    {126,
     {kAbilityAlignR, 46, kAbilityCaptionAge2, AbilityDashText,
      AbilityNegativeLastGreater<AbilityAge2Value>, nullptr, AbilityAge2Value, nullptr}},
    {128,
     {kAbilityAlignR, 86, kAbilityCaptionOfficerNo, AbilityOfficerIdText,
      AbilityNegativeLastGreater<AbilityOfficerIdValue>, nullptr, AbilityOfficerIdValue, nullptr}},
    {129,
     {kAbilityAlignR | kAbilityAlignD, 77, kAbilityCaptionDiscontent, AbilityDiscontentText,
      AbilityValueLess<AbilityDiscontentValue>, nullptr, AbilityDiscontentValue, nullptr}},
    {130,
     {kAbilityAlignL, 126, kAbilityCaptionEffect, AbilityAptitudeText, BushouRowNeverLess, nullptr,
      AbilityMinusOneValue, nullptr}},
    {137,
     {kAbilityAlignR, 86, kAbilityCaptionHpUp, AbilityZeroText, BushouRowNeverLess, nullptr,
      AbilityZeroValue, nullptr}},
    {139,
     {kAbilityAlignR, 46, kAbilityCaptionLabor, AbilityZeroText, BushouRowNeverLess, nullptr,
      AbilityZeroValue, nullptr}},
    {141,
     {kAbilityAlignR, 46, kAbilityCaptionUnease, AbilityUneaseText,
      AbilityValueGreater<AbilityUneaseValue>, nullptr, AbilityUneaseValue, nullptr}},
    {142,
     {kAbilityAlignR, 46, kAbilityCaptionCapture, AbilityCaptureText,
      AbilityValueGreater<AbilityCaptureValue>, nullptr, AbilityCaptureValue, nullptr}},
    {149,
     {kAbilityAlignR, 66, kAbilityCaptionFaceNo, AbilityFaceText,
      AbilityValueLess<AbilityFaceValue>, nullptr, AbilityFaceValue, nullptr}},
};

}  // namespace

// The span refers to a constexpr array that lives as long as the program, so the caller may keep
// it without copying the rows.
std::span<const bushou_column_row> BushouAbilityColumnRows() { return kAbilityRows; }
