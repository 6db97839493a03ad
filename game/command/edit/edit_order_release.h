// Ending the running orders that a game-edit commit makes pointless (a road or a castle
// part the player changed under them).
#pragma once

#include <vector>

class CMeirei;

// Every officer of each order leaves it (ReleaseFromMeirei); the last one to leave ends
// the order (cancel, then finish). Releasing all of them, not only the leader, is what ends
// an order of several officers. Orders listed twice or already over are skipped.
void ReleaseEditedOrders(const std::vector<CMeirei*>& orders);
