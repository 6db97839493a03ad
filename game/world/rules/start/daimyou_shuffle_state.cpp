// The daimyou shuffle's set-up state.
#include "game/world/rules/start/daimyou_shuffle_state.h"

#include <algorithm>

#include "game/world/clans/seiryoku.h"
#include "game/world/rules/start/lord_shuffle.h"
#include "game/world/world.h"

// The state is built on the first call and lives until the process ends. A reset assigns into the
// same object, so references handed out earlier stay valid.
DaimyouShuffleState& GetDaimyouShuffleState() {
  static DaimyouShuffleState state;
  return state;
}

void ResetDaimyouShuffleState() { GetDaimyouShuffleState() = DaimyouShuffleState{}; }

std::int32_t CountValidClans() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  const auto& clans = world->GetSeiryokuList();
  return std::int32_t(std::count_if(clans.begin(), clans.end(), IsValidRecord<CSeiryoku>));
}

bool IsClanLocked(const DaimyouShuffleState& state, const CSeiryoku* clan) {
  return state.lockedClans.contains(clan);
}

void ToggleClanLock(DaimyouShuffleState& state, const CSeiryoku* clan) {
  if (clan == nullptr) return;
  // erase returns the number of clans removed, so 0 means the clan was not locked and is inserted
  // now.
  if (state.lockedClans.erase(clan) == 0) state.lockedClans.insert(clan);
}

void LockAllClans(DaimyouShuffleState& state) {
  if (const CWorld* world = GetWorld())
    for (const CSeiryoku* clan : world->GetSeiryokuList()) state.lockedClans.insert(clan);
}

// With 8 valid clans, 7 locks still allow a switch and 8 do not. While validClanCount is still 0
// the answer is no.
bool CanSwitchShuffle(const DaimyouShuffleState& state) {
  return std::int32_t(state.lockedClans.size()) < state.validClanCount;
}

bool CanRemoveLocks(const DaimyouShuffleState& state) { return !state.lockedClans.empty(); }

std::map<const CSeiryoku*, std::uint8_t> LockedSelection(const DaimyouShuffleState& state) {
  std::map<const CSeiryoku*, std::uint8_t> selection;
  for (const CSeiryoku* clan : state.lockedClans) selection[clan] = 1;
  return selection;
}

void SwitchShuffle(DaimyouShuffleState& state) {
  RebuildWorldAfterLordShuffle(LockedSelection(state), false);
  state.applied = 1;
}

bool HasCommittedShuffle(const DaimyouShuffleState& state) {
  return !state.committed.clans1.empty() || !state.committed.clans2.empty();
}

void RepeatCommittedShuffle(DaimyouShuffleState& state) {
  const LordShuffleSet& committed = state.committed;
  // Stored before the rebuild, because the rebuild with true repeats the stored dealing instead of
  // drawing a new one.
  StoreLordShuffle(committed.clans1, committed.clans2, committed.selection, committed.draw);
  RebuildWorldAfterLordShuffle(committed.selection, true);
}

// The committed dealing is left alone, so it can still be repeated after a reset.
void ResetShuffle(DaimyouShuffleState& state) {
  state.resetRequest = 1;
  state.applied = 0;
  state.lockedClans.clear();
}

void CommitShuffleState(DaimyouShuffleState& state) {
  state.committed = CLordShuffleMemory::Get().Stored();
}

// An empty optional means that no dealing is applied; an empty map means that one is applied with
// no clan selected. Callers must keep the two apart. Ids replace the pointers because these do not
// outlive the reload of the world.
std::optional<std::map<std::int32_t, std::uint8_t>> ShuffleToPlay(
    const DaimyouShuffleState& state) {
  if (state.applied == 0) return std::nullopt;
  std::map<std::int32_t, std::uint8_t> selection;
  for (const auto& [clan, keeps] : CLordShuffleMemory::Get().Stored().selection)
    if (clan != nullptr) selection[clan->GetIndex()] = keeps;
  return selection;
}
