// Succession while the lord lives: the successor heads the clan with the lord's post and
// rank, ties that do not outlive him break, maidens of another lineage are logged, nothing
// is shown without messages, an invalid successor changes nothing; the player's reports,
// the successor's questions and the command's availability.
#include "game/command/personnel/succession_command.h"

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int32_t kSuccPost = 30;  // category 6
constexpr std::int32_t kSuccRank = 31;  // category 7
constexpr std::int32_t kSuccOrdinary = 32;
constexpr std::int16_t kSuccLineage = 7;

// The fixture extends the world with a third clan in play and uses the real death rules. The lord
// has lineage 7, and the successor is his son with the same lineage, so by default there is a
// valid heir and nothing for him to lose. Tests add maidens, marriage ties or traits to give the
// succession something to pass on, break or log.
class SuccessionCommandTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  SuccessionCommandTest() : previous_(SetDeathRules(&rules_)) {
    clanC = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clanC, &world_.Bushou(93));
    // Clan C has to be in play beside A and B, so that one tie can break while another holds.
    world_.SetSeiryokuInPlay({clanA, clanB, clanC});
    for (std::int32_t id : {kSuccPost, kSuccRank, kSuccOrdinary}) {
      CTokusei& trait = Trait(id);
      trait.Reset();
      world_.MakeTokuseiValid(&trait);
      trait.tier = 1;
    }
    // Traits of these two categories go to the successor, while the one of category 4 is there for
    // contrast and stays with the old lord.
    Trait(kSuccPost).category = CTokusei::kCategoryRank;
    Trait(kSuccRank).category = CTokusei::kCategoryOffice;
    Trait(kSuccOrdinary).category = 4;
    lord_ = &world_.Bushou(90);
    lord_->ClearTokusei();
    lord_->SetLineage(kSuccLineage);
    successor_ = Serve(92, baseA);
    successor_->ClearTokusei();
    // Father and lineage both make him an heir, so a test that wants no heir must remove both.
    successor_->SetFather(lord_);
    successor_->SetLineage(kSuccLineage);
  }
  // The old rules return before rules_ is destroyed, so the global pointer does not outlive its
  // object.
  ~SuccessionCommandTest() override { SetDeathRules(previous_); }
  // Runs after each test body and before the destructor, so the world is checked while the
  // fixture's rules are still installed.
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  CTokusei& Trait(std::int32_t id) { return *world_.World().GetTokusei(id); }
  CBushou* Maiden(std::int32_t id, std::int16_t lineage) {
    CBushou* maiden = &world_.Bushou(id);
    maiden->SetStatus(BushouStatus::Hime);
    maiden->SetFemale(1);
    maiden->SetLineage(lineage);
    world_.World().AddBushou(maiden);
    SetBushouGundan(maiden, corpsA);
    clanA->AddHime(maiden);
    return maiden;
  }
  // A marriage tie of clan A with the other clan through A's officer and the other's.
  static void Tie(CSeiryoku* a, CBushou* ours, CSeiryoku* other, CBushou* theirs) {
    // A tie has four links: each spouse names the other, and each clan's relation names the
    // officer on the opposite side. All are set together, so neither side shows a half-made tie.
    ours->SetSpouse(theirs);
    theirs->SetSpouse(ours);
    a->GetRelation(other->GetIndex())->engumiBushou = theirs;
    other->GetRelation(a->GetIndex())->engumiBushou = ours;
  }
  static GameList<CBushou*> Officers(CBushou* officer) {
    GameList<CBushou*> list;
    // A null officer gives an empty list, which is how the invalid case for "nobody chosen" is
    // made.
    if (officer != nullptr) list.push_back(officer);
    return list;
  }
  static std::int32_t LogCount(const std::string& text) {
    const CKoudouLog* log = GetKoudouLog();
    if (log == nullptr) return 0;
    std::int32_t n = 0;
    for (const KoudouLogEntry* entry : log->Entries()) n += text == entry->text ? 1 : 0;
    return n;
  }
  // The flag on the clan and the corps in the game state are set together, as the reports are
  // meant for the player's own clan.
  void MakePlayer() {
    clanA->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corpsA);
  }

  // Declared above previous_ because that member's initializer passes this object's address on;
  // members are built in declaration order.
  CDeathRules rules_;
  IDeathRules* previous_;
  fixtures::MessageIdPresentation ui_;
  CSeiryoku* clanC = nullptr;
  CBushou* lord_ = nullptr;
  CBushou* successor_ = nullptr;
};

TEST_F(SuccessionCommandTest, AComputerClansSuccessorTakesTheHeadshipQuietly) {
  lord_->SetTokusei(kSuccPost, 1);
  lord_->SetTokusei(kSuccRank, 1);
  lord_->SetTokusei(kSuccOrdinary, 1);
  // Clan B's tie runs through an officer of another house: it breaks. Clan C's runs through
  // the successor's brother: it holds.
  CBushou* stranger = Serve(94, baseA);
  // Lineage 3 against the successor's 7 is what makes him a member of another house.
  stranger->SetLineage(3);
  CBushou* brother = Serve(95, baseA);
  brother->SetLineage(kSuccLineage);
  CBushou* wifeB = &world_.Bushou(1941);
  wifeB->SetFemale(1);
  CBushou* wifeC = &world_.Bushou(1942);
  wifeC->SetFemale(1);
  Tie(clanA, stranger, clanB, wifeB);
  Tie(clanA, brother, clanC, wifeC);
  Maiden(1961, 3);             // another lineage
  Maiden(1962, kSuccLineage);  // the successor's

  // Clan A is not the player's here and messages are off as well.
  ExecuteSuccession(Officers(successor_), false);
  EXPECT_EQ(clanA->GetDaimyou(), successor_);
  for (std::int32_t id : {kSuccPost, kSuccRank}) {
    EXPECT_EQ(successor_->HasTokusei(id), 1) << id;
    EXPECT_EQ(lord_->HasTokusei(id), 0) << id;
  }
  // The ordinary trait does not move, so the transfer goes by category and not by everything the
  // lord has.
  EXPECT_EQ(lord_->HasTokusei(kSuccOrdinary), 1);
  EXPECT_EQ(successor_->HasTokusei(kSuccOrdinary), 0);
  EXPECT_FALSE(IsEngumi(clanA, clanB));
  EXPECT_TRUE(IsEngumi(clanA, clanC));
  EXPECT_EQ(LogCount("msg 18183"), 1);
  // One entry for two maidens: 1961 has another lineage and is logged, 1962 shares the successor's
  // and is not.
  EXPECT_EQ(LogCount("msg 18744"), 1);
  EXPECT_TRUE(ui_.eventMessages.empty());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_TRUE(ui_.sounds.empty());
}

TEST_F(SuccessionCommandTest, AnInvalidSuccessorChangesNothing) {
  lord_->SetTokusei(kSuccPost, 1);
  CBushou* ronin = Ronin(96, baseA);
  // She would be logged by a succession that went through, which gives the zero count after the
  // loop its meaning.
  Maiden(1961, 3);
  // The cast is needed: a bare nullptr beside CBushou pointers would leave the list without a
  // single element type.
  for (CBushou* candidate : {static_cast<CBushou*>(nullptr), ronin, lord_}) {
    SCOPED_TRACE(candidate == nullptr ? -1 : candidate->GetIndex());
    // Messages are on, so an invalid successor is refused even on the path that reports most. The
    // lord himself counts as invalid.
    ExecuteSuccession(Officers(candidate), true);
    EXPECT_EQ(clanA->GetDaimyou(), lord_);
    EXPECT_EQ(lord_->HasTokusei(kSuccPost), 1);
  }
  EXPECT_EQ(LogCount("msg 18744"), 0);
  EXPECT_EQ(ui_.hudRefreshes, 0);
}

TEST_F(SuccessionCommandTest, ThePlayersSuccessionIsReportedWithMessagesOnly) {
  MakePlayer();
  // Present in both of the player's tests, so they differ in the messages argument and not in what
  // there is to report about her.
  Maiden(1961, 3);
  ExecuteSuccession(Officers(successor_), true);
  EXPECT_EQ(clanA->GetDaimyou(), successor_);
  EXPECT_EQ(LogCount("msg 18612"), 1);
  // Ends the test on a wrong count, since the entries are read by index. The old lord speaks first
  // and his successor second.
  ASSERT_EQ(ui_.eventMessages.size(), 2u);
  EXPECT_EQ(ui_.eventMessages[0].text, "msg 16416");
  EXPECT_EQ(ui_.eventMessages[0].bushou, lord_);
  EXPECT_EQ(ui_.eventMessages[0].picture, 14102);
  EXPECT_EQ(ui_.eventMessages[1].text, "msg 16417");
  EXPECT_EQ(ui_.eventMessages[1].bushou, successor_);
  ASSERT_EQ(ui_.stoppedChannels.size(), 1u);
  EXPECT_EQ(ui_.stoppedChannels[0].second, 1000);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].first, "msg 16466");
  // Compares the order too: 14 is played before 12.
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{14, 12}));
}

TEST_F(SuccessionCommandTest, ThePlayersSuccessionWithoutMessagesShowsAndPlaysNothing) {
  MakePlayer();
  Maiden(1961, 3);
  lord_->SetTokusei(kSuccPost, 1);
  lord_->SetTokusei(kSuccRank, 1);
  // Only the reports depend on the last argument. The headship and both traits still pass on.
  ExecuteSuccession(Officers(successor_), false);
  EXPECT_EQ(clanA->GetDaimyou(), successor_);
  EXPECT_EQ(successor_->HasTokusei(kSuccPost), 1);
  EXPECT_EQ(successor_->HasTokusei(kSuccRank), 1);
  // The two log entries behave differently: 18612 is left out with messages off, while the
  // maiden's entry 18744 is written either way.
  EXPECT_EQ(LogCount("msg 18612"), 0);
  EXPECT_EQ(LogCount("msg 18744"), 1);
  EXPECT_TRUE(ui_.eventMessages.empty());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_TRUE(ui_.sounds.empty());
}

TEST_F(SuccessionCommandTest, TheSuccessorsQuestionsNameTheMaidensAndTheTiesHeLoses) {
  // With no maiden of another house and no tie to lose, he is accepted without a question.
  EXPECT_TRUE(ConfirmSuccessor(successor_));
  EXPECT_TRUE(ui_.questions.empty());

  Maiden(1961, 3);
  CBushou* stranger = Serve(94, baseA);
  CBushou* wifeB = &world_.Bushou(1941);
  wifeB->SetFemale(1);
  Tie(clanA, stranger, clanB, wifeB);
  EXPECT_TRUE(ConfirmSuccessor(successor_));
  // The question about the maidens comes before the one about the ties. A single tie lost asks
  // 18856; with a second one below, 18857 takes its place.
  EXPECT_EQ(ui_.questions, (std::vector<std::int32_t>{18868, 18856}));

  CBushou* other = Serve(97, baseA);
  // This tie runs through another officer whose lineage was not set to the successor's, so it is
  // lost as well and the count becomes two.
  CBushou* wifeC = &world_.Bushou(1942);
  wifeC->SetFemale(1);
  Tie(clanA, other, clanC, wifeC);
  ui_.questions.clear();
  EXPECT_TRUE(ConfirmSuccessor(successor_));
  EXPECT_EQ(ui_.questions, (std::vector<std::int32_t>{18868, 18857}));

  ui_.questions.clear();
  // A no to the first question ends the matter: the ties are not asked about any more.
  ui_.refused = {18868};
  EXPECT_FALSE(ConfirmSuccessor(successor_));
  EXPECT_EQ(ui_.questions, (std::vector<std::int32_t>{18868}));
}

TEST_F(SuccessionCommandTest, TheCommandNeedsTheLordAtABaseAndAnHeir) {
  EXPECT_TRUE(CheckSuccessionAvailable(corpsA).IsAvailable());

  successor_->SetFather(nullptr);
  // Clearing the father alone would leave the shared lineage, so both go before the heir is
  // missing.
  successor_->SetLineage(3);
  EXPECT_EQ(CheckSuccessionAvailable(corpsA).msgId, 16441);

  // The heir is still missing, so the new id shows that the lord's place at a base is checked
  // first.
  baseA->Residents(0)->remove(lord_);
  EXPECT_EQ(CheckSuccessionAvailable(corpsA).msgId, 16440);
  // Puts the lord back, so the next refusal cannot be due to his absence.
  baseA->AddResident(0, lord_);

  world_.Contract().JoinKaisen(baseA, 0);
  // There is still no heir, yet the battle is what gets reported, so it is checked ahead of the
  // heir.
  const CommandRefusal engaged = CheckSuccessionAvailable(corpsA);
  EXPECT_EQ(engaged.msgId, 16432);
  EXPECT_EQ(engaged.args.size(), 3u);
  EXPECT_EQ(CheckSuccessionAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

}  // namespace
