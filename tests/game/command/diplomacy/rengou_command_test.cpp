// The coalition command's availability, picks and proposals on a small world: the player's
// clan 0 and computer clans 1..4, each lord at its clan's base, the bases on one line so that
// the travel days follow from the distance.
#include "game/command/diplomacy/rengou_command.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/records/koudou_log.h"
#include "tests/game/command/diplomacy/line_clans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks the coalition command from its availability through the map picks to the proposals it
// sends out. The constructor puts five clans on one line at known travel days and gives all pairs
// a friendship of 100, so a reply date or a paid cost can be read off directly. The tests form
// coalitions or change ties through the helpers, run a pick or the command, and then read the
// negotiation kept by the asked clan towards the player: its kind, its days left and its extra
// value. Guide and box texts are compared as "msg " and the id. The log lives longer than one case
// of a table, so counts there are taken as differences.
class RengouCommandTest : public ::testing::Test {
 public:
  RengouCommandTest() {
    // Days from the player's lord: clan 1 20, clan 2 7, clan 3 12, clan 4 3.
    bases_ = line_clans::PlaceLineClans(world_, params_, ParamId::GAIKOU_H07_KOUSHOU_SPEED,
                                        {0, 20, 7, 12, 3});
    params_.Set(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU, 0)
        .Set(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_KOKURYOKU, 0)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_0, 10)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_1, 20)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_2, 30)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_3, 40);
    // Friendship is kept per direction, so both orders of a pair are set. From 100, a proposal
    // that costs 20 leaves 80.
    for (std::int32_t a = 0; a < 5; ++a)
      for (std::int32_t b = 0; b < 5; ++b)
        if (a != b) SetFriendship(&Clan(a), &Clan(b), 100);
  }

  CSeiryoku& Clan(std::int32_t id) { return world_.Seiryoku(id); }
  CKyoten* Base(std::int32_t id) { return bases_[static_cast<std::size_t>(id)]; }
  // Coalition 0 led by clan 1 against clan 2 with the members given; coalition 1 around
  // clan 2.
  void FormCoalitions(std::initializer_list<std::int32_t> members) {
    // Leaders are fixed at clan 1 and clan 2 whatever the list says, and the list decides who is
    // attached to which side. Clan 2 goes to the coalition formed around it, any other id to the
    // one against it. A test that wants another leader has to set it afterwards.
    CRengou* anti = world_.World().GetRengou(0);
    CRengou* pro = world_.World().GetRengou(1);
    world_.MakeRengouValid(anti, &Clan(1));
    world_.MakeRengouValid(pro, &Clan(2));
    anti->SetTarget(&Clan(2));
    pro->SetTarget(&Clan(2));
    for (std::int32_t id : members) {
      CRengou* r = id == 2 ? pro : anti;
      // A clan may already be a member when its turn comes, for instance when a table test forms
      // the same coalitions again, and must not be entered twice.
      if (!r->HasMember(&Clan(id))) r->Members().push_back(&Clan(id));
      Clan(id).SetRengou(r);
    }
  }
  // Counts entries whose whole text matches, so one id cannot be mistaken for another that begins
  // with the same digits. Without a log the count is 0.
  std::int32_t LogCount(std::int32_t msgId) const {
    const std::string text = "msg " + std::to_string(msgId);
    std::int32_t n = 0;
    if (const CKoudouLog* log = GetKoudouLog(); log != nullptr)
      for (const KoudouLogEntry* entry : log->Entries()) n += text == entry->text ? 1 : 0;
    return n;
  }
  std::int32_t ListCount(std::int32_t msgId) const {
    const std::string text = "msg " + std::to_string(msgId);
    return static_cast<std::int32_t>(
        std::count(ui_.messageLists.begin(), ui_.messageLists.end(), text));
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  std::vector<CKyoten*> bases_;
};

TEST_F(RengouCommandTest, ThreeValidClansRefuseMusterInTheCommandAndTheList) {
  // Leaves the player and clans 1 and 2, which is still too few to muster.
  world_.SetValid(RecordTable::Seiryoku, 3, false);
  world_.SetValid(RecordTable::Seiryoku, 4, false);
  CommandRefusal refusal;
  EXPECT_EQ(CanMusterRengou(&refusal), 1);
  EXPECT_EQ(refusal.msgId, 18348);
  EXPECT_FALSE(CanMusterRengouForList(&refusal));
  EXPECT_EQ(refusal.msgId, 18348);
  EXPECT_EQ(GetRengouCommandState(&refusal), 1);
}

TEST_F(RengouCommandTest, MusterIsAvailableWithFiveClansAndRefusedByEachCause) {
  CommandRefusal refusal;
  EXPECT_EQ(CanMusterRengou(&refusal), 0);
  EXPECT_TRUE(CanMusterRengouForList(&refusal));
  Clan(0).SetSuzerain(&Clan(4));
  EXPECT_EQ(CanMusterRengou(&refusal), 5);
  EXPECT_EQ(refusal.msgId, 18344);
  // The result is left aside because only the message matters here: the suzerain must not be the
  // cause given.
  CanMusterRengouForList(&refusal);
  EXPECT_NE(refusal.msgId, 18344) << "the list has no suzerain test of its own";
  Clan(0).SetSuzerain(nullptr);
  // Four days left mean that clan 3 still owes the player an answer, and that is enough to block a
  // new muster.
  SetNegotiationKind(&Clan(3), &Clan(0), 7);
  SetNegotiationDays(&Clan(3), &Clan(0), 4);
  EXPECT_EQ(CanMusterRengou(&refusal), 6);
  EXPECT_EQ(refusal.msgId, 18361);
  // The pending answer is still there, so the changed message shows that coalitions already
  // standing are reported first. The code stays 6; only the text tells the two causes apart.
  FormCoalitions({1, 2});
  EXPECT_EQ(CanMusterRengou(&refusal), 6);
  EXPECT_EQ(refusal.msgId, 18345);
}

TEST_F(RengouCommandTest, TheInvitedClansAnswerTheDayAfterTheLeader) {
  RengouProposal request;
  request.leader = &Clan(1);
  request.target = &Clan(3);
  request.invited = {Base(2)};
  ExecuteRengouCommand(&Clan(0), rengou_cmd::kMuster, request);
  EXPECT_EQ(GetNegotiationKind(&Clan(1), &Clan(0)), 5);
  EXPECT_EQ(GetNegotiationDays(&Clan(1), &Clan(0)), 20);
  EXPECT_EQ(GetNegotiationThirdClan(&Clan(1), &Clan(0)), 3);
  EXPECT_EQ(GetNegotiationKind(&Clan(2), &Clan(0)), 6);
  // Clan 2 lies 7 days away, but its answer waits for the leader's: 20 days plus one.
  EXPECT_EQ(GetNegotiationDays(&Clan(2), &Clan(0)), 21);
  EXPECT_EQ(GetNegotiationExtra(&Clan(2), &Clan(0)), 0);
  EXPECT_EQ(LogCount(18413), 1);
  EXPECT_EQ(ListCount(18412), 1);
  // Both pay: the leader its proposal cost, the invited clan its invitation cost.
  EXPECT_EQ(GetFriendship(&Clan(1), &Clan(0)), 80);
  EXPECT_EQ(GetFriendship(&Clan(2), &Clan(0)), 80);
}

TEST_F(RengouCommandTest, ThePlayerAsLeaderSendsNoLeaderProposal) {
  RengouProposal request;
  // The player needs no answer from itself, so the invited clans do not wait for a leader. They
  // all reply at the distance of the farthest one: of 7 and 3 days, both get 7.
  request.leader = &Clan(0);
  request.target = &Clan(3);
  request.invited = {Base(2), Base(4)};
  ExecuteRengouCommand(&Clan(0), rengou_cmd::kMuster, request);
  EXPECT_EQ(LogCount(18413), 0);
  for (std::int32_t id = 1; id < 5; ++id) EXPECT_NE(GetNegotiationKind(&Clan(id), &Clan(0)), 5);
  EXPECT_EQ(GetNegotiationDays(&Clan(2), &Clan(0)), 7) << "the farthest invited clan";
  EXPECT_EQ(GetNegotiationDays(&Clan(4), &Clan(0)), 7);
}

TEST_F(RengouCommandTest, AnIncompleteMusterChangesAndShowsNothing) {
  RengouProposal request;
  request.leader = &Clan(1);
  request.target = &Clan(3);
  ExecuteRengouCommand(&Clan(0), rengou_cmd::kMuster, request);
  // -1 marks that no negotiation exists. Kind 0 is a real one, so the two must not be confused.
  EXPECT_EQ(GetNegotiationKind(&Clan(1), &Clan(0)), -1);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(ui_.messageLists.empty());
}

TEST_F(RengouCommandTest, InvitingOneOrTwoClansShowsAndLogsItsOwnText) {
  struct Case {
    std::vector<std::int32_t> invited;
    std::int32_t box, log;
  };
  const Case cases[] = {{{3}, 18414, 18416}, {{3, 4}, 18415, 18417}};
  for (const Case& c : cases) {
    // A recorder for this case alone, with empty lists, so the count of 1 cannot include boxes
    // from the case before. It hides the fixture's own.
    fixtures::MessageIdPresentation ui;
    FormCoalitions({1, 0, 2});
    RengouProposal request;
    for (std::int32_t id : c.invited) request.invited.push_back(Base(id));
    // The log is not emptied between cases, so the test looks at the increase.
    const std::int32_t logBefore = LogCount(c.log);
    ExecuteRengouCommand(&Clan(0), rengou_cmd::kInvite, request);
    EXPECT_EQ(
        std::count(ui.messageLists.begin(), ui.messageLists.end(), "msg " + std::to_string(c.box)),
        1);
    EXPECT_EQ(LogCount(c.log), logBefore + 1);
    for (std::int32_t id : c.invited) {
      EXPECT_EQ(GetNegotiationKind(&Clan(id), &Clan(0)), 7);
      // Clan 4 is 3 days away but answers with clan 3 after 12, since invited clans share the
      // longest journey.
      EXPECT_EQ(GetNegotiationDays(&Clan(id), &Clan(0)), 12);
    }
  }
}

TEST_F(RengouCommandTest, LeaveAsksTheLeaderAndNeverLowersFriendship) {
  FormCoalitions({1, 0, 2});
  // Set below the cheapest proposal cost of 10, so any charge for leaving would show up in the
  // friendship. It is still 5 afterwards.
  Clan(1).GetRelation(0)->friendship = 5;
  CommandRefusal refusal;
  EXPECT_TRUE(CanLeaveRengouCommand(&refusal, nullptr));
  ExecuteRengouCommand(&Clan(0), rengou_cmd::kLeave, {});
  EXPECT_EQ(GetNegotiationKind(&Clan(1), &Clan(0)), 9);
  EXPECT_EQ(GetNegotiationDays(&Clan(1), &Clan(0)), 20);
  EXPECT_EQ(GetNegotiationExtra(&Clan(1), &Clan(0)), 0);
  EXPECT_EQ(GetFriendship(&Clan(1), &Clan(0)), 5);
  EXPECT_EQ(LogCount(18421), 1);
}

TEST_F(RengouCommandTest, JoinAsksTheLeaderOfTheChosenCoalition) {
  FormCoalitions({1, 2});
  RengouProposal request;
  // Index 1 is the coalition around clan 2, so the request goes to clan 2, 7 days away. The index
  // is kept as the negotiation's extra value, which tells the later answer which coalition is
  // meant.
  request.coalitionIndex = 1;
  ExecuteRengouCommand(&Clan(0), rengou_cmd::kJoin, request);
  EXPECT_EQ(GetNegotiationKind(&Clan(2), &Clan(0)), 8);
  EXPECT_EQ(GetNegotiationDays(&Clan(2), &Clan(0)), 7);
  EXPECT_EQ(GetNegotiationExtra(&Clan(2), &Clan(0)), 1);
  EXPECT_EQ(GetFriendship(&Clan(2), &Clan(0)), 80);
  // Only 0 and 1 name a coalition. With 2 the command returns without a second log entry.
  request.coalitionIndex = 2;
  ExecuteRengouCommand(&Clan(0), rengou_cmd::kJoin, request);
  EXPECT_EQ(LogCount(18419), 1) << "an index of 2 changes nothing";
}

TEST_F(RengouCommandTest, AClanStillAnsweringThePlayerIsRefusedAtEveryPick) {
  SetNegotiationKind(&Clan(3), &Clan(0), 0);
  // The days left are what make a clan count as still answering. Once they reach 0 it can be
  // picked again, although the kind stays on record.
  SetNegotiationDays(&Clan(3), &Clan(0), 3);
  EXPECT_EQ(CheckRengouTargetPick(Base(3)).msgId, 18381);
  EXPECT_EQ(CheckRengouLeaderPick(Base(3), &Clan(4)).msgId, 18381);
  EXPECT_EQ(CheckRengouInvitePick(rengou_cmd::kMuster, Base(3), &Clan(4), &Clan(1), {}).msgId,
            18393);
  FormCoalitions({3, 2});
  // The helper always makes clan 1 the leader, so clan 3 has to be put in charge for the join pick
  // to meet a leader who still owes an answer.
  world_.World().GetRengou(0)->SetLeader(&Clan(3));
  EXPECT_EQ(CheckRengouJoinPick(Base(3)).msgId, 18409);
  // With the answer in, the same clan is a candidate again.
  SetNegotiationDays(&Clan(3), &Clan(0), 0);
  EXPECT_TRUE(CheckRengouJoinPick(Base(3)).selectable);
  EXPECT_EQ(CheckRengouJoinPick(Base(3)).msgId, 18408);
}

TEST_F(RengouCommandTest, ThePicksGiveTheirGuideTexts) {
  struct Case {
    const char* name;
    std::function<void(RengouCommandTest&)> arrange;
    std::function<PickGuide(RengouCommandTest&)> pick;
    std::int32_t msgId;
    bool selectable;
  };
  auto none = [](RengouCommandTest&) {};
  auto target = [](std::int32_t id) {
    // The id is captured by value because the returned function outlives this call.
    return [id](RengouCommandTest& t) { return CheckRengouTargetPick(t.Base(id)); };
  };
  auto leader = [](std::int32_t id) {
    return [id](RengouCommandTest& t) { return CheckRengouLeaderPick(t.Base(id), &t.Clan(3)); };
  };
  // Fixed surroundings for the invite rows: clan 3 is the target, clan 1 the leader and clan 4
  // already on the list. That leaves clan 2 as the one ordinary candidate. Picking clan 4 again is
  // allowed and only changes the guide text.
  auto invite = [](std::int32_t id) {
    return [id](RengouCommandTest& t) {
      return CheckRengouInvitePick(rengou_cmd::kMuster, t.Base(id), &t.Clan(3), &t.Clan(1),
                                   {t.Base(4)});
    };
  };
  const Case cases[] = {
      {"own base as target", none, target(0), 18365, false},
      {"target", none, target(3), 18368, true},
      {"target with a suzerain", [](RengouCommandTest& t) { t.Clan(3).SetSuzerain(&t.Clan(4)); },
       target(3), 18364, false},
      {"allied target",
       [](RengouCommandTest& t) {
         // Alliances and truces are kept per direction, so a case sets both sides, and the loop
         // below clears both again.
         t.Clan(0).SetDoumeiMonths(&t.Clan(3), 6);
         t.Clan(3).SetDoumeiMonths(&t.Clan(0), 6);
       },
       target(3), 18366, false},
      {"target in a truce",
       [](RengouCommandTest& t) {
         t.Clan(0).SetTeisenMonths(&t.Clan(3), 6);
         t.Clan(3).SetTeisenMonths(&t.Clan(0), 6);
       },
       target(3), 18369, false},
      {"the player leads", none, leader(0), 18376, true},
      {"the target as leader", none, leader(3), 18383, false},
      {"leader", none, leader(1), 18376, true},
      {"severed leader", [](RengouCommandTest& t) { t.Clan(1).SetAttitude(1); }, leader(1), 18379,
       false},
      {"leader below the friendship",
       [](RengouCommandTest& t) { SetFriendship(&t.Clan(1), &t.Clan(0), 5); }, leader(1), 18382,
       false},
      {"the target invited", none, invite(3), 18395, false},
      {"the leader invited", none, invite(1), 18396, false},
      {"invited", none, invite(2), 18389, true},
      {"already on the list", none, invite(4), 18592, true},
      {"invitee allied with the target",
       [](RengouCommandTest& t) {
         t.Clan(2).SetDoumeiMonths(&t.Clan(3), 6);
         t.Clan(3).SetDoumeiMonths(&t.Clan(2), 6);
       },
       invite(2), 18387, false},
      {"invitee below the friendship",
       [](RengouCommandTest& t) { SetFriendship(&t.Clan(2), &t.Clan(0), 5); }, invite(2), 18394,
       false},
  };
  for (const Case& c : cases) {
    RengouCommandTest& t = *this;
    // Brings back the neutral state before each case: no suzerain, alliance or truce, and
    // friendship 100 in both directions. Without it a case such as the friendship of 5 would still
    // refuse the clan in later rows.
    for (std::int32_t a = 0; a < 5; ++a) {
      Clan(a).SetSuzerain(nullptr);
      Clan(a).SetAttitude(0);
      for (std::int32_t b = 0; b < 5; ++b) {
        if (a == b) continue;
        Clan(a).SetDoumeiMonths(&Clan(b), 0);
        Clan(a).SetTeisenMonths(&Clan(b), 0);
        SetFriendship(&Clan(a), &Clan(b), 100);
      }
    }
    c.arrange(t);
    const PickGuide guide = c.pick(t);
    EXPECT_EQ(guide.msgId, c.msgId) << c.name;
    EXPECT_EQ(guide.selectable, c.selectable) << c.name;
  }
}

TEST_F(RengouCommandTest, TheCostsFollowTheTiesAndTheCoalitions) {
  EXPECT_EQ(RengouProposalCost(&Clan(1)), 20);
  Clan(1).SetAttitude(2);
  EXPECT_EQ(RengouProposalCost(&Clan(1)), 30);
  Clan(0).SetDoumeiMonths(&Clan(1), 6);
  // The attitude that cost 30 is still in place, so the alliance takes precedence and brings the
  // cost down to 10.
  EXPECT_EQ(RengouProposalCost(&Clan(1)), 10);
  FormCoalitions({1, 0, 2});
  EXPECT_EQ(RengouInviteCost(&Clan(2)), 40) << "rival coalitions";
  // Clan 1 shares the player's coalition and is its ally, so the lowest cost applies, while clan 2
  // in the opposing one costs 40.
  EXPECT_EQ(RengouInviteCost(&Clan(1)), 10);
}

TEST_F(RengouCommandTest, ScheduledRepliesTakeTheTravelTimeOrKeepZero) {
  EXPECT_EQ(ScheduleRengouReply(&Clan(0), &Clan(4), 0), 5) << "3 days, at least 5";
  EXPECT_EQ(GetNegotiationDays(&Clan(4), &Clan(0)), 5);
  // A delay given by the caller replaces the travel time and is returned unchanged, but the stored
  // days stop at 31. The return value and the record can therefore differ.
  EXPECT_EQ(ScheduleRengouReply(&Clan(0), &Clan(4), 40), 40);
  EXPECT_EQ(GetNegotiationDays(&Clan(4), &Clan(0)), 31);
  // Without an active base for the lord there is no journey to measure. The reply time is 0, and
  // the 31 stored before is overwritten.
  world_.SetInactive(Base(4));
  EXPECT_EQ(ScheduleRengouReply(&Clan(0), &Clan(4), 0), 0);
  EXPECT_EQ(GetNegotiationDays(&Clan(4), &Clan(0)), 0);
}

TEST_F(RengouCommandTest, TheLabelsAreTheProgramsTexts) {
  EXPECT_STREQ(GetRengouActionLabel(0), "Muster");
  EXPECT_STREQ(GetRengouActionLabel(3), "Leave");
  // An index past the last action gives an empty text and not a null pointer, which this
  // comparison would reject.
  EXPECT_STREQ(GetRengouActionLabel(4), "");
  EXPECT_STREQ(GetRengouTypeName(3, &Clan(1)), "Eatern Army");
}

}  // namespace
