// The corps remark board: replacement by level, eviction when full, ageing, the text cut
// and the order in which remarks are taken.
#include "game/world/corps/gundan_remarks.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the board that holds corps remarks, and the generator that fills it. The first fixture
// adds, ages, takes and removes remarks on the board directly; the second sets up a player's corps
// facing a rival, runs the generator and compares the messages presented with the remarks stored.
// Both reach the board through a global accessor rather than owning it, so the contents of the
// board and of the headless presentation must be emptied between runs that count them.
class GundanRemarkBoardTest : public ::testing::Test {
 protected:
  GundanRemarkBoardTest() {
    for (std::int32_t id : {1, 2}) world_.MakeSeiryokuValid(&world_.Seiryoku(id));
    corps_ = world_.CorpsOf(&world_.Seiryoku(1));
    other_ = world_.CorpsOf(&world_.Seiryoku(2));
  }
  CGundanRemarkBoard& Board() { return *GetGundanRemarkBoard(); }
  std::string Take(const CGundan* corps) {
    char out[CGundanRemarkBoard::kTextSize] = {};
    return Board().TakeRemark(corps, out) != nullptr ? std::string(out) : std::string("<none>");
  }

  fixtures::TestWorld world_;
  CGundan* corps_ = nullptr;
  CGundan* other_ = nullptr;
};

TEST_F(GundanRemarkBoardTest, ALowerLevelDoesNotReplaceAHigherOneOfTheSameKind) {
  Board().AddRemark(corps_, "urgent", 4, 2);
  // Corps and kind together identify a remark: this one meets "urgent" at level 2 and is dropped,
  // while the next two differ in kind or corps and get slots of their own.
  Board().AddRemark(corps_, "calm", 4, 1);
  EXPECT_EQ(Board().GetUsedCount(), 1);
  Board().AddRemark(corps_, "other kind", 5, 1);
  Board().AddRemark(other_, "other corps", 4, 1);
  EXPECT_EQ(Board().GetUsedCount(), 3);
  // An equal level is enough to replace: 2 against 2 swaps the text and the count stays at 3.
  Board().AddRemark(corps_, "replacing", 4, 2);
  EXPECT_EQ(Board().GetUsedCount(), 3);
  EXPECT_EQ(Take(corps_), "replacing");
  EXPECT_EQ(Take(corps_), "other kind");
  EXPECT_EQ(Take(corps_), "<none>");
  EXPECT_EQ(Take(other_), "other corps");
}

TEST_F(GundanRemarkBoardTest, AFullBoardEvictsItsOldestLevelZeroRemarkElseItsOldest) {
  // Twenty different kinds fill the board without one replacing another. Kinds 5 and 9 get level
  // 0, the rest level 1.
  for (std::int32_t kind = 0; kind < 20; ++kind)
    Board().AddRemark(corps_, std::to_string(kind).c_str(), kind, kind == 5 || kind == 9 ? 0 : 1);
  ASSERT_EQ(Board().GetUsedCount(), 20);
  Board().AddRemark(corps_, "21st", 100, 1);
  EXPECT_EQ(Board().GetUsedCount(), 20);
  // The leading comma lets each text be searched for with a comma on both sides, so ",5," cannot
  // match inside "15".
  std::string texts = ",";
  for (const std::int32_t i : Board().UsedSlots())
    texts += Board().GetSlot(i).text.data() + std::string(",");
  EXPECT_EQ(texts.find(",5,"), std::string::npos);
  EXPECT_NE(texts.find(",9,"), std::string::npos);
  // This takes the place of "9", the last remark at level 0, so the next addition has to fall back
  // on age alone.
  Board().AddRemark(corps_, "22nd", 101, 1);
  Board().AddRemark(corps_, "23rd", 102, 1);  // no level 0 left: the oldest, "0", goes
  texts = ",";
  for (const std::int32_t i : Board().UsedSlots())
    texts += Board().GetSlot(i).text.data() + std::string(",");
  EXPECT_EQ(texts.substr(0, 3), ",1,");
}

TEST_F(GundanRemarkBoardTest, ARemarkGoesAtItsThirtiethTick) {
  Board().AddRemark(corps_, "short-lived", 7, 1);
  // Ticks 1 to 29 must leave the remark in place; the tick after the loop is the thirtieth and
  // frees the slot, corps pointer included.
  for (std::int32_t day = 1; day < 30; ++day) {
    Board().TickRemarks();
    ASSERT_EQ(Board().GetUsedCount(), 1) << day;
  }
  Board().TickRemarks();
  EXPECT_EQ(Board().GetUsedCount(), 0);
  EXPECT_EQ(Board().GetSlot(0).corps, nullptr);
}

TEST_F(GundanRemarkBoardTest, TextIsCutTo43CharactersAndTheMostUrgentIsTakenFirst) {
  const std::string longText(60, 'x');
  Board().AddRemark(corps_, longText.c_str(), 6, 0);
  // Added second but taken first, because level 3 outranks level 0 whatever the order of arrival.
  Board().AddRemark(corps_, "top", 7, 3);
  EXPECT_EQ(Take(corps_), "top");
  EXPECT_EQ(Take(corps_), std::string(43, 'x'));
  EXPECT_EQ(Take(nullptr), "<none>");
}

TEST_F(GundanRemarkBoardTest, RemovingACorpsAndClearingTheWorldEmptyTheBoard) {
  Board().AddRemark(corps_, "a", 4, 1);
  Board().AddRemark(other_, "b", 4, 1);
  // A post without a corps is ignored, so after the removal below only "b" is left and the count
  // is 1.
  PostGundanRemark(nullptr, "ignored", 4, 1);
  Board().RemoveRemarksOf(corps_);
  EXPECT_EQ(Board().GetUsedCount(), 1);
  world_.World().Clear();
  EXPECT_EQ(Board().GetUsedCount(), 0);
}

}  // namespace

namespace {

class GundanRemarkGeneratorTest : public ::testing::Test {
 protected:
  GundanRemarkGeneratorTest() {
    CSeiryoku* player = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(player);
    player->SetPlayer(true);
    world_.MakeSeiryokuValid(&world_.Seiryoku(2));
    base_ = world_.PlaceKyoten(100, player);
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
    corps_->SetActive(true);
    corps_->SetCommander(&world_.Bushou(30));
    rivalBase_ = world_.PlaceKyoten(200, &world_.Seiryoku(2));
    rival_ = rivalBase_->GetGundan();
    rival_->AddMemberBase(rivalBase_);
    rival_->SetCommander(&world_.Bushou(40));
    corps_->SetRivalCorps(rival_);
    // Emptied last, so that the messages and remarks a test counts come from its own calls and not
    // from the setup.
    GetGundanRemarkBoard()->ClearRemarks();
    GetHeadlessPresentation().Clear();
  }
  ~GundanRemarkGeneratorTest() override { GetHeadlessPresentation().Clear(); }
  std::vector<std::int32_t> Messages() const {
    std::vector<std::int32_t> ids;
    for (const auto& m : GetHeadlessPresentation().messages) ids.push_back(m.msgId);
    return ids;
  }

  fixtures::TestWorld world_;
  CKyoten* base_ = nullptr;
  CKyoten* rivalBase_ = nullptr;
  CGundan* corps_ = nullptr;
  CGundan* rival_ = nullptr;
};

TEST_F(GundanRemarkGeneratorTest, TheRivalsStrengthGivesOneRemarkOfKind4) {
  // The soldiers stand in one army unit of each side; the corps' own unit is remarked on
  // too (message 16,539, kind 7).
  CButai* own = world_.PlaceButai(1, &world_.Seiryoku(1));
  base_->AddButai(own);
  CButai* theirs = world_.PlaceButai(2, &world_.Seiryoku(2));
  rivalBase_->AddButai(theirs);
  struct RivalCase {
    std::int32_t own, rival;
    std::int32_t rivalMessage;  // 0: none
  };
  // 500 against 300 gives 16534, 300 against 500 gives 16535, and equal strength gives no rival
  // message. Message 16539 follows in each case.
  for (const RivalCase& c : {RivalCase{500, 300, 16534}, {300, 500, 16535}, {400, 400, 0}}) {
    GetGundanRemarkBoard()->ClearRemarks();
    GetHeadlessPresentation().Clear();
    own->SetSoldiers(c.own);
    theirs->SetSoldiers(c.rival);
    GenerateGundanRemarks(corps_);
    std::vector<std::int32_t> expected;
    if (c.rivalMessage != 0) expected.push_back(c.rivalMessage);
    expected.push_back(16539);
    EXPECT_EQ(Messages(), expected) << c.own << " " << c.rival;
    ASSERT_EQ(GetGundanRemarkBoard()->GetUsedCount(), static_cast<std::int32_t>(expected.size()));
    // Indexing the first used slot is valid because the assertion above has stopped the test
    // unless the count matches, and at least one message is always expected.
    const auto& first = GetGundanRemarkBoard()->GetSlot(GetGundanRemarkBoard()->UsedSlots()[0]);
    EXPECT_EQ(first.kind, c.rivalMessage != 0 ? 4 : 7);
    EXPECT_EQ(first.level, 1);
  }
}

TEST_F(GundanRemarkGeneratorTest, OnlyAnActiveCorpsOfThePlayerSpeaks) {
  // The same flag yields a remark in the attack test below, so here silence can only come from the
  // corps being inactive or, after it is reactivated, from its clan not being the player's.
  base_->SetFlag(2, 1);
  corps_->SetActive(false);
  GenerateGundanRemarks(corps_);
  EXPECT_EQ(GetGundanRemarkBoard()->GetUsedCount(), 0);
  corps_->SetActive(true);
  world_.Seiryoku(1).SetPlayer(false);
  GenerateGundanRemarks(corps_);
  EXPECT_EQ(GetGundanRemarkBoard()->GetUsedCount(), 0);
}

TEST_F(GundanRemarkGeneratorTest, ABaseUnderAttackIsReported) {
  // Without a rival there is no strength remark, and no army unit is placed, so the attack message
  // stands alone.
  corps_->SetRivalCorps(nullptr);
  base_->SetFlag(2, 1);
  GenerateGundanRemarks(corps_);
  EXPECT_EQ(Messages(), std::vector<std::int32_t>{16541});
  EXPECT_EQ(GetGundanRemarkBoard()->GetSlot(GetGundanRemarkBoard()->UsedSlots()[0]).kind, 7);
}

}  // namespace
