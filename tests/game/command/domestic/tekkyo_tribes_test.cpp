// The demolition command's tribe trial on the survey map (six bases on one road, 20..22 the
// player's, 23..25 clan 7's) with the program's tribe services: whether tearing a fortress
// down would turn a tribe of the clan away, and a world that is saved byte for byte as it
// was before the trial.
#include "game/command/domestic/tekkyo_command.h"
#include "game/save/archive.h"
#include "game/save/world_file_manager.h"
#include "game/sim_seams.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/map_node.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

class DemolitionTribeTrialTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    InstallSimulationSeams();
    // A tribe leans on the bases at its own vertex only.
    params_.Set(ParamId::KOKUJIN_H07_SHIJI_RANGE_NODE, 0);
    world_.GameState().ElapsedTenDays = 3;
  }
  void TearDown() override {
    RemoveSimulationSeams();
    SurveyMapTest::TearDown();
  }
  // A tribe of the player's at the vertex of base i, its nearby bases as the month left them.
  CKokujin* PlayerTribeAt(std::int32_t id, std::int32_t i) {
    CKokujin* tribe = world_.PlaceKokujin(id, nullptr);
    tribe->SetNode(GetKyotenNetworkVertex(Base(i)));
    tribe->SetPoints(player_, 100);
    tribe->GiveToClan(player_);
    RefreshNearbyBases(tribe, nullptr);
    return tribe;
  }
  static std::vector<std::uint8_t> SaveWorld() {
    std::vector<std::uint8_t> buffer(16 << 20);
    CArchive archive(kWorldDataVersion);
    EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                        CArchive::kModeSave, false));
    // Each save numbers the shared objects afresh, as a save to a slot does.
    BeginSharedObjectPass();
    CWorldFileManager::SerializeWorld(archive);
    EXPECT_TRUE(archive.IsHealthy());
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
    return buffer;
  }
  static std::vector<std::pair<const CKyoten*, std::int32_t>> Nearby(const CKokujin* tribe) {
    std::vector<std::pair<const CKyoten*, std::int32_t>> out;
    for (const KokujinNearbyBase& entry : tribe->NearbyBases())
      out.emplace_back(entry.base, entry.distance);
    return out;
  }
};

TEST_F(DemolitionTribeTrialTest, ATribeLeftWithoutABaseOfTheClanNearbyWouldDefect) {
  CKokujin* west = PlayerTribeAt(5, 0);
  CKokujin* east = PlayerTribeAt(6, 1);
  ASSERT_EQ(Nearby(west), (std::vector<std::pair<const CKyoten*, std::int32_t>>{{Base(0), 0}}));
  EXPECT_FALSE(WouldTribesDefect(lordCorps_, Base(2))) << "no tribe leans on base 22";
  EXPECT_TRUE(WouldTribesDefect(lordCorps_, Base(0)));
  EXPECT_TRUE(WouldTribesDefect(lordCorps_, Base(1)));
  EXPECT_EQ(west->GetOwner(), player_);
  EXPECT_EQ(east->GetOwner(), player_);
  EXPECT_FALSE(WouldTribesDefect(lordCorps_, nullptr));
  EXPECT_FALSE(WouldTribesDefect(nullptr, Base(1)));
  // The rival's corps has no tribe to lose.
  EXPECT_FALSE(WouldTribesDefect(rivalCorps_, Base(3)));
}

TEST_F(DemolitionTribeTrialTest, TheSavedWorldIsByteIdenticalBeforeAndAfterTheTrial) {
  CKokujin* west = PlayerTribeAt(5, 0);
  CKokujin* east = PlayerTribeAt(6, 1);
  east->SetPoints(rival_, 30);
  const auto westNear = Nearby(west);
  const auto eastNear = Nearby(east);
  // A save marks the action log as holding news (it reads so after a load): the first save
  // settles that, so that the two compared saves differ only by what happened between them.
  SaveWorld();
  const std::vector<std::uint8_t> before = SaveWorld();
  ASSERT_TRUE(WouldTribesDefect(lordCorps_, Base(1)));
  const std::vector<std::uint8_t> after = SaveWorld();
  ASSERT_EQ(after.size(), before.size());
  const auto differs = std::mismatch(before.begin(), before.end(), after.begin());
  EXPECT_EQ(differs.first, before.end())
      << "first difference at " << differs.first - before.begin();
  EXPECT_EQ(Nearby(west), westNear);
  EXPECT_EQ(Nearby(east), eastNear);
  // The save does hold what the trial changes for a moment.
  east->SetOwner(nullptr);
  EXPECT_NE(SaveWorld(), before);
  east->SetOwner(player_);
  EXPECT_EQ(SaveWorld(), before);
}

}  // namespace
