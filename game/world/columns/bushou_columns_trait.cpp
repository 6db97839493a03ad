// The officer columns of traits and of yes/no properties shown as marks.
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_column_rows.h"
#include "game/world/columns/column_text.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/stratagems/keiryaku.h"

namespace {

// ---- captions (the shogunate title's ō is the font's byte 0xAA)
constexpr const char* kTraitCaptionPolitician = "Politician";
constexpr const char* kTraitCaptionStatesman = "Statesman";
constexpr const char* kTraitCaptionMinister = "Minister";
constexpr const char* kTraitCaptionCharismatic = "Charismatic";
constexpr const char* kTraitCaptionEarthwork = "Earthwork Expert";
constexpr const char* kTraitCaptionFlood = "Flood Controller";
constexpr const char* kTraitCaptionGolden = "Golden Touch";
constexpr const char* kTraitCaptionExpertFortifier = "Expert Fortifier";
constexpr const char* kTraitCaptionDiplomat = "Diplomat";
constexpr const char* kTraitCaptionSwindler = "Swindler";
constexpr const char* kTraitCaptionEmissary = "Emissary";
constexpr const char* kTraitCaptionFullPortrait = "Full Portrait";
// Heads two columns with different tests: 157 marks kin of the target officer, 159 marks officers
// of their own lord's lineage.
constexpr const char* kTraitCaptionRelative = "Relative";
// A hex escape takes in every hex digit that follows it. Here the "g" ends it after AA; a letter
// from a to f in that place would be read as part of the number.
constexpr const char* kTraitCaptionShogunateTitle = "Sh\xAAgunate Title";
constexpr const char* kTraitCaptionOfficialPost = "Official Post";
constexpr const char* kTraitCaptionTraits = "Traits";
constexpr const char* kTraitCaptionAcquiredTraits = "Acquired Traits";
// Column 44, graded from traits 57 and 58. It is separate from "Expert Fortifier", which is column
// 41 and marks trait 26.
constexpr const char* kTraitCaptionFortifier = "Fortifier";
constexpr const char* kTraitCaptionRecommend = "Recommend";
constexpr const char* kTraitCaptionAcquired = "Acquired";
constexpr const char* kTraitCaptionPacify = "Pacify";
constexpr const char* kTraitCaptionBetray = "Betray";
constexpr const char* kTraitCaptionExtract = "Extract";

// The graded fortifier traits.
constexpr std::int32_t kTraitFortifier = 57;
// Tested before trait 57 in TraitFortifierValue, so an officer with both gets the higher grade.
constexpr std::int32_t kTraitMasterFortifier = 58;

// Only a result of exactly 1 counts as held; any other value HasTokusei may return reads as not
// held.
bool TraitHeld(const CBushou& b, std::int32_t trait) { return b.HasTokusei(trait) == 1; }

// ---- the mark family: a mark when the property holds, value 1 or 0, holders first

template <bool (*Has)(const CBushou&)>
const char* TraitMarkText(void* r) {
  return Has(BushouOfRecord(r)) ? MARK_TEXT : "";
}
// Gives 0 for an officer without the property, where the option columns and the recommendation
// column give COLUMN_NO_VALUE.
template <bool (*Has)(const CBushou&)>
std::int32_t TraitMarkValue(void* r) {
  return Has(BushouOfRecord(r)) ? 1 : 0;
}
template <bool (*Has)(const CBushou&)>
bool TraitMarkLess(const list_row_state& a, const list_row_state& b) {
  return MarkLess(Has(BushouOfRow(a)), Has(BushouOfRow(b)));
}
// The property is a template argument, so each column gets its own plain functions with nothing
// captured, and the descriptor can sit in a constant table. The sixth member, a second comparison,
// stays null here; columns 125 and 159 are the rows that fill it.
template <bool (*Has)(const CBushou&)>
constexpr column_desc TraitMarkColumn(std::uint32_t flags, std::int32_t width,
                                      const char* caption) {
  return {
      flags,  width, caption, TraitMarkText<Has>, TraitMarkLess<Has>, nullptr, TraitMarkValue<Has>,
      nullptr};
}

// Binds a trait id at compile time, giving the one-argument form that the mark templates take.
// TraitHolds<18>, for instance, tests trait 18.
template <std::int32_t Trait>
bool TraitHolds(const CBushou& b) {
  return TraitHeld(b, Trait);
}
bool TraitFullPortrait(const CBushou& b) { return b.GetFlag49() != 0; }
// The target record may be of another type or null. The cast then gives null and no officer is
// marked, so IsKin runs only with a real officer as target.
bool TraitKinOfTarget(const CBushou& b) {
  const auto* held = dynamic_cast<const CBushou*>(BushouColumnContext().target_record);
  return held != nullptr && CBushou::IsKin(held, &b);
}
bool TraitUnlocked(const CBushou& b) { return IsBushouUnlocked(b); }

// ---- trait columns chosen in the options (170 to 175)

const CTokusei* TraitOfColumn(std::int32_t k) {
  // The option is read again at each call and nothing is kept, so a changed setting shows at the
  // next text, value or caption request. A record that fails IsValidRecord becomes null, which
  // leaves callers a single case to test.
  const CTokusei* trait = LookupRecord<CTokusei>(CSystemConfig::GetInstance().GetTraitColumn(k));
  return IsValidRecord(trait) ? trait : nullptr;
}
// Supplies the heading at run time because the chosen trait can change while the descriptor is
// constant. Without a valid trait the heading is empty.
template <std::int32_t K>
const char* TraitColumnCaption() {
  const CTokusei* trait = TraitOfColumn(K);
  return trait != nullptr ? trait->GetName() : "";
}
// With no valid trait chosen, nobody holds it and the whole column stays blank.
template <std::int32_t K>
bool TraitColumnHeld(const CBushou& b) {
  const CTokusei* trait = TraitOfColumn(K);
  return trait != nullptr && TraitHeld(b, trait->GetIndex());
}
template <std::int32_t K>
std::int32_t TraitColumnValue(void* r) {
  return TraitColumnHeld<K>(BushouOfRecord(r)) ? 1 : COLUMN_NO_VALUE;
}
// K is the option slot, and the column id is 170 + K: K = 2 serves column 172. The fixed caption
// is empty because the last member, TraitColumnCaption, provides the text.
template <std::int32_t K>
constexpr column_desc TraitOptionColumn() {
  return {COLUMN_CENTER,
          141,
          "",
          TraitMarkText<TraitColumnHeld<K>>,
          TraitMarkLess<TraitColumnHeld<K>>,
          nullptr,
          TraitColumnValue<K>,
          TraitColumnCaption<K>};
}

// ---- rank traits (30, 31)

const CTokusei* TraitTitleOf(const CBushou& b) { return FindTokuseiOfCategory6(&b); }
// This wrapper and the one above turn the pointer parameter into a reference, so that both
// searches fit the Find argument of the rank templates.
const CTokusei* TraitPostOf(const CBushou& b) { return CBushou::FindTokuseiOfCategory7(&b); }
template <const CTokusei* (*Find)(const CBushou&)>
const char* TraitRankText(void* r) {
  const CTokusei* trait = Find(BushouOfRecord(r));
  return trait != nullptr ? trait->GetName() : "";
}
// An officer without such a trait gets -1, which keeps him apart from one whose trait has the
// value 0.
template <const CTokusei* (*Find)(const CBushou&)>
std::int32_t TraitRankValue(void* r) {
  const CTokusei* trait = Find(BushouOfRecord(r));
  return trait != nullptr ? trait->GetByte302() : -1;
}
// Orders by the trait's number, not by the name shown. With values -1 and 3, the officer without a
// trait compares as less.
template <const CTokusei* (*Find)(const CBushou&)>
bool TraitRankLess(const list_row_state& a, const list_row_state& b) {
  return TraitRankValue<Find>(a.data) < TraitRankValue<Find>(b.data);
}

// ---- count and next trait (32, 33)

std::int32_t TraitCountValue(void* r) { return BushouOfRecord(r).CountTokusei(1, false); }
// Text and sorting both go through TraitCountValue, so the number shown and the order cannot
// disagree.
const char* TraitCountText(void* r) { return ColumnNumberText(TraitCountValue(r), 0); }
bool TraitCountLess(const list_row_state& a, const list_row_state& b) {
  return TraitCountValue(a.data) < TraitCountValue(b.data);
}

// The first trait, in id order, that his growth type lets him acquire now.
const CTokusei* TraitNextOf(const CBushou& b) {
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = LookupRecord<CTokusei>(id);
    // Validity is tested first, so CanLearnTokusei is never asked about an invalid record. The
    // first match ends the scan, so the lowest id wins even if a later trait has a smaller sort
    // order.
    if (IsValidRecord(trait) && CanLearnTokusei(&b, trait, true)) return trait;
  }
  return nullptr;
}
const char* TraitNextText(void* r) {
  const CTokusei* trait = TraitNextOf(BushouOfRecord(r));
  return trait != nullptr ? trait->GetName() : "";
}
// The trait is found by id, but the value is its sort order. If traits 5 and 9 can both be
// learned, this gives the sort order of trait 5.
std::int32_t TraitNextValue(void* r) {
  const CTokusei* trait = TraitNextOf(BushouOfRecord(r));
  return trait != nullptr ? trait->GetSortOrder() : -1;
}
// Nothing is cached: each comparison scans the trait table twice, once for each officer.
bool TraitNextLess(const list_row_state& a, const list_row_state& b) {
  return TraitNextValue(a.data) < TraitNextValue(b.data);
}

// ---- fortifier grade (44)

std::int32_t TraitFortifierValue(void* r) {
  const CBushou& b = BushouOfRecord(r);
  // The higher grade has to be tested first. An officer holding both 57 and 58 gives 2; in the
  // other order he would stop at 1.
  if (TraitHeld(b, kTraitMasterFortifier)) return 2;
  return TraitHeld(b, kTraitFortifier) ? 1 : 0;
}
const char* TraitFortifierText(void* r) {
  switch (TraitFortifierValue(r)) {
    case 2:
      return DOUBLE_MARK_TEXT;
    case 1:
      return MARK_TEXT;
    default:
      return "";
  }
}
// Greater-than puts the higher grade in front: 2, then 1, then 0. Equal grades give false both
// ways, as a sort comparison requires.
bool TraitFortifierLess(const list_row_state& a, const list_row_state& b) {
  return TraitFortifierValue(a.data) > TraitFortifierValue(b.data);
}

// ---- recommendation (125)

bool TraitRecommended(const CBushou& b) { return b.GetFlag4() != 0; }
// Kept for readers of the value only. Row 125 uses BushouRowNeverLess for both comparisons, so
// this number does not order the list.
std::int32_t TraitRecommendValue(void* r) {
  return TraitRecommended(BushouOfRecord(r)) ? 1 : COLUMN_NO_VALUE;
}

// ---- covert-command feasibility against the target corps (151 to 153)

const CGundan* TraitTargetCorps() {
  return dynamic_cast<const CGundan*>(BushouColumnContext().target_record);
}
// The three wrappers fix the extra arguments of their checks, so that all share the signature
// expected by the covert column templates.
std::int32_t TraitPacifyCode(const CGundan* corps, const CBushou& b) {
  return CheckFusenTargetPaid(corps, &b, false, nullptr);
}
std::int32_t TraitBetrayCode(const CGundan* corps, const CBushou& b) {
  return CheckNegaeriTarget(corps, &b, false);
}
std::int32_t TraitExtractCode(const CGundan* corps, const CBushou& b) {
  return CheckHikinukiTarget(corps, &b, false);
}
// Without a target corps no command is feasible: the first reason code.
template <std::int32_t (*Test)(const CGundan*, const CBushou&)>
std::int32_t TraitCovertValue(void* r) {
  const CGundan* corps = TraitTargetCorps();
  return corps != nullptr ? Test(corps, BushouOfRecord(r)) : 0;
}
// The mark needs exactly kEligible; every other reason code shows as blank.
template <std::int32_t (*Test)(const CGundan*, const CBushou&)>
const char* TraitCovertText(void* r) {
  return TraitCovertValue<Test>(r) == keiryaku::kEligible ? MARK_TEXT : "";
}
// Compares the raw codes, not the marks, so two officers who both show blank can still be ordered
// by their reasons. Each comparison runs the check for both officers.
template <std::int32_t (*Test)(const CGundan*, const CBushou&)>
bool TraitCovertLess(const list_row_state& a, const list_row_state& b) {
  return TraitCovertValue<Test>(a.data) > TraitCovertValue<Test>(b.data);
}
template <std::int32_t (*Test)(const CGundan*, const CBushou&)>
constexpr column_desc TraitCovertColumn(std::int32_t width, const char* caption) {
  return {COLUMN_CENTER | COLUMN_DESCENDING_FIRST,
          width,
          caption,
          TraitCovertText<Test>,
          TraitCovertLess<Test>,
          nullptr,
          TraitCovertValue<Test>,
          nullptr};
}

// ---- lineage of the lord (159)

bool TraitLordLineage(const CBushou& b) { return CBushou::IsSameLineage(&b, b.GetDaimyou()); }
// The two forms are exact mirrors, filling the two comparison members of row 159.
template <bool Descending>
bool TraitLineageLess(const list_row_state& ra, const list_row_state& rb) {
  const CBushou& a = BushouOfRow(ra);
  const CBushou& b = BushouOfRow(rb);
  const bool ma = TraitLordLineage(a);
  const bool mb = TraitLordLineage(b);
  // If only a is of the lineage, the ascending form gives true and the descending form false, so
  // the lineage group leads in one and trails in the other.
  if (ma != mb) return Descending ? !ma : ma;
  // Within a group the record index decides: 12 comes before 40 ascending and after it descending.
  // Officers with different indexes therefore never tie.
  return Descending ? a.GetIndex() > b.GetIndex() : a.GetIndex() < b.GetIndex();
}

constexpr std::uint32_t kTraitAlignL = COLUMN_LEFT;
constexpr std::uint32_t kTraitAlignR = COLUMN_RIGHT;
constexpr std::uint32_t kTraitAlignC = COLUMN_CENTER;
constexpr std::uint32_t kTraitAlignD = COLUMN_DESCENDING_FIRST;

// Pairs each column id with its descriptor; the layout lists name columns by these ids. The trait
// ids have to be written out because they do not run in step with the columns: column 36 tests
// trait 20, column 37 trait 22, column 42 trait 27 and column 43 trait 29.
constexpr bushou_column_row kTraitRows[] = {
    {30,
     {kTraitAlignL | kTraitAlignD, 131, kTraitCaptionShogunateTitle, TraitRankText<TraitTitleOf>,
      TraitRankLess<TraitTitleOf>, nullptr, TraitRankValue<TraitTitleOf>, nullptr}},
    {31,
     {kTraitAlignL | kTraitAlignD, 146, kTraitCaptionOfficialPost, TraitRankText<TraitPostOf>,
      TraitRankLess<TraitPostOf>, nullptr, TraitRankValue<TraitPostOf>, nullptr}},
    {32,
     {kTraitAlignR | kTraitAlignD, 45, kTraitCaptionTraits, TraitCountText, TraitCountLess, nullptr,
      TraitCountValue, nullptr}},
    {33,
     {kTraitAlignL, 110, kTraitCaptionAcquiredTraits, TraitNextText, TraitNextLess, nullptr,
      TraitNextValue, nullptr}},
    {34, TraitMarkColumn<TraitHolds<18>>(kTraitAlignC, 63, kTraitCaptionPolitician)},
    {35, TraitMarkColumn<TraitHolds<19>>(kTraitAlignC, 74, kTraitCaptionStatesman)},
    {36, TraitMarkColumn<TraitHolds<20>>(kTraitAlignC, 58, kTraitCaptionMinister)},
    {37, TraitMarkColumn<TraitHolds<22>>(kTraitAlignC, 82, kTraitCaptionCharismatic)},
    {38, TraitMarkColumn<TraitHolds<23>>(kTraitAlignC, 124, kTraitCaptionEarthwork)},
    {39, TraitMarkColumn<TraitHolds<24>>(kTraitAlignC, 113, kTraitCaptionFlood)},
    {40, TraitMarkColumn<TraitHolds<25>>(kTraitAlignC, 99, kTraitCaptionGolden)},
    {41, TraitMarkColumn<TraitHolds<26>>(kTraitAlignC, 111, kTraitCaptionExpertFortifier)},
    {42, TraitMarkColumn<TraitHolds<27>>(kTraitAlignC, 61, kTraitCaptionDiplomat)},
    {43, TraitMarkColumn<TraitHolds<29>>(kTraitAlignC, 60, kTraitCaptionSwindler)},
    {44,
     {kTraitAlignC, 60, kTraitCaptionFortifier, TraitFortifierText, TraitFortifierLess, nullptr,
      TraitFortifierValue, nullptr}},
    {125,
     {kTraitAlignC, 46, kTraitCaptionRecommend, TraitMarkText<TraitRecommended>, BushouRowNeverLess,
      BushouRowNeverLess, TraitRecommendValue, nullptr}},
    {143, TraitMarkColumn<TraitUnlocked>(kTraitAlignC, 64, kTraitCaptionAcquired)},
    {148, TraitMarkColumn<TraitFullPortrait>(kTraitAlignC, 66, kTraitCaptionFullPortrait)},
    {151, TraitCovertColumn<TraitPacifyCode>(46, kTraitCaptionPacify)},
    {152, TraitCovertColumn<TraitBetrayCode>(50, kTraitCaptionBetray)},
    {153, TraitCovertColumn<TraitExtractCode>(55, kTraitCaptionExtract)},
    {157,
     TraitMarkColumn<TraitKinOfTarget>(kTraitAlignC | kTraitAlignD, 58, kTraitCaptionRelative)},
    {159,
     {kTraitAlignC, 58, kTraitCaptionRelative, TraitMarkText<TraitLordLineage>,
      TraitLineageLess<false>, TraitLineageLess<true>, TraitMarkValue<TraitLordLineage>, nullptr}},
    {169, TraitMarkColumn<TraitHolds<111>>(kTraitAlignC, 63, kTraitCaptionEmissary)},
    {170, TraitOptionColumn<0>()},
    {171, TraitOptionColumn<1>()},
    {172, TraitOptionColumn<2>()},
    {173, TraitOptionColumn<3>()},
    {174, TraitOptionColumn<4>()},
    {175, TraitOptionColumn<5>()},
};

}  // namespace

// The span only views the constant table, which lasts as long as the program, so callers may keep
// it and have nothing to free.
std::span<const bushou_column_row> BushouTraitColumnRows() { return kTraitRows; }
