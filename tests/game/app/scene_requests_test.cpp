// The program's scene manager: its scene table, the requests under the game's names and the
// manager behind the simulation's scene-request seam.
#include "game/scenes/scene_requests.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/core/scene_types.h"
#include "game/save/archive.h"
#include "game/scenes/close_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_table.h"
#include "game/scenes/title_scene.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/month_turn.h"

namespace {

// Works on the one manager the process shares. Each test therefore starts from a shutdown and a
// freshly built table, and ends by taking out the simulation's seam and shutting down again.
class ProgramScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.Shutdown();
    manager.ResetInputState();
  }
  void TearDown() override {
    // This runs for tests that installed nothing too, and comes before the shutdown so that the
    // simulation no longer points at the manager then.
    RemoveSimSceneRequests();
    manager.Shutdown();
  }
  CSceneManager& manager = CSceneManager::Instance();
};

TEST(SceneTable, EveryTypeHasASceneOfItsOwnType) {
  for (int32_t type = 0; type < scene_type::kCount; ++type) {
    // The program's table fills every index, including kReserved14, which the logging factory of
    // the manager tests leaves empty.
    std::unique_ptr<CGameScene> scene = CreateTableScene(type);
    ASSERT_NE(scene, nullptr) << type;
    EXPECT_EQ(scene->GetType(), type);
    // The same scene object is requested again and again, so a pop must not delete it.
    EXPECT_FALSE(scene->IsDeleteWhenPopped());
  }
  EXPECT_EQ(CreateTableScene(-1), nullptr);
  EXPECT_EQ(CreateTableScene(scene_type::kCount), nullptr);
  EXPECT_NE(dynamic_cast<CCloseScene*>(CreateTableScene(scene_type::kClose).get()), nullptr);
  EXPECT_NE(dynamic_cast<CTitleScene*>(CreateTableScene(scene_type::kBoot).get()), nullptr);
}

TEST_F(ProgramScenes, TheProgramManagerBuildsAllTwentySevenScenes) {
  for (int32_t type = 0; type < scene_type::kCount; ++type) {
    ASSERT_NE(manager.GetScene(type), nullptr) << type;
    EXPECT_EQ(manager.GetScene(type)->GetType(), type);
  }
}

TEST_F(ProgramScenes, TheRequestFunctionsQueueOnTheProgramManager) {
  CGameScene* strategy = PushScene(scene_type::kStrategy);
  ASSERT_NE(strategy, nullptr);
  // The request hands back the table's own object, not a new one.
  EXPECT_EQ(strategy, manager.GetScene(scene_type::kStrategy));
  EXPECT_EQ(PushSceneByType(scene_type::kMonthTurn)->GetType(), scene_type::kMonthTurn);
  EXPECT_EQ(SetNextScene(scene_type::kMainGame)->GetType(), scene_type::kMainGame);
  // Push, push by type and set add to the queue; none of them drops what is already waiting.
  EXPECT_EQ(manager.GetPendingRequestCount(), 3);
  EXPECT_EQ(PushScene(scene_type::kCount), nullptr);
  EXPECT_EQ(ChangeScene(-1), nullptr);
  EXPECT_EQ(manager.GetPendingRequestCount(), 3);
  PopScene();  // no current scene yet
  EXPECT_EQ(manager.GetPendingRequestCount(), 3);
  EXPECT_EQ(ChangeScene(scene_type::kPhaseSelect)->GetType(), scene_type::kPhaseSelect);
  // The change replaces the three waiting requests with itself, so one Update is enough to carry
  // it out.
  EXPECT_EQ(manager.GetPendingRequestCount(), 1);
  manager.Update();
  // The phase select scene is current now, so this call does queue a pop, unlike the PopScene
  // above.
  EndScene();
  manager.Update();
  EXPECT_EQ(manager.GetCurrentScene(), nullptr);
}

TEST_F(ProgramScenes, TheCloseSceneWithoutAnApplicationOnlyEnters) {
  ChangeScene(scene_type::kClose);
  manager.Update();
  ASSERT_NE(manager.GetCurrentScene(), nullptr);
  EXPECT_EQ(manager.GetCurrentScene()->GetType(), scene_type::kClose);
}

TEST_F(ProgramScenes, TheSimulationsSceneRequestsReachTheManagerOnceInstalled) {
  // Until the manager is installed, the simulation's requests go to the headless recorder.
  EXPECT_EQ(&GetSimSceneRequests(), &GetHeadlessSceneRequests());
  InstallSimSceneRequests();
  ISimSceneRequests& requests = GetSimSceneRequests();
  EXPECT_NE(&requests, &GetHeadlessSceneRequests());
  // The recorder is shared by the process and may already hold entries, so its size is compared
  // with this one instead of zero.
  const size_t recorded = GetHeadlessSceneRequests().requests.size();

  // A current scene is needed first, since a pop without one queues nothing and the count below
  // would be 1.
  ChangeScene(scene_type::kMonthTurn);
  manager.Update();
  const uint8_t flags[] = {1, 0};
  requests.PushScene(scene_type::kGameOver, flags);
  requests.PopScene();
  ASSERT_EQ(manager.GetPendingRequestCount(), 2);
  EXPECT_EQ(manager.GetPendingRequests()[0].op, SceneRequestOp::Push);
  EXPECT_EQ(manager.GetPendingRequests()[0].scene->GetType(), scene_type::kGameOver);
  EXPECT_EQ(manager.GetPendingRequests()[1].op, SceneRequestOp::Pop);
  // The pop names the month turn, current when it was requested, and not the game over scene
  // queued just before it.
  EXPECT_EQ(manager.GetPendingRequests()[1].scene->GetType(), scene_type::kMonthTurn);
  EXPECT_EQ(manager.GetScene(scene_type::kGameOver)->GetArgument(0), 1);

  const uint8_t clan[] = {42};
  requests.ChangeScene(scene_type::kAfterReplay, clan);
  // The change dropped the waiting push and pop, leaving itself.
  ASSERT_EQ(manager.GetPendingRequestCount(), 1);
  EXPECT_EQ(manager.GetPendingRequests()[0].op, SceneRequestOp::Change);
  EXPECT_EQ(manager.GetScene(scene_type::kAfterReplay)->GetArgument(0), 42);
  // There is no scene for this type, so the request is ignored and the change stays queued.
  requests.PushScene(scene_type::kCount, {});
  EXPECT_EQ(manager.GetPendingRequestCount(), 1);
  EXPECT_EQ(GetHeadlessSceneRequests().requests.size(), recorded);

  std::vector<uint8_t> data(64);
  CArchive archive;
  archive.OpenFixedBuffer(data.data(), int32_t(data.size()), CArchive::kModeSave, false);
  ASSERT_TRUE(requests.SerializeSceneSection(archive));
  // One scene (9: type, base record of 9 bytes, its turn: a held byte and the turn's
  // part), one request (change, 19).
  constexpr int32_t kTurnRecord = 1 + int32_t(MonthTurn::kSavedSize);
  // The sum is 4 bytes, then the scene's type in 4, its base record in 9 and its turn record, then
  // 4 more bytes, then the request's 8.
  EXPECT_EQ(archive.GetPosition(), 4 + 4 + 9 + kTurnRecord + 4 + 8);
  EXPECT_EQ(data[4], scene_type::kMonthTurn);
  // Offset 17 is 4 + 4 + 9, the first byte of the turn record, which is its held byte.
  EXPECT_EQ(data[17], 1);
  // Offset 21 is 17 plus the 4 bytes ahead of the request. Its operation starts there, past the
  // turn record, and its scene type follows 4 bytes later.
  EXPECT_EQ(data[21 + kTurnRecord], 3);
  EXPECT_EQ(data[25 + kTurnRecord], scene_type::kAfterReplay);

  RemoveSimSceneRequests();
  EXPECT_EQ(&GetSimSceneRequests(), &GetHeadlessSceneRequests());
}

TEST_F(ProgramScenes, RemovingLeavesAnotherInstallationAlone) {
  CRecordingSceneRequests other;
  // The earlier installation is kept and put back at the end, because other is a local object and
  // must not stay installed after it is destroyed.
  ISimSceneRequests* previous = SetSimSceneRequests(&other);
  RemoveSimSceneRequests();
  EXPECT_EQ(&GetSimSceneRequests(), &other);
  SetSimSceneRequests(previous);
}

}  // namespace
