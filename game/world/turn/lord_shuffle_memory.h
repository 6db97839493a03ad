// What the new-game setup keeps outside the world between its lord shuffles: the set of
// the last shuffle (its two shuffled clan lists, the selection and the draw) so that a
// repeat deals the same way, the set being worked on, and the answer the setup got to its
// question whether registered officers go with the lord who now holds their base. The
// memory lives for the whole process; the setup clears it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CSeiryoku;

struct LordShuffleSet {
  std::vector<CSeiryoku*> clans1;
  std::vector<CSeiryoku*> clans2;
  // Clan -> 1 for a clan that keeps its lands; any other value or no entry: shuffled.
  std::map<const CSeiryoku*, std::uint8_t> selection;
  std::int32_t draw = 0;

  void Clear() { *this = LordShuffleSet{}; }
  bool operator==(const LordShuffleSet&) const = default;
};

class CLordShuffleMemory {
 public:
  // The process-wide memory.
  static CLordShuffleMemory& Get();

  // The stored set becomes a copy of the given lists, selection and draw.
  void Store(const std::vector<CSeiryoku*>& clans1, const std::vector<CSeiryoku*>& clans2,
             const std::map<const CSeiryoku*, std::uint8_t>& selection, std::int32_t draw);
  // The current set becomes a copy of the stored one.
  void Restore() { current_ = stored_; }
  void ClearCurrent() { current_.Clear(); }
  void ClearStored() { stored_.Clear(); }
  const LordShuffleSet& Current() const { return current_; }
  const LordShuffleSet& Stored() const { return stored_; }

  // The answer to the setup's placement question (0 when it was not asked).
  std::int32_t GetEditPlacementAnswer() const { return editPlacementAnswer_; }
  void SetEditPlacementAnswer(std::int32_t answer) { editPlacementAnswer_ = answer; }

  // Back to the state at program start.
  void Reset() { *this = CLordShuffleMemory{}; }

 private:
  LordShuffleSet current_;
  LordShuffleSet stored_;
  std::int32_t editPlacementAnswer_ = 0;
};

// The named operations on the process-wide memory.
void StoreLordShuffle(const std::vector<CSeiryoku*>& clans1, const std::vector<CSeiryoku*>& clans2,
                      const std::map<const CSeiryoku*, std::uint8_t>& selection, std::int32_t draw);
void RestoreLordShuffle();
void ClearCurrentLordShuffle();
void ClearStoredLordShuffle();
// True when the stored shuffle kept a clan list that is not empty.
bool HasShuffleEntries();
std::int32_t GetEditPlacementAnswer();
