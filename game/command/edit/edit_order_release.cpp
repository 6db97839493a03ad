#include "game/command/edit/edit_order_release.h"

#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/corps/meirei_membership.h"

void ReleaseEditedOrders(const std::vector<CMeirei*>& orders) {
  for (CMeirei* order : orders) {
    if (order == nullptr || order->IsFinished()) continue;
    // A copy: each release takes the officer out of the order's own list.
    const std::vector<CBushou*> officers(order->Officers().begin(), order->Officers().end());
    for (CBushou* officer : officers) {
      if (officer->GetMeirei() == order) {
        LeaveMeirei(officer);
      } else {
        order->RemoveOfficer(officer);
      }
    }
    // An order whose officers were not bound to it ends the same way.
    AbortMeirei(order);
  }
}
