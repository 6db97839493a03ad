/*
 * Checks the base scene's frame counter and its nine-byte saved record: type, frame count and
 * delete flag. A small scene notes the count during each update, which shows that the count rises
 * only after the update has run. Two helpers pass a scene's Serialize through a fixed memory
 * buffer, so the tests can compare or feed in exact bytes. Entering a scene normally clears the
 * count, but the first entry after a load keeps it.
 */
#include "game/scenes/game_scene.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/save/archive.h"

namespace {

// A scene whose update checks the frame count it sees.
class FrameSeeingScene : public CGameScene {
 public:
  FrameSeeingScene() : CGameScene(9, true) {}
  void Update() override { seen.push_back(GetFrameCount()); }
  std::vector<int32_t> seen;
};

// The 64-byte buffer is cut to the archive's position, so comparing the result checks the record's
// length as well as its bytes.
std::vector<uint8_t> SaveSceneRecord(CGameScene& scene) {
  std::vector<uint8_t> data(64);
  CArchive archive;
  archive.OpenFixedBuffer(data.data(), int32_t(data.size()), CArchive::kModeSave, false);
  EXPECT_TRUE(scene.Serialize(archive));
  data.resize(size_t(archive.GetPosition()));
  return data;
}

// The archive is given exactly the bytes passed in, so a short list acts as a truncated record.
bool LoadSceneRecord(CGameScene& scene, std::vector<uint8_t> data) {
  CArchive archive;
  archive.OpenFixedBuffer(data.data(), int32_t(data.size()), CArchive::kModeLoad, false);
  return scene.Serialize(archive);
}

TEST(GameScene, TheFrameWrapperCountsAfterTheUpdateAndEnterAndLeaveClearIt) {
  FrameSeeingScene scene;
  scene.RunFrame();
  scene.RunFrame();
  EXPECT_EQ(scene.seen, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(scene.GetFrameCount(), 2);
  scene.OnEnter();
  EXPECT_EQ(scene.GetFrameCount(), 0);
  scene.RunFrame();
  // Set by hand so that the check after OnLeave proves leaving clears the mark.
  scene.SetLoaded(true);
  scene.OnLeave();
  EXPECT_EQ(scene.GetFrameCount(), 0);
  EXPECT_FALSE(scene.IsLoaded());
}

TEST(GameScene, TheBaseRecordIsTypeFrameCountAndTheDeleteByte) {
  FrameSeeingScene scene;
  // 258 is 1 * 256 + 2, so the count is saved as 2, 1, 0, 0, low byte first.
  for (int i = 0; i < 258; ++i) scene.RunFrame();
  EXPECT_EQ(SaveSceneRecord(scene), (std::vector<uint8_t>{9, 0, 0, 0, 2, 1, 0, 0, 1}));
  CGameScene plain(4);
  EXPECT_EQ(SaveSceneRecord(plain), (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(GameScene, ReadingTheRecordBackMarksTheSceneLoaded) {
  CGameScene scene(4);
  EXPECT_FALSE(scene.IsLoaded());
  ASSERT_TRUE(LoadSceneRecord(scene, {4, 0, 0, 0, 7, 0, 0, 0, 1}));
  EXPECT_TRUE(scene.IsLoaded());
  EXPECT_EQ(scene.GetFrameCount(), 7);
  EXPECT_TRUE(scene.IsDeleteWhenPopped());
}

// A scene entered with its loaded record counts on from the saved frame count, so that a
// loaded game saves the frame counts an uninterrupted one does.
TEST(GameScene, ALoadedSceneKeepsItsFrameCountThroughItsEntry) {
  FrameSeeingScene scene;
  ASSERT_TRUE(LoadSceneRecord(scene, {9, 0, 0, 0, 7, 0, 0, 0, 1}));
  scene.OnEnter();
  scene.RunFrame();
  EXPECT_EQ(scene.seen, (std::vector<int32_t>{7}));
  EXPECT_EQ(scene.GetFrameCount(), 8);
  // Leaving uses up the loaded state, so the second entry starts from zero.
  scene.OnLeave();
  scene.OnEnter();
  EXPECT_EQ(scene.GetFrameCount(), 0);
}

TEST(GameScene, ARecordOfAnotherTypeOrCutShortIsRefused) {
  // The first record is whole but has type 5; the second has the right type but ends inside the
  // frame count.
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{5, 0, 0, 0, 7, 0, 0, 0, 0}, std::vector<uint8_t>{4, 0, 0, 0, 7}}) {
    CGameScene scene(4);
    // Raises the count to 1, so the zero below shows that a refused load resets it.
    scene.RunFrame();
    EXPECT_FALSE(LoadSceneRecord(scene, bytes));
    EXPECT_FALSE(scene.IsLoaded());
    EXPECT_EQ(scene.GetFrameCount(), 0);
    EXPECT_EQ(scene.GetType(), 4);
  }
}

TEST(GameScene, ArgumentsKeepTheFirstFourBytesAndZeroTheRest) {
  CGameScene scene(16);
  const uint8_t many[] = {1, 2, 3, 4, 5};
  scene.SetArguments(many);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(scene.GetArgument(i), i + 1);
  EXPECT_EQ(scene.GetArgument(4), 0);
  EXPECT_EQ(scene.GetArgument(-1), 0);
  // A shorter list also clears old values: argument 1 goes from 2 to 0.
  const uint8_t one[] = {9};
  scene.SetArguments(one);
  EXPECT_EQ(scene.GetArgument(0), 9);
  EXPECT_EQ(scene.GetArgument(1), 0);
}

}  // namespace
