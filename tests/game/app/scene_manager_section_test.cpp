// The scene manager's section of a save: its bytes, the restore of a loaded stack and the
// sections it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/save/archive.h"
#include "game/scenes/scene_manager.h"
#include "tests/game/app/scene_test_doubles.h"

namespace {

using scene_test::Joined;
using scene_test::LoggingScene;

// An archive over a buffer of its own: written bytes, or bytes to read.
struct SceneSectionBuffer {
  explicit SceneSectionBuffer(int32_t mode, std::vector<uint8_t> bytes = std::vector<uint8_t>(4096))
      : data(std::move(bytes)) {
    if (data.empty()) data.push_back(0);
    archive.OpenFixedBuffer(data.data(), int32_t(data.size()), mode, false);
  }
  std::vector<uint8_t> Written() const {
    return {data.begin(), data.begin() + archive.GetPosition()};
  }
  std::vector<uint8_t> data;
  CArchive archive;
};

void PutSectionInt32(std::vector<uint8_t>& bytes, int32_t value) {
  uint8_t raw[4];
  std::memcpy(raw, &value, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

// A logging scene's record: type, frame count, delete-when-popped, its value.
void PutSceneRecord(std::vector<uint8_t>& bytes, int32_t type, int32_t frames, int32_t value) {
  PutSectionInt32(bytes, type);  // the section's type
  PutSectionInt32(bytes, type);  // the record's type id
  PutSectionInt32(bytes, frames);
  bytes.push_back(0);
  PutSectionInt32(bytes, value);
}

class SceneSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_test::Log().clear();
    saved.ResetInputState();
    fresh.ResetInputState();
  }
  static LoggingScene* Scene(CSceneManager& m, int32_t type) {
    return static_cast<LoggingScene*>(m.GetScene(type));
  }
  // The stack [3, 9] with values, frame counts and a queued pop of 9.
  std::vector<uint8_t> SaveThreeNine() {
    saved.PushScene(3);
    saved.Update();
    saved.PushScene(9);
    saved.Update();
    saved.Update();
    saved.Update();
    Scene(saved, 3)->value = 33;
    Scene(saved, 9)->value = 99;
    saved.PopScene();
    SceneSectionBuffer out(CArchive::kModeSave);
    EXPECT_TRUE(saved.Serialize(out.archive));
    return out.Written();
  }
  bool Load(CSceneManager& m, const std::vector<uint8_t>& bytes) {
    SceneSectionBuffer in(CArchive::kModeLoad, bytes);
    return m.Serialize(in.archive);
  }

  CSceneManager saved{&scene_test::MakeLoggingScene};
  CSceneManager fresh{&scene_test::MakeLoggingScene};
};

TEST_F(SceneSectionTest, TheSectionHoldsTheStackFromTheBottomAndTheQueuedRequests) {
  std::vector<uint8_t> expected;
  PutSectionInt32(expected, 2);
  PutSceneRecord(expected, 3, 1, 33);  // one update before 9 covered it
  PutSceneRecord(expected, 9, 2, 99);
  PutSectionInt32(expected, 1);
  PutSectionInt32(expected, 2);  // pop
  PutSectionInt32(expected, 9);
  EXPECT_EQ(SaveThreeNine(), expected);
}

TEST_F(SceneSectionTest, AnEmptyManagerWritesTwoZeros) {
  SceneSectionBuffer out(CArchive::kModeSave);
  EXPECT_TRUE(fresh.Serialize(out.archive));
  EXPECT_EQ(out.Written(), std::vector<uint8_t>(8, 0));
}

TEST_F(SceneSectionTest, ALoadedStackIsRestoredWithItsScenesMarkedLoadedAndNotReset) {
  ASSERT_TRUE(Load(fresh, SaveThreeNine()));
  EXPECT_TRUE(fresh.HasLoadedStack());
  // Reading touches nothing of the live stack.
  EXPECT_EQ(fresh.GetCurrentScene(), nullptr);
  EXPECT_EQ(fresh.GetPendingRequestCount(), 0);
  EXPECT_TRUE(fresh.GetScene(3)->IsLoaded());
  EXPECT_TRUE(fresh.GetScene(9)->IsLoaded());

  ASSERT_TRUE(fresh.RestoreLoadedStack());
  scene_test::Log().clear();
  fresh.Update();
  ASSERT_EQ(fresh.GetStackDepth(), 2);
  EXPECT_EQ(fresh.GetStackScene(0)->GetType(), 3);
  EXPECT_EQ(fresh.GetStackScene(1)->GetType(), 9);
  EXPECT_EQ(Joined(), "3:enter 3:activate 9:enter 3:suspend 9:activate");
  EXPECT_TRUE(fresh.GetScene(3)->IsLoaded());
  EXPECT_TRUE(fresh.GetScene(9)->IsLoaded());
  EXPECT_EQ(Scene(fresh, 3)->value, 33);
  EXPECT_EQ(Scene(fresh, 9)->value, 99);
  EXPECT_FALSE(fresh.HasLoadedStack());
  // The saved pop follows on the next update; leaving clears the loaded mark.
  ASSERT_EQ(fresh.GetPendingRequestCount(), 1);
  EXPECT_EQ(fresh.GetPendingRequests().front().op, SceneRequestOp::Pop);
  fresh.Update();
  EXPECT_EQ(fresh.GetStackDepth(), 1);
  EXPECT_FALSE(fresh.GetScene(9)->IsLoaded());
}

TEST_F(SceneSectionTest, RestoringLeavesTheLiveStackAndDropsWhatWasQueued) {
  const std::vector<uint8_t> bytes = SaveThreeNine();
  fresh.ChangeScene(11);
  fresh.Update();
  ASSERT_TRUE(Load(fresh, bytes));
  fresh.PushScene(4);
  fresh.RestoreLoadedStack();
  scene_test::Log().clear();
  fresh.Update();
  EXPECT_EQ(Joined(), "11:suspend 11:leave 3:enter 3:activate 9:enter 3:suspend 9:activate");
  EXPECT_EQ(fresh.GetPendingRequestCount(), 1);  // the saved pop, not the push of 4
}

// A save taken between a load and the next update holds the loaded stack and its requests
// (the restore request itself is not written), behind a request queued meanwhile; once
// restored, the stack saves the same bytes.
TEST_F(SceneSectionTest, ASaveWhileARestoreWaitsWritesTheLoadedStack) {
  const std::vector<uint8_t> bytes = SaveThreeNine();
  ASSERT_TRUE(Load(fresh, bytes));
  fresh.RestoreLoadedStack();
  {
    SceneSectionBuffer out(CArchive::kModeSave);
    EXPECT_TRUE(fresh.Serialize(out.archive));
    EXPECT_EQ(out.Written(), bytes);
  }
  fresh.PushScene(4);
  std::vector<uint8_t> expected(bytes.begin(), bytes.end() - 12);
  PutSectionInt32(expected, 2);
  PutSectionInt32(expected, 1);  // the push of 4
  PutSectionInt32(expected, 4);
  PutSectionInt32(expected, 2);  // the saved pop of 9
  PutSectionInt32(expected, 9);
  {
    SceneSectionBuffer out(CArchive::kModeSave);
    EXPECT_TRUE(fresh.Serialize(out.archive));
    EXPECT_EQ(out.Written(), expected);
  }
  CSceneManager other{&scene_test::MakeLoggingScene};
  other.ResetInputState();
  ASSERT_TRUE(Load(other, bytes));
  other.RestoreLoadedStack();
  other.Update();
  // The restored scenes keep their saved frame counts; the saved pop waits.
  SceneSectionBuffer out(CArchive::kModeSave);
  EXPECT_TRUE(other.Serialize(out.archive));
  EXPECT_EQ(out.Written(), bytes);
}

TEST_F(SceneSectionTest, WithoutALoadedStackThereIsNothingToRestore) {
  EXPECT_FALSE(fresh.RestoreLoadedStack());
  EXPECT_EQ(fresh.GetPendingRequestCount(), 0);
}

TEST_F(SceneSectionTest, ADiscardedLoadLeavesNoSceneMarkedLoaded) {
  ASSERT_TRUE(Load(fresh, SaveThreeNine()));
  fresh.DiscardLoadedStack();
  EXPECT_FALSE(fresh.HasLoadedStack());
  EXPECT_FALSE(fresh.GetScene(3)->IsLoaded());
  EXPECT_FALSE(fresh.GetScene(9)->IsLoaded());
  EXPECT_FALSE(fresh.RestoreLoadedStack());
}

TEST_F(SceneSectionTest, RefusedSectionsKeepNothingLoaded) {
  const std::vector<uint8_t> good = SaveThreeNine();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto withInt = [&](size_t offset, int32_t value) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + offset, &value, 4);
    return b;
  };
  // Offsets: count 0, first entry 4 (type, record type 8, frames 12, byte 16, value 17),
  // second entry 21 (record type 25), request count 38, op 42, type 46.
  cases.push_back({"negative count", withInt(0, -1)});
  cases.push_back({"count beyond the table", withInt(0, 28)});
  cases.push_back({"count beyond the bytes", withInt(0, 4)});
  cases.push_back({"type out of range", withInt(21, 27)});
  cases.push_back({"type without a scene", withInt(21, scene_type::kReserved14)});
  cases.push_back({"scene twice", withInt(21, 3)});
  cases.push_back({"record of another type", withInt(25, 8)});
  cases.push_back({"request count beyond the bound", withInt(38, 257)});
  cases.push_back({"request count beyond the bytes", withInt(38, 2)});
  cases.push_back({"restore op", withInt(42, 4)});
  cases.push_back({"negative op", withInt(42, -1)});
  cases.push_back({"request without a scene", withInt(46, scene_type::kReserved14)});
  cases.push_back({"truncated record", std::vector<uint8_t>(good.begin(), good.begin() + 30)});
  cases.push_back({"truncated requests", std::vector<uint8_t>(good.begin(), good.end() - 2)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSceneManager m(&scene_test::MakeLoggingScene);
    m.ResetInputState();
    SceneSectionBuffer in(CArchive::kModeLoad, c.bytes);
    EXPECT_FALSE(m.Serialize(in.archive));
    EXPECT_FALSE(in.archive.IsHealthy());
    EXPECT_FALSE(m.HasLoadedStack());
    EXPECT_FALSE(m.GetScene(3)->IsLoaded());
    EXPECT_FALSE(m.GetScene(9)->IsLoaded());
    EXPECT_FALSE(m.RestoreLoadedStack());
  }
}

TEST_F(SceneSectionTest, ASceneOnTheLiveStackCannotBeRestored) {
  const std::vector<uint8_t> bytes = SaveThreeNine();
  fresh.PushScene(9);
  fresh.Update();
  Scene(fresh, 9)->value = 5;
  EXPECT_FALSE(Load(fresh, bytes));
  EXPECT_FALSE(fresh.HasLoadedStack());
  EXPECT_FALSE(fresh.GetScene(3)->IsLoaded());
  EXPECT_FALSE(fresh.GetScene(9)->IsLoaded());
  EXPECT_EQ(Scene(fresh, 9)->value, 5);
}

TEST_F(SceneSectionTest, ASecondLoadReplacesTheFirst) {
  const std::vector<uint8_t> bytes = SaveThreeNine();
  ASSERT_TRUE(Load(fresh, bytes));
  std::vector<uint8_t> only6;
  PutSectionInt32(only6, 1);
  PutSceneRecord(only6, 6, 0, 1);
  PutSectionInt32(only6, 0);
  ASSERT_TRUE(Load(fresh, only6));
  EXPECT_FALSE(fresh.GetScene(3)->IsLoaded());
  EXPECT_FALSE(fresh.GetScene(9)->IsLoaded());
  fresh.RestoreLoadedStack();
  fresh.Update();
  ASSERT_EQ(fresh.GetStackDepth(), 1);
  EXPECT_EQ(fresh.GetCurrentScene()->GetType(), 6);
}

}  // namespace
