// The month-start autosave: the rules that skip it, and the save it starts through the
// world's save manager.
#include "game/world/turn/world_bookkeeping.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/reach_route_search_double.h"
#include "fixtures/world/doubles/save_manager_double.h"
#include "fixtures/world/test_world.h"
#include "game/command/base_candidates.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/lord_shuffle_memory.h"
#include "game/world/turn/month_turn_services.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Checks the month-start autosave and a group of small world services: corps base lists, display
// requests, the lord shuffle memory, province reach and a base flag. An autosave is followed
// through the calls recorded by the scripted save manager, the save left pending in the world and
// the calls made to the month-turn services. Options, recorded presentation requests and the
// shuffle memory are reached through global accessors, so the two fixtures clear or restore them
// around each test.
class RunAutosaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHeadlessMonthTurnServices().Clear();
    CGameDate today;
    today.Set(1560, 4, 1, 0);
    world_.StartGame(today);
    Options().Set(kOptionAutosave, 1);
  }
  // A test that starts an autosave leaves it pending. It is collected here, before the members are
  // destroyed, so the scripted save manager still exists at that point.
  void TearDown() override {
    world_.World().CollectAutosave();
    Options().Set(kOptionAutosave, optionBefore_);
    GetHeadlessMonthTurnServices().Clear();
  }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }

  fixtures::TestWorld world_;
  fixtures::SaveManagerScript saves_;
  // The initialiser runs when the fixture is built, before SetUp switches the option on, so it
  // holds the value that TearDown has to put back.
  std::int32_t optionBefore_ = Options().Get(kOptionAutosave);
};

TEST_F(RunAutosaveTest, TheRulesThatSkipTheAutosave) {
  enum class Block { Tutorial, OptionOff, JustLoaded, RecordsBlocked };
  for (const Block block :
       {Block::Tutorial, Block::OptionOff, Block::JustLoaded, Block::RecordsBlocked}) {
    CGameState& state = world_.GameState();
    // Every pass sets all four conditions and turns on only one, since the state is shared and a
    // rule left over from the pass before would cause the skip instead.
    world_.SetTutorialRunning(block == Block::Tutorial);
    Options().Set(kOptionAutosave, block == Block::OptionOff ? 0 : 1);
    state.SetJustLoaded(block == Block::JustLoaded);
    state.SetStateFlag(2, block == Block::RecordsBlocked);
    EXPECT_EQ(RunAutosave(), kAutosaveSkipped) << static_cast<int>(block);
    EXPECT_TRUE(saves_.calls.empty()) << static_cast<int>(block);
    // A skip must leave no trace: besides the result, no save manager call, no pending save and no
    // stored view settings.
    EXPECT_EQ(world_.World().GetPendingSave(), nullptr);
    EXPECT_TRUE(GetHeadlessMonthTurnServices().calls.empty());
  }
}

TEST_F(RunAutosaveTest, TheAutosaveIsWrittenThroughTheSaveManager) {
  EXPECT_EQ(RunAutosave(), 0);
  // The comparison covers order as well as content: the header is reset and the file name set
  // before the save itself begins.
  EXPECT_EQ(saves_.calls,
            (std::vector<std::string>{"reset header", "file name autosavedaZVEN", "save 255"}));
  EXPECT_NE(world_.World().GetPendingSave(), nullptr);
  EXPECT_EQ(GetHeadlessMonthTurnServices().calls, std::vector<std::string>{"store view settings"});
}

TEST_F(RunAutosaveTest, AFailedStartGivesTheSaveFailure) {
  // The scripted failure must come back unchanged from RunAutosave, and a save that never started
  // must not stay pending, though its error text is kept in the world.
  saves_.save = kSaveResultSaveFailed;
  EXPECT_EQ(RunAutosave(), kSaveResultSaveFailed);
  EXPECT_EQ(world_.World().GetPendingSave(), nullptr);
  EXPECT_EQ(world_.World().GetLastErrorText(), "msg 19491 -3");
}

}  // namespace

namespace {

class WorldBookkeepingTest : public ::testing::Test {
 protected:
  void SetUp() override { GetHeadlessPresentation().Clear(); }
  void TearDown() override {
    GetHeadlessPresentation().Clear();
    CLordShuffleMemory::Get().Reset();
  }

  fixtures::TestWorld world_;
};

TEST_F(WorldBookkeepingTest, CorpsBaseListsTakeOnlyActiveBases) {
  CKyoten* active = world_.PlaceKyoten(5, &world_.Seiryoku(3));
  CKyoten* inactive = world_.World().GetKyoten(6);
  CGundan* corps = active->GetGundan();
  ASSERT_NE(corps, nullptr);
  // Both lists are emptied first so that the sizes below count only what this test adds.
  corps->OperationBases().clear();
  corps->GoalBases().clear();
  for (CKyoten* base : {active, inactive}) {
    AddKyotenToGundanList1(corps, base);
    AddKyotenToGundanList2(corps, base);
  }
  // The goal list accepts the same base twice: the loop adds the active base once and refuses the
  // inactive one, and this call brings the size to 2.
  AddKyotenToGundanList2(corps, active);
  EXPECT_EQ(corps->OperationBases().size(), 1u);
  EXPECT_EQ(corps->GoalBases().size(), 2u);
  // Clearing one list must leave the other as it was, so the goal list still holds its two entries
  // until its own clear.
  ClearGundanList1(corps);
  EXPECT_TRUE(corps->OperationBases().empty());
  EXPECT_EQ(corps->GoalBases().size(), 2u);
  ClearGundanList2(corps);
  EXPECT_TRUE(corps->GoalBases().empty());
}

TEST_F(WorldBookkeepingTest, DisplayRequestsGoToTheScreen) {
  CGameDate today;
  today.Set(1560, 4, 1, 0);
  world_.StartGame(today);
  CKyoten* base = world_.PlaceKyoten(5, &world_.Seiryoku(3));
  RefreshKyotenDisplay(base);
  // The mode sent is a switch and not the stored number: 0 sends 0, while 4 sends 1.
  world_.GameState().SetSmallValue(0);
  SetMapDisplayMode();
  world_.GameState().SetSmallValue(4);
  SetMapDisplayMode();
  const auto& requests = GetHeadlessPresentation().viewRequests;
  // Stops the test if a request is missing, as the lines below index the list.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].kind, ISimPresentation::ViewRequest::kRefreshKyotenDisplay);
  EXPECT_EQ(requests[0].record, base);
  EXPECT_EQ(requests[1].kind, ISimPresentation::ViewRequest::kSetMapDisplayMode);
  EXPECT_EQ(requests[1].value, 0);
  EXPECT_EQ(requests[2].value, 1);
}

TEST_F(WorldBookkeepingTest, TheLordShuffleMemoryStoresAndRestoresCopies) {
  CSeiryoku* a = &world_.Seiryoku(1);
  CSeiryoku* b = &world_.Seiryoku(2);
  EXPECT_FALSE(HasShuffleEntries());
  std::vector<CSeiryoku*> list1 = {a, b};
  std::map<const CSeiryoku*, std::uint8_t> selection = {{a, 1}};
  StoreLordShuffle(list1, {}, selection, 37);
  list1.clear();  // a copy was stored
  EXPECT_TRUE(HasShuffleEntries());
  // Storing fills only the stored set. The current set stays empty until a restore copies the
  // stored one into it, and HasShuffleEntries already answers true before that.
  EXPECT_TRUE(CLordShuffleMemory::Get().Current().clans1.empty());
  RestoreLordShuffle();
  const LordShuffleSet& current = CLordShuffleMemory::Get().Current();
  EXPECT_EQ(current.clans1, (std::vector<CSeiryoku*>{a, b}));
  EXPECT_EQ(current.draw, 37);
  EXPECT_EQ(current.selection.at(a), 1);
  // A restore copies and does not move, so the stored set is still complete afterwards.
  EXPECT_EQ(current, CLordShuffleMemory::Get().Stored());
  // A second store replaces the whole stored set.
  StoreLordShuffle({}, {b}, {}, 2);
  EXPECT_TRUE(CLordShuffleMemory::Get().Stored().clans1.empty());
  EXPECT_TRUE(CLordShuffleMemory::Get().Stored().selection.empty());
  // The current and the stored set are cleared by separate calls; HasShuffleEntries turns false
  // once the stored one is gone.
  ClearCurrentLordShuffle();
  EXPECT_TRUE(CLordShuffleMemory::Get().Current().clans1.empty());
  ClearStoredLordShuffle();
  EXPECT_FALSE(HasShuffleEntries());

  EXPECT_EQ(GetEditPlacementAnswer(), 0);
  CLordShuffleMemory::Get().SetEditPlacementAnswer(1);
  EXPECT_EQ(GetEditPlacementAnswer(), 1);
}

TEST_F(WorldBookkeepingTest, EveryProvinceRecomputesItsReachWithinTheStepLimit) {
  fixtures::ParamOverride params;
  params.Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 3);
  CKuni* first = world_.World().GetKuni(4);
  CKuni* second = world_.World().GetKuni(9);
  CKuni* far = world_.World().GetKuni(30);
  world_.MakeKuniValid(first);
  world_.MakeKuniValid(second);
  world_.World().RelinkAllRecords();
  fixtures::ReachRouteSearchDouble search;
  search.reach = {{far, 70}};
  // The double is a local object, so the previous search is put back right after the call, before
  // an ASSERT could leave the test with a dangling pointer installed.
  IMapRouteSearch* previous = SetMapRouteSearch(&search);
  RecomputeKuniReach();
  SetMapRouteSearch(previous);
  std::vector<std::pair<const CKuni*, std::int32_t>> expected;
  // One query per province is expected, in list order and each with the step limit 3 from the
  // parameter.
  for (CKuni* kuni : world_.World().GetKuniList()) expected.emplace_back(kuni, 3);
  EXPECT_EQ(search.queries, expected);
  // Without this guard an empty province list would match an empty query list, and the comparison
  // would prove nothing.
  ASSERT_GE(expected.size(), 2u);
  EXPECT_EQ(first->GetDistance(far), 70);
  EXPECT_EQ(second->GetDistance(far), 70);
}

TEST_F(WorldBookkeepingTest, Flag30IsABaseFlagWordBit) {
  CKyoten* base = world_.PlaceKyoten(5, &world_.Seiryoku(3));
  // The flag is read through the general map object type, so the answer has to come from the
  // base's own override and not from the static type.
  const CMapObject* object = base;
  EXPECT_FALSE(object->IsFlag30());
  base->SetFlag(30, 1);
  EXPECT_TRUE(object->IsFlag30());
  // With the neighbouring bit set and bit 30 cleared, a wrong mask or shift would still report
  // true.
  base->SetFlag(29, 1);
  base->SetFlag(30, 0);
  EXPECT_FALSE(object->IsFlag30());
  const CMapObject* unit = world_.PlaceButai(2, &world_.Seiryoku(3));
  EXPECT_FALSE(unit->IsFlag30());
}

}  // namespace
