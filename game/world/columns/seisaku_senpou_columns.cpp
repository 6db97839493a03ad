// The policy and tactic column tables.
#include "game/world/columns/seisaku_senpou_columns.h"

#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/record_names.h"
#include "game/world/tactics/senpou.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <array>
#include <iterator>

// Every helper's name at file scope is unique in a unity batch only inside its own namespace.
namespace {
namespace seisaku_col {

// What a policy's category shows in "Direction", "Type" and "Tenet", and where "Tenet"
// sorts it: the three stances first, then the shared, clan-only and game-clear policies.
struct category_texts {
  const char* direction;
  const char* type;
  const char* tenet;
  // The rank is kept apart from the category number because the two orders differ: category 0
  // ranks 5 and comes last, category 2 ranks 0 and comes first.
  std::int32_t tenet_order;
};
// Indexed by a policy's policyClass, so the order of the rows must follow those values. A
// policyClass of 3 reads "General Upkeep", "Upkeep" and tenet rank 1. A new category needs both
// its row and a larger array size, as CategoryOf takes its upper bound from size().
constexpr std::array<category_texts, 6> kCategories = {{
    {"Game Clear", "Unity", DASH_TEXT, 5},
    {"Clan Only", "Unique", DASH_TEXT, 4},
    {"General Creation", "PRGS", GetPolicyStanceLabel(0), 0},
    {"General Upkeep", "Upkeep", GetPolicyStanceLabel(1), 1},
    {"General Restoration", "Restore", GetPolicyStanceLabel(2), 2},
    {"General Shared", "Any", DASH_TEXT, 3},
}};
// A category outside the table shows nothing and sorts with the shared policies.
constexpr category_texts kNoCategory{"", "", "", 3};

// The column callbacks get their row as an untyped pointer, and the policy callbacks turn it into
// a record through this function. The policy table therefore suits only lists whose rows stand for
// CSeisaku records.
const CSeisaku& Policy(void* r) { return RecordOf<CSeisaku>(r); }
const category_texts& CategoryOf(void* r) {
  const std::int32_t category = Policy(r).policyClass;
  // Both ends are tested because policyClass is signed: 0 to 5 pick a row, while -1 or 6 falls
  // back to kNoCategory. Either way the reference is to a constant of this namespace, so it
  // outlives the call.
  return category >= 0 && category < static_cast<std::int32_t>(kCategories.size())
             ? kCategories[category]
             : kNoCategory;
}

const char* PolicyName(void* r) { return Policy(r).GetName(); }
// Used only for ordering, through kPolicyNameLess; the cells show GetName or the joined name parts
// instead.
const char* PolicySortName(void* r) { return Policy(r).GetSortName(); }
const char* PolicyNameText(void* r) {
  const CSeisaku& p = Policy(r);
  // The line break between the two parts is what lets the name fit the 104 wide column with id 12;
  // the wider columns 0 and 1 show GetName.
  return JoinNameParts(p.name, p.subName, '\n');
}
const char* PolicyExplanation(void* r) {
  return FieldText(Policy(r).description[0], CSeisaku::kDescriptionChars);
}
std::int32_t PolicyIndex(void* r) { return Policy(r).GetIndex(); }
std::int32_t PolicyCategory(void* r) { return Policy(r).policyClass; }
std::int32_t PolicyMinimum(void* r) { return Policy(r).minInnovation; }
std::int32_t PolicyMaximum(void* r) { return Policy(r).maxInnovation; }
std::int32_t PolicyUpkeep(void* r) { return Policy(r).baseCost; }
// A baseCost of 30 is shown as "30/month". The column sorts on PolicyUpkeep instead of this text,
// since as text "100/month" would come before "30/month".
const char* UpkeepText(void* r) { return ScratchPrintf("%d%s", PolicyUpkeep(r), "/month"); }
const char* DirectionText(void* r) { return CategoryOf(r).direction; }
const char* TypeText(void* r) { return CategoryOf(r).type; }
const char* TenetText(void* r) { return CategoryOf(r).tenet; }
std::int32_t TenetOrder(void* r) { return CategoryOf(r).tenet_order; }
bool PolicyValid(void* r) { return Policy(r).IsValid(); }
bool PolicyEnacted(void* r) {
  // The mark comes from the achievement record in the system config, looked up by the policy's
  // index, and not from the policy record itself.
  return CSystemConfig::GetInstance().GetAchievements().HasSeisaku(PolicyIndex(r));
}

// Shared by the columns 0, 1 and 12, so a list keeps the same name order whichever of the three it
// is sorted by.
constexpr column_less_fn kPolicyNameLess = NameOrderLess<PolicySortName, false>;

constexpr column_desc Column(std::uint32_t flags, std::int32_t width, const char* caption,
                             column_text_fn text, column_less_fn less, column_value_fn value) {
  // The two descriptor slots that these tables leave unused are filled with null here, which keeps
  // the table rows down to the six values that differ.
  return {flags, width, caption, text, less, nullptr, value, nullptr};
}

// A column's id is its position in this table, and the tab lists below refer to columns by these
// numbers. A row put in the middle would shift the later ids, so the lists would have to change
// with it. "Direction" and "Type" sort by the category number, "Tenet" by its own rank. The extra
// element is for the end record.
constexpr column_desc kSeisakuColumns[kSeisakuColumnCount + 1] = {
    Column(COLUMN_LEFT, 246, "Policy", PolicyName, kPolicyNameLess, PolicyIndex),
    Column(COLUMN_LEFT, 186, "Reading", PolicyName, kPolicyNameLess, PolicyIndex),
    Column(COLUMN_LEFT | COLUMN_DESCENDING_FIRST, 46, "Direction", DirectionText,
           DescendingLess<PolicyCategory>, PolicyCategory),
    NumberColumn<PolicyMinimum>(COLUMN_RIGHT, 66, "Minimum", NegativeFirstLess<PolicyMinimum>),
    NumberColumn<PolicyMaximum>(COLUMN_RIGHT, 66, "Maximum", NegativeFirstLess<PolicyMaximum>),
    Column(COLUMN_RIGHT | COLUMN_DESCENDING_FIRST, 66, "Upkeep", UpkeepText,
           AscendingLess<PolicyUpkeep>, PolicyUpkeep),
    Column(COLUMN_LEFT, 406, "Explanation", PolicyExplanation, AscendingLess<PolicyIndex>,
           PolicyIndex),
    MarkColumn<PolicyValid>(COLUMN_CENTER, 56, "VALID"),
    NumberColumn<PolicyIndex>(COLUMN_RIGHT, 56, "INDEX", NegativeFirstLess<PolicyIndex>),
    MarkColumn<PolicyEnacted>(COLUMN_CENTER, 58, "Enacted"),
    Column(COLUMN_LEFT, 46, "Type", TypeText, AscendingLess<PolicyCategory>, PolicyCategory),
    Column(COLUMN_CENTER, 46, "Tenet", TenetText, AscendingLess<TenetOrder>, TenetOrder),
    Column(COLUMN_LEFT, 104, "Policy", PolicyNameText, kPolicyNameLess, PolicyIndex),
    COLUMN_END_RECORD,
};

// ---- tactics

constexpr std::int32_t kExplanationWrapWidth = 501;
constexpr std::int32_t kExplanationWrapSize = 18;

const CSenpou& Tactic(void* r) { return RecordOf<CSenpou>(r); }
// Serves as both the shown text and the sort key of kTacticNameLess, unlike the policies, which
// have a separate name for sorting.
const char* TacticName(void* r) { return Tactic(r).GetName(); }
// Gives the column with id 5 its text; at 93 wide it is much narrower than the columns 0 and 1,
// which show the name by GetName.
const char* TacticNameText(void* r) { return Tactic(r).GetNameTwoLines(); }
std::int32_t TacticIndex(void* r) { return Tactic(r).GetIndex(); }
std::int32_t TacticCost(void* r) { return Tactic(r).GetCost(); }
std::int32_t TacticType(void* r) { return Tactic(r).GetTacticType(); }
// Only the label is text; the "Type" column sorts by the number from TacticType, so the order does
// not depend on the wording.
const char* TacticTypeText(void* r) { return Tactic(r).GetTypeLabel(); }
const char* TacticExplanation(void* r) {
  // The text is wrapped at 501 while its column is 507 wide, which leaves 6 free. The two values
  // have to be changed together.
  return WrapTextToScratch(Tactic(r).GetDescription(), kExplanationWrapWidth, kExplanationWrapSize);
}
constexpr column_less_fn kTacticNameLess = NameOrderLess<TacticName, true>;

constexpr column_desc kSenpouColumns[kSenpouColumnCount + 1] = {
    Column(COLUMN_LEFT, 158, "Tactic", TacticName, kTacticNameLess, TacticIndex),
    Column(COLUMN_LEFT, 206, "Reading", TacticName, kTacticNameLess, TacticIndex),
    NumberColumn<TacticCost>(COLUMN_RIGHT | COLUMN_DESCENDING_FIRST, 46, "Command",
                             NegativeFirstLess<TacticCost>),
    Column(COLUMN_LEFT, 116, "Type", TacticTypeText, AscendingLess<TacticType>, TacticType),
    Column(COLUMN_LEFT, 507, "Explanation", TacticExplanation, AscendingLess<TacticIndex>,
           TacticIndex),
    Column(COLUMN_LEFT, 93, "Tactic", TacticNameText, kTacticNameLess, TacticIndex),
    COLUMN_END_RECORD,
};

// ---- tabs

constexpr list_cell_kind kPlainCells = list_cell_kind::kPlain;
// Column ids in the order they are shown: the two-line name, then direction, minimum, maximum and
// upkeep. The array carries no length of its own, so kColumnListEnd must close it.
constexpr std::int32_t kPolicyFeature[] = {12, 2, 3, 4, 5, kColumnListEnd};
constexpr std::int32_t kPolicyName[] = {12, kColumnListEnd};
// After the name come 9, the "Enacted" mark, and 11, the tenet.
constexpr std::int32_t kPolicyCondition[] = {12, 9, 11, kColumnListEnd};
// These ids belong to the tactic table, where 5 is the two-line name, 3 the type and 4 the
// explanation.
constexpr std::int32_t kTacticBasic[] = {5, 3, 4, kColumnListEnd};
// A set is an array of tabs closed by an empty entry, so a further tab goes before the {}.
constexpr ListDefinition kPolicySet1[] = {{kPolicyFeature, "Feature", kPlainCells, 1}, {}};
constexpr ListDefinition kPolicySet2[] = {{kPolicyName, "Feature", kPlainCells, 1}, {}};
// Both tabs point to the same column list; they differ in their caption only.
constexpr ListDefinition kPolicySet3[] = {
    {kPolicyName, "Main", kPlainCells, 1}, {kPolicyName, "Feature", kPlainCells, 1}, {}};
constexpr ListDefinition kPolicySet4[] = {{kPolicyCondition, "Condition", kPlainCells, 1}, {}};
// The position here is the set number less one, so the order is part of what GetSeisakuListTabs
// promises its callers.
constexpr const ListDefinition* kPolicySets[] = {kPolicySet1, kPolicySet2, kPolicySet3,
                                                 kPolicySet4};
constexpr ListDefinition kTacticSet1[] = {{kTacticBasic, "Basic", kPlainCells, 1}, {}};

}  // namespace seisaku_col
}  // namespace

const column_desc* GetSeisakuColumn(std::int32_t id) {
  // The count passed leaves out the end record, so 12 is the last id that names a policy column.
  return LookupColumn(seisaku_col::kSeisakuColumns, kSeisakuColumnCount, id);
}
const column_desc* GetSenpouColumn(std::int32_t id) {
  return LookupColumn(seisaku_col::kSenpouColumns, kSenpouColumnCount, id);
}
// The span has 14 elements, one more than kSeisakuColumnCount, so a loop over the columns has to
// stop before the last.
std::span<const column_desc> SeisakuColumns() { return seisaku_col::kSeisakuColumns; }
std::span<const column_desc> SenpouColumns() { return seisaku_col::kSenpouColumns; }

const ListDefinition* GetSeisakuListTabs(std::int32_t set) {
  constexpr auto kSets = static_cast<std::int32_t>(std::size(seisaku_col::kPolicySets));
  // Set numbers start at 1: set 4 reads element 3, while 0 and 5 give null. The bound follows the
  // array, so a set added to kPolicySets is reachable at once.
  return set >= 1 && set <= kSets ? seisaku_col::kPolicySets[set - 1] : nullptr;
}
const ListDefinition* GetSenpouListTabs(std::int32_t set) {
  return set == 1 ? seisaku_col::kTacticSet1 : nullptr;
}
