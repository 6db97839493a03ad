// The army unit command table: availability of the rows, the command slot's prepare,
// per-frame confirm and reset, the picking rows, the join question and the two battle rows
// that raise the scene's battle request (the field battle's binding the unit's engagement).
#include "game/army/butai_commands.h"

#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/butai_services.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/formula_values.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/army/butai_services_double.h"
#include "tests/game/army/home_base_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

using army_test::ButaiServicesRecorder;

// A stand-in engagement: only its address is used.
CKaisen* CommandTestKaisen() {
  // Static storage keeps the address valid after the return and the same on every call. The
  // pointer is non-null but must not be dereferenced, so a test that lets code read the engagement
  // has to create a real one, as the field battle test does.
  static int storage = 0;
  return reinterpret_cast<CKaisen*>(&storage);
}

// The player's clan with a base on node 20 and unit 40 of its corps standing there, officers
// 50 (commander) and 51.
class ButaiCommandsTest : public army_test::HomeBaseTest {
 protected:
  // The view, the presentation and the scene's request flag are shared by the whole process, so
  // they are cleared here. The tests compare exact counts, such as one started picking or two HUD
  // refreshes, and leftovers from an earlier test would break them.
  void SetUp() override {
    BuildHomeBase({&world_.Bushou(50), &world_.Bushou(51)}, true);
    previous_ = SetButaiServices(&services_);
    View().Clear();
    GetHeadlessPresentation().Clear();
    CKaisenScene::Get().SetRequestFlag(0);
  }
  // The previous services return before the home base is released, and the request flag is cleared
  // so that a battle request raised by one test does not reach the next.
  void TearDown() override {
    CKaisenScene::Get().SetRequestFlag(0);
    GetHeadlessPresentation().Clear();
    View().Clear();
    SetButaiServices(previous_);
    ReleaseHomeBase();
  }
  static CRecordingBattleView& View() { return GetHeadlessBattleView(); }
  // The command functions take the row as a plain number. The tests also use the numbers directly:
  // kMarchOption is 9 and kMove is 4.
  static std::int32_t Row(ButaiCommand c) { return static_cast<std::int32_t>(c); }
  // The officer joins the corps before the unit is placed, so that unit 41 is led by an officer of
  // the same corps as unit 40.
  CButai* SecondUnit() {
    world_.Bushou(52).SetGundan(corps_);
    return PlaceUnit(41, {&world_.Bushou(52)});
  }

  ButaiServicesRecorder services_;
  IButaiServices* previous_ = nullptr;
  // Starts empty in each test. An empty slot reads as index -1 with a null unit.
  CButaiCommandSlot slot_;
};

TEST_F(ButaiCommandsTest, RowNineIsAvailableToAFixedOrBusyUnitTheOthersAreNot) {
  struct Case {
    const char* what;
    std::uint32_t flags;
  };
  // Each case adds one flag to the unit's own flags and puts the saved value back afterwards, so
  // the flags are tried one at a time and not together.
  const Case cases[] = {{"fixed", CButai::kFlagFixed}, {"busy", 0x400000}, {"trait-driven", 0x10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint32_t saved = unit_->GetFlags();
    unit_->SetFlags(saved | c.flags);
    EXPECT_EQ(ButaiCommandAvailable(unit_, Row(ButaiCommand::kMarchOption)), 1);
    for (ButaiCommand row : {ButaiCommand::kHold, ButaiCommand::kReturnHome, ButaiCommand::kAttack,
                             ButaiCommand::kJoin})
      EXPECT_EQ(ButaiCommandAvailable(unit_, Row(row)), 0) << Row(row);
    unit_->SetFlags(saved);
  }
  EXPECT_EQ(ButaiCommandAvailable(unit_, 13), 0);
  // Row 9 was available in all the cases above, so the refusal here comes from the null unit and
  // not from the row.
  EXPECT_EQ(ButaiCommandAvailable(nullptr, 9), 0);
}

TEST_F(ButaiCommandsTest, BeginPreparesConfirmExecutesAndEmptiesTheSlot) {
  // The command flips the option, so the test compares with the state before it instead of
  // assuming that the option starts off.
  const bool before = unit_->HasFlags(CButai::kFlagMarchOption);
  slot_.Begin(unit_, Row(ButaiCommand::kMarchOption), nullptr);
  EXPECT_EQ(slot_.Index(), 9);
  EXPECT_EQ(slot_.Unit(), unit_);
  EXPECT_EQ(GetHeadlessPresentation().hudRefreshes, 2);  // the row's refresh, then Begin's
  slot_.Confirm();
  EXPECT_NE(unit_->HasFlags(CButai::kFlagMarchOption), before);
  EXPECT_EQ(slot_.Index(), -1);
  EXPECT_EQ(slot_.Unit(), nullptr);
  EXPECT_EQ(View().selectionRefreshes, 1u);
  // Progress starts at 1 so that the 0 expected below shows that the query wrote it.
  bool on = false;
  float progress = 1.0f;
  QueryButaiCommandState(on, progress, unit_, 9);
  EXPECT_EQ(on, !before);
  EXPECT_EQ(progress, 0.0f);

  // An unavailable command leaves the slot as it was.
  unit_->SetFlags(unit_->GetFlags() | CButai::kFlagFixed);
  // Confirm has just emptied the slot, so leaving it as it was means that the index is still -1.
  slot_.Begin(unit_, Row(ButaiCommand::kHold), nullptr);
  EXPECT_EQ(slot_.Index(), -1);
}

TEST_F(ButaiCommandsTest, AMoveWaitsForThePickingThenGoesToThePickedTarget) {
  slot_.Begin(unit_, Row(ButaiCommand::kMove), nullptr);
  ASSERT_EQ(View().startedPickings.size(), 1u);
  EXPECT_EQ(View().startedPickings[0].second, 0);
  // Still picking: nothing is executed and the slot stays.
  slot_.Confirm();
  EXPECT_EQ(slot_.Index(), 4);
  EXPECT_TRUE(unit_->RequestedDestination().IsEmpty());

  // Mode 0 means that the picking is over. The target is set before the next Confirm, which reads
  // both in the same call.
  View().pickingMode = 0;
  View().pickedTarget.SetMapNetworkElement(GetNodeNetworkVertex(world_.World().GetMapNode(21)));
  slot_.Confirm();
  EXPECT_EQ(slot_.Index(), -1);
  EXPECT_TRUE(unit_->RequestedDestination().Equals(View().pickedTarget));
  // Ending the picking and clearing the command target each happen once, in the Confirm that
  // carries the move out; the earlier Confirm that was still waiting added nothing.
  EXPECT_EQ(View().endedPickings, (std::vector<CButai*>{unit_}));
  EXPECT_EQ(View().commandTargetClears, 1u);
}

TEST_F(ButaiCommandsTest, WithTheGroupOrderOnTheSelectionMovesFirst) {
  CButai* other = SecondUnit();
  View().groupOrderOn = true;
  // The selection also contains the slot's own unit, yet that unit must move only once: the list
  // of ended pickings below holds two entries, the other unit and then this one.
  View().selection = {other, unit_};
  slot_.Begin(unit_, Row(ButaiCommand::kMove), nullptr);
  View().pickingMode = 0;
  View().pickedTarget.SetMapNetworkElement(GetNodeNetworkVertex(world_.World().GetMapNode(21)));
  // The other selected unit executes first, then the unit itself.
  slot_.Confirm();
  EXPECT_TRUE(other->RequestedDestination().Equals(View().pickedTarget));
  EXPECT_TRUE(unit_->RequestedDestination().Equals(View().pickedTarget));
  EXPECT_EQ(View().endedPickings, (std::vector<CButai*>{other, unit_}));
  EXPECT_EQ(slot_.Index(), -1);
}

TEST_F(ButaiCommandsTest, CommandNumber63ForgetsTheUnitWhenTheCommandIsDone) {
  // The number is set before Begin and read from the view, not from the slot, whose own command
  // here is the hold row.
  View().commandNumber = 63;
  slot_.Begin(unit_, Row(ButaiCommand::kHold), nullptr);
  slot_.Confirm();
  EXPECT_EQ(View().forgottenUnits, (std::vector<CButai*>{unit_}));
}

TEST_F(ButaiCommandsTest, AJoinAnsweredNoEntersNothing) {
  // The unit's home becomes another base of the clan while the unit still stands at base_. Joining
  // a base that is not its home is what raises the question; the next test enters the home base
  // without one.
  CKyoten* home = world_.PlaceKyoten(7, clan_);
  CEntityRef homeRef;
  homeRef.SetKyoten(home);
  unit_->SetHome(homeRef);
  ASSERT_EQ(ButaiCommandAvailable(unit_, Row(ButaiCommand::kJoin)), 1);
  GetHeadlessPresentation().ScriptAnswer(kJoinQuestionManyMsg, 0);
  slot_.Begin(unit_, Row(ButaiCommand::kJoin), nullptr);
  slot_.Confirm();
  // The services double notes the base that was entered, so null means that the answer 0 stopped
  // the entry.
  EXPECT_EQ(services_.entered, nullptr);
  ASSERT_EQ(GetHeadlessPresentation().questions.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().questions[0].msgId, kJoinQuestionManyMsg);
  // The commander is named first.
  EXPECT_EQ(GetHeadlessPresentation().questions[0].args[0].record, &world_.Bushou(50));
  EXPECT_EQ(slot_.Index(), -1);

  // The same slot serves again because the refused join emptied it too. With the answer 1 the unit
  // enters base_, where it stands, and not its home.
  GetHeadlessPresentation().ScriptAnswer(kJoinQuestionManyMsg, 1);
  slot_.Begin(unit_, Row(ButaiCommand::kJoin), nullptr);
  slot_.Confirm();
  EXPECT_EQ(services_.entered, base_);
}

TEST_F(ButaiCommandsTest, ReturningHomeWhereTheUnitMayEnterIsAJoin) {
  // Home and the base the unit stands at are now the same, which turns the return into an entry on
  // the spot.
  CEntityRef homeRef;
  homeRef.SetKyoten(base_);
  unit_->SetHome(homeRef);
  // Standing at home: it goes in, without a question.
  EXPECT_EQ(ExecuteReturnHome(unit_), 1);
  EXPECT_EQ(services_.entered, base_);
  EXPECT_TRUE(GetHeadlessPresentation().questions.empty());

  // Away from home: it marches back.
  services_.entered = nullptr;
  // The recorded base was set back to null just before, so the check below shows that this second
  // call entered nothing. Only the unit's element changes; its home is still base_.
  unit_->SetCurrentElement(GetNodeNetworkVertex(world_.World().GetMapNode(21)));
  EXPECT_EQ(ExecuteReturnHome(unit_), 1);
  EXPECT_EQ(services_.entered, nullptr);
  EXPECT_TRUE(unit_->HasFlags(CButai::kFlagReturning));
  bool on = false;
  float progress = 0.0f;
  QueryButaiCommandState(on, progress, unit_, Row(ButaiCommand::kReturnHome));
  EXPECT_TRUE(on);
}

TEST_F(ButaiCommandsTest, TheAvoidBattleRowRaisesTheScenesBattleRequest) {
  services_.kaisen = CommandTestKaisen();
  services_.participants = {unit_};
  unit_->SetCurrentElement(GetNodeNetworkVertex(world_.World().GetMapNode(21)));
  ASSERT_EQ(ButaiCommandAvailable(unit_, Row(ButaiCommand::kAvoidBattle)), 1);
  slot_.Begin(unit_, Row(ButaiCommand::kAvoidBattle), nullptr);
  // The request is raised by Begin, before any Confirm; the Confirm that follows only has to empty
  // the slot.
  EXPECT_EQ(CKaisenScene::Get().GetRequestFlag(), 1u);
  slot_.Confirm();
  EXPECT_EQ(slot_.Index(), -1);
  // Without an engagement the row is not available and nothing is raised.
  CKaisenScene::Get().SetRequestFlag(0);
  // The flag was lowered by hand first, because the 1 left from the first part would otherwise
  // hide whether this Begin raised it.
  services_.kaisen = nullptr;
  slot_.Begin(unit_, Row(ButaiCommand::kAvoidBattle), nullptr);
  EXPECT_EQ(CKaisenScene::Get().GetRequestFlag(), 0u);
  EXPECT_EQ(slot_.Index(), -1);
}

TEST_F(ButaiCommandsTest, TheFieldBattleRowRaisesTheRequestAndPreparesTheBattle) {
  // The relation cache and the formula store both take their memory from this heap, so it is
  // declared before them and both are released at the end of the test, while it still exists.
  fixtures::CountingAllocator heap(4 * 1024 * 1024);
  ASSERT_EQ(RelationCache::GetInstance().Init(&heap), 1);
  RelationCache::GetInstance().Reset();
  ASSERT_TRUE(GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &heap));
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "butai_commands_formulas";
  // The formula files are written to a folder of the test's own and loaded into the store, which
  // has to be initialized by then. The value table is installed after that.
  ASSERT_TRUE(fixtures::WriteBattleFormulaFiles(folder.string()));
  LoadFormulaFilesFrom(folder.string());
  InstallFormulaValueTable();

  CSeiryoku* enemy = &world_.Seiryoku(2);
  world_.MakeSeiryokuValid(enemy);
  world_.SetSeiryokuInPlay({clan_, enemy});
  // The enemy clan has just come into play, so the cached relations between clans are marked stale
  // and do not answer from the time before it.
  RelationCache::GetInstance().MarkPairsStale();
  CButai* raider = world_.PlaceButai(42, enemy);
  raider->SetPosition({500, 0});
  raider->SetSoldiers(300);
  unit_->SetSoldiers(400);
  unit_->SetCurrentElement(GetNodeNetworkVertex(world_.World().GetMapNode(21)));
  // A real engagement this time, since preparing the battle reads its participants. Each
  // AddParticipant has to succeed, and the services double is given the same two units so that
  // both sources agree.
  CKaisen* kaisen = GetKaisenManager().CreateKaisen();
  ASSERT_TRUE(kaisen->AddParticipant(unit_));
  ASSERT_TRUE(kaisen->AddParticipant(raider));
  services_.kaisen = kaisen;
  services_.participants = {unit_, raider};

  EXPECT_EQ(ButaiCommandAvailable(unit_, Row(ButaiCommand::kFieldBattle)), 1);
  slot_.Begin(unit_, Row(ButaiCommand::kFieldBattle), nullptr);
  EXPECT_EQ(CKaisenScene::Get().GetRequestFlag(), 1u);
  slot_.Confirm();
  EXPECT_EQ(slot_.Index(), -1);
  // No setup record archive: the preparation leaves no record battle but marks the
  // engagement's, and the unit binds nothing.
  EXPECT_EQ(GetSetupBlock().fromEngagement, 1);
  EXPECT_EQ(std::count(services_.calls.begin(), services_.calls.end(), "bind"), 0);
  // The setup block is global. It is emptied between the two runs so that the marks of the first
  // are not taken for results of the second.
  GetSetupBlock() = {};

  // With the setup records the battle is prepared and the unit binds its engagement as the
  // one the field battle fights.
  owtest::TempDir data;
  SetHostFolder(data.Path().string());
  // The host folder is set and the archives are written before the loader starts, so that it finds
  // the setup records there.
  ASSERT_TRUE(fixtures::WriteResourceArchives(data.Path().string(), fixtures::kFullArchiveCounts,
                                              fixtures::BattleSetupFiles()));
  ASSERT_TRUE(CDataFileLoader::Init());
  // Forgets the calls of the first run, so that the single bind counted below belongs to the run
  // with the setup records.
  services_.calls.clear();
  slot_.Begin(unit_, Row(ButaiCommand::kFieldBattle), nullptr);
  slot_.Confirm();
  EXPECT_EQ(GetSetupBlock().specialState, 1);
  EXPECT_EQ(std::count(services_.calls.begin(), services_.calls.end(), "bind"), 1);
  GetSetupBlock() = {};
  CDataFileLoader::Destroy();
  SetHostFolder("");

  ResetFormulaArgs();
  // The value table is detached before the store is released, and the relation cache goes last;
  // both give their memory back before the heap is destroyed at the end of the scope.
  GetFormulaStore().SetValueTable(nullptr);
  GetFormulaStore().Release();
  std::filesystem::remove_all(folder);
  RelationCache::GetInstance().Release();
}

}  // namespace
