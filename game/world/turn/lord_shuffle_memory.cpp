// The lord-shuffle memory of the new-game setup.
#include "game/world/turn/lord_shuffle_memory.h"

// Holds the setup's shuffle data in one function-local static, built on first use, with free
// functions that forward to it. Restoring copies the stored set over the current one, so without
// an earlier Store it yields an empty set.
CLordShuffleMemory& CLordShuffleMemory::Get() {
  static CLordShuffleMemory memory;
  return memory;
}

void CLordShuffleMemory::Store(const std::vector<CSeiryoku*>& clans1,
                               const std::vector<CSeiryoku*>& clans2,
                               const std::map<const CSeiryoku*, std::uint8_t>& selection,
                               std::int32_t draw) {
  // The arguments are references read after this clearing, so they must not refer to the stored
  // set's own members, which would be empty by then.
  stored_.Clear();
  stored_.clans1 = clans1;
  stored_.clans2 = clans2;
  stored_.selection = selection;
  stored_.draw = draw;
}

void StoreLordShuffle(const std::vector<CSeiryoku*>& clans1, const std::vector<CSeiryoku*>& clans2,
                      const std::map<const CSeiryoku*, std::uint8_t>& selection,
                      std::int32_t draw) {
  CLordShuffleMemory::Get().Store(clans1, clans2, selection, draw);
}

void RestoreLordShuffle() { CLordShuffleMemory::Get().Restore(); }
void ClearCurrentLordShuffle() { CLordShuffleMemory::Get().ClearCurrent(); }
void ClearStoredLordShuffle() { CLordShuffleMemory::Get().ClearStored(); }

bool HasShuffleEntries() {
  // Selection and draw do not count: a stored set holding only those still gives false.
  const LordShuffleSet& stored = CLordShuffleMemory::Get().Stored();
  return !stored.clans1.empty() || !stored.clans2.empty();
}

std::int32_t GetEditPlacementAnswer() { return CLordShuffleMemory::Get().GetEditPlacementAnswer(); }
