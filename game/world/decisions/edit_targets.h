// Which officers the game edit may change: ids outside the reserved ranges, serving
// officers and ronin only, and nobody who takes part in an army unit or a running order
// (editing them would leave the unit or the order inconsistent). The running orders are the
// orders in the world's order registry.
#pragma once

#include <vector>

class CBushou;

bool IsEditableOfficer(const CBushou* officer);
// The order of the edit's officer list: the player's clan first, then officers with a clan,
// by clan id, then serving officers located at a base, by base id, then the officers'
// station order.
bool CompareOfficersForEditList(const CBushou* a, const CBushou* b);
// Every live officer of the world the edit may change, in the edit list's order.
std::vector<CBushou*> CollectEditableOfficers();
