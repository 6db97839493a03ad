// Which officers the game edit may change: ids outside the reserved ranges, serving
// officers and ronin only, and nobody who takes part in an army unit or a running order
// (editing them would leave the unit or the order inconsistent). The running orders are the
// orders in the world's order registry.
#pragma once

class CBushou;

bool IsEditableOfficer(const CBushou* officer);
