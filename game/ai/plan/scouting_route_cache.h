// The scouting planner's province route searches kept for one command phase: per clan, the
// distances it found from the clan's front provinces, valid while the date (the clock stands
// still through a command phase) and the front provinces stay the same. The game state owns
// it, so that a new game, a loaded state and a new world start without any.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CKuni;

// Province -> distance in province hops from the nearest front province in list order (0
// for a front province).
using TeisatsuDistanceMap = std::map<const CKuni*, std::int32_t>;

class CTeisatsuRouteCache {
 public:
  // The distances kept for the clan at the hour with these front provinces; null when the
  // clan has none or they were made for another hour or other fronts.
  const TeisatsuDistanceMap* Find(std::int32_t clan, std::int32_t hour,
                                  const std::vector<const CKuni*>& fronts) const {
    const auto it = entries_.find(clan);
    if (it == entries_.end() || it->second.hour != hour || it->second.fronts != fronts)
      return nullptr;
    return &it->second.distances;
  }
  // Keeps the distances for the clan, replacing what it had.
  const TeisatsuDistanceMap& Store(std::int32_t clan, std::int32_t hour,
                                   std::vector<const CKuni*> fronts,
                                   TeisatsuDistanceMap distances) {
    Entry& entry = entries_[clan];
    entry.hour = hour;
    entry.fronts = std::move(fronts);
    entry.distances = std::move(distances);
    return entry.distances;
  }
  void Clear() { entries_.clear(); }
  bool IsEmpty() const { return entries_.empty(); }

 private:
  struct Entry {
    std::int32_t hour = 0;
    std::vector<const CKuni*> fronts;
    TeisatsuDistanceMap distances;
  };
  std::map<std::int32_t, Entry> entries_;
};
