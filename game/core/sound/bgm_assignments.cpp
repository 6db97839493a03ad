/*
 * Keeps one music assignment per situation, either built-in or downloadable, and converts the
 * table to and from an array of integers for saving. A new table gives each situation the built-in
 * id equal to its own index. Set checks kind, id and situation before it writes anything, then
 * copies the assignment to the situation's variants. Reload sends saved values through Set, so
 * they meet the same checks.
 */
#include "game/core/sound/bgm_assignments.h"

namespace {

// A situation and the variant situations that always play the same music.
struct SBgmVariants {
  std::int32_t situation;
  std::int32_t variants[2];
};

constexpr SBgmVariants kBgmVariantTable[] = {
    {2, {52, 53}},  {3, {4, 5}},    {6, {7, 8}},    {9, {10, 11}},  {12, {13, 14}}, {15, {16, 17}},
    {18, {19, 20}}, {21, {22, 23}}, {57, {58, 59}}, {60, {61, 62}}, {63, {64, 65}}, {66, {67, 68}},
};

}  // namespace

CBgmAssignments::CBgmAssignments() {
  for (std::int32_t i = 0; i < kSituations; ++i) {
    entries_[i] = {BgmKind::kBuiltIn, i};
  }
}

bool CBgmAssignments::Get(BgmKind* kind, std::int32_t* id, std::int32_t situation) const {
  if (situation < 0 || situation >= kSituations) return false;
  *kind = entries_[situation].kind;
  *id = entries_[situation].id;
  return true;
}

bool CBgmAssignments::Set(std::int32_t situation, std::int32_t kind, std::int32_t id) {
  if (kind == static_cast<std::int32_t>(BgmKind::kBuiltIn)) {
    if (id < 0 || id >= kSituations) return false;
  } else if (kind == static_cast<std::int32_t>(BgmKind::kDownloadable)) {
    if (id < 0 || id > kDownloadableLimit) return false;
  } else {
    return false;
  }
  if (situation < 0 || situation >= kSituations) return false;
  const SBgmAssignment value{static_cast<BgmKind>(kind), id};
  entries_[situation] = value;
  // Setting situation 3 also overwrites 4 and 5, while setting 4 changes only 4.
  for (const SBgmVariants& row : kBgmVariantTable) {
    if (row.situation != situation) continue;
    for (std::int32_t variant : row.variants) entries_[variant] = value;
  }
  return true;
}

CBgmAssignments::SaveForm CBgmAssignments::ToSaveForm() const {
  SaveForm form;
  // Built-in ids are shifted by kBuiltInBase so that one integer carries both kind and id.
  for (std::int32_t i = 0; i < kSituations; ++i) {
    form[i] =
        entries_[i].kind == BgmKind::kBuiltIn ? entries_[i].id + kBuiltInBase : entries_[i].id;
  }
  return form;
}

void CBgmAssignments::Reload(const SaveForm& saved,
                             const std::function<bool(std::int32_t)>& content_present) {
  // Increasing order matters: the variants in the table have higher indices than their main
  // situation, so their own saved values are applied after its copy. A rejected value leaves the
  // entry as it stands.
  for (std::int32_t i = 0; i < kSituations; ++i) {
    const std::int32_t value = saved[i];
    if (value >= 0 && value <= kDownloadableLimit) {
      if (content_present && content_present(value)) {
        Set(i, static_cast<std::int32_t>(BgmKind::kDownloadable), value);
      }
    } else if (value >= kBuiltInBase && value < kBuiltInBase + kSituations) {
      Set(i, static_cast<std::int32_t>(BgmKind::kBuiltIn), value - kBuiltInBase);
    }
  }
}
