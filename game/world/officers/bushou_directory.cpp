/*
 * Collects the officers of two id ranges from the world into plain pointer lists and answers
 * questions about them. BuildDirectoryList fills a list, by id or by name; FilterByInitial and
 * CountRegisteredBushou then copy the matching entries of such a list into a second one. Sorting
 * and filtering share DirectorySortName and one unsigned byte comparison, so an initial range
 * picks one contiguous run of a name-sorted list.
 */
#include "game/world/officers/bushou_directory.h"

#include "game/save/system_config.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr std::int32_t kDirectoryLastHistorical = 1854;
constexpr std::int32_t kDirectoryFirstLate = 1930;
constexpr std::int32_t kDirectoryLastLate = 1959;
// In the directory range but never listed.
constexpr std::int32_t kDirectoryHiddenId = 1943;
constexpr unsigned char kLongOLeadByte = 0xA5;

void AppendDirectoryRange(const CWorld& world, DirectoryList& list, std::int32_t first,
                          std::int32_t last) {
  for (std::int32_t id = first; id <= last; ++id) {
    // Only the listing skips this id: IsDirectoryBushouId still accepts 1943, so its registration
    // can be queried although it never shows up here.
    if (id == kDirectoryHiddenId) continue;
    CBushou* officer = world.GetBushou(id);
    if (officer != nullptr && officer->birthYear != -1) list.push_back(officer);
  }
}

// Byte-wise as the game compares multibyte texts: a lead byte and its trail compare in
// order, so unsigned bytes give the same order.
int CompareDirectoryBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is the beginning of the other, the shorter comes first: "AB" sorts before "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

bool IsDirectoryBushouId(std::int32_t id) {
  return (id >= 0 && id <= kDirectoryLastHistorical) ||
         (id >= kDirectoryFirstLate && id <= kDirectoryLastLate);
}

bool IsDirectoryBushouId(const CBushou* officer) {
  return officer != nullptr && IsDirectoryBushouId(officer->GetIndex());
}

bool IsBushouRegistered(const CBushou* officer) {
  // This test also rejects null, so it has to come before the index is read for the achievement
  // record.
  if (!IsDirectoryBushouId(officer)) return false;
  return CSystemConfig::GetInstance().GetAchievements().IsBushouRegistered(officer->GetIndex());
}

std::string DirectorySortName(const CBushou* officer) {
  std::string name = officer != nullptr ? officer->GetName() : "";
  // One byte replaces one byte, so the rest of the name keeps its place and still takes part in
  // the comparison. Left as 0xA5, the name would sort behind every ASCII letter and miss the
  // filter range of O.
  if (!name.empty() && static_cast<unsigned char>(name[0]) == kLongOLeadByte) name[0] = 'O';
  return name;
}

bool CompareDirectoryName(const CBushou* a, const CBushou* b) {
  const int c = CompareDirectoryBytes(DirectorySortName(a), DirectorySortName(b));
  if (c != 0) return c < 0;
  // Equal names are separated by id, which keeps the order strict. Both pointers must be non-null
  // here, even though DirectorySortName accepts null.
  return a->GetIndex() < b->GetIndex();
}

std::int32_t BuildDirectoryList(const CWorld& world, DirectoryList& list, bool sorted) {
  list.clear();
  AppendDirectoryRange(world, list, 0, kDirectoryLastHistorical);
  AppendDirectoryRange(world, list, kDirectoryFirstLate, kDirectoryLastLate);
  if (sorted) {
    // The names are formatted once; the order is CompareDirectoryName's.
    std::vector<std::pair<std::string, CBushou*>> keyed;
    keyed.reserve(list.size());
    for (CBushou* officer : list) keyed.emplace_back(DirectorySortName(officer), officer);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
      const int c = CompareDirectoryBytes(x.first, y.first);
      return c != 0 ? c < 0 : x.second->GetIndex() < y.second->GetIndex();
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].second;
  }
  return static_cast<std::int32_t>(list.size());
}

// The range is half open: with low "A" and high "B", "A" and "Abe" stay and "B" is left out. The
// target is cleared first, so it must not be the same list as the source.
std::int32_t FilterByInitial(DirectoryList& target, const DirectoryList& source,
                             std::string_view low, std::string_view high) {
  target.clear();
  for (CBushou* officer : source) {
    const std::string name = DirectorySortName(officer);
    if (CompareDirectoryBytes(name, low) >= 0 && CompareDirectoryBytes(name, high) < 0)
      target.push_back(officer);
  }
  return static_cast<std::int32_t>(target.size());
}

std::int32_t CountRegisteredBushou(DirectoryList& target, const DirectoryList& source) {
  target.clear();
  for (CBushou* officer : source) {
    if (IsDirectoryBushouId(officer) && IsBushouRegistered(officer)) target.push_back(officer);
  }
  return static_cast<std::int32_t>(target.size());
}
