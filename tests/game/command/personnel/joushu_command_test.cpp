// The castellan appointment: the officer and base candidates, the command's refusals, the
// questions about an officer with a task or a corps of his own, and the appointment of an
// officer who stands at the base or travels there, against the real officer and order rules.
#include "game/command/personnel/joushu_command.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_game_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The fixture runs the command against CLiveGameRules rather than test doubles. Clan A is made the
// player's clan, corpsA the player's corps, and a third base, id 102, joins corpsA so that there
// is a base to appoint to beside the lord's and baseA2. The recorded messages, questions and
// sounds live in a shared recorder outside the fixture, so it is cleared both before and after
// each test, and counts never include another test's entries.
class JoushuCommandTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  JoushuCommandTest() : BushouRulesWorld(true), previous_(SetGameRules(&live_)) {
    GetHeadlessPresentation().Clear();
    clanA->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corpsA);
    baseA3 = MakeBase(102, corpsA);
  }
  // The rules go back before live_ is destroyed: a destructor's body runs ahead of the members'
  // own destruction, so the global rules pointer is not left on a dead object.
  ~JoushuCommandTest() override {
    SetGameRules(previous_);
    GetHeadlessPresentation().Clear();
  }

  // Counts since the last Clear(), not since the last command, so a test that issues two
  // appointments has to clear in between.
  static std::int32_t Count(std::int32_t msgId) {
    const auto& messages = GetHeadlessPresentation().messages;
    return static_cast<std::int32_t>(std::count_if(
        messages.begin(), messages.end(), [msgId](const auto& m) { return m.msgId == msgId; }));
  }
  std::vector<CBushou*> Candidates() {
    std::vector<CBushou*> out;
    CollectJoushuCandidates(clanA, out);
    return out;
  }
  static bool Has(const std::vector<CBushou*>& list, const CBushou* officer) {
    return std::find(list.begin(), list.end(), officer) != list.end();
  }

  // Has to stay declared above previous_: members are built in declaration order, and the
  // initializer of previous_ hands out the address of live_.
  CLiveGameRules live_;
  IGameRules* previous_;
  CKyoten* baseA3 = nullptr;
};

TEST_F(JoushuCommandTest, CandidatesServeAtABaseAndAreNotTheLord) {
  CBushou* free = Serve(41, baseA2);
  CBushou* ronin = Ronin(42, baseA2);
  CBushou* castellan = Serve(43, baseA3);
  baseA3->SetJoushu(castellan);
  const std::vector<CBushou*> candidates = Candidates();
  EXPECT_TRUE(Has(candidates, free));
  EXPECT_FALSE(Has(candidates, ronin));
  EXPECT_FALSE(Has(candidates, &world_.Bushou(90)));  // the lord
  // The castellan of base 102 may move: base 101 is free for him.
  EXPECT_TRUE(Has(candidates, castellan));
  // Without a clan nobody is a candidate, not even the officer accepted above.
  EXPECT_FALSE(IsJoushuCandidate(free, nullptr, baseA));
  // Clan 2's castellan of base 201 has only the lord's base 200 beside his own.
  CKyoten* baseB2 = MakeBase(201, corpsB);
  CBushou* holder = Serve(45, baseB2);
  // A castellan counts only while another base is open to him. With bases 200 (the lord's) and 201
  // (his own) there is none; adding base 202 turns the same call to true.
  baseB2->SetJoushu(holder);
  EXPECT_FALSE(IsJoushuCandidate(holder, clanB, baseB));
  MakeBase(202, corpsB);
  EXPECT_TRUE(IsJoushuCandidate(holder, clanB, baseB));
}

TEST_F(JoushuCommandTest, TheCommandNeedsABaseBesideTheLordsAndACandidate) {
  // Only the lord serves: no candidate.
  const CommandRefusal refusal = CheckJoushuPossible();
  EXPECT_EQ(refusal.msgId, 16448);
  EXPECT_FALSE(refusal.Text().empty());
  // One serving officer who is not the lord is enough to lift the refusal.
  Serve(41, baseA2);
  EXPECT_TRUE(CheckJoushuPossible().IsAvailable());
  // Clan 2 holds only its lord's base.
  world_.GameState().SetPlayerGundan(corpsB);
  EXPECT_EQ(CheckJoushuPossible().msgId, 16509);
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(CheckJoushuPossible().msgId, CommandRefusal::kWithoutText);
}

TEST_F(JoushuCommandTest, ABaseIsPickableWhenItIsTheClansAndNotTheLords) {
  CBushou* castellan = Serve(43, baseA3);
  baseA3->SetJoushu(castellan);
  std::string reason;
  // Three different refusals follow: another clan's base, the lord's base, and a base whose
  // castellan is the only candidate.
  EXPECT_FALSE(IsJoushuBasePickable(baseB, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(IsJoushuBasePickable(baseA, &reason));
  // The only candidate already holds base 102.
  EXPECT_FALSE(IsJoushuBasePickable(baseA3, &reason));
  // The same castellan of base 102 may be moved to this base, and a null reason pointer is
  // accepted.
  EXPECT_TRUE(IsJoushuBasePickable(baseA2, nullptr));
  // A second officer gives base 102 a candidate who is not already its castellan, so the base
  // refused above becomes pickable.
  Serve(44, baseA2);
  EXPECT_TRUE(IsJoushuBasePickable(baseA3, nullptr));
  // Each of the three refusals has looked up its own text. The bound is "at least one" because the
  // number of lookups per refusal is not part of the rule.
  for (const std::int32_t msgId : {18828, 18826, 18628}) EXPECT_GE(Count(msgId), 1) << msgId;
}

TEST_F(JoushuCommandTest, AnOfficerAtTheBaseIsCastellanAtOnce) {
  CBushou* officer = Serve(41, baseA3);
  JoushuRequest request;
  request.base = baseA3;
  request.officers = {officer};
  // The last argument turns the reports on; the travel test passes false and expects silence.
  IssueJoushuAppointment(request, corpsA, true);
  EXPECT_EQ(baseA3->GetJoushu(), officer);
  // He already stands at base 102, so no travel order is made and message 16495, which the
  // travelling officer causes, stays at zero.
  EXPECT_EQ(officer->GetMeirei(), nullptr);
  EXPECT_EQ(Count(16421), 1);
  EXPECT_EQ(Count(16495), 0);
  EXPECT_EQ(Count(18630), 1);
  const auto& sounds = GetHeadlessPresentation().sounds;
  EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const auto& s) { return s.id == 15; }));
}

TEST_F(JoushuCommandTest, AnOfficerElsewhereLeavesHisTaskThenTravelsUnderAStayOrder) {
  CBushou* officer = Serve(41, baseA2);
  auto* task = new rules_test::RulesTestOrder(true);
  task->AddOfficer(officer);
  // The officer and the task point at each other, as AddOfficer fills one side and SetMeirei the
  // other. The appointment has to undo a real two-way link.
  officer->SetMeirei(task);
  JoushuRequest request;
  request.base = baseA3;
  request.officers = {officer};
  IssueJoushuAppointment(request, corpsA, true);
  // Read after the appointment, so the cancelled task must still exist when the call returns.
  EXPECT_EQ(task->cancels, 1);
  EXPECT_TRUE(task->IsFinished());
  // The travel order survives the end of the old task.
  const CMeirei* travel = officer->location.GetMeireiRaw();
  // Stops the test here when there is no order, since the next lines dereference it.
  ASSERT_NE(travel, nullptr);
  EXPECT_TRUE(travel->IsKind(CMeireiTaiki::kKind));
  EXPECT_FALSE(travel->IsFinished());
  EXPECT_NE(officer->GetMeirei(), task);
  EXPECT_EQ(officer->GetGundan(), corpsA);
  // The post is his from the moment the order is issued, while he is still under the travel order.
  EXPECT_EQ(baseA3->GetJoushu(), officer);
  EXPECT_EQ(Count(16495), 1);
  // A computer corps' appointment says nothing.
  GetHeadlessPresentation().Clear();
  CBushou* second = Serve(42, baseA2);
  request.officers = {second};
  IssueJoushuAppointment(request, corpsA, false);
  EXPECT_EQ(Count(16495) + Count(18630), 0);
  // The second officer replaces the first at the same base without a separate dismissal.
  EXPECT_EQ(baseA3->GetJoushu(), second);
}

TEST_F(JoushuCommandTest, ACommanderNobodyCanReplaceIsAskedAndHisCorpsMergesAway) {
  CBushou* commander = Serve(50, baseA2);
  corpsA2->SetCommander(commander);
  JoushuRequest request;
  request.base = baseA3;
  CRecordingPresentation& ui = GetHeadlessPresentation();
  // Answer 0 is a no and leaves the request without officers; answer 1 is a yes and adds him.
  ui.ScriptAnswer(18812, 0);
  EXPECT_FALSE(ConfirmJoushuBushou(request, commander));
  EXPECT_TRUE(request.officers.empty());
  ui.ScriptAnswer(18812, 1);
  ASSERT_TRUE(ConfirmJoushuBushou(request, commander));
  // ConfirmJoushuBushou leaves its decision in the request and IssueJoushuAppointment acts on it,
  // so the same object has to go through both calls.
  EXPECT_TRUE(request.dissolve);
  EXPECT_TRUE(ui.questionFailures.empty());

  IssueJoushuAppointment(request, corpsA, true);
  EXPECT_EQ(Count(17385), 1);
  EXPECT_EQ(commander->GetGundan(), corpsA);
  // The corps gives up its base as well as its commander: baseA2 passes from corpsA2 to corpsA.
  EXPECT_FALSE(corpsA2->HasMemberBase(baseA2));
  EXPECT_TRUE(corpsA->HasMemberBase(baseA2));
}

TEST_F(JoushuCommandTest, ACommanderWithASuccessorIsAskedAndHisCorpsChoosesAnother) {
  CBushou* commander = Serve(50, baseA2);
  // An officer at the same base who can take over changes the question from 18812 to 18811, and
  // the corps is kept.
  CBushou* successor = Serve(51, baseA2);
  corpsA2->SetCommander(commander);
  JoushuRequest request;
  request.base = baseA3;
  GetHeadlessPresentation().ScriptAnswer(18811, 1);
  ASSERT_TRUE(ConfirmJoushuBushou(request, commander));
  EXPECT_FALSE(request.dissolve);
  IssueJoushuAppointment(request, corpsA, true);
  // 17385 is reported when the corps merges away, so it must be absent here, where corpsA2 stays
  // and only changes its commander.
  EXPECT_EQ(Count(17385), 0);
  EXPECT_EQ(corpsA2->GetCommander(), successor);
  EXPECT_TRUE(corpsA2->HasMemberBase(baseA2));
}

TEST_F(JoushuCommandTest, AnOfficerWithATaskElsewhereIsAskedFirst) {
  CBushou* officer = Serve(41, baseA);
  auto* task = new rules_test::RulesTestOrder(true);
  task->AddOfficer(officer);
  officer->SetMeirei(task);
  JoushuRequest request;
  request.base = baseA3;
  GetHeadlessPresentation().ScriptAnswer(17324, 0);
  EXPECT_FALSE(ConfirmJoushuBushou(request, officer));
  GetHeadlessPresentation().ScriptAnswer(17324, 1);
  EXPECT_TRUE(ConfirmJoushuBushou(request, officer));
  // Exactly one entry after two rounds shows that the refused question did not leave him in the
  // list.
  EXPECT_EQ(request.officers, std::vector<CBushou*>{officer});
  EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
  // The registry takes the finished task and deletes it.
  officer->ClearMeirei();
  // He was detached first, so he keeps no pointer to an order that is about to be deleted.
  task->Finish();
}

}  // namespace
