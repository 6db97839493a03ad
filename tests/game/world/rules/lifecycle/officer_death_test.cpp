// Officers leaving the game and lords succeeding: the heir a computer clan finds or makes,
// the corps that loses its commander, the records wiped or kept, a lord who dies on the
// march, and the player's lord without heir (game over, option 51, a second player clan).
#include "game/world/rules/lifecycle/officer_death.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/army/butai.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/records/kahou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace {

class OfficerDeathTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  OfficerDeathTest() : previous_(SetDeathRules(&rules_)) {
    world_.SetSeiryokuInPlay({clanA, clanB});
    ui().Clear();
    GetHeadlessSceneRequests().requests.clear();
  }
  ~OfficerDeathTest() override { SetDeathRules(previous_); }
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  static CRecordingPresentation& ui() { return GetHeadlessPresentation(); }
  static void Kill(CBushou* officer) {
    KillBushouRequest request;
    request.officer = officer;
    KillBushou(request);
  }
  static bool Showed(std::int32_t msgId) {
    return std::any_of(ui().messages.begin(), ui().messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  void MakePlayer(CSeiryoku* clan, CGundan* corps) {
    clan->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corps);
  }

  CDeathRules rules_;
  IDeathRules* previous_;
};

TEST_F(OfficerDeathTest, AComputerLordWithoutKinOrOfficersGetsANewChildAsLord) {
  CBushou* lord = &world_.Bushou(91);
  Kill(lord);
  EXPECT_TRUE(lord->IsGone());
  CBushou* heir = clanB->GetDaimyou();
  ASSERT_NE(heir, nullptr);
  EXPECT_GE(heir->GetIndex(), 2180);
  EXPECT_LT(heir->GetIndex(), 2280);
  EXPECT_TRUE(heir->IsGeneral());
  EXPECT_EQ(corpsB->GetCommander(), heir);
  EXPECT_TRUE(Showed(18741));
}

TEST_F(OfficerDeathTest, AComputerLordPassesToHisSonBeforeAnyOtherOfficer) {
  CBushou* retainer = Serve(92, baseB);
  CBushou* son = Serve(93, baseB);
  son->SetFather(&world_.Bushou(91));
  Kill(&world_.Bushou(91));
  EXPECT_EQ(clanB->GetDaimyou(), son);
  EXPECT_EQ(corpsB->GetCommander(), son);
  EXPECT_TRUE(retainer->IsGeneral());
}

TEST_F(OfficerDeathTest, ACommanderWithoutReplacementMergesHisCorpsIntoTheLordsCorps) {
  CBushou* commander = Serve(40, baseA2);
  corpsA2->SetCommander(commander);
  Kill(commander);
  EXPECT_FALSE(corpsA2->IsValid());
  EXPECT_EQ(baseA2->GetGundan(), corpsA);
  EXPECT_EQ(clanA->GetDaimyou(), &world_.Bushou(90));
}

TEST_F(OfficerDeathTest, GeneratedOfficersLeaveAnEmptyRecordOthersStayGone) {
  struct Case {
    std::int32_t id;
    bool keepsRecord;
  };
  for (const Case c : {Case{2000, false}, Case{500, true}, Case{2300, true}}) {
    SCOPED_TRACE(c.id);
    CBushou* officer = Serve(c.id, baseA);
    officer->SetFamilyName("Kept");
    Kill(officer);
    EXPECT_EQ(officer->IsValid(), c.keepsRecord);
    EXPECT_EQ(officer->IsGone(), c.keepsRecord);
    EXPECT_EQ(officer->GetGundan(), nullptr);
    EXPECT_FALSE(BushouRulesWorld::Holds(*baseA->Residents(0), officer));
  }
}

// A generated officer's record is wiped for the next one: nothing may name it after her
// death, or her children would have the next officer for a mother.
TEST_F(OfficerDeathTest, AWipedOfficerIsForgottenByEveryLinkThatNamedHer) {
  CBushou* mother = Serve(1963, baseA);
  mother->SetFamilyName("Wiped");
  mother->SetFemale(1);
  CBushou* child = Serve(127, baseA);
  child->mother = mother;
  CBushou* ward = Serve(128, baseA);
  ward->father = mother;
  ward->adoptiveParent = mother;
  ward->likedBushou.push_back(mother);
  ward->dislikedBushou.push_back(mother);
  clanA->SetFounder(mother);
  clanA->SetOfficerLink(mother);
  SeiryokuRelation* relation = clanB->GetRelation(clanA->GetIndex());
  relation->engumiBushou = mother;
  relation->partnerBushou = mother;
  relation->ownBushou = mother;
  CKokujin* tribe = world_.World().GetKokujin(0);
  tribe->SetHistoricalHead(mother);
  CKahou* treasure = world_.World().GetKahou(0);
  treasure->SetHolder(mother);

  Kill(mother);
  ASSERT_FALSE(mother->IsValid()) << "the record is wiped";
  EXPECT_EQ(child->mother, nullptr);
  EXPECT_EQ(ward->father, nullptr);
  EXPECT_EQ(ward->adoptiveParent, nullptr);
  EXPECT_TRUE(ward->likedBushou.empty());
  EXPECT_TRUE(ward->dislikedBushou.empty());
  EXPECT_EQ(clanA->GetFounder(), nullptr);
  EXPECT_EQ(clanA->GetOfficerLink(), nullptr);
  EXPECT_EQ(relation->engumiBushou, nullptr);
  EXPECT_EQ(relation->partnerBushou, nullptr);
  EXPECT_EQ(relation->ownBushou, nullptr);
  EXPECT_EQ(tribe->GetHistoricalHead(), nullptr);
  EXPECT_EQ(treasure->GetHolder(), nullptr);
}

// The action log saves an entry's officer by his id: an entry about a wiped officer keeps its
// text but no longer names him, nor the officer who takes his slot later.
TEST_F(OfficerDeathTest, TheActionLogForgetsAWipedOfficer) {
  CBushou* wiped = Serve(1963, baseA);
  wiped->SetFamilyName("Wiped");
  CBushou* other = Serve(127, baseA);
  CKoudouLog* log = world_.World().GetKoudouLog();
  ASSERT_NE(log, nullptr);
  KoudouLogPost about;
  about.kind = KoudouLogEntry::kKindDetail;
  about.subject = wiped;
  ASSERT_TRUE(log->AddCurrent("an officer of note", about));
  about.subject = other;
  ASSERT_TRUE(log->AddCurrent("another officer", about));

  Kill(wiped);
  ASSERT_FALSE(wiped->IsValid()) << "the record is wiped";
  ASSERT_EQ(log->GetCount(), 2);
  EXPECT_EQ(log->Entries().front()->subject, nullptr);
  EXPECT_STREQ(log->Entries().front()->text, "an officer of note");
  EXPECT_EQ(log->Entries().back()->subject, other);
}

TEST_F(OfficerDeathTest, ANewLordLeavesRetirementAndStratagemsAndTheFormerLordRetires) {
  CBushou* lord = &world_.Bushou(91);
  CBushou* son = Serve(93, baseB);
  son->SetFather(lord);
  son->SetHeir(1);
  CBushou* retainer = Serve(92, baseB);
  // Clan A plots a pledge on the son and on the retainer.
  const auto plot = [&](std::int32_t index, CBushou* target) {
    CKeiryakuSlot* slot = world_.GameState().GetPactSlot(index);
    slot->target = static_cast<std::int16_t>(target->GetIndex());
    slot->targetClan = static_cast<std::uint8_t>(clanB->GetIndex());
    slot->plottingClan = static_cast<std::uint8_t>(clanA->GetIndex());
    slot->kind = 1;
    slot->delay = 3;
    target->SetPactIndex(static_cast<std::uint8_t>(index));
    return slot;
  };
  CKeiryakuSlot* onSon = plot(4, son);
  CKeiryakuSlot* onRetainer = plot(5, retainer);
  const CKeiryakuSlot retainerBefore = *onRetainer;

  InstallSuccessor(lord, son, false);

  EXPECT_EQ(clanB->GetDaimyou(), son);
  EXPECT_FALSE(son->IsHeir());
  EXPECT_TRUE(lord->IsHeir());
  EXPECT_EQ(*onSon, CKeiryakuSlot{});
  EXPECT_EQ(son->pactIndex, 255);
  EXPECT_EQ(*onRetainer, retainerBefore);
  ClearKeiryakuSlotAt(5);
}

TEST_F(OfficerDeathTest, ALordWhoDiesOnTheMarchLeavesAValidLordAndCommander) {
  CBushou* lord = &world_.Bushou(91);
  CBushou* retainer = Serve(92, baseB);
  CButai* unit = world_.PlaceButai(5, clanB);
  unit->SetGundan(corpsB);
  baseB->Residents(0)->remove(lord);
  lord->SetLocationButai(unit);
  unit->Officers().push_back(lord);
  Kill(lord);
  EXPECT_TRUE(lord->IsGone());
  EXPECT_EQ(clanB->GetDaimyou(), retainer);
  EXPECT_EQ(corpsB->GetCommander(), retainer);
  EXPECT_TRUE(unit->Officers().empty());
  world_.SetInactive(unit);
}

TEST_F(OfficerDeathTest, ThePlayersLastLordWithoutHeirEndsTheGame) {
  MakePlayer(clanA, corpsA);
  CBushou* lord = &world_.Bushou(90);
  Kill(lord);
  ASSERT_EQ(ui().eventMessages.size(), 1u);
  EXPECT_EQ(ui().eventMessages[0].picture, 14097);
  EXPECT_TRUE(Showed(17370));
  const auto& requests = GetHeadlessSceneRequests().requests;
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type, 16);
  EXPECT_EQ(requests[0].arguments, (std::vector<std::uint8_t>{1, 0}));
  EXPECT_TRUE(lord->IsGeneral());
  EXPECT_FALSE(clanA->IsPlayer());
}

TEST_F(OfficerDeathTest, WithOption51ThePlayersClanGoesToTheComputerUnderAnHeir) {
  Options().Set(51, 1);
  MakePlayer(clanA, corpsA);
  CBushou* lord = &world_.Bushou(90);
  Kill(lord);
  EXPECT_TRUE(GetHeadlessSceneRequests().requests.empty());
  EXPECT_TRUE(ui().eventMessages.empty());
  EXPECT_TRUE(lord->IsGone());
  EXPECT_FALSE(clanA->IsPlayer());
  ASSERT_NE(clanA->GetDaimyou(), nullptr);
  EXPECT_TRUE(clanA->GetDaimyou()->IsGeneral());
  EXPECT_EQ(corpsA->GetCommander(), clanA->GetDaimyou());
}

TEST_F(OfficerDeathTest, OfTwoPlayerClansTheOneWithoutHeirPassesToTheComputer) {
  MakePlayer(clanA, corpsA);
  clanB->SetPlayer(true);
  Kill(&world_.Bushou(91));
  EXPECT_TRUE(Showed(17371));
  EXPECT_TRUE(GetHeadlessSceneRequests().requests.empty());
  EXPECT_FALSE(clanB->IsPlayer());
  EXPECT_TRUE(clanA->IsPlayer());
  ASSERT_NE(clanB->GetDaimyou(), nullptr);
  EXPECT_NE(clanB->GetDaimyou(), &world_.Bushou(91));
  clanA->SetPlayer(false);
}

TEST_F(OfficerDeathTest, ThePlayerPicksTheHeirAndACancelShowsTheChoiceAgain) {
  MakePlayer(clanA, corpsA);
  CBushou* son = Serve(93, baseA);
  son->SetFather(&world_.Bushou(90));
  ui().ScriptAnswer(15806, 0);
  ui().ScriptAnswer(15806, 1);
  Kill(&world_.Bushou(90));
  EXPECT_EQ(ui().officerChoices.size(), 2u);
  EXPECT_TRUE(ui().questionFailures.empty());
  EXPECT_EQ(clanA->GetDaimyou(), son);
  EXPECT_TRUE(clanA->IsPlayer());
  EXPECT_FALSE(Showed(17370));
  EXPECT_FALSE(Showed(17371));
  clanA->SetPlayer(false);
}

// A presentation in front of the headless recorder, as the program's sound presentation
// stands in front of it: the questions and the officer choice go through to the recorder.
class ForwardingPresentation final : public ISimPresentation {
 public:
  const char* GetMsg(std::int32_t msgId, const MsgArg* args, std::int32_t count) override {
    return Inner().GetMsg(msgId, args, count);
  }
  void PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override {
    Inner().PlaySe(id, parameter, mode);
  }
  void PlaySystemVoice(std::int32_t n) override { Inner().PlaySystemVoice(n); }
  void ShowBushouMessageAt(const char* text, const CBushou* bushou,
                           const MapPoint* point) override {
    Inner().ShowBushouMessageAt(text, bushou, point);
  }
  void PlayMapEffect(std::int32_t effectId, MapPoint finePoint) override {
    Inner().PlayMapEffect(effectId, finePoint);
  }
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return Inner().PackArgbToned(argb); }
  OfficerChoice ChooseOfficers(const OfficerChoiceRequest& request,
                               std::span<CBushou* const> candidates,
                               std::span<CBushou* const> preselected) override {
    return Inner().ChooseOfficers(request, candidates, preselected);
  }
  std::int32_t Ask(std::int32_t msgId, std::span<const MsgArg> args,
                   std::int32_t choices) override {
    return Inner().Ask(msgId, args, choices);
  }
  bool LastQuestionAnswered() override { return Inner().LastQuestionAnswered(); }

 private:
  static CRecordingPresentation& Inner() { return GetHeadlessPresentation(); }
};

// A presentation that answers the confirmation itself, as the program's boxes do, and
// says whether the player gave the answer; the officer choice goes to the recorder.
class AnsweringPresentation final : public ISimPresentation {
 public:
  struct Answer {
    std::int32_t answer;
    bool given;  // false: the box ended without the player's answer
  };
  explicit AnsweringPresentation(std::vector<Answer> answers) : answers_(std::move(answers)) {}

  const char* GetMsg(std::int32_t msgId, const MsgArg* args, std::int32_t count) override {
    return Recorder().GetMsg(msgId, args, count);
  }
  void PlaySe(std::int32_t, std::int32_t, std::int32_t) override {}
  void PlaySystemVoice(std::int32_t) override {}
  void ShowBushouMessageAt(const char*, const CBushou*, const MapPoint*) override {}
  void PlayMapEffect(std::int32_t, MapPoint) override {}
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return argb; }
  OfficerChoice ChooseOfficers(const OfficerChoiceRequest& request,
                               std::span<CBushou* const> candidates,
                               std::span<CBushou* const> preselected) override {
    return Recorder().ChooseOfficers(request, candidates, preselected);
  }
  // Past the prepared answers, every question ends unanswered.
  std::int32_t Ask(std::int32_t, std::span<const MsgArg>, std::int32_t) override {
    ++asked;
    const Answer next = asked <= answers_.size() ? answers_[asked - 1] : Answer{0, false};
    last_ = next.given;
    return next.answer;
  }
  bool LastQuestionAnswered() override { return last_; }

  std::size_t asked = 0;

 private:
  static CRecordingPresentation& Recorder() { return GetHeadlessPresentation(); }
  std::vector<Answer> answers_;
  bool last_ = false;
};

// Behind a presentation in front of the recorder the player's successor is chosen as with
// the recorder alone: a scripted no shows the choice again, and a no the script lacks lets
// the pick stand instead of asking forever.
TEST_F(OfficerDeathTest, ThePlayersSuccessorChoiceEndsBehindAPresentationInFrontOfTheRecorder) {
  struct Case {
    const char* name;
    std::int32_t lord;  // the lord who dies and his son
    std::int32_t son;
    std::vector<std::int32_t> script;  // the answers to the confirmation
    std::size_t choices;               // how often the choice is shown
    std::size_t failures;              // the confirmations the script lacked
  };
  const Case cases[] = {{"unscripted", 94, 95, {}, 1, 1}, {"no then yes", 96, 97, {0, 1}, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui().Clear();
    MakePlayer(clanA, corpsA);
    CBushou* lord = Serve(c.lord, baseA);
    clanA->SetDaimyou(lord);
    CBushou* son = Serve(c.son, baseA);
    son->SetFather(lord);
    for (const std::int32_t answer : c.script) ui().ScriptAnswer(15806, answer);
    ForwardingPresentation front;
    ISimPresentation* previous = SetSimPresentation(&front);
    Kill(lord);
    SetSimPresentation(previous);
    EXPECT_EQ(clanA->GetDaimyou(), son);
    EXPECT_EQ(ui().officerChoices.size(), c.choices);
    EXPECT_EQ(ui().questionFailures.size(), c.failures);
    clanA->SetPlayer(false);
  }
}

// Whatever presentation is installed, a no the player gave shows the choice again and a
// question that ended without an answer lets the pick stand: nothing asks for ever.
TEST_F(OfficerDeathTest, ThePlayersSuccessorChoiceStopsOnAnUnansweredQuestionOfAnyPresentation) {
  using Answer = AnsweringPresentation::Answer;
  struct Case {
    const char* name;
    std::int32_t lord;
    std::int32_t son;
    std::vector<Answer> answers;
    std::size_t choices;  // how often the choice is shown
  };
  const Case cases[] = {
      {"unanswered", 94, 95, {}, 1},
      {"no, then unanswered", 96, 97, {{0, true}}, 2},
      {"no, no, yes", 98, 99, {{0, true}, {0, true}, {1, true}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui().Clear();
    MakePlayer(clanA, corpsA);
    CBushou* lord = Serve(c.lord, baseA);
    clanA->SetDaimyou(lord);
    CBushou* son = Serve(c.son, baseA);
    son->SetFather(lord);
    AnsweringPresentation front(c.answers);
    ISimPresentation* previous = SetSimPresentation(&front);
    Kill(lord);
    SetSimPresentation(previous);
    EXPECT_EQ(clanA->GetDaimyou(), son);
    EXPECT_EQ(front.asked, c.choices);
    EXPECT_EQ(ui().officerChoices.size(), c.choices);
    clanA->SetPlayer(false);
  }
}

TEST_F(OfficerDeathTest, ADeadHusbandLeavesHisWifeWithoutSpouseOrMarriageBonus) {
  CBushou* husband = Serve(60, baseA);
  CBushou* wife = Serve(61, baseA);
  husband->SetSpouse(wife);
  wife->SetSpouse(husband);
  wife->SetChuuseiFactor(13, 5);
  wife->SetChuuseiFactor(3, 3);
  Kill(husband);
  EXPECT_EQ(wife->spouse, nullptr);
  EXPECT_EQ(wife->chuuseiFactors[13], 0);
  EXPECT_EQ(wife->chuuseiFactors[3], 0);
}

}  // namespace
