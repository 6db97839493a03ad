// What the daimyou shuffle of a new game's set-up keeps between the panel and the set-up's
// flow: the clans the player locked, whether a dealing is applied, the requests to the flow
// and the dealing last committed by a decide. The panel's operations on it are plain
// functions over the world, so that the flow and the tests run them without a screen. The
// set-up's world is loaded again before the game begins: the dealing shown travels as the
// locked clans' ids with a repeat of the stored dealing (ShuffleToPlay).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "game/world/turn/lord_shuffle_memory.h"

class CSeiryoku;

struct DaimyouShuffleState {
  // The clans the player locked (they keep their lands).
  std::set<const CSeiryoku*> lockedClans;
  // 1 after a Switch, 0 after a reset.
  std::int32_t applied = 0;
  // 1 when the player confirmed a reset to the scenario's arrangement; the flow clears it.
  std::int32_t resetRequest = 0;
  // Set while the panel shows or has just asked the flow to move on.
  std::int32_t viewActive = 0;
  std::int32_t validClanCount = 0;
  // The answer to the question whether registered officers go with the lord now holding
  // their base (0 when it was not asked).
  std::int32_t confirmAnswer = 0;
  // The dealing the last decide committed.
  LordShuffleSet committed;
};

// The set-up's shuffle state (one per process, as the set-up it serves).
DaimyouShuffleState& GetDaimyouShuffleState();
// Back to the start of a set-up.
void ResetDaimyouShuffleState();

// The valid clans of the world's clan list.
std::int32_t CountValidClans();
bool IsClanLocked(const DaimyouShuffleState& state, const CSeiryoku* clan);
// Removes a locked clan, else locks it.
void ToggleClanLock(DaimyouShuffleState& state, const CSeiryoku* clan);
void LockAllClans(DaimyouShuffleState& state);
inline void RemoveAllLocks(DaimyouShuffleState& state) { state.lockedClans.clear(); }
// "Switch" and "Lock All" need a clan that is not locked; "Remove All" a locked one.
bool CanSwitchShuffle(const DaimyouShuffleState& state);
bool CanRemoveLocks(const DaimyouShuffleState& state);

// The locked clans as the rebuild's selection (1: keeps its lands).
std::map<const CSeiryoku*, std::uint8_t> LockedSelection(const DaimyouShuffleState& state);
// A fresh dealing of the unlocked clans (the world as loaded); applied = 1.
void SwitchShuffle(DaimyouShuffleState& state);
// A committed dealing exists to go back to.
bool HasCommittedShuffle(const DaimyouShuffleState& state);
// The committed dealing dealt again (the world as loaded) and made the stored one.
void RepeatCommittedShuffle(DaimyouShuffleState& state);
// The reset after its question: reset requested, nothing applied, no locks.
void ResetShuffle(DaimyouShuffleState& state);
// The decide: the dealing now stored becomes the committed one.
void CommitShuffleState(DaimyouShuffleState& state);

// What the game's start deals: with a dealing applied, the stored dealing's selection by clan
// id (the start repeats the stored dealing); nothing otherwise.
std::optional<std::map<std::int32_t, std::uint8_t>> ShuffleToPlay(const DaimyouShuffleState& state);
