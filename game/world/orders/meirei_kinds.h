// The order kinds (11, 17) whose subsystems have not come yet, as the factory makes them
// (kinds 0, 1 and 5..7 live in orders/kinds/, kinds 3, 4, 8..10 and 12..16 in
// game/command/). Each kind is its family with its kind number; the kinds' own fields,
// initialisers and steps come with the subsystems that run them, so until then a kind waits at
// every step (its Step neither acts nor ends it) and saves only its family's fields.
#pragma once

#include "game/world/orders/meirei.h"

#include <cstdint>

template <class Family, std::int32_t Kind>
class CMeireiKind final : public Family {
 public:
  static constexpr std::int32_t kKind = Kind;
  // A waiting step: the order stays registered and unfinished.
  static constexpr std::int32_t kWaiting = 2;

  std::int32_t GetKind() const override { return Kind; }
  bool IsKind(std::int32_t k) const override { return k == Kind || Family::IsKind(k); }
  std::int32_t Step() override { return kWaiting; }
};

using CMeireiGaikouYosan = CMeireiKind<CMeireiTask, 11>;
using CMeireiChoutei = CMeireiKind<CMeireiTask, 17>;
