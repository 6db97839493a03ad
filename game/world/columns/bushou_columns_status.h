// What the officer status, order and relation columns read beyond the officer record: the
// Term column's measures by list mode, and the order an officer carries out.
#pragma once

#include <cstdint>

class CBushou;
class CMapObject;
class CMeirei;
class CWorldRecord;

// The measure of the Term column in one list mode: the days the command of that mode would
// take the officer against the mode's target record, or its place (modes 15 and 16), with the
// mode's two options. The command rules that own each mode register it; a mode without one
// measures 0.
using BushouTermFunction = std::int32_t (*)(const CBushou& officer, const CWorldRecord* target,
                                            const CMapObject* place, std::int32_t optionA,
                                            std::int32_t optionB);
// Registers the measure of list mode 7, 8, 9, 13, 15, 16 or 17 (null removes it); returns the
// one it replaces. Other modes are refused (null returned, nothing kept).
BushouTermFunction RegisterBushouTermFunction(std::int32_t listMode, BushouTermFunction fn);
// The Term column's days for the officer under the current column context.
std::int32_t GetBushouTermDays(const CBushou& officer);

// The order an officer carries out: the order that keeps him in his base, else the running
// order of his assignment (his location), else null.
const CMeirei* GetBushouCurrentOrder(const CBushou& officer);
