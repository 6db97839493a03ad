// The player's battle orders as a recording: while a recorder is installed on the command
// queue, every command the player's sources post (the selection controller's orders and the
// trays' commands, each inside a KaisenPlayerOrderScope) is kept with the tick it was posted
// on, its side and whether it ran at once. A replay posts the same commands through the queue
// at the same ticks of a battle from the same start, which then plays as the recorded one.
#pragma once

#include "game/battle/commands/kaisen_command_queue.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct KaisenRecordedOrder {
  std::int32_t tick = 0;  // the queue's clock when it was posted
  std::uint32_t side = 0;
  bool immediate = false;
  KaisenCommand command;
  friend bool operator==(const KaisenRecordedOrder&, const KaisenRecordedOrder&) = default;
};

class CKaisenOrderRecorder {
 public:
  void Record(const KaisenRecordedOrder& order) { orders_.push_back(order); }
  const std::vector<KaisenRecordedOrder>& Orders() const { return orders_; }
  void Clear() { orders_.clear(); }

 private:
  std::vector<KaisenRecordedOrder> orders_;
};

// Installs the recorder on the battle's command queue for its lifetime, and puts back the
// one installed before.
class KaisenOrderRecorderInstall {
 public:
  explicit KaisenOrderRecorderInstall(CKaisenOrderRecorder& recorder)
      : previous_(GetKaisenCommandQueue().SetRecorder(&recorder)) {}
  ~KaisenOrderRecorderInstall() { GetKaisenCommandQueue().SetRecorder(previous_); }
  KaisenOrderRecorderInstall(const KaisenOrderRecorderInstall&) = delete;
  KaisenOrderRecorderInstall& operator=(const KaisenOrderRecorderInstall&) = delete;

 private:
  CKaisenOrderRecorder* previous_;
};

// Marks the posts made while it lives as the player's orders (nested scopes count once).
class KaisenPlayerOrderScope {
 public:
  KaisenPlayerOrderScope() { GetKaisenCommandQueue().BeginPlayerOrders(); }
  ~KaisenPlayerOrderScope() { GetKaisenCommandQueue().EndPlayerOrders(); }
  KaisenPlayerOrderScope(const KaisenPlayerOrderScope&) = delete;
  KaisenPlayerOrderScope& operator=(const KaisenPlayerOrderScope&) = delete;
};

// Plays a recording back in tick order.
class CKaisenOrderReplay {
 public:
  explicit CKaisenOrderReplay(std::vector<KaisenRecordedOrder> orders);
  // Posts, in recorded order, every order recorded at the queue's tick now; an order whose
  // tick has passed unposted (the battle ran ahead of the replay) is skipped and counted.
  // The number of orders posted.
  std::size_t PostDue(CKaisenCommandQueue& queue);
  bool Done() const { return next_ == orders_.size(); }
  std::size_t Missed() const { return missed_; }
  // The orders not yet come due.
  std::size_t Left() const { return orders_.size() - next_; }

 private:
  std::vector<KaisenRecordedOrder> orders_;
  std::size_t next_ = 0;
  std::size_t missed_ = 0;
};
