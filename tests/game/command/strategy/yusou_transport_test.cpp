// The corps transport: the source and destination picks, "Auto" storing the corps' own
// choice, "Delete" then OK writing an empty instruction, Cancel writing nothing, OK refused
// for a destination without levels, and the amounts computed without overflow.
#include "game/command/strategy/yusou_transport.h"

#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_targets.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using strategy_command_harness::StrategyCommandTest;

// The player's clan 6: the lord corps 30 (base 20), corps 31 (base 22), the inactive corps
// 32 (base 23) led by officer 12; clan 7's corps 40 holds base 21.
class YusouTransportTest : public StrategyCommandTest {
 protected:
  // Builds on the harness world, so its SetUp runs first. Both player corps are activated here
  // because the picks and the availability check depend on it.
  void SetUp() override {
    StrategyCommandTest::SetUp();
    lordCorps_->SetCommander(player_->GetDaimyou());
    lordCorps_->SetActive(true);
    otherCorps_->SetActive(true);
    otherBase_ = Join(otherCorps_, world_.PlaceKyoten(22, player_));
    otherCorps_->SetCommander(Officer(11, otherBase_, otherCorps_));
    // Corps 32 gets a base and a commander but no SetActive call, so inactivity is what keeps it
    // out of the source and destination picks.
    idleCorps_ = world_.Record<CGundan>(32);
    world_.MakeGundanValid(idleCorps_, player_);
    player_->AddGundan(idleCorps_, false);
    idleBase_ = Join(idleCorps_, world_.PlaceKyoten(23, player_));
    idleCorps_->SetCommander(Officer(12, idleBase_, idleCorps_));
    CSeiryoku* enemy = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(enemy);
    CGundan* enemyCorps = world_.Record<CGundan>(40);
    world_.MakeGundanValid(enemyCorps, enemy);
    enemy->AddGundan(enemyCorps, false);
    // The enemy corps is active, so a refusal of its base comes from the clan and not from an idle
    // corps.
    enemyCorps->SetActive(true);
    enemyBase_ = Join(enemyCorps, world_.PlaceKyoten(21, enemy));

    // The rates are percentages of the stock, one for each level from 0 to 3. Tests that need
    // other amounts overwrite single rates later.
    params_.Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE0, 0);
    params_.Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE1, 10);
    params_.Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE2, 20);
    params_.Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE3, 30);
    params_.Set(ParamId::ALGO_H07_GUNBI_KOUNYUU_KIN, 1000);
  }

  // Sets both directions of the link and hands the base back, so that it can be placed, joined and
  // stored in one statement.
  static CKyoten* Join(CGundan* corps, CKyoten* base) {
    base->SetGundan(corps);
    corps->AddMemberBase(base);
    return base;
  }
  // The order gold, horses, supplies, muskets matches the index order of the plain level arrays
  // that the tests compare with; changing it would compare different goods.
  static std::array<std::int32_t, 4> Levels(const CGundan* corps) {
    return {corps->GetTransportLevel(TransportGood::Gold),
            corps->GetTransportLevel(TransportGood::Horses),
            corps->GetTransportLevel(TransportGood::Supplies),
            corps->GetTransportLevel(TransportGood::Muskets)};
  }
  // Starts a page from the instruction stored in the corps of the given base. Tests load again
  // after applying, because applying clears the source.
  YusouSettings Loaded(CKyoten* base) {
    YusouSettings settings;
    SetYusouSource(settings, base, 300, 200);
    return settings;
  }

  CKyoten* otherBase_ = nullptr;
  CGundan* idleCorps_ = nullptr;
  CKyoten* idleBase_ = nullptr;
  CKyoten* enemyBase_ = nullptr;
};

TEST_F(YusouTransportTest, TheSourceAndDestinationPicksGiveTheirRefusals) {
  std::vector<CKyoten*> sources;
  CollectTransportSourceBases(lordCorps_, sources);
  EXPECT_EQ(std::count(sources.begin(), sources.end(), base_), 1);
  EXPECT_EQ(std::count(sources.begin(), sources.end(), otherBase_), 1);
  EXPECT_EQ(std::count(sources.begin(), sources.end(), idleBase_), 0);

  const YusouSettings settings = Loaded(otherBase_);
  std::vector<CKyoten*> targets;
  CollectTransportTargetBases(otherCorps_, targets);
  // Exactly one base remains: the source corps' own base, the inactive corps and the enemy are
  // left out.
  EXPECT_EQ(targets, std::vector<CKyoten*>{base_});
  struct Case {
    const char* name;
    CommandRefusal refusal;
    std::int32_t msgId;
  };
  // The refusals are computed while this table is built, before the loop runs. The enemy and idle
  // bases are passed as their own candidate lists, since an empty list would give 17750 and hide
  // the reason under test. An expected 0 means no refusal.
  const Case cases[] = {
      {"source: another clan's base", CheckYusouSourcePick(lordCorps_, enemyBase_), 17770},
      {"source: a base of the clan", CheckYusouSourcePick(lordCorps_, otherBase_), 0},
      {"destination: the source corps",
       CheckYusouDestinationPick(lordCorps_, settings, otherBase_, targets), 17747},
      {"destination: another clan",
       CheckYusouDestinationPick(lordCorps_, settings, enemyBase_, {enemyBase_}), 17770},
      {"destination: an inactive corps",
       CheckYusouDestinationPick(lordCorps_, settings, idleBase_, {idleBase_}), 17749},
      {"destination: no candidate", CheckYusouDestinationPick(lordCorps_, settings, base_, {}),
       17750},
      {"destination: the lord corps",
       CheckYusouDestinationPick(lordCorps_, settings, base_, targets), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.refusal.msgId, c.msgId);
  }
  // Default settings have no source, so the pick is refused without a text although base_ is a
  // listed target.
  EXPECT_EQ(CheckYusouDestinationPick(lordCorps_, YusouSettings{}, base_, targets).msgId,
            CommandRefusal::kWithoutText);
}

TEST_F(YusouTransportTest, AutoStoresTheCorpsOwnChoiceAndApplySetsTheAutomaticBit) {
  otherCorps_->SetGold(10000);
  lordCorps_->SetGold(0);  // short of gold
  // The corps' own choice is computed first and kept, so the page can be checked against it
  // instead of against fixed levels for each good.
  std::int8_t expected[4] = {};
  CGundan* chosen = FindSupplyRecipient(otherCorps_, expected);
  ASSERT_EQ(chosen, lordCorps_);

  YusouSettings settings = Loaded(otherBase_);
  ToggleYusouAutomatic(settings);
  EXPECT_TRUE(settings.automatic);
  EXPECT_EQ(settings.destination, lordCorps_);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(settings.levels[i], expected[i]);
  EXPECT_EQ(settings.levels[0], 3);
  // Until here the choice lives only in the page; applying writes partner, levels and the 0x80
  // flag to the corps and empties the page's source.
  ApplyYusouSettings(settings);
  EXPECT_EQ(settings.source, nullptr);
  EXPECT_EQ(otherCorps_->GetTransportPartner(), lordCorps_);
  EXPECT_EQ(Levels(otherCorps_),
            (std::array<std::int32_t, 4>{expected[0], expected[1], expected[2], expected[3]}));
  EXPECT_NE(otherCorps_->GetFlags() & 0x80u, 0u);

  // A fresh page comes up automatic, which shows that the mode is read back from the corps.
  settings = Loaded(otherBase_);
  EXPECT_TRUE(settings.automatic);
  ToggleYusouAutomatic(settings);
  EXPECT_FALSE(settings.automatic);
  ApplyYusouSettings(settings);
  EXPECT_EQ(otherCorps_->GetFlags() & 0x80u, 0u);
  // Switching automatic off clears the flag but keeps the destination chosen earlier.
  EXPECT_EQ(otherCorps_->GetTransportPartner(), lordCorps_);
}

TEST_F(YusouTransportTest, DeleteThenOkWritesAnEmptyInstructionAndCancelWritesNothing) {
  // No level is zero, so the four zeros expected at the end prove that deleting overwrote each of
  // them.
  const std::int8_t levels[4] = {1, 2, 3, 1};
  SetTransportInstruction(otherCorps_, lordCorps_, levels, false);

  YusouSettings settings = Loaded(otherBase_);
  ToggleYusouAutomatic(settings);  // the page shows automatic values
  SetYusouLevel(settings, TransportGood::Gold, 0);
  // The edits above touched the page alone, so after Cancel the corps still has its partner, its
  // levels 1, 2, 3, 1 and a clear automatic flag.
  CancelYusouSettings(settings);
  EXPECT_EQ(otherCorps_->GetTransportPartner(), lordCorps_);
  EXPECT_EQ(Levels(otherCorps_), (std::array<std::int32_t, 4>{1, 2, 3, 1}));
  EXPECT_EQ(otherCorps_->GetFlags() & 0x80u, 0u);

  settings = Loaded(otherBase_);
  DeleteYusouDestination(settings);
  // A page without a destination may be confirmed, and that is what lets the deletion reach the
  // corps.
  EXPECT_TRUE(CanConfirmYusou(settings));
  ApplyYusouSettings(settings);
  EXPECT_EQ(otherCorps_->GetTransportPartner(), nullptr);
  EXPECT_EQ(Levels(otherCorps_), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

TEST_F(YusouTransportTest, OkIsRefusedWhileADestinationHasEveryLevelAtZero) {
  YusouSettings settings = Loaded(otherBase_);
  EXPECT_TRUE(CanConfirmYusou(settings));  // no destination
  // The pick is a base, but the settings store the corps that holds it.
  SetYusouDestination(settings, base_);
  EXPECT_EQ(settings.destination, lordCorps_);
  EXPECT_FALSE(CanConfirmYusou(settings));
  // Level 4 lies above the highest level, 3. It is dropped, not lowered to 3, or the page could be
  // confirmed at this point.
  SetYusouLevel(settings, TransportGood::Muskets, 4);  // ignored
  EXPECT_FALSE(CanConfirmYusou(settings));
  // One good above zero is enough to confirm, even with the other three at zero.
  SetYusouLevel(settings, TransportGood::Muskets, 2);
  EXPECT_TRUE(CanConfirmYusou(settings));
  ApplyYusouSettings(settings);
  EXPECT_EQ(otherCorps_->GetTransportLevel(TransportGood::Muskets), 2);
  EXPECT_EQ(otherCorps_->GetTransportPartner(), lordCorps_);
}

TEST_F(YusouTransportTest, AmountsOfTheLargestStocksDoNotOverflow) {
  // At 300 percent the largest stock of 10,000,000 gives 3,000,000,000 before the division by 100,
  // more than a signed 32-bit integer holds (2,147,483,647). The result of 30,000,000 fits again,
  // so only the intermediate product needs the wider range.
  params_.Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE3, 300);
  otherCorps_->SetGold(CGundan::kMaxGold);
  YusouSettings settings = Loaded(otherBase_);
  SetYusouLevel(settings, TransportGood::Gold, 3);
  EXPECT_EQ(YusouAmount(settings, TransportGood::Gold), 30000000);
  settings.levels.fill(YusouSettings::kUnsetLevel);
  // The fixture's rate for level 0 is 0, which could not be told from no amount at all. With 5
  // percent, 10,000,000 gives 500,000 and shows that the unset level used this rate.
  params_.Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE0, 5);
  EXPECT_EQ(YusouAmount(settings, TransportGood::Gold), 500000);  // unset reads as level 0
}

TEST_F(YusouTransportTest, TheCommandNeedsABaseInAnActiveCorps) {
  EXPECT_TRUE(CheckYusouAvailable(lordCorps_).IsAvailable());
  // Corps 32 is inactive from the start, so switching off these two leaves the clan without an
  // active corps.
  lordCorps_->SetActive(false);
  otherCorps_->SetActive(false);
  const CommandRefusal refusal = CheckYusouAvailable(lordCorps_);
  EXPECT_EQ(refusal.msgId, 17685);
  // Must stop the test on a wrong count, because the next line reads the second argument.
  ASSERT_EQ(refusal.args.size(), 2u);
  EXPECT_EQ(refusal.args[1].record, player_->GetDaimyou());
  EXPECT_EQ(CheckYusouAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

}  // namespace
