// The discovery of gold and silver (step 12 of the month-start turn): hidden gold mines
// (facility kind 56) and silver mines (57) linked to a base come to light. A base that
// carries the discovery mark (bit 9 of its flag word) finds its mine at once; a computer
// clan's base finds it by chance once the game has run long enough, the stronger the clan
// the likelier; the player's bases find theirs only through the mark.
#pragma once

#include <cstdint>

class CKyoten;
class CShisetsuObj;
class MonthTurn;

// The years of play before a mine may be found by chance, by the game setting (option 4):
// 3, 2, or 1 for any other value.
std::int32_t KinginHakkenYears(std::int32_t option);
// The chance in percent of a base of a clan of strength class 0..3 (3 and above alike):
// H07_KINGIN_HAKKEN_KEISUU_C, _B, _A, _S.
std::int32_t KinginHakkenChance(std::int32_t aiLevel);

// Completes the mine, attaches it to the base and, for a base of the player's lord corps,
// posts the log entry of the find.
void FoundKinginMine(CShisetsuObj* mine, CKyoten* base);

// Step 12 (gate: month start). Returns true.
bool MonthStepKinginHakken(MonthTurn& turn);
