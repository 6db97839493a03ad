// The banishment command without a screen: the candidate order, the questions after the
// choice, and the execution that turns the chosen officers out of the clan.
#include "game/command/personnel/tsuihou_command.h"
#include "game/command/personnel/personnel_change_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <algorithm>
#include <vector>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Contact answered by a switch; the penalty and attitude refresh counted.
class TieRulesDouble final : public IPersonnelChangeRules {
 public:
  // Both clans are ignored, so one switch answers for whichever pair is asked about.
  bool TestClanContact(const CSeiryoku*, const CSeiryoku*) override { return contact; }
  void ApplyTieBreakPenalty(CSeiryoku*, CSeiryoku*) override { ++penalties; }
  void RefreshAttitude(CSeiryoku*) override { ++attitudes; }
  void DemolishKyoten(CKyoten*) override {}

  // Contact starts out false, so a test gets the branch without a penalty unless it sets the
  // switch.
  bool contact = false;
  std::int32_t penalties = 0;
  std::int32_t attitudes = 0;
};

// Two corps of the player's clan stand ready: the lord's, with the lord and leader_ at base_, and
// a second one at base 21 whose sole officer is its commander, number 40.
class BanishmentCommandTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
    // The rules are installed globally while rules_ lives in the fixture, so the earlier pointer
    // is kept and put back in TearDown; otherwise the global would outlive its object.
    previous_ = SetPersonnelChangeRules(&rules_);
    lord_ = player_->GetDaimyou();
    Serve(lord_, base_, lordCorps_);
    lordCorps_->SetCommander(lord_);
    lordCorps_->AddOfficer(leader_);
    far_ = world_.PlaceKyoten(21, player_);
    // Membership is written on both sides, in the corps' list of bases and in the base's own
    // corps.
    otherCorps_->AddMemberBase(far_);
    far_->SetGundan(otherCorps_);
    farCommander_ = Serve(40, far_, otherCorps_);
    otherCorps_->SetCommander(farCommander_);
    otherCorps_->SetActive(true);
  }
  void TearDown() override {
    SetPersonnelChangeRules(previous_);
    StrategyCommandTest::TearDown();
  }
  // An officer in service is entered in several places: his own status, corps and location, the
  // base's residents and the corps' officers. Leaving one out would make the world disagree with
  // itself, for instance a corps member whom no base lists.
  CBushou* Serve(CBushou* officer, CKyoten* base, CGundan* corps) {
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(corps);
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    corps->AddOfficer(officer);
    return officer;
  }
  CBushou* Serve(std::int32_t id, CKyoten* base, CGundan* corps) {
    return Serve(&world_.Bushou(id), base, corps);
  }
  // This writes the rival's side of the relation and leaves the player's side as it was. The clan
  // is always number 7, so a second call would replace the first link; a test that needs two
  // linked clans sets up the other by hand.
  CSeiryoku* LinkedClan(CBushou* link) {
    CSeiryoku* rival = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(rival);
    rival->GetRelation(player_->GetIndex())->engumiBushou = link;
    return rival;
  }

  TieRulesDouble rules_;
  IPersonnelChangeRules* previous_ = nullptr;
  CBushou* lord_ = nullptr;
  CKyoten* far_ = nullptr;
  CBushou* farCommander_ = nullptr;
};

TEST_F(BanishmentCommandTest, CandidatesPutCommandersLastAndKeepEqualsInIdOrder) {
  CBushou* commander = farCommander_;
  // Officer 42 is entered before 41, so the order expected below cannot come from the order of
  // entry.
  CBushou* b = Serve(42, far_, otherCorps_);
  CBushou* a = Serve(41, base_, lordCorps_);
  for (CBushou* officer : {commander, a, b, leader_}) officer->SetSeiji(50);
  leader_->SetSeiji(10);
  const std::vector<CBushou*> found = CollectTsuihouCandidates(player_);
  ASSERT_EQ(found.size(), 4u);  // the lord is never a candidate
  EXPECT_EQ(found.back(), commander);
  // leader_ with 10 comes before those with 50, and 41 before 42 as equals. The commander also has
  // 50 and the lower id 40, yet stands last because he commands.
  EXPECT_EQ(found, (std::vector<CBushou*>{leader_, a, b, commander}));
}

TEST_F(BanishmentCommandTest, AvailabilityReasons) {
  EXPECT_TRUE(CheckTsuihouAvailable(lordCorps_).IsAvailable());
  // With leader_ and the far commander off the residents' lists only the lord is left, and he does
  // not count.
  base_->RemoveResident(0, leader_);
  far_->RemoveResident(0, farCommander_);
  EXPECT_EQ(CheckTsuihouAvailable(lordCorps_).msgId, 16442);
  world_.Contract().JoinKaisen(base_, 1);
  // There are still no candidates here, so both reasons hold at once and the battle at the base is
  // the one reported.
  EXPECT_EQ(CheckTsuihouAvailable(lordCorps_).msgId, 16432);
  EXPECT_EQ(CheckTsuihouAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(BanishmentCommandTest, TheLastPossibleCommanderDissolvesHisCorps) {
  CBushou* commander = farCommander_;
  TsuihouRequest request;
  // Question ids listed in refused are answered no. Refusing must leave the request without
  // officers, so that nothing half confirmed can be executed.
  ui_.refused = {18810};
  EXPECT_FALSE(ConfirmTsuihouOfficers(lordCorps_, request, {commander}));
  EXPECT_TRUE(request.officers.empty());
  ui_.refused.clear();
  ASSERT_TRUE(ConfirmTsuihouOfficers(lordCorps_, request, {commander}));
  // Confirming puts the corps into the request, and the execution then works from that list.
  EXPECT_EQ(request.dissolve, (std::vector<CGundan*>{otherCorps_}));
  ExecuteBanishment(request, lordCorps_);
  EXPECT_TRUE(HasLog("msg 17384"));
  EXPECT_TRUE(HasLog("msg 18622"));
  EXPECT_NE(commander->GetSeiryoku(), player_);
  // The commanderless corps went into the main corps, its base with it.
  const auto& corpsList = player_->GetGundanList();
  EXPECT_EQ(std::find(corpsList.begin(), corpsList.end(), otherCorps_), corpsList.end());
  EXPECT_EQ(far_->GetGundan(), lordCorps_);
}

TEST_F(BanishmentCommandTest, AMarriageLinkAsksAndCutsTheTiePenalisingOnlyWithContact) {
  CBushou* link = Serve(41, base_, lordCorps_);
  CSeiryoku* rival = LinkedClan(link);
  TsuihouRequest request;
  ui_.refused = {18842};
  EXPECT_FALSE(ConfirmTsuihouOfficers(lordCorps_, request, {link}));
  ui_.refused.clear();
  ASSERT_TRUE(ConfirmTsuihouOfficers(lordCorps_, request, {link}));
  // Both attempts are recorded, the refused one and the accepted one, hence the same id twice.
  EXPECT_EQ(ui_.questions, (std::vector<std::int32_t>{18842, 18842}));
  ExecuteBanishment(request, lordCorps_);
  EXPECT_TRUE(HasLog("msg 18183"));
  // The tie was cut, as message 18183 shows, but without contact between the clans no penalty is
  // due.
  EXPECT_EQ(rules_.penalties, 0);
  EXPECT_NE(link->GetSeiryoku(), player_);
  // With contact the penalty and the attitude refresh come first.
  CBushou* second = Serve(42, base_, lordCorps_);
  // The first banishment cut the tie, so the rival's relation needs a new link before the case
  // with contact can run.
  rival->GetRelation(player_->GetIndex())->engumiBushou = second;
  rules_.contact = true;
  // This request is built by hand, one officer and no corps to dissolve, without the confirmation
  // step. The execution therefore has to find the marriage link by itself.
  ExecuteBanishment({{second}, {}}, lordCorps_);
  EXPECT_EQ(rules_.penalties, 1);
  EXPECT_EQ(rules_.attitudes, 1);
}

TEST_F(BanishmentCommandTest, BanishingTheMarriageLinkBreaksTheTieOnBothSides) {
  CBushou* link = Serve(41, base_, lordCorps_);
  CSeiryoku* rival = LinkedClan(link);
  CBushou* spouse = &world_.Bushou(300);
  player_->GetRelation(rival->GetIndex())->engumiBushou = spouse;
  // Without this check the EXPECT_FALSE after the banishment could pass on a tie that never
  // existed.
  ASSERT_TRUE(IsEngumi(player_, rival));
  TsuihouRequest request;
  ASSERT_TRUE(ConfirmTsuihouOfficers(lordCorps_, request, {link}));
  ExecuteBanishment(request, lordCorps_);
  EXPECT_FALSE(IsEngumi(player_, rival));
  EXPECT_EQ(rival->GetRelation(player_->GetIndex())->engumiBushou, nullptr);
  // Officer 300 was not banished, yet the player's side is emptied as well: losing one partner
  // ends the tie for both clans.
  EXPECT_EQ(player_->GetRelation(rival->GetIndex())->engumiBushou, nullptr);
  EXPECT_TRUE(HasLog("msg 18183"));
}

TEST_F(BanishmentCommandTest, SeveralLinkedClansAsk18843) {
  CBushou* a = Serve(41, base_, lordCorps_);
  CBushou* b = Serve(42, base_, lordCorps_);
  LinkedClan(a);
  CSeiryoku* other = &world_.Seiryoku(8);
  world_.MakeSeiryokuValid(other);
  other->GetRelation(player_->GetIndex())->engumiBushou = b;
  TsuihouRequest request;
  ASSERT_TRUE(ConfirmTsuihouOfficers(lordCorps_, request, {a, b}));
  // Clan 7 is linked through officer 41 and clan 8 through 42, but one question covers both
  // instead of 18842 for each clan.
  EXPECT_EQ(ui_.questions, (std::vector<std::int32_t>{18843}));
}

TEST_F(BanishmentCommandTest, ConfirmationCountsMatchTheResult) {
  CBushou* a = Serve(41, base_, lordCorps_);
  CBushou* b = Serve(42, far_, otherCorps_);
  TsuihouRequest request;
  ASSERT_TRUE(ConfirmTsuihouOfficers(lordCorps_, request, {a, b}));
  const TsuihouCounts before = CountTsuihouBefore(player_);
  // The forecast must be taken before the execution, while both officers still belong to the clan.
  const TsuihouCounts after = CountTsuihouAfter(player_, request);
  EXPECT_EQ(after.officers, before.officers - 2);
  ExecuteBanishment(request, lordCorps_);
  // The same count is run again on the changed world, so officers, kin and treasures are compared
  // between forecast and fact.
  const TsuihouCounts now = CountTsuihouBefore(player_);
  EXPECT_EQ(now.officers, after.officers);
  EXPECT_EQ(now.kin, after.kin);
  EXPECT_EQ(now.treasures, after.treasures);
  // Two officers leave here and the closing message is 18623; the test above that banishes one
  // officer sees 18622.
  EXPECT_TRUE(HasLog("msg 18623"));
  EXPECT_EQ(a->GetSeiryoku() == player_ || b->GetSeiryoku() == player_, false);
}

}  // namespace
