// The negotiation command's target rules and dialog choices: which lord may be approached
// and what the guide line says, the candidate list, the kind checks' refusal messages, the
// alliance terms and prices, the marriage partner lists and the confirmation questions.
#include "game/command/diplomacy/koushou_targets.h"
#include "game/command/diplomacy/koushou_dialog.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/world/clans/rengou.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// P is the player, T the clan approached and Q a third clan for suzerain, coalition and
// attack-request cases. Most tests start from a state in which T's lord can be approached and then
// change one thing. The members are public because the tables' lambdas reach them through a
// KoushouTargetsTest reference, which protected access would not allow from a derived test class.
class KoushouTargetsTest : public ::testing::Test {
 public:
  void SetUp() override {
    world_.SetSeiryokuInPlay({&P(), &T(), &Q()});
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    P().SetPlayer(true);
    // The reach is set so wide that distance refuses nothing until a case lowers it to 1.
    params_.Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, 1)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 10)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI1, 20)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI2, 40)
        .Set(ParamId::GAIKOU_H07_COMMAND_ENGUMI, 25);
    ownBase_ = AddBase(40, P(), {100, 100});
    lordBase_ = AddBase(41, T(), {130, 100});
    // This base is T's as well, but T's lord stands in lordBase_. It serves as the base of the
    // right clan without its lord.
    otherBase_ = AddBase(42, T(), {160, 100});
    AddBase(43, Q(), {200, 100});
    world_.GameState().SetPlayerGundan(ownBase_->GetGundan());
    P().GetDaimyou()->SetLocationKyoten(ownBase_);
    T().GetDaimyou()->SetLocationKyoten(lordBase_);
  }

  CSeiryoku& P() { return world_.Seiryoku(1); }
  CSeiryoku& T() { return world_.Seiryoku(2); }
  CSeiryoku& Q() { return world_.Seiryoku(3); }
  CKyoten* AddBase(std::int32_t id, CSeiryoku& clan, MapPoint site) {
    return world_.PlaceKyotenAt(id, clan, site);
  }
  // Back to the state after SetUp for the next case of a table.
  void ResetCase() {
    // The reach is the only parameter a case changes, so the speed and the prices need no
    // resetting.
    params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000);
    for (CSeiryoku* a : {&P(), &T(), &Q()}) {
      a->SetSuzerain(nullptr);
      a->SetRengou(nullptr);
      // Both directions of each pair are reset. The whole record is replaced, friendship included,
      // so the tables call Befriend after ResetCase and not before.
      for (CSeiryoku* b : {&P(), &T(), &Q()}) {
        *a->GetRelation(b->GetIndex()) = SeiryokuRelation{};
        a->SetDoumeiMonths(b, 0);
      }
    }
  }
  // T's friendship for P pays an alliance: one kind may be proposed.
  void Befriend(std::int32_t friendship = 50) { SetFriendship(&T(), &P(), friendship); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  CKyoten* ownBase_ = nullptr;
  CKyoten* lordBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
};

TEST_F(KoushouTargetsTest, TheTargetTestExplainsEachRefusalInOrder) {
  // Each arrange function starts from a state that would be accepted and brings in one obstacle,
  // so the guide id shows which rule answered. The last row changes nothing and proves that the
  // starting state is good.
  const struct {
    const char* name;
    std::function<void(KoushouTargetsTest&)> arrange;
    bool lordBase;
    std::int32_t guide;
  } cases[] = {
      {"a base where the lord does not stand", [](KoushouTargetsTest&) {}, false, 18219},
      {"out of reach",
       [](KoushouTargetsTest& t) { t.params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1); },
       true, 18217},
      {"the player's suzerain is another clan",
       [](KoushouTargetsTest& t) { t.P().SetSuzerain(&t.Q()); }, true, 18319},
      {"the target's suzerain is another clan",
       [](KoushouTargetsTest& t) { t.T().SetSuzerain(&t.Q()); }, true, 18218},
      {"a negotiation of the player under way",
       [](KoushouTargetsTest& t) { SetNegotiationDays(&t.T(), &t.P(), 4); }, true, 18220},
      {"a coalition founding aimed at it pending",
       [](KoushouTargetsTest& t) {
         // The pending founding is in Q's record about P, not in T's: kind 5 with days still to
         // run, and T named as the third clan.
         SeiryokuRelation* r = t.Q().GetRelation(t.P().GetIndex());
         r->negotiationKind = 5;
         r->negotiationDays = 3;
         r->thirdClan = static_cast<std::uint8_t>(t.T().GetIndex());
       },
       true, 18593},
      {"every kind refused", [](KoushouTargetsTest& t) { SetFriendship(&t.T(), &t.P(), 0); }, true,
       18221},
      {"rival coalitions, the alliance still dissolvable",
       [](KoushouTargetsTest& t) {
         t.world_.MakeRengouValid(t.world_.World().GetRengou(0), &t.P());
         t.world_.MakeRengouValid(t.world_.World().GetRengou(1), &t.T());
         t.P().SetRengou(t.world_.World().GetRengou(0));
         t.T().SetRengou(t.world_.World().GetRengou(1));
         // The months of alliance leave one kind open, dissolving. So the answer is 18465 and not
         // 18221, the one for every kind refused, but the target is still not accepted.
         t.P().SetDoumeiMonths(&t.T(), 6);
       },
       true, 18465},
      {"accepted", [](KoushouTargetsTest&) {}, true, koushou::kGuideAccepted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCase();
    Befriend();
    // This runs after Befriend so that a case can override the friendship, as the row that sets it
    // to 0 does.
    c.arrange(*this);
    const KoushouPickTest test = TestKoushouTarget(&P(), c.lordBase ? lordBase_ : otherBase_);
    EXPECT_EQ(test.guide.msgId, c.guide);
    // The flag and the guide line must agree: only kGuideAccepted goes with an accepted target.
    EXPECT_EQ(test.accepted, c.guide == koushou::kGuideAccepted);
  }
  EXPECT_FALSE(IsKoushouTarget(&P(), nullptr));
  EXPECT_FALSE(IsKoushouTarget(&P(), ownBase_));
}

TEST_F(KoushouTargetsTest, AStartedNegotiationLeavesTheRebuiltCandidatesAndEndsTheCommand) {
  Befriend();
  const GameList<CMapObject*> before = CollectKoushouCandidates(&P());
  // One base out of four qualifies: T's second base, Q's base and the player's own base are all
  // left out.
  ASSERT_EQ(before, GameList<CMapObject*>{lordBase_});
  EXPECT_TRUE(CheckKoushouCommand(&P(), ownBase_->GetGundan()).IsAvailable());

  // The dialog is used in its working order: open it on a base, choose the kind, choose a term the
  // friendship can pay, then confirm with the proposal it has filled.
  KoushouDialog dialog = OpenKoushouDialog(&P(), lordBase_);
  ASSERT_TRUE(SelectKoushouKind(dialog, koushou::kKindAlliance));
  ASSERT_TRUE(SelectAllianceTerm(dialog, 2));
  ASSERT_TRUE(ConfirmKoushou(&P(), dialog.target, dialog.kind, dialog.proposal));

  // T now has a negotiation with P under way and was the only candidate, so the list, the quick
  // test and the command check must all turn negative together.
  EXPECT_TRUE(CollectKoushouCandidates(&P()).empty());
  EXPECT_FALSE(HasKoushouTarget(&P()));
  EXPECT_EQ(CheckKoushouCommand(&P(), ownBase_->GetGundan()).msgId, koushou::kMsgNoTarget);
}

TEST_F(KoushouTargetsTest, EachKindCheckCodeHasItsMessage) {
  // The codes come from the diplomacy availability tests; each is forced here through the
  // world and read back through the dialog's mapping.
  const struct {
    const char* name;
    std::int32_t kind;
    std::function<void(KoushouTargetsTest&)> arrange;
    std::int32_t msgId;
  } cases[] = {
      {"alliance: already allied", koushou::kKindAlliance,
       [](KoushouTargetsTest& t) { t.P().SetDoumeiMonths(&t.T(), 6); }, 18168},
      {"alliance: the target has a suzerain", koushou::kKindAlliance,
       [](KoushouTargetsTest& t) { t.T().SetSuzerain(&t.Q()); }, 18170},
      {"alliance: too little friendship", koushou::kKindAlliance,
       [](KoushouTargetsTest& t) { SetFriendship(&t.T(), &t.P(), 9); }, 18171},
      {"alliance: the player has a suzerain", koushou::kKindAlliance,
       [](KoushouTargetsTest& t) { t.P().SetSuzerain(&t.Q()); }, 18315},
      {"marriage: nobody to marry", koushou::kKindMarriage, [](KoushouTargetsTest&) {}, 18211},
      {"dissolve: nothing to dissolve", koushou::kKindDissolve, [](KoushouTargetsTest&) {}, 18180},
  };
  // The friendship of 9 in the table is one short of the cheapest term's price of 10. The other
  // rows keep the 50 from Befriend, so friendship is not what refuses the alliance there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCase();
    Befriend();
    c.arrange(*this);
    EXPECT_EQ(GetKoushouKindRefusal(&P(), &T(), c.kind).msgId, c.msgId);
  }
  ResetCase();
  Befriend();
  // With nothing arranged the alliance is available, which ties the alliance refusals above to
  // their arrangements.
  EXPECT_TRUE(GetKoushouKindRefusal(&P(), &T(), koushou::kKindAlliance).IsAvailable());
}

TEST_F(KoushouTargetsTest, TheRefusalCodesOfTheFiveChecksMapToTheirMessages) {
  // The position in a row is the check's code and 0 means that the code has no message. The same
  // code can mean different things by kind: 2 gives 18167 for an alliance but 18180 for
  // dissolving.
  const struct {
    std::int32_t kind;
    std::vector<std::int32_t> msgByCode;  // codes 0..9
  } cases[] = {
      {koushou::kKindAlliance, {0, 0, 18167, 18168, 18169, 18170, 18171, 18315, 0, 0}},
      {koushou::kKindMarriage, {0, 0, 18208, 18209, 18210, 18211, 18212, 0, 18318, 18317}},
      {koushou::kKindDissolve, {0, 18181, 18180, 18566, 0, 0, 0, 0, 0, 0}},
      {koushou::kKindVassal, {0, 0, 18196, 18295, 18197, 18198, 18316, 0, 0, 0}},
      {koushou::kKindSubmit, {0, 0, 18323, 18324, 18325, 18326, 18327, 18328, 18329, 18330}},
  };
  for (const auto& c : cases) {
    for (std::int32_t code = 0; code < 10; ++code)
      EXPECT_EQ(GetKoushouRefusalMsg(c.kind, code), c.msgByCode[static_cast<std::size_t>(code)])
          << c.kind << " " << code;
    // Codes 10 and -1 lie just outside the table and must give 0 as well.
    EXPECT_EQ(GetKoushouRefusalMsg(c.kind, 10), 0);
    EXPECT_EQ(GetKoushouRefusalMsg(c.kind, -1), 0);
  }
  // Code 2 has a message under each of the five kinds, so the 0 here is due to the kind.
  EXPECT_EQ(GetKoushouRefusalMsg(0, 2), 0);
}

TEST_F(KoushouTargetsTest, OnlyTheFiveNegotiationKindsAreOffered) {
  // The range runs past the offered kinds on both sides and through the gap from 3 to 5.
  for (std::int32_t kind = -1; kind <= 14; ++kind) {
    const bool offered = kind == 1 || kind == 2 || kind == 6 || kind == 7 || kind == 8;
    EXPECT_EQ(IsKoushouKindOffered(kind), offered) << kind;
    if (!offered) {
      // A kind that is not offered is still refused, only without a text to show.
      EXPECT_EQ(GetKoushouKindRefusal(&P(), &T(), kind).msgId, CommandRefusal::kWithoutText);
      KoushouDialog dialog = OpenKoushouDialog(&P(), lordBase_);
      EXPECT_FALSE(SelectKoushouKind(dialog, kind)) << kind;
    }
  }
}

TEST_F(KoushouTargetsTest, TheFriendshipDecidesTheLongestTermAndNoTermCostsNothing) {
  // The longest term is the last one whose price does not exceed the friendship. With 39 the 20 of
  // term 1 can be paid but not the 40 of term 2, so the answer is 1. With 9 not even term 0 can be
  // paid, which gives -1.
  const struct {
    std::int32_t friendship, highest;
  } cases[] = {{9, -1}, {10, 0}, {39, 1}, {40, 2}, {100, 2}};
  for (const auto& c : cases) {
    Befriend(c.friendship);
    // The dialog is opened again for each friendship, so that highestTerm belongs to the value
    // just set.
    KoushouDialog dialog = OpenKoushouDialog(&P(), lordBase_);
    EXPECT_EQ(dialog.highestTerm, c.highest) << c.friendship;
    for (std::int32_t term = 0; term < koushou::kTermCount; ++term)
      EXPECT_EQ(SelectAllianceTerm(dialog, term), term <= c.highest) << c.friendship << " " << term;
  }
  // Without a term the alliance costs nothing and cannot be confirmed.
  Befriend(50);
  KoushouDialog dialog = OpenKoushouDialog(&P(), lordBase_);
  ASSERT_TRUE(SelectKoushouKind(dialog, koushou::kKindAlliance));
  EXPECT_EQ(GetSelectedCost(dialog), 0);
  // Without a term the preview is 0, not the current 50, so it cannot be read as the friendship
  // left after paying.
  EXPECT_EQ(GetFriendshipAfter(dialog), 0);
  EXPECT_FALSE(CanExecuteKoushouDialog(dialog));
  // kNone is a state the dialog starts in, not a choice that can be made.
  EXPECT_FALSE(SelectAllianceTerm(dialog, koushou::kNone));
  ASSERT_TRUE(SelectAllianceTerm(dialog, 1));
  EXPECT_EQ(GetSelectedCost(dialog), 20);
  // 50 less the 20 of term 1.
  EXPECT_EQ(GetFriendshipAfter(dialog), 30);
  EXPECT_TRUE(CanExecuteKoushouDialog(dialog));
  // Term 3 is past the last one and kind 14 is unknown. Both cost 0, while the marriage price does
  // not depend on a term.
  EXPECT_EQ(GetKoushouKindCost(koushou::kKindAlliance, 3), 0);
  EXPECT_EQ(GetKoushouKindCost(koushou::kKindMarriage, koushou::kNone), 25);
  EXPECT_EQ(GetKoushouKindCost(koushou::kKindDissolve, koushou::kNone), 0);
  EXPECT_EQ(GetKoushouKindCost(14, 0), 0);
}

TEST_F(KoushouTargetsTest, TheDialogsDaysAreTheLordsTravelTimeWithinFiveToTwentyFive) {
  // The lords stand within a cell of each other: no day of travel, at least 5.
  EXPECT_EQ(OpenKoushouDialog(&P(), lordBase_).proposal.extra5, 5);
  // 40 cells at one cell a day.
  lordBase_->GetMainBuilding()->Place(lordBase_->GetMainBuilding()->GetShisetsu(),
                                      {100 + 40 * CShisetsuObj::kSiteUnitsPerCell, 100}, 0,
                                      CShisetsuObj::kStateStanding, false);
  lordBase_->RefreshPosition();
  // 40 days of travel are cut to 25.
  EXPECT_EQ(OpenKoushouDialog(&P(), lordBase_).proposal.extra5, 25);
  T().GetDaimyou()->SetLocationKyoten(nullptr);
  // Without a place for the lord there is no travel to measure, and the result is 0 instead of the
  // minimum of 5.
  EXPECT_EQ(OpenKoushouDialog(&P(), lordBase_).proposal.extra5, 0);
}

TEST_F(KoushouTargetsTest, TheConfirmationAsksAboutAttackRequestsAndNoKeepsEverything) {
  Befriend();
  // otherBase_ belongs to T, so P has an attack request on the very clan it wants as an ally. That
  // is what brings up question 18119.
  P().SetEngunTarget(Q().GetIndex(), otherBase_);
  CGaikouProposal proposal;
  proposal.Clear();
  proposal.amount = 0;
  // The message double answers no to the ids listed here.
  ui_.refused = {18119};
  EXPECT_FALSE(ConfirmKoushou(&P(), &T(), koushou::kKindAlliance, proposal));
  EXPECT_EQ(GetNegotiationDays(&T(), &P()), 0);
  // Dissolving asks nothing.
  EXPECT_TRUE(ConfirmKoushou(&P(), &T(), koushou::kKindDissolve, proposal));
  // The dissolve negotiation just recorded is taken away, so that the kind checked below can only
  // come from the alliance.
  ClearNegotiation(&T(), &P());
  // Yes to the first, then the other clan's request for P is asked about too.
  P().SetEngunTarget(Q().GetIndex(), nullptr);
  // Now the request is Q's, made for P, again with a base of T as its goal.
  Q().SetEngunTarget(P().GetIndex(), otherBase_);
  ui_.refused.clear();
  ui_.questions.clear();
  EXPECT_TRUE(ConfirmKoushou(&P(), &T(), koushou::kKindAlliance, proposal));
  EXPECT_EQ(GetNegotiationKind(&T(), &P()), 0);
  // P's own request was cleared above, so 18119 is not asked again and only the question about Q's
  // request remains.
  EXPECT_EQ(ui_.questions, std::vector<std::int32_t>{18120});
}

TEST_F(KoushouTargetsTest, MarriagePartnersGoIntoTheProposalWomanFirstAndSameSexIsRefused) {
  CBushou& man = world_.Bushou(100);
  CBushou& woman = world_.Bushou(101);
  CBushou& otherMan = world_.Bushou(102);
  woman.SetFemale(1);
  KoushouDialog dialog = OpenKoushouDialog(&P(), lordBase_);
  // The sides are proposer and target, but bride and groom are decided by sex. Here the woman
  // comes from the target and below from the proposer, and she is the bride both times.
  SelectEngumiPartner(dialog, koushou::kSideProposer, &man);
  SelectEngumiPartner(dialog, koushou::kSideTarget, &woman);
  EXPECT_EQ(dialog.proposal.bride, &woman);
  EXPECT_EQ(dialog.proposal.groom, &man);
  SelectEngumiPartner(dialog, koushou::kSideProposer, &woman);
  // Until this call the same woman is chosen on both sides. Only the finished pair is checked, and
  // it must have fully replaced the first one.
  SelectEngumiPartner(dialog, koushou::kSideTarget, &otherMan);
  EXPECT_EQ(dialog.proposal.bride, &woman);
  EXPECT_EQ(dialog.proposal.groom, &otherMan);
  // Two men give 18202, while a side with nobody chosen has its own message, 18207.
  EXPECT_EQ(GetEngumiCompatibilityMsg(&man, &otherMan), 18202);
  EXPECT_EQ(GetEngumiCompatibilityMsg(&man, nullptr), 18207);
}

// Four places v0..v3 on a line 1,000 units apart, each in its own province, joined by roads;
// one day's march is 100 units. The player P (base at v0) is allied with T (base at v1).
class KoushouArmyContactTest : public ::testing::Test {
 protected:
  // map_ is built from world_, and members are initialised in the order of their declaration, so
  // world_ has to stay declared before map_.
  KoushouArmyContactTest() : map_(world_) {
    world_.SetSeiryokuInPlay({&P(), &T()});
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    P().SetPlayer(true);
    for (std::int32_t i = 0; i < 4; ++i) {
      v_[i] = map_.Place(map_.Province(10 + i), {i * 1000, 0});
      // Each place is joined only to the one before it, so the number of road steps between two
      // places is the difference of their indices.
      if (i > 0) map_.Road(v_[i - 1], v_[i]);
    }
    // The places and roads are laid before this call and the bases are put on them after it.
    map_.Build(100, 1000);
    ownBase_ = map_.PlaceBase(40, &P(), v_[0]);
    map_.PlaceBase(41, &T(), v_[1]);
    // The alliance is entered for both clans, each holding its own months for the other.
    P().SetDoumeiMonths(&T(), 12);
    T().SetDoumeiMonths(&P(), 12);
  }
  CSeiryoku& P() { return world_.Seiryoku(1); }
  CSeiryoku& T() { return world_.Seiryoku(2); }

  fixtures::TestWorld world_;
  fixtures::RoadMap map_;
  fixtures::RoadMap::Handle v_[4];
  CKyoten* ownBase_ = nullptr;
};

TEST_F(KoushouArmyContactTest, AnArmyNextToTheAllysBaseBarsTheBreakOff) {
  // T's base is at v1. An army at v1 itself or one step away at v0 bars the break-off, while one
  // at v3, two steps away, does not. The last row uses v1 again with an inactive unit, so there
  // the unit's state decides and not its place.
  const struct {
    const char* what;
    std::int32_t at;  // the place of P's unit, -1 for none
    bool active;
    std::int32_t msgId;
  } cases[] = {
      {"no army out", -1, true, 0},
      {"an army at the ally's base", 1, true, 18181},
      {"an army one road node away", 0, true, 18181},
      {"an army two road nodes away", 3, true, 0},
      {"an army off the map", 1, false, 0},
  };
  // The lord is compared with the refusal's argument below, and a null lord would make that
  // comparison prove nothing.
  ASSERT_NE(T().GetDaimyou(), nullptr);
  std::int32_t unitId = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Armies of earlier rows leave the base's list here, so each row has at most one. Each new
    // army also takes a fresh id, counting up from 5.
    ownBase_->Units().clear();
    if (c.at >= 0) {
      CButai* unit = map_.PlaceUnit(unitId++, &P(), v_[c.at]);
      ownBase_->AddButai(unit);
      // The unit is placed and assigned first and only then made inactive, so it differs from the
      // army of the second row in this alone.
      if (!c.active) world_.SetInactive(unit);
    }
    const CommandRefusal refusal = GetKoushouKindRefusal(&P(), &T(), koushou::kKindDissolve);
    EXPECT_EQ(refusal.msgId, c.msgId);
    // The check itself returns code 1, which the refusal table for dissolving maps to 18181.
    EXPECT_EQ(CheckKoushouKind(&P(), &T(), koushou::kKindDissolve), c.msgId == 0 ? 0 : 1);
    if (c.msgId != 0) {
      // The size is asserted first because the next line reads the first argument.
      ASSERT_EQ(refusal.args.size(), 1u);
      EXPECT_EQ(refusal.args[0].record, T().GetDaimyou()) << "naming the ally's lord";
    }
  }
}

}  // namespace
