// CSenpou: a tactic.
#include "game/world/tactics/senpou.h"

#include "game/resource/text_tables.h"
#include "game/save/archive.h"
#include "game/world/record_names.h"
#include "game/world/record_table.h"

#include <algorithm>
#include <cstring>

namespace {

// Refinements of a category by the target classes of its entries: {category, none of
// class 2, none of class 1 with some of class 0, none of class 1 without class 0}.
struct SenpouCategoryRefinement {
  std::uint8_t category;
  std::uint8_t noClass2;
  std::uint8_t noClass1WithClass0;
  std::uint8_t noClass1;
};
// Category 2 with entries of classes 0 and 2 becomes 7; with classes 1 and 2 it stays 2. No result
// is itself a key of the table, so data that was already refined passes through a second load
// unchanged.
constexpr SenpouCategoryRefinement kSenpouCategoryRefinements[] = {
    {2, 5, 7, 6},
    {3, 8, 10, 9},
    {11, 12, 14, 13},
};
constexpr std::uint8_t kSenpouCategoryFirst = 1;
constexpr std::uint8_t kSenpouCategoryFirstWithClass0 = 4;

template <std::size_t N>
void CopySenpouText(char (&field)[N], const char* text) {
  // The whole field is zeroed and at most N - 1 characters are copied, so the last byte stays NUL
  // and longer text is cut. Null empties the field.
  std::memset(field, 0, N);
  if (text != nullptr) std::strncpy(field, text, N - 1);
}

}  // namespace

void CSenpou::Reset() {
  std::memset(name_, 0, sizeof name_);
  std::memset(name2_, 0, sizeof name2_);
  std::memset(description_, 0, sizeof description_);
  useCondition_ = 0;
  // A type of -1 makes IsValid false, so a reset tactic is not valid until a type is set or
  // loaded.
  type_ = -1;
  flag_ = 0;
  category_ = 0;
  effectCount_ = 0;
  cost_ = 0;
  duration_ = 0;
  std::fill(std::begin(effects_), std::end(effects_), Effect{});
  effectMask_ = 0;
}

std::int32_t CSenpou::GetIndex() const { return RecordIdOf(this); }

const char* CSenpou::GetName() const { return JoinNameParts(name_, name2_, ' '); }
const char* CSenpou::GetNameTwoLines() const { return JoinNameParts(name_, name2_, '\n'); }

const char* CSenpou::GetTypeLabel() const { return GetSenpouTypeLabel(type_); }

bool CSenpou::IsUnitSpecial() const {
  const std::int32_t id = GetIndex();
  return id >= kFirstUnitSpecial && id <= kLastUnitSpecial;
}

const CSenpou::Effect& CSenpou::FindEffect(std::int32_t id) const {
  for (std::int32_t i = 0; i < effectCount_ && i < kEffectSlots; ++i) {
    if (effects_[i].id == id) return effects_[i];
  }
  // The fallback is a real entry, so a caller must compare the returned id before relying on its
  // values.
  return effects_[0];
}

// Count and mask are derived from the slots, so this has to run after every change to them. The
// bit is the id modulo 32: ids 5 and 37 both set bit 5.
void CSenpou::RebuildEffectMask() {
  effectCount_ = 0;
  effectMask_ = 0;
  for (const Effect& effect : effects_) {
    if (effect.id == -1) continue;
    ++effectCount_;
    effectMask_ |= 1u << (static_cast<std::uint32_t>(effect.id) % 32);
  }
}

bool CSenpou::SerializeFixed(CArchive& archive) {
  archive.TransferArray(name_);
  archive.TransferArray(name2_);
  archive.TransferArray(description_);
  archive.Transfer(useCondition_);
  archive.Transfer(type_);
  archive.Transfer(flag_);
  archive.Transfer(cost_);
  archive.Transfer(duration_);
  archive.Transfer(category_);
  const bool loading = archive.IsLoading();
  bool someClass0 = false;
  // Both flags start true, so a tactic without effects counts as having no class 2: category 2
  // becomes 5.
  bool noClass1 = true;
  bool noClass2 = true;
  for (Effect& effect : effects_) {
    if (!loading) {
      archive.Transfer(effect.id);
      archive.Transfer(effect.value1);
      archive.Transfer(effect.targetClass);
      archive.Transfer(effect.value2);
      continue;
    }
    Effect read;
    archive.Transfer(read.id);
    archive.Transfer(read.value1);
    archive.Transfer(read.targetClass);
    archive.Transfer(read.value2);
    // An empty slot takes the default values and skips the class flags; counted, a leftover class
    // of 0 would wrongly choose a class 0 category.
    if (read.id == -1) {
      effect = Effect{};
      continue;
    }
    effect = read;
    someClass0 = someClass0 || read.targetClass == 0;
    noClass1 = noClass1 && read.targetClass != 1;
    noClass2 = noClass2 && read.targetClass != 2;
  }
  if (loading) {
    // The result 4 is no key of the table, so the loop below leaves it alone.
    if (category_ == kSenpouCategoryFirst && someClass0) category_ = kSenpouCategoryFirstWithClass0;
    for (const SenpouCategoryRefinement& r : kSenpouCategoryRefinements) {
      if (category_ != r.category) continue;
      // The class 2 test takes precedence: category 3 with entries of class 0 alone becomes 8, not
      // 10.
      if (noClass2)
        category_ = r.noClass2;
      else if (noClass1)
        category_ = someClass0 ? r.noClass1WithClass0 : r.noClass1;
      break;
    }
  }
  // Count and mask are not in the stream, so a load must derive them here.
  RebuildEffectMask();
  return IsArchiveHealthy(archive);
}

void CSenpou::SetNames(const char* first, const char* second, const char* description) {
  CopySenpouText(name_, first);
  CopySenpouText(name2_, second);
  CopySenpouText(description_, description);
}

void CSenpou::SetBasics(std::int8_t useCondition, std::int8_t type, std::uint8_t flag,
                        std::uint8_t category, std::uint16_t cost, std::uint16_t duration) {
  useCondition_ = useCondition;
  type_ = type;
  flag_ = flag;
  category_ = category;
  cost_ = cost;
  duration_ = duration;
}

void CSenpou::SetEffect(std::int32_t i, const Effect& effect) {
  // An index outside 0..7 changes nothing.
  if (i < 0 || i >= kEffectSlots) return;
  effects_[i] = effect;
  RebuildEffectMask();
}
