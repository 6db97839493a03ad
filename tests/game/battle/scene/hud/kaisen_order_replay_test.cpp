// The player's battle orders recorded and replayed: a harness battle of two warring clans in
// which the player's orders come from the selection controller and a tray, with the order
// recorder installed on the command queue; then the same battle from the same start with the
// recording posted back through the queue at its ticks. The replayed battle is fought alike and
// leaves a byte-identical save; without the orders it is fought otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/battle/scene/hud/kaisen_marker_source.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/save/archive.h"
#include "game/save/world_file_manager.h"
#include "game/world/shared_record_transfer.h"
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/setup/warring_clans.h"

namespace {

constexpr std::int32_t kMaxTicks = 3000;
// The player's orders: the first unit attacks an enemy, the second marches on a point by the
// enemy's last unit, and the third's tray gives its first command (the 0x800 button).
constexpr std::int32_t kAttackTick = 5;
constexpr std::int32_t kMarchTick = 30;
constexpr std::int32_t kTrayTick = 45;

enum class Drive { kPlayer, kReplay, kNone };

struct Fought {
  bool deployed = false;
  battle_test::BattleRun run;
  std::vector<KaisenRecordedOrder> recorded;
  std::size_t missed = 0;
  std::vector<std::uint8_t> save;
};

std::vector<CKaisenButai*> SideUnits(std::int32_t side) {
  std::vector<CKaisenButai*> units;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    if (node->payload->side == side && battle_test::IsUnitInPlay(*node->payload))
      units.push_back(node->payload);
  return units;
}

std::vector<std::uint8_t> SaveWorld() {
  std::vector<std::uint8_t> buffer(16 << 20);
  CArchive archive(kWorldDataVersion);
  EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                      CArchive::kModeSave, false));
  BeginSharedObjectPass();
  CWorldFileManager::SerializeWorld(archive);
  EXPECT_TRUE(archive.IsHealthy());
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// What the player does at a tick, through the controller and the own tray as a click does.
void PlayerOrders(std::int32_t tick) {
  const std::vector<CKaisenButai*> own = SideUnits(0);
  const std::vector<CKaisenButai*> enemies = SideUnits(1);
  if (own.size() < 3 || enemies.empty()) return;
  SelectionController& controller = GetSelectionController();
  if (tick == kAttackTick) {
    KaisenOrderTarget target;
    target.unit = enemies.front();
    controller.IssueOrderToUnit(*own[0], target);
  } else if (tick == kMarchTick) {
    controller.IssueOrderToUnit(*own[1], KaisenOrderTarget::Point(enemies.back()->position));
  } else if (tick == kTrayTick) {
    // One officer's squad button, then the first command's.
    GetKaisenHudPanel().Source().IssueTrayCommand(own[2], 0, 1);
  }
}

class KaisenOrderReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(archives_.Ready()); }

  static Fought Fight(Drive drive, const std::vector<KaisenRecordedOrder>& recording = {}) {
    Fought fought;
    GetSetupBlock() = KaisenSetupBlock{};
    battle_test::WarringClans clans(3, {1000, 1000});
    const battle_test::LiveWorldContractScope live;
    CKaisenOrderRecorder recorder;
    CKaisenOrderReplay replay(recording);
    {
      battle_test::CBattleHarness harness;
      if (!harness.DeployEngagement(clans.Engagement())) return fought;
      fought.deployed = true;
      harness.Open();
      // The start: the third unit may give its first command.
      SideUnits(0)[2]->flags |= kaisen_marker::kFirstCommandFlag;
      SelectionController& controller = GetSelectionController();
      EXPECT_EQ(controller.Init(harness.Heap()), 1);
      std::optional<KaisenOrderRecorderInstall> install;
      if (drive == Drive::kPlayer) install.emplace(recorder);
      fought.run = harness.Run(kMaxTicks, [drive, &replay](std::int32_t tick) {
        if (drive == Drive::kPlayer) PlayerOrders(tick);
        if (drive == Drive::kReplay) replay.PostDue(GetKaisenCommandQueue());
      });
      install.reset();
      controller.Release();
      harness.EndBattle();
      fought.save = SaveWorld();
      harness.Release();
    }
    GetSetupBlock() = KaisenSetupBlock{};
    fought.recorded = recorder.Orders();
    fought.missed = replay.Missed();
    EXPECT_TRUE(replay.Done());
    return fought;
  }

  battle_test::BattleArchives archives_;
};

TEST_F(KaisenOrderReplayTest, TheRecorderKeepsOnlyThePlayersOrdersWithTheirTicks) {
  const Fought fought = Fight(Drive::kPlayer);
  ASSERT_TRUE(fought.deployed);
  const std::vector<KaisenRecordedOrder>& orders = fought.recorded;
  ASSERT_FALSE(orders.empty());
  // The battle AI's commands for side 1 and the battle's own bookkeeping are not kept.
  for (const KaisenRecordedOrder& order : orders) EXPECT_EQ(order.side, 0u);
  const auto kindsAt = [&orders](std::int32_t tick) {
    std::vector<KaisenCommandKind> kinds;
    for (const KaisenRecordedOrder& order : orders)
      if (order.tick == tick) kinds.push_back(static_cast<KaisenCommandKind>(order.command.kind));
    return kinds;
  };
  // A controller order: stop, the target as the last waypoint, the hold mode, all at once.
  const std::vector<KaisenCommandKind> order = {
      KaisenCommandKind::kStop, KaisenCommandKind::kAddWaypoint, KaisenCommandKind::kSetHoldMode};
  const std::int32_t opening = orders.front().tick - kAttackTick;
  EXPECT_EQ(kindsAt(opening + kAttackTick), order);
  EXPECT_EQ(kindsAt(opening + kMarchTick), order);
  // The tray's command waits for the next dispatch.
  EXPECT_EQ(kindsAt(opening + kTrayTick),
            std::vector<KaisenCommandKind>{KaisenCommandKind::kTactic69});
  EXPECT_EQ(orders.size(), 7u);
  for (const KaisenRecordedOrder& kept : orders) {
    EXPECT_EQ(kept.command.time, kept.tick);
    EXPECT_EQ(kept.immediate,
              static_cast<KaisenCommandKind>(kept.command.kind) != KaisenCommandKind::kTactic69);
  }
}

TEST_F(KaisenOrderReplayTest, ReplayingTheOrdersAtTheirTicksLeavesAByteIdenticalSave) {
  const Fought played = Fight(Drive::kPlayer);
  ASSERT_TRUE(played.deployed);
  ASSERT_FALSE(played.recorded.empty());
  const Fought replayed = Fight(Drive::kReplay, played.recorded);
  ASSERT_TRUE(replayed.deployed);
  EXPECT_EQ(replayed.missed, 0u);
  EXPECT_EQ(replayed.run.ticks, played.run.ticks);
  EXPECT_EQ(replayed.run.winnerSide, played.run.winnerSide);
  EXPECT_EQ(replayed.run.troopHash, played.run.troopHash);
  ASSERT_FALSE(played.save.empty());
  EXPECT_TRUE(replayed.save == played.save);
  // Without the orders the battle goes otherwise: the replay carried them.
  const Fought standing = Fight(Drive::kNone);
  ASSERT_TRUE(standing.deployed);
  EXPECT_NE(standing.run.troopHash, played.run.troopHash);
  EXPECT_FALSE(standing.save == played.save);
}

}  // namespace
