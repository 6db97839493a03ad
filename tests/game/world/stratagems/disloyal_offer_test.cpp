// Recruitment of the disloyal after a base fall: who may offer himself, the player's choice
// with a declined confirmation, the announcements, the move into the first corps and the
// treasures that come along, and the falls that offer nobody.
#include "game/world/stratagems/disloyal_offer.h"

#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays the offer that follows a base fall in a world of three clans, clan 1 being the player's.
// The candidate tests call CollectDisloyalCandidates directly, while the others run
// OfferDisloyalOfficers, which takes the player's picks and confirmations from the scripted
// headless presentation and passes the moves to this double. The double only writes each call down
// as a line of text, so no officer really changes corps. Both the presentation and the service
// slot are shared beyond one test, so the fixture resets them around each one.
class RecordingDisloyalOfferServices final : public IDisloyalOfferServices {
 public:
  void MoveBushouTo(CBushou* officer, CGundan* corps, CKyoten* destination) override {
    calls.push_back("move " + std::to_string(officer->GetIndex()) + " " +
                    std::to_string(corps != nullptr ? corps->GetIndex() : -1) + " " +
                    std::to_string(destination != nullptr ? destination->GetIndex() : -1));
  }
  void SetNewlyJoined(CBushou* officer) override {
    calls.push_back("joined " + std::to_string(officer->GetIndex()));
  }
  void UpdateTreasureRecords() override { calls.push_back("records"); }

  std::vector<std::string> calls;
};

// The field is written with a width of 3 from this bit on, so a temperament ranges from 0 to 7.
constexpr std::int32_t kOfferTemperamentShift = 29;

class DisloyalOfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old services are kept for TearDown, because the double is a member and dies with the
    // fixture.
    previous_ = SetDisloyalOfferServices(&services_);
    GetHeadlessPresentation().Clear();
    world_.SetSeiryokuInPlay({&C(1), &C(2), &C(3)});
    CGameDate today;
    today.Set(1560, 4, 10, 20);
    world_.StartGame(today);
    // Clan 1 is the player's: stance 1 (innovation 300..699), lord of temperament 5.
    playerLord_ = &Officer(1, 1, 0, 0);
    C(1).SetDaimyou(playerLord_);
    // Must follow the Officer call above, which resets the temperament to 0.
    playerLord_->SetFlagField(kOfferTemperamentShift, 3, 5);
    C(1).SetInnovation(500);
    hq_ = world_.PlaceKyoten(400, &C(1));
    // The headquarters is where joining officers are sent, so the expected move line names it.
    world_.CorpsOf(&C(1))->SetHeadquarters(hq_);
    C(1).AddGundan(world_.CorpsOf(&C(1)), false);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&C(1)));
    C(2).SetDaimyou(&Officer(2, 2, 0, 0));
  }
  void TearDown() override {
    SetDisloyalOfferServices(previous_);
    GetHeadlessPresentation().Clear();
  }

  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }
  // An officer of the clan with a disloyalty and a giri (stance 1 for 40..69).
  CBushou& Officer(std::int32_t id, std::int32_t clan, std::int32_t hanshin, std::int32_t giri) {
    CBushou& officer = world_.Bushou(id);
    officer.SetStatus(BushouStatus::General);
    officer.SetGundan(world_.CorpsOf(&C(clan)));
    officer.SetPactIndex(keiryaku::kNoSlot);
    officer.SetHanshin(static_cast<std::int8_t>(hanshin));
    officer.SetGiri(giri);
    // 0 differs from the player lord's 5, so an officer made here can lean towards the player only
    // by his stance until a test changes the field.
    officer.SetFlagField(kOfferTemperamentShift, 3, 0);
    return officer;
  }
  // Repeats the keyed draw for an officer and his clan. Equal arguments give an equal number, so a
  // test can work out the threshold without disturbing the result. The arguments have to match
  // those of the code under test.
  static std::int32_t Roll(const CBushou& officer, std::int32_t clan) {
    return RandomKeyed(100, 1, officer.GetIndex(), clan, 0, 0);
  }

  fixtures::TestWorld world_;
  RecordingDisloyalOfferServices services_;
  IDisloyalOfferServices* previous_ = nullptr;
  CBushou* playerLord_ = nullptr;
  CKyoten* hq_ = nullptr;
};

TEST_F(DisloyalOfferTest, CandidatesLeanTowardsThePlayerAndPassTheKeyedRoll) {
  // A disloyalty of 100 passes the roll, which leaves the leaning to decide. A giri of 50 falls in
  // stance 1 like clan 1's innovation of 500, while 90 lies outside 40..69. So the second officer
  // qualifies by temperament alone and the third by neither. The lord of clan 2 would fit on
  // stance and disloyalty but is left out for being the lord.
  CBushou& sameStance = Officer(10, 2, 100, 50);
  CBushou& sameTemper = Officer(11, 2, 100, 90);
  sameTemper.SetFlagField(kOfferTemperamentShift, 3, 5);
  CBushou& otherStance = Officer(12, 2, 100, 90);
  CBushou& loyal = Officer(13, 2, 0, 50);
  CBushou& lord = *C(2).GetDaimyou();
  lord.SetHanshin(100);
  lord.SetGiri(50);
  const std::vector<CBushou*> listed = {&sameStance, &sameTemper, &otherStance, &loyal, &lord};
  const std::vector<CBushou*> expected = {&sameStance, &sameTemper};
  EXPECT_EQ(CollectDisloyalCandidates(listed), expected);
}

TEST_F(DisloyalOfferTest, TheDisloyaltyMustReachTheOfficersKeyedRoll) {
  CBushou& officer = Officer(10, 2, 1, 50);
  const std::int32_t roll = Roll(officer, 2);
  // The roll is repeatable and decides against the disloyalty.
  EXPECT_EQ(roll, Roll(officer, 2));
  // The comparison is inclusive: with a roll of 50, a disloyalty of 1 yields nobody, while 50 and
  // 99 yield the officer. The roll does not depend on the disloyalty, so one value serves the
  // whole loop.
  for (const std::int32_t hanshin : {1, 50, 99}) {
    officer.SetHanshin(static_cast<std::int8_t>(hanshin));
    EXPECT_EQ(CollectDisloyalCandidates({&officer}).size(), hanshin >= roll ? 1U : 0U) << hanshin;
  }
}

TEST_F(DisloyalOfferTest, TheChosenJoinTheFirstCorpsAfterADeclinedConfirmation) {
  CBushou& first = Officer(10, 2, 100, 50);
  CBushou& second = Officer(11, 2, 100, 50);
  CKahou* treasure = world_.Record<CKahou>(3);
  world_.SetValid(RecordTable::Kahou, 3, true);
  treasure->SetNameHead("Cup");
  treasure->SetState(CKahou::kStateOwned);
  // The treasure belongs to the officer who will join, so his move has to bring about the owner
  // change and the records update checked below.
  second.SetKahou(treasure);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  // The first round picks index 0 and is declined, which brings the selection up again. The second
  // round names index 1 twice and index 7, beyond the list of two, and is accepted with the second
  // officer alone. That makes four questions: selection, confirmation, selection, confirmation.
  ui.scriptedSelections = {{0}, {1, 1, 7}};
  ui.scriptedConfirmations = {false, true};

  OfferDisloyalOfficers({&first, &second}, &C(3));

  ASSERT_EQ(ui.officerQuestions.size(), 4U);
  EXPECT_FALSE(ui.officerQuestions[0].confirmation);
  EXPECT_EQ(ui.officerQuestions[0].titleText, 29241);
  EXPECT_EQ(ui.officerQuestions[0].promptText, 18633);
  EXPECT_EQ(ui.officerQuestions[0].officers.size(), 2U);
  EXPECT_TRUE(ui.officerQuestions[1].confirmation);
  EXPECT_EQ(ui.officerQuestions[1].officers, std::vector<CBushou*>{&first});
  // Duplicate and out-of-range picks are ignored.
  EXPECT_EQ(ui.officerQuestions[3].officers, std::vector<CBushou*>{&second});
  EXPECT_EQ(ui.officerQuestions[3].titleText, 29218);
  const std::string hq = std::to_string(hq_->GetIndex());
  const std::string corps = std::to_string(world_.CorpsOf(&C(1))->GetIndex());
  // The move comes before the newly-joined mark, and the records are updated last. Officer 10,
  // picked in the declined round, appears in no call.
  const std::vector<std::string> calls = {"move 11 " + corps + " " + hq, "joined 11", "records"};
  EXPECT_EQ(services_.calls, calls);
  // The service double never touches the treasure, so the new owner is set by the offer itself.
  EXPECT_EQ(treasure->GetOwnerClan(), &C(1));
  // Sounds: the offer, then the accepted and the refused officer's.
  ASSERT_EQ(ui.sounds.size(), 3U);
  EXPECT_EQ(ui.sounds[0].id, 12);
  EXPECT_EQ(ui.sounds[1].id, 15);
  EXPECT_EQ(ui.sounds[2].id, 23);
  ASSERT_EQ(ui.messageBoxes.size(), 3U);
  // The accepted officer speaks before the refused one, although he stands later in the list.
  EXPECT_EQ(ui.messageBoxes[1].bushou, &second);
  EXPECT_EQ(ui.messageBoxes[2].bushou, &first);
}

TEST_F(DisloyalOfferTest, FallsInvolvingThePlayerOrWithoutCandidatesOfferNobody) {
  CBushou& enemy = Officer(10, 2, 100, 50);
  CBushou& own = Officer(11, 1, 100, 50);
  CBushou& loyal = Officer(12, 2, 0, 50);
  struct Case {
    std::vector<CBushou*> officers;
    std::int32_t otherClan;
  };
  // In order: an empty list, a list holding one of the player's own officers beside an enemy who
  // would qualify alone, the player as the other clan, and a list whose only officer has no
  // disloyalty.
  const std::vector<Case> cases = {{{}, 3}, {{&own, &enemy}, 3}, {{&enemy}, 1}, {{&loyal}, 3}};
  for (const Case& c : cases) {
    OfferDisloyalOfficers(c.officers, &C(c.otherClan));
  }
  // Nothing is cleared between the cases, so one check after the loop covers all four.
  EXPECT_TRUE(GetHeadlessPresentation().officerQuestions.empty());
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
  EXPECT_TRUE(services_.calls.empty());
}

}  // namespace
