// The battle's opening (fanfare, start dialog, help pages, a surprise attack, the
// commander's voice), the field reset for a continuation and the release of the battle's
// storage.
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/screens/unread_help_pages.h"
#include "fixtures/world/test_world.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/units/kaisen_figure.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using battle_test::BattleField;

// Fixture for the opening and reset tests. The units live in the manager reached through field_,
// two on side 0 and one on side 1, and their leaders are also set as the commanders in sideRecord,
// so a test can check a unit and its commander together. SetUp leaves no castle, no site and no
// initiative, so a test sets just the condition it examines. What the opening does is read back
// from the recording view and from presentation_.
class KaisenBattleOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setup block and the headless view are shared beyond this fixture. A continuation count
    // or special state left in the block would send OnBattleOpening down another branch.
    GetSetupBlock() = {};
    GetHeadlessBattleView().Clear();
    fixtures::ApplyBattleParams();
    ASSERT_TRUE(field_.Up());
    // A 2 means that neither side has the initiative, so no surprise attack runs unless a test
    // sets 0 or 1.
    Manager().initiativeSide = 2;
    Manager().castle = nullptr;
    Manager().site = nullptr;
    Manager().conditions = {};
    Manager().castleSide = 0;
    Manager().openingMode = 0;
    Manager().secondMode = 0;
    Manager().sceneryDirty = 0;
    for (std::int32_t id : {10, 11, 20}) world_.Bushou(id).familyName[0] = 'A';
    own_ = &field_.Place({.index = 0, .side = 0, .officers = {&world_.Bushou(10)}});
    second_ = &field_.Place(
        {.index = 1, .side = 0, .at = {30 * 1024, 20 * 1024}, .officers = {&world_.Bushou(11)}});
    enemy_ = &field_.Place(
        {.index = 9, .side = 1, .at = {60 * 1024, 20 * 1024}, .officers = {&world_.Bushou(20)}});
    Manager().sideRecord[0].commander = &world_.Bushou(10);
    Manager().sideRecord[0].commanderLord = &world_.Bushou(10);
    Manager().sideRecord[1].commander = &world_.Bushou(20);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
  }
  void TearDown() override {
    // The manager outlives the test's world: none of its records may stay behind.
    CKaisenButaiManager& m = Manager();
    m.castle = nullptr;
    m.site = nullptr;
    m.initiativeSide = -1;
    m.conditions = {};
    m.castleSide = 0;
    m.openingMode = 0;
    m.sceneryDirty = 0;
    m.sideRecord = {};
    GetSetupBlock() = {};
    GetHeadlessBattleView().Clear();
  }
  CKaisenButaiManager& Manager() { return field_.Manager(); }
  static CRecordingBattleView& View() { return GetHeadlessBattleView(); }
  // Returns the ids in the order the view holds its cues. Comparing the whole list also catches an
  // extra cue or a changed order.
  static std::vector<std::int32_t> Cues() {
    std::vector<std::int32_t> ids;
    for (const CRecordingBattleView::Running& c : View().cues) ids.push_back(c.id);
    return ids;
  }

  // Members are destroyed in reverse order, so field_ goes before world_, whose officers its units
  // point to, and the parameter override goes last.
  fixtures::ParamOverride params_;
  fixtures::TestWorld world_;
  fixtures::MessageIdPresentation presentation_;
  // A player's first battle: every opening page is unread.
  fixtures::UnreadHelpPages help_;
  BattleField field_;
  // Borrowed pointers to units of the manager, set in SetUp. They are not to be freed here.
  CKaisenButai* own_ = nullptr;
  CKaisenButai* second_ = nullptr;
  CKaisenButai* enemy_ = nullptr;
};

// The continuation count alone does not silence the fanfare: with 18 units to restore and a clock
// that had not run it still plays. A count of 18 together with a running clock leaves out both cue
// 128 and the start dialog.
TEST_F(KaisenBattleOpeningTest, AnOpeningPlaysTheFanfareUnlessAResumedClockHadRun) {
  struct Case {
    std::int32_t continuation;
    std::int32_t timeRunning;
    bool fanfare;
  };
  for (const Case& c : {Case{0, 0, true}, Case{18, 0, true}, Case{18, 1, false}}) {
    // The recordings add up over the passes, and ClearAll makes the help pages unread again, so
    // that pages 28 and 37 can be expected anew in each case.
    View().Clear();
    presentation_.helpPages.clear();
    help_.ClearAll();
    GetSetupBlock().continuationCount = c.continuation;
    GetSetupBlock().continuationTimeRunning = c.timeRunning;
    const bool result = Manager().OnBattleOpening();
    EXPECT_EQ(Cues(), c.fanfare ? std::vector<std::int32_t>{128} : std::vector<std::int32_t>{})
        << c.continuation << " " << c.timeRunning;
    EXPECT_EQ(View().battleStartDialogs, c.fanfare ? 1 : 0);
    EXPECT_EQ(presentation_.helpPages, (std::vector<std::int32_t>{28, 37}));
    // A continuation answers false and plays no voice; an ordinary battle the voice's answer.
    EXPECT_EQ(result, c.continuation == 0);
    EXPECT_EQ(View().battleVoices.size(), c.continuation == 0 ? 1u : 0u);
  }
}

TEST_F(KaisenBattleOpeningTest, ASurpriseBySide1PanicsSide0AndNamesItsCommander) {
  Manager().initiativeSide = 1;
  // The three units carry different flags on purpose. One surprised unit has both concealment bits
  // and the other a single one, and both must end with neither, while the attacker's unit must
  // keep its own.
  own_->flags |= kUnitConcealed | kUnitWasConcealed;
  second_->flags |= kUnitConcealed;
  enemy_->flags |= kUnitConcealed;
  Manager().OnBattleOpening();
  for (const CKaisenButai* unit : {own_, second_}) {
    EXPECT_EQ(unit->panicTime, 240) << unit->index;
    EXPECT_EQ(unit->flags & (kUnitConcealed | kUnitWasConcealed), 0u) << unit->index;
  }
  EXPECT_EQ(enemy_->panicTime, 0);
  EXPECT_NE(enemy_->flags & kUnitConcealed, 0u);
  ASSERT_EQ(View().panicMessages.size(), 1u);
  // The presentation double turns a message id into the text "msg" and the number, so this
  // compares the id. It is 16720 when side 0 is surprised and 16719 when side 1 is.
  EXPECT_EQ(View().panicMessages[0].text, "msg 16720");
  // Both units of side 0 panic, but a single message appears, placed over the first officer slot
  // of the commander's unit.
  EXPECT_EQ(View().panicMessages[0].block, own_->officerSlots[0]->id);
  EXPECT_EQ(View().panicMessages[0].officerId, 10);
  // The order counts: the fanfare 128 comes before the surprise's cue 109, and help page 76
  // follows the two ordinary pages.
  EXPECT_EQ(Cues(), (std::vector<std::int32_t>{128, 109}));
  EXPECT_EQ(presentation_.helpPages, (std::vector<std::int32_t>{28, 37, 76}));
}

TEST_F(KaisenBattleOpeningTest, ASurpriseBySide0ShowsItsMessageOverSide1sCommander) {
  Manager().initiativeSide = 0;
  Manager().OnBattleOpening();
  EXPECT_EQ(enemy_->panicTime, 240);
  EXPECT_EQ(own_->panicTime, 0);
  ASSERT_EQ(View().panicMessages.size(), 1u);
  EXPECT_EQ(View().panicMessages[0].text, "msg 16719");
  EXPECT_EQ(View().panicMessages[0].block, enemy_->officerSlots[0]->id);
  // Without side 0's commander the message stays away; the panic and the help page do not.
  View().Clear();
  presentation_.helpPages.clear();
  help_.ClearAll();
  // Side 0 is the attacker here and the message hangs over side 1's unit, yet it is side 0's
  // missing commander that suppresses it.
  Manager().sideRecord[0].commander = nullptr;
  Manager().OnBattleOpening();
  EXPECT_TRUE(View().panicMessages.empty());
  EXPECT_EQ(presentation_.helpPages.back(), 76);
}

TEST_F(KaisenBattleOpeningTest, TheHelpPagesFollowTheCastleAndTheSite) {
  CKyoten& base = *world_.PlaceKyoten(3, nullptr);
  struct Case {
    bool castle;
    bool site;
    std::int32_t openingValue;
    std::vector<std::int32_t> pages;
  };
  // Page 75 needs the castle and comes even with an opening value of 0. Page 74 needs a site
  // without a castle and a value above 0: the value 2 brings it with a site, but not without one.
  const Case cases[] = {
      {true, true, 0, {28, 37, 75}},
      {false, true, 2, {28, 37, 74}},
      {false, true, 0, {28, 37}},
      {false, false, 2, {28, 37}},
  };
  for (const Case& c : cases) {
    presentation_.helpPages.clear();
    help_.ClearAll();
    Manager().castle = c.castle ? &base : nullptr;
    Manager().site = c.site ? &base : nullptr;
    Manager().castleSide = 1;
    // The value goes into the slot of side 1, which castleSide names as the holder.
    Manager().conditions.openingValue = {0, c.openingValue};
    Manager().OnBattleOpening();
    EXPECT_EQ(presentation_.helpPages, c.pages) << c.castle << " " << c.site;
  }
}

TEST_F(KaisenBattleOpeningTest, TheCommandersVoiceOpensAnOrdinaryBattle) {
  CKaisenSubUnit& leader = *own_->officerSlots[0];
  // State 11 with a countdown of 0 counts as a finished line, so the opening may move the leader
  // to state 9. With 5 left on the countdown, at the end of the test, the state stays 11.
  leader.speechState = 11;
  leader.speechCountdown = 0;
  // The opening of an ordinary battle hands on the view's answer to the voice, so the test sets it
  // to false and later to true and expects the same result back.
  View().voiceAnswer = false;
  EXPECT_FALSE(Manager().OnBattleOpening());
  EXPECT_EQ(leader.speechState, 9);
  ASSERT_EQ(View().battleVoices.size(), 1u);
  const CRecordingBattleView::BattleVoice& voice = View().battleVoices[0];
  EXPECT_EQ(voice.officer, &world_.Bushou(10));
  // Either variant is accepted, since the test does not fix which one is chosen.
  EXPECT_TRUE(voice.variant == 0 || voice.variant == 1);
  const CKaisenFigure* figure = leader.GetLeadFigure();
  ASSERT_NE(figure, nullptr);
  // The voice sounds from the leader's lead figure, and w is 1 because the place is a point and
  // not a direction.
  EXPECT_EQ(voice.at.x, figure->world.x);
  EXPECT_EQ(voice.at.w, 1.0f);
  View().voiceAnswer = true;
  EXPECT_TRUE(Manager().OnBattleOpening());

  // A speaking leader keeps his line.
  leader.speechState = 11;
  leader.speechCountdown = 5;
  Manager().OnBattleOpening();
  EXPECT_EQ(leader.speechState, 11);
}

TEST_F(KaisenBattleOpeningTest, AScriptedBattleOpensWithoutTheVoiceAndAnswersTrue) {
  GetSetupBlock().specialState = 2;
  EXPECT_TRUE(Manager().OnBattleOpening());
  EXPECT_TRUE(View().battleVoices.empty());
  // A record battle prepared from an engagement opens as an ordinary one.
  GetSetupBlock().fromEngagement = 1;
  // With the answer set to false the result differs from the scripted battle's true, which shows
  // that the voice was really asked.
  View().voiceAnswer = false;
  EXPECT_FALSE(Manager().OnBattleOpening());
  EXPECT_EQ(View().battleVoices.size(), 1u);
}

TEST_F(KaisenBattleOpeningTest, TheResetRebuildsTheFieldFromTheQueuedRestoreCommands) {
  const battle_math::IntVec before = own_->position;
  // The gauge has to be set before the snapshot, because 1,500 must travel through
  // continuationGauge0 and the queue to come back after the reset.
  Manager().sideRecord[0].gauge = 1500;
  Manager().SaveContinuation();
  KaisenSetupBlock& block = GetSetupBlock();
  // A ledger entry without an object is planted so that the empty list after the reset proves a
  // clearing.
  Manager().ParticipantLedger().Append(0, {nullptr, -1, -1, {0, 0}});
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  // SaveContinuation sets the count, and the index posted with a record is the unit it restores.
  for (std::int32_t i = 0; i < block.continuationCount; ++i)
    queue.PostRestoreUnit(i, block.continuationUnits[std::size_t(i)]);
  queue.PostSetGauge(0, block.continuationGauge0, false);
  queue.PostSetGauge(1, block.continuationGauge1, false);
  // The reset itself carries out the queued commands, so they must be posted before it. Afterwards
  // the queue is empty and the pointers taken in SetUp still reach the restored units.
  Manager().ResetForPlacement();
  EXPECT_EQ(Manager().TickCounter(), 0u);
  EXPECT_EQ(View().selectionClears, 1u);
  EXPECT_EQ(Manager().ParticipantLedger().Head(0), nullptr);
  EXPECT_EQ(queue.Pending(0), 0u);
  // The units stand again where the snapshot had them, the live list rebuilt.
  ASSERT_TRUE(own_->IsActive());
  EXPECT_EQ(own_->position, before);
  EXPECT_NE(Manager().LiveUnits().Find(own_), nullptr);
  EXPECT_TRUE(enemy_->IsActive());
  EXPECT_EQ(Manager().sideRecord[0].gauge, 1500);
  EXPECT_EQ(Manager().sideRecord[0].commander, &world_.Bushou(10));
}

TEST_F(KaisenBattleOpeningTest, AnotherOpeningModeLaysTheStructuresOutAgain) {
  Manager().openingMode = 0;
  Manager().sceneryDirty = 0;
  // The mode asked for differs from the current 0, so it is adopted and the scenery is marked
  // dirty.
  Manager().RelayStructures(3);
  EXPECT_EQ(Manager().openingMode, 3);
  EXPECT_EQ(Manager().sceneryDirty, 1);
}

// Stands outside the fixture so that the manager is set up on a counted heap of the test's own,
// where the number of live blocks shows what Init took and what Release gave back.
TEST(KaisenBattleReleaseTest, TheReleaseGivesTheWholeBattleHeapBack) {
  fixtures::CountingAllocator heap(6 * 1024 * 1024);
  CKaisenButaiManager& manager = GetUnitManager();
  ASSERT_TRUE(manager.Init(&heap));
  EXPECT_GT(heap.LiveBlocks(), 0);
  manager.Release();
  EXPECT_EQ(heap.LiveBlocks(), 0);
  // After the release a unit lookup answers null, so callers must not keep unit pointers across
  // it.
  EXPECT_EQ(manager.GetUnit(0), nullptr);
  EXPECT_EQ(manager.Allocator(), nullptr);
  // A second release finds nothing to give back.
  manager.Release();
  EXPECT_EQ(heap.LiveBlocks(), 0);
}

}  // namespace
