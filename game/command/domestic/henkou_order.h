// CMeireiHenkou (order kind 13): a built district of a base takes another development
// kind. It runs as the expansion does (kakuchou_order.h): the calendar decides the day,
// the district keeps its old kind until then.
#pragma once

#include "game/command/domestic/kakuchou_order.h"

class CMeireiHenkou final : public CMeireiKukakuWork {
 public:
  static constexpr std::int32_t kKind = 13;
  static constexpr std::int32_t kCommand = 16;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }

 protected:
  const KindNumbers& Numbers() const override;
  std::int32_t WorkDays(const GameList<CBushou*>& officers) const override;
  // The stage shows nothing of a change under way.
  void ShowProgress(std::int32_t) const override {}
  void Complete(CKyoten& base, std::int32_t index) override;
};

// Creates, registers and sets up a change; null when no order could be made or set up.
CMeireiHenkou* CreateHenkouOrder(const KukakuWorkArgs& args);
