// World-wide bookkeeping of the month start: the autosave, written through the world's
// save manager when the rules allow it.
#pragma once

#include <cstdint>

// System option that switches the autosave on.
inline constexpr std::int32_t kOptionAutosave = 56;
// RunAutosave's answer when the rules skip the autosave.
inline constexpr std::int32_t kAutosaveSkipped = 1;

// Starts the month-start autosave: nothing while the tutorial runs, while option 56 is off,
// while the game state's just-loaded byte is set or while records are blocked. Otherwise
// every world record is prepared for saving, the strategy view's settings are stored, the
// save is made in memory and handed to the background writer. 0 when the autosave
// started, kAutosaveSkipped when the rules skipped it, and the save path's failure code
// (negative) when it could not start.
std::int32_t RunAutosave();

class CGundan;
class CKyoten;

// The map shows the base again together with its main building.
void RefreshKyotenDisplay(const CKyoten* base);
// The corps' two base lists the AI's evaluations fill (list 1: the operation bases, list 2:
// the goal bases): an active base is appended; clearing empties the list.
void AddKyotenToGundanList1(CGundan* corps, CKyoten* base);
void AddKyotenToGundanList2(CGundan* corps, CKyoten* base);
void ClearGundanList1(CGundan* corps);
void ClearGundanList2(CGundan* corps);
// The map renderer shows display mode 1 while the game state's saved display mode is set,
// else mode 0; nothing without a game state.
void SetMapDisplayMode();

// Every province of the world's province list asks the route search again for the
// provinces it reaches, within "ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM" province steps (the
// search's option), and keeps them with their distances (CKuni::RebuildDistances).
void RecomputeKuniReach();
