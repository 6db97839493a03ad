// Orders and filters of officer lists: the default status order, the loyalty-margin
// order, and the serving and free-officer filters.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;

// Set while the officer-transfer panel or its wizard page exists: castle lords are then
// ranked by the transfer mark (reveal-mask bits 3..5 equal to 1) instead of their post.
void SetBushouTransferMode(bool on);
bool IsBushouTransferMode();

// The corps' active flag, which the corps records provide; until installed a valid corps
// record counts as active. Returns the previous test.
using GundanActiveTest = bool (*)(const CGundan* corps);
GundanActiveTest SetGundanActiveTest(GundanActiveTest test);

// The default order: lord, active corps commander, castle lord, serving heir, serving kin of
// the clan's lord, serving, hostage, prisoner, ronin, maiden, underage, not found, not
// born. True when a comes first; equal officers give false both ways.
bool CompareBushouStatus(const CBushou* a, const CBushou* b);
// The thirteen keys as bits, the first key highest: a comes first in the status order
// exactly when its mask is larger.
std::uint32_t BushouStatusMask(const CBushou* bushou);
// Stable sort of a list into the status order, each officer's keys computed once.
void SortByBushouStatus(std::vector<const CBushou*>& list);
// The same order reversed, key by key.
bool CompareBushouStatusDesc(const CBushou* a, const CBushou* b);

// Officers with loyalty first (two without: lower id first); lower loyalty score minus
// ambition first; equal margins: higher loyalty score first.
bool CompareLoyaltyMargin(const CBushou* a, const CBushou* b);

bool IsBushouGeneral(const CBushou* bushou);
// Serving with no current order and, when asked, not a base's development officer.
bool IsFreeGeneral(const CBushou* bushou, bool excludeKaihatsu);
