// CSenpouGroup: a tactic group.
#include "game/world/tactics/senpou_group.h"

#include "game/save/archive.h"
#include "game/world/record_names.h"
#include "game/world/record_transfer.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds a tactic group's texts, tactic list and settings, and moves them through an archive in one
// fixed order for both loading and saving. Reading a setting through the free functions at the end
// goes by way of a validity check, which puts a fallback in place of a missing group's value. The
// class of a group depends on its id alone and is looked up in this table, where the id is the
// index.
constexpr std::int32_t kSenpouGroupClasses[] = {0, 1, 2, 2, 3, 3, 4, 2, 4};

template <std::size_t N>
void CopySenpouGroupText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text != nullptr) std::strncpy(field, text, N - 1);
}

std::int32_t GuardedSenpouGroupSetting(const CSenpouGroup* group, std::int32_t i,
                                       std::int32_t fallback) {
  // The check comes first, so GetSetting is never called on a group that fails it.
  return IsValidRecord(group) ? group->GetSetting(i) : fallback;
}

}  // namespace

void CSenpouGroup::Reset() {
  std::memset(name_, 0, sizeof name_);
  std::memset(name2_, 0, sizeof name2_);
  std::memset(description_, 0, sizeof description_);
  tactics_.clear();
  std::fill(std::begin(settings_), std::end(settings_), 0);
}

std::int32_t CSenpouGroup::GetIndex() const { return RecordIdOf(this); }

bool CSenpouGroup::Serialize(CArchive& archive) {
  archive.TransferArray(name_);
  archive.TransferArray(name2_);
  archive.TransferArray(description_);
  TransferRecordRefList(archive, tactics_);
  for (std::int32_t& setting : settings_) archive.Transfer(setting);
  return IsArchiveHealthy(archive);
}

const char* CSenpouGroup::GetName() const { return JoinNameParts(name_, name2_, ' '); }

void CSenpouGroup::SetSetting(std::int32_t i, std::int32_t value) {
  // Settings 8 to 10 change only through Reset and Serialize; a call for them keeps the old value.
  if ((i >= 0 && i <= 7) || i == 11) settings_[i] = value;
}

void CSenpouGroup::SetNames(const char* first, const char* second, const char* description) {
  CopySenpouGroupText(name_, first);
  CopySenpouGroupText(name2_, second);
  CopySenpouGroupText(description_, description);
}

std::int32_t CSenpouGroup::GetGroupClass(std::int32_t id) {
  // Id 7 gives 2; id 9 lies past the table's nine entries and gives -1.
  return id >= 0 && id < static_cast<std::int32_t>(std::size(kSenpouGroupClasses))
             ? kSenpouGroupClasses[id]
             : -1;
}

std::int32_t GetSenpouGroupSetting0(const CSenpouGroup* g) {
  // The fallback here is 1, while the other three use 0.
  return GuardedSenpouGroupSetting(g, 0, 1);
}
std::int32_t GetSenpouGroupSetting1(const CSenpouGroup* g) {
  return GuardedSenpouGroupSetting(g, 1, 0);
}
std::int32_t GetSenpouGroupSetting2(const CSenpouGroup* g) {
  return GuardedSenpouGroupSetting(g, 2, 0);
}
std::int32_t GetSenpouGroupSetting4(const CSenpouGroup* g) {
  return GuardedSenpouGroupSetting(g, 4, 0);
}
