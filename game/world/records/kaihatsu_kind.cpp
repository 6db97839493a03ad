// CKaihatsuKind and CIninKind.
#include "game/world/records/kaihatsu_kind.h"

#include "game/resource/text_tables.h"
#include "game/world/record_table.h"
#include "game/world/sim_presentation.h"

namespace {

// Turns a record id or a stored kind into display text through tables indexed by that number.
// CKaihatsuKind takes its index from its record id, while CIninKind carries its kind as a field.
// Both check the range before indexing a table, so a number outside it gives an empty string or a
// false mark.
constexpr const char* kKaihatsuKindNames[CKaihatsuKind::kCount] = {"Agriculture", "Crafts",
                                                                   "Conscripts"};

// Activity labels 2 and 5 of the shared table name "Trade" and "Employ".
constexpr std::int32_t kTradeActivityLabel = 2;
constexpr std::int32_t kEmployActivityLabel = 5;
// Indexed by kind, so the order must match the marks below. Entries 1 and 9 are null because
// GetName answers those two kinds from the shared activity labels before it reaches this table.
constexpr const char* kIninKindFixedNames[CIninKind::kCount] = {
    "Develop",  nullptr,  "Add",     "Upgrade", "Repair", "Fortify",
    "Roadwork", "Expand", "Appease", nullptr,   "Survey", "Scout"};
constexpr bool kIninKindListMarks[CIninKind::kCount] = {true,  false, true,  true,  true,  false,
                                                        false, true,  false, false, false, false};
constexpr std::int32_t kIninKindFirstDescriptionMsg = 17892;

bool IsIninKindInRange(std::int32_t kind) { return kind >= 0 && kind < CIninKind::kCount; }

}  // namespace

std::int32_t CKaihatsuKind::GetIndex() const { return RecordIdOf(this); }

const char* CKaihatsuKind::GetName() const {
  const std::int32_t id = GetIndex();
  return id >= 0 && id < kCount ? kKaihatsuKindNames[id] : "";
}

const char* CIninKind::GetName() const {
  if (!IsIninKindInRange(kind_)) return "";
  if (kind_ == 1) return GetTaskKindLabel(kTradeActivityLabel);
  if (kind_ == 9) return GetTaskKindLabel(kEmployActivityLabel);
  return kIninKindFixedNames[kind_];
}

const char* CIninKind::GetDescription() const {
  if (!IsIninKindInRange(kind_)) return "";
  // Message numbers run in kind order: kind 0 reads 17892 and kind 11 reads 17903.
  return GetSimPresentation().GetMsg(kIninKindFirstDescriptionMsg + kind_, nullptr, 0);
}

bool CIninKind::HasListMark() const {
  return IsIninKindInRange(kind_) && kIninKindListMarks[kind_];
}
