// The officer status change: every change of what an officer is (not born, underage,
// undiscovered, ronin, prisoner, hostage, maiden, serving, gone) and of where he stands goes
// through SetBushouStatus, which keeps every list that holds officers consistent: the
// resident lists of bases, the officers of units and corps, the participants of orders,
// the maiden and children lists of clans and the world's list of active officers.
#pragma once

#include "game/world/officers/bushou.h"

#include <cstdint>

class CEntityRef;

// The resident list of a base that holds an officer of the status: serving 0, prisoner 1,
// ronin 2, undiscovered 3; -1 for every other status.
std::int32_t GetResidentCategory(BushouStatus status);

// Changes the officer's status and attaches him to the destination (null or an empty
// reference: none). A handler per old status first takes him out of what that status kept
// him in. Nothing for a null officer; nothing when the status stays and the destination is
// where he already stands.
void SetBushouStatus(CBushou* officer, BushouStatus status, const CEntityRef* destination);

// The attach step of every handler: a base takes him into the resident list of his
// category (a prisoner into its prisoner intake and his corps' officer list), a unit into
// its officers (or prisoners), an order into its participants, a clan into its maiden list.
void AttachBushouToDestination(CBushou* officer, const CEntityRef* destination,
                               const CEntityRef& oldPlace);

// An officer leaves an order: the order drops him and, left without participants, is
// aborted and finished.
void DropBushouFromMeirei(CBushou* officer, CMeirei* order);
