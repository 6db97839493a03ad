// The replay of recorded battle orders.
#include "game/battle/commands/kaisen_order_recorder.h"

#include <algorithm>
#include <utility>

CKaisenOrderReplay::CKaisenOrderReplay(std::vector<KaisenRecordedOrder> orders)
    : orders_(std::move(orders)) {
  // Posting order within a tick is kept: only the ticks are put in order.
  std::stable_sort(
      orders_.begin(), orders_.end(),
      [](const KaisenRecordedOrder& a, const KaisenRecordedOrder& b) { return a.tick < b.tick; });
}

std::size_t CKaisenOrderReplay::PostDue(CKaisenCommandQueue& queue) {
  const std::int32_t now = queue.Now();
  std::size_t posted = 0;
  while (next_ < orders_.size() && orders_[next_].tick <= now) {
    const KaisenRecordedOrder& order = orders_[next_++];
    if (order.tick < now) {
      ++missed_;
      continue;
    }
    queue.Post(order.command, order.side, order.immediate);
    ++posted;
  }
  return posted;
}
