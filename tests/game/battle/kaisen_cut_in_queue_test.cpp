// The battle cut-in queue: its pushes (the 32-entry limit, the 127-character text, the
// officer named by default), first in first played, and what playing an entry shows.
#include "game/battle/kaisen_cut_in_queue.h"

#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Camera = ISimBattleView::SceneCamera;
using CameraOp = CRecordingBattleView::CameraOp;

// Fixture that sets one unit with one officer on a battle field and gives each test a freshly
// initialised queue and a cleared recording view. Both are reached through global accessors, so
// they would carry entries and recorded calls from one test into the next if SetUp and TearDown
// did not reset them.
class KaisenCutInQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    // The queue takes its memory from the field's heap, so the field must be up first. TearDown
    // releases the queue while field_ still exists, since members are destroyed only after
    // TearDown has run.
    ASSERT_TRUE(Queue().Init(&field_.Heap()));
    View().Clear();
    officer_.status = BushouStatus::General;
    other_.status = BushouStatus::General;
    unit_ = &field_.Place({.index = 0, .officers = {&officer_}});
    // The block of slot 0 belongs to officer_, which is why pushes that name no officer are
    // expected to report him below.
    block_ = unit_->officerSlots[0];
    ASSERT_NE(block_, nullptr);
  }
  void TearDown() override {
    Queue().Release();
    View().Clear();
  }
  static CKaisenCutInQueue& Queue() { return GetCutInQueue(); }
  static CRecordingBattleView& View() { return GetHeadlessBattleView(); }

  battle_test::BattleField field_;
  CBushou officer_;
  CBushou other_;
  CKaisenButai* unit_ = nullptr;
  CKaisenSubUnit* block_ = nullptr;
};

// The texts run from "0" to "31". The two refused calls use the other push functions, so the limit
// holds for the queue as a whole and not for one kind of entry. A front still reading "0" shows
// that a refused push overwrites nothing.
TEST_F(KaisenCutInQueueTest, TheThirtyThirdPushIsRefusedAndChangesNothing) {
  for (std::uint32_t i = 0; i < kKaisenCutInEntries; ++i)
    ASSERT_TRUE(Queue().PushMessage(block_, std::to_string(i).c_str(), nullptr)) << i;
  EXPECT_FALSE(Queue().PushOfficerEvent(block_, nullptr));
  EXPECT_FALSE(Queue().PushMessageLifted(block_, "late", nullptr));
  EXPECT_EQ(Queue().QueuedCount(), kKaisenCutInEntries);
  KaisenCutInEntry front{};
  ASSERT_TRUE(Queue().PeekFront(front));
  EXPECT_STREQ(front.text.data(), "0");
  EXPECT_EQ(front.kind, KaisenCutInKind::kMessage);
}

TEST_F(KaisenCutInQueueTest, ALongTextKeepsItsFirst127CharactersAndTheBlocksOfficerSpeaks) {
  const std::string text(200, 'x');
  ASSERT_TRUE(Queue().PushMessage(block_, text.c_str(), nullptr));
  KaisenCutInEntry entry{};
  ASSERT_TRUE(Queue().PeekFront(entry));
  EXPECT_EQ(std::strlen(entry.text.data()), 127u);
  EXPECT_EQ(std::string(entry.text.data()), text.substr(0, 127));
  EXPECT_EQ(entry.officer, &officer_);
  EXPECT_EQ(entry.record, nullptr);

  // A message given an officer names him; an officer event has no text.
  Queue().DropFront();
  ASSERT_TRUE(Queue().PushMessage(block_, "hello", &other_));
  // The entry is compared by the record's address, so the queue keeps the pointer and not a copy.
  // The record has to outlive its use by the entry.
  const KaisenCutInRecord record{2};
  ASSERT_TRUE(Queue().PushOfficerEvent(block_, &record));
  ASSERT_TRUE(Queue().PeekFront(entry));
  EXPECT_EQ(entry.officer, &other_);
  Queue().DropFront();
  ASSERT_TRUE(Queue().PeekFront(entry));
  EXPECT_EQ(entry.kind, KaisenCutInKind::kOfficerEvent);
  EXPECT_EQ(entry.officer, &officer_);
  EXPECT_EQ(entry.record, &record);
  EXPECT_STREQ(entry.text.data(), "");
}

TEST_F(KaisenCutInQueueTest, EntriesPlayFirstInFirstOutAndAnEmptyQueuePlaysNothing) {
  // Playing an empty queue must simply return: no dialog is recorded, and the peek after it
  // reports false.
  Queue().PlayFront(7);
  EXPECT_TRUE(View().cutInDialogs.empty());
  KaisenCutInEntry entry{};
  EXPECT_FALSE(Queue().PeekFront(entry));

  ASSERT_TRUE(Queue().PushMessage(block_, "first", nullptr));
  ASSERT_TRUE(Queue().PushMessage(block_, "second", nullptr));
  Queue().PlayFront(7);
  Queue().PlayFront(7);
  ASSERT_EQ(View().cutInDialogs.size(), 2u);
  EXPECT_EQ(View().cutInDialogs[0].text, "first");
  EXPECT_EQ(View().cutInDialogs[1].text, "second");
  // The argument of PlayFront reaches the dialog unchanged as its camera.
  EXPECT_EQ(View().cutInDialogs[0].camera, 7u);
  EXPECT_EQ(Queue().QueuedCount(), 0u);
  // Played entries are free again.
  for (std::uint32_t i = 0; i < kKaisenCutInEntries; ++i)
    EXPECT_TRUE(Queue().PushMessage(block_, "again", nullptr));
}

TEST_F(KaisenCutInQueueTest, ALiftedMessageShowsItsUnitOutsideTheStructureForTheDialog) {
  struct Case {
    bool lifted;
    bool standing;
  };
  // Three cases: a lifted message on a concealed unit clears the flag for the dialog and sets it
  // again; one on an unconcealed unit must not leave the flag set afterwards; a plain message
  // never touches it.
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    // Only the concealed bit is changed, so the flags the unit got when it was placed stay as they
    // are.
    unit_->flags = c.standing ? unit_->flags | kUnitConcealed : unit_->flags & ~kUnitConcealed;
    ASSERT_TRUE(c.lifted ? Queue().PushMessageLifted(block_, "out", nullptr)
                         : Queue().PushMessage(block_, "in", nullptr));
    bool flagDuringDialog = false;
    // The flag is sampled from inside the dialog, because by the time PlayFront returns it is back
    // at its old value and the lift could no longer be seen.
    View().whileCutIn = [&] { flagDuringDialog = (unit_->flags & kUnitConcealed) != 0; };
    Queue().PlayFront(1);
    EXPECT_EQ(flagDuringDialog, c.standing && !c.lifted) << c.lifted << c.standing;
    EXPECT_EQ((unit_->flags & kUnitConcealed) != 0, c.standing) << c.lifted << c.standing;
    // The dialog kind is 2 for a lifted message and 1 for a plain one; officer events show as 0 in
    // the last test.
    EXPECT_EQ(View().cutInDialogs.back().kind, c.lifted ? 2 : 1);
  }
}

TEST_F(KaisenCutInQueueTest, TheCameraGlidesBackToItsViewOver300Ms) {
  // The battle camera stands at a place when the dialog opens; the dialog moves it away.
  View().MoveSceneCamera(Camera::kBattle, {5.0f, 0.0f, 6.0f, 1.0f}, 0, 40.0f);
  ASSERT_TRUE(Queue().PushMessage(block_, "look", nullptr));
  View().whileCutIn = [] {
    GetHeadlessBattleView().MoveSceneCamera(Camera::kBattle, {90.0f, 0.0f, 90.0f, 1.0f}, 0, 10.0f);
  };
  // Dropping the calls made so far removes the placing move above, which has the same target and
  // distance as the expected return and could otherwise pass for it.
  View().cameraCalls.clear();

  Queue().PlayFront(1);

  ASSERT_FALSE(View().cameraCalls.empty());
  // The last call is the one that matters: the dialog's own move to (90, 90) is recorded before
  // it, and the return must come after the dialog closes.
  const CRecordingBattleView::CameraCall& back = View().cameraCalls.back();
  EXPECT_EQ(back.camera, Camera::kBattle);
  EXPECT_EQ(back.op, CameraOp::kMove);
  EXPECT_EQ(back.ms, kKaisenCutInCameraReturnMs);
  // The line above compares with the constant; this one fixes its value, so a change to the
  // constant fails here.
  EXPECT_EQ(back.ms, 300);
  EXPECT_EQ(back.target, (WorldPoint{5.0f, 0.0f, 6.0f, 1.0f}));
  EXPECT_FLOAT_EQ(back.distance, 40.0f);
}

TEST_F(KaisenCutInQueueTest, AnOfficerEventShowsItsBlockInMode6WithHisVoiceThenSound109) {
  View().SetBlockDisplayMode(block_, 3);
  struct Case {
    std::int32_t category;
    std::int32_t voiceSet;
  };
  // Category 1 takes voice set 0 and category 2 takes set 1. The other two values tried, 0 and 5,
  // both fall to set 2.
  for (const Case c : {Case{1, 0}, Case{2, 1}, Case{0, 2}, Case{5, 2}}) {
    const KaisenCutInRecord record{c.category};
    ASSERT_TRUE(Queue().PushOfficerEvent(block_, &record));
    // The view's counters keep growing from case to case, so the clear is checked as one more than
    // before this play.
    const std::size_t clears = View().numberPopupClears;
    Queue().PlayFront(1);
    ASSERT_FALSE(View().cutInDialogs.empty());
    EXPECT_EQ(View().cutInDialogs.back().kind, 0);
    EXPECT_EQ(View().cutInDialogs.back().displayMode, kKaisenCutInDisplayMode);
    // The call hands back the mode it replaces, so setting 3 again reads the restored mode and
    // leaves it ready for the next case. Had the event's mode stayed on, that would come back
    // instead.
    EXPECT_EQ(View().SetBlockDisplayMode(block_, 3), 3) << "the mode is put back";
    ASSERT_FALSE(View().cutInVoices.empty());
    EXPECT_EQ(View().cutInVoices.back().officer, &officer_);
    EXPECT_EQ(View().cutInVoices.back().voiceSet, c.voiceSet) << c.category;
    EXPECT_EQ(View().numberPopupClears, clears + 1);
    ASSERT_FALSE(View().listenerSounds.empty());
    EXPECT_EQ(View().listenerSounds.back(), kKaisenCutInEndSound);
  }
  // A message plays no voice and no closing sound.
  const std::size_t voices = View().cutInVoices.size();
  // Earlier officer events have already left voices and sounds in the view, so the message is
  // checked by unchanged sizes rather than by empty lists.
  const std::size_t sounds = View().listenerSounds.size();
  ASSERT_TRUE(Queue().PushMessage(block_, "quiet", nullptr));
  Queue().PlayFront(1);
  EXPECT_EQ(View().cutInVoices.size(), voices);
  EXPECT_EQ(View().listenerSounds.size(), sounds);
}

}  // namespace
