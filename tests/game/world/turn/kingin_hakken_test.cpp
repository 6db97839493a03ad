// The discovery of gold and silver: the years of play and the clan's strength class behind
// a chance find, the discovery mark that finds a mine at once, the player's bases that find
// theirs only through the mark, bases in an engagement, the report of the player's lord
// corps, and a mine that stands already.
#include "game/world/turn/kingin_hakken.h"

#include "fixtures/world/test_world.h"
#include "game/ai/analysis/clan_ai_level.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/month_turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs the month step that turns hidden mines into standing ones and checks which bases find
// theirs. The fixture builds a world of three clans, gives the player and one computer clan a base
// each, and saves the global chance parameters and option 4 so that they can be put back. A test
// hides a mine at a base, sets the elapsed months, a lord's grade or the discovery flag, and runs
// the step. It then reads the mine's build state, the base's facility list and the action log.
constexpr std::int32_t kGoldMine = 56;
constexpr std::int32_t kSilverMine = 57;

class KinginHakkenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const ParamId id : kChanceParams) saved_.push_back(GetParam(id));
    savedOption4_ = CSystemConfig::GetInstance().GetOption4();
    CGameDate today;
    today.Set(1560, 4, 1, 0);
    // With no months played, even the shortest wait of one year has not passed, so only the
    // discovery mark can find a mine until a test raises this.
    world_.StartGame(today).ElapsedMonths = 0;
    player_ = &world_.Seiryoku(3);
    other_ = &world_.Seiryoku(4);
    third_ = &world_.Seiryoku(5);
    // A third clan is needed in play: with only two left, the strength class of the other clan
    // would rise to 3 and hide its lord's grade.
    world_.SetSeiryokuInPlay({player_, other_, third_});
    player_->SetPlayer(true);
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
    player_->AddGundan(world_.CorpsOf(player_), false);
    playerBase_ = PlaceBaseAt(410, player_, {1000, 1000});
    otherBase_ = PlaceBaseAt(411, other_, {5000, 5000});
    SetOption4(0);
  }
  void TearDown() override {
    // The parameters outlive the fixture, so each one gets back the value that SetUp saved at the
    // same index.
    for (std::size_t i = 0; i < kChanceParams.size(); ++i) SetParam(kChanceParams[i], saved_[i]);
    SetOption4(savedOption4_);
  }

  // The setting that option 4 reads.
  static void SetOption4(std::int32_t value) {
    CSystemConfig::GetInstance().GetOptions().SetSetting2(14, value);
  }
  // A base whose main building stands at the site point, so that its map point is there.
  CKyoten* PlaceBaseAt(std::int32_t id, CSeiryoku* clan, MapPoint site) {
    // The main building has to be placed before the position is refreshed, as the base takes its
    // map point from it. The site is kept for HiddenMine.
    CKyoten* base = world_.PlaceKyoten(id, clan);
    CShisetsuObj* keep = base->GetMainBuilding();
    keep->Place(keep->GetShisetsu(), site, 0, CShisetsuObj::kStateStanding, false);
    base->RefreshPosition();
    sites_[base] = site;
    return base;
  }
  // A hidden mine (state 1) linked to the base and standing at its site.
  CShisetsuObj* HiddenMine(CKyoten* base, std::int32_t kind) {
    // The base must come from PlaceBaseAt, or the site lookup would insert a default point. The
    // owner link set here does not put the mine on the base's facility list; that happens when it
    // is found.
    CShisetsuObj* mine = world_.World().AllocShisetsuObj();
    mine->Place(world_.Record<CShisetsu>(kind), sites_[base], 0, 1, false);
    mine->SetOwnerKyoten(base);
    return mine;
  }
  // Finding a mine moves its build state from hidden (1) to standing. Static, so that count_if can
  // take it as a predicate.
  static bool Found(const CShisetsuObj* mine) {
    return mine->GetBuildState() == CShisetsuObj::kStateStanding;
  }
  static bool Attached(const CShisetsuObj* mine, const CKyoten* base) {
    const auto& list = base->Shisetsu();
    return std::find(list.begin(), list.end(), mine) != list.end();
  }
  void RunStep() {
    MonthTurn turn;
    EXPECT_TRUE(MonthStepKinginHakken(turn));
  }
  // The third clan leaves play.
  void LeaveTwoClans() {
    // A failed ASSERT in this helper leaves only the helper, and the calling test would go on.
    world_.SetValid(RecordTable::Seiryoku, third_->GetIndex(), false);
    world_.World().RelinkAllRecords();
    ASSERT_EQ(world_.World().GetSeiryokuList().size(), 2u);
  }
  // Gives all four classes the same chance, so that a result no longer depends on the clan's
  // strength; at 100 a find is certain once the other conditions hold.
  void SetChances(std::int32_t percent) {
    for (const ParamId id : kChanceParams) SetParam(id, percent);
  }
  static std::vector<std::string> LogTitles() {
    std::vector<std::string> titles;
    for (const KoudouLogEntry* entry : GetKoudouLog()->Entries()) titles.emplace_back(entry->title);
    return titles;
  }

  static constexpr std::array<ParamId, 4> kChanceParams = {
      ParamId::H07_KINGIN_HAKKEN_KEISUU_C, ParamId::H07_KINGIN_HAKKEN_KEISUU_B,
      ParamId::H07_KINGIN_HAKKEN_KEISUU_A, ParamId::H07_KINGIN_HAKKEN_KEISUU_S};
  std::vector<std::int32_t> saved_;
  std::int32_t savedOption4_ = 0;
  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CSeiryoku* third_ = nullptr;
  CKyoten* playerBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
  std::map<const CKyoten*, MapPoint> sites_;
};

TEST_F(KinginHakkenTest, TheSettingGivesTheYearsAndTheStrengthClassTheChance) {
  EXPECT_EQ(KinginHakkenYears(0), 3);
  EXPECT_EQ(KinginHakkenYears(1), 2);
  EXPECT_EQ(KinginHakkenYears(2), 1);
  // A setting outside the range gets the one-year wait, the same as setting 2.
  EXPECT_EQ(KinginHakkenYears(-1), 1);
  // The built-in chances of classes 0..3; a class above 3 counts as 3.
  const std::array<std::int32_t, 5> expected = {0, 1, 5, 20, 20};
  for (std::int32_t level = 0; level < 5; ++level) {
    EXPECT_EQ(KinginHakkenChance(level), expected[static_cast<std::size_t>(level)]) << level;
  }
}

TEST_F(KinginHakkenTest, TheStrengthClassIsTheLordsGradeRaisedForThePlayerAndTheLastTwoClans) {
  // With three clans in play the grades 1 and 2 come back unchanged, while the player gets 3
  // without any grade being set here.
  other_->GetDaimyou()->SetFlagField(19, 3, 1);
  third_->GetDaimyou()->SetFlagField(19, 3, 2);
  EXPECT_EQ(GetClanAiLevel(other_), 1);
  EXPECT_EQ(GetClanAiLevel(third_), 2);
  EXPECT_EQ(GetClanAiLevel(player_), 3);
  EXPECT_EQ(GetClanAiLevel(nullptr), 0);
  LeaveTwoClans();
  // The same lord's grade of 1 now counts as class 3, because only two clans are left.
  EXPECT_EQ(GetClanAiLevel(other_), 3);
}

TEST_F(KinginHakkenTest, TheDiscoveryMarkFindsTheMineInTheFirstTurnAndThePlayerIsTold) {
  CShisetsuObj* gold = HiddenMine(playerBase_, kGoldMine);
  CShisetsuObj* silver = HiddenMine(otherBase_, kSilverMine);
  // A run without marks comes first to show that it is the flag, and not the passing of a turn,
  // that finds the mines below.
  RunStep();
  EXPECT_FALSE(Found(gold));
  EXPECT_FALSE(Found(silver));
  const std::size_t before = GetKoudouLog()->Entries().size();
  playerBase_->SetFlag(9, 1);
  otherBase_->SetFlag(9, 1);
  RunStep();
  EXPECT_TRUE(Found(gold));
  EXPECT_TRUE(Found(silver));
  EXPECT_TRUE(gold->IsBuilt());
  EXPECT_TRUE(Attached(gold, playerBase_));
  EXPECT_TRUE(Attached(silver, otherBase_));
  // Only the base of the player's lord corps reports its find.
  ASSERT_EQ(GetKoudouLog()->Entries().size(), before + 1);
  EXPECT_EQ(LogTitles().back(), "msg 17469");
  // Found once, told once.
  RunStep();
  EXPECT_EQ(GetKoudouLog()->Entries().size(), before + 1);
}

TEST_F(KinginHakkenTest, AChanceFindWaitsForTheYearsOfTheSetting) {
  SetChances(100);
  struct Case {
    std::int32_t option;
    std::int32_t months;
    bool found;
  };
  // Each pair stands on both sides of a limit: setting 0 waits 3 years, so month 35 finds nothing
  // and month 36 does.
  const Case cases[] = {
      {0, 35, false}, {0, 36, true}, {1, 23, false}, {1, 24, true}, {2, 11, false}, {2, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << " " << c.months);
    SetOption4(c.option);
    world_.GameState().ElapsedMonths = c.months;
    // Each case needs a new mine, since one that was found stays standing and would pass for a
    // find of the next case.
    CShisetsuObj* mine = HiddenMine(otherBase_, kGoldMine);
    RunStep();
    EXPECT_EQ(Found(mine), c.found);
    EXPECT_EQ(Attached(mine, otherBase_), c.found);
  }
}

TEST_F(KinginHakkenTest, ThePlayersBasesFindByTheMarkOnlyAndAnEngagedBaseFindsNothing) {
  SetChances(100);
  // Ten years and a chance of 100 meet every condition of a chance find, so only the base's
  // belonging to the player can hold it back.
  world_.GameState().ElapsedMonths = 120;
  CShisetsuObj* own = HiddenMine(playerBase_, kGoldMine);
  RunStep();
  EXPECT_FALSE(Found(own));

  CShisetsuObj* contested = HiddenMine(otherBase_, kSilverMine);
  otherBase_->SetFlag(9, 1);
  // The mark and the chance would both find this mine; joining the engagement is what stops them.
  world_.Contract().JoinKaisen(otherBase_, 0);
  RunStep();
  EXPECT_FALSE(Found(contested));
}

TEST_F(KinginHakkenTest, AWeakClansChanceIsZeroAStrongOnesFindsSomeMines) {
  // Class 0 (chance 0) never finds; class 3 (chance 20) finds some of many mines.
  world_.GameState().ElapsedMonths = 120;
  std::vector<CShisetsuObj*> mines;
  for (std::int32_t i = 0; i < 40; ++i) mines.push_back(HiddenMine(otherBase_, kGoldMine));
  // Grade 0 gives class 0, whose built-in chance is 0, so the result is exact and not a matter of
  // luck.
  other_->GetDaimyou()->SetFlagField(19, 3, 0);
  RunStep();
  EXPECT_EQ(std::count_if(mines.begin(), mines.end(), Found), 0);
  LeaveTwoClans();  // class 3
  RunStep();
  const auto found = std::count_if(mines.begin(), mines.end(), Found);
  // At 20 percent a mine about 8 of the 40 are expected. The bounds are loose because the draw is
  // random, and they still tell a draw for each mine from one draw for them all.
  EXPECT_GT(found, 0);
  EXPECT_LT(found, 40);
}

}  // namespace
