// The officer directory's lists: which officers the directory shows (ids 0..1854 and
// 1930..1959), whether each is registered in the achievement record, the directory list in
// id or name order, and its filter by initial letter. The directory screens call these.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class CBushou;
class CWorld;

using DirectoryList = std::vector<CBushou*>;

// The ids that can be registered: 0..1854 and 1930..1959.
bool IsDirectoryBushouId(std::int32_t id);
bool IsDirectoryBushouId(const CBushou* officer);
// The officer's registration bit of the achievement record; false for null and for ids
// outside the directory range.
bool IsBushouRegistered(const CBushou* officer);

// Empties the list, then appends in id order every officer 0..1854 and 1930..1959 (not
// 1943) whose birth year is set (not -1); sorted by CompareDirectoryName when asked.
// Returns the number of entries.
std::int32_t BuildDirectoryList(const CWorld& world, DirectoryList& list, bool sorted);
// The name the directory sorts and filters by: the display name, a leading byte 0xA5 (the
// long O) read as "O".
std::string DirectorySortName(const CBushou* officer);
// a before b: names byte-wise, equal names by id.
bool CompareDirectoryName(const CBushou* a, const CBushou* b);
// Empties the target and appends, in source order, every officer whose directory name is
// at least low and below high. Returns the number of entries.
std::int32_t FilterByInitial(DirectoryList& target, const DirectoryList& source,
                             std::string_view low, std::string_view high);
// Empties the target and appends every registered directory officer of the source.
std::int32_t CountRegisteredBushou(DirectoryList& target, const DirectoryList& source);
