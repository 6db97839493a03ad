// The truce and reconciliation commands: the clans they offer, the refusals, the mediator
// guide texts, the trust before and after, and the agreements they conclude.
#include "game/command/diplomacy/teisen_command.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_rules.h"
#include "game/world/rules/clans/clan_ties.h"
#include "tests/game/command/diplomacy/line_clans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The relation code's ceasefire and peace applied by the clan tie rules; nothing else.
class TeisenTieRules final : public IGaikouRules {
 public:
  TeisenTieRules() : previous_(SetGaikouRules(this)) {}
  ~TeisenTieRules() override { SetGaikouRules(previous_); }
  TeisenTieRules(const TeisenTieRules&) = delete;
  TeisenTieRules& operator=(const TeisenTieRules&) = delete;

  void MakeAlliance(CSeiryoku*, CSeiryoku*, std::int32_t) override {}
  void MakeMarriage(CBushou*, CBushou*, CSeiryoku*, CSeiryoku*) override {}
  void MakeVassal(CSeiryoku*, CSeiryoku*) override {}
  void BreakTies(CSeiryoku*, CSeiryoku*) override {}
  void MakeCeasefire(CSeiryoku* a, CSeiryoku* b, CSeiryoku* mediator) override {
    ApplyTeisenResult(a, b, mediator);
  }
  void MakePeace(CSeiryoku* a, CSeiryoku* b) override { ApplyWakaiResult(a, b); }
  void MakeMediatedCeasefire(CSeiryoku*, CSeiryoku*, CSeiryoku*) override {}
  void BlockProposals(CSeiryoku*, const CGameDate&) override {}
  void StartReinforcement(CSeiryoku*, CSeiryoku*, CMapObject*) override {}
  bool AreClansInContact(const CSeiryoku*, const CSeiryoku*) override { return true; }
  void RefreshRengouTargets() override {}
  void InterruptKaisen(std::int32_t) override {}
  bool IsCoalitionPeriod() override { return true; }

 private:
  IGaikouRules* previous_;
};

class TeisenCommandTest : public ::testing::Test {
 public:
  TeisenCommandTest() {
    bases_ = line_clans::PlaceLineClans(world_, params_, ParamId::GAIKOU_H07_KOUSHOU_SPEED,
                                        {0, 3, 6, 9, 12});
    params_.Set(ParamId::GAIKOU_H07_COMMAND_TEISEN, 30)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_WAKAI, 40)
        .Set(ParamId::GAIKOU_H07_BASE_DOUMEI, 50)
        .Set(ParamId::GAIKOU_H07_BASE_ENGUMI, 60)
        .Set(ParamId::GAIKOU_H07ZV_BASE_RENGOU, 20)
        .Set(ParamId::GAIKOU_H07_BASE_JUUZOKU, 70);
    for (std::int32_t a = 0; a < 5; ++a)
      for (std::int32_t b = 0; b < 5; ++b)
        if (a != b) SetFriendship(&Clan(a), &Clan(b), 100);
    // Clan 1 holds a second base, more national power than the others, so that it may
    // mediate.
    CKyoten* extra = world_.PlaceKyoten(50, &Clan(1));
    extra->GetGundan()->AddMemberBase(extra);
  }

  CSeiryoku& Clan(std::int32_t id) { return world_.Seiryoku(id); }
  CKyoten* Base(std::int32_t id) { return bases_[static_cast<std::size_t>(id)]; }
  void War(std::int32_t a, std::int32_t b) {
    Clan(a).SetKousenMonths(&Clan(b), 12);
    Clan(b).SetKousenMonths(&Clan(a), 12);
  }
  std::int32_t ListIndexOf(const CSeiryoku& clan) {
    std::int32_t i = 0;
    for (const CSeiryoku* c : world_.World().GetSeiryokuList()) {
      if (c == &clan) return i;
      ++i;
    }
    return -1;
  }
  bool Offers(const GameList<CSeiryoku*>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), &Clan(id)) != list.end();
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  TeisenTieRules rules_;
  std::vector<CKyoten*> bases_;
};

TEST_F(TeisenCommandTest, AClanAtWarButAVassalOfAThirdIsNeverACandidate) {
  War(0, 2);
  War(0, 3);
  Clan(3).SetSuzerain(&Clan(4));
  GameList<CSeiryoku*> targets;
  GameList<CSeiryoku*> candidates;
  CollectTruceCandidates(targets, candidates);
  EXPECT_TRUE(Offers(candidates, 2));
  EXPECT_FALSE(Offers(candidates, 3));
  TeisenCommandState truce;
  CanExecuteTeisen(truce);
  EXPECT_EQ(ExplainTeisenTrucePick(truce, Base(3)).msgId, 18289);
  WakaiCommandState wakai;
  CanExecuteWakai(wakai);
  EXPECT_EQ(ExplainWakaiPick(wakai, Base(3)).msgId, 18489);
  EXPECT_EQ(ExplainWakaiPick(wakai, Base(2)).msgId, 18486);
  EXPECT_TRUE(ExplainWakaiPick(wakai, Base(2)).selectable);
}

TEST_F(TeisenCommandTest, TheHoverRowsNameWhyAClanIsNoCandidate) {
  War(0, 2);
  War(0, 3);
  Clan(3).SetTeisenMonths(&Clan(0), 2);
  TeisenCommandState truce;
  CanExecuteTeisen(truce);
  WakaiCommandState wakai;
  CanExecuteWakai(wakai);
  EXPECT_EQ(ExplainTeisenTrucePick(truce, Base(3)).msgId, 18287);
  EXPECT_EQ(ExplainWakaiPick(wakai, Base(3)).msgId, 18487);
  EXPECT_EQ(ExplainTeisenTrucePick(truce, Base(4)).msgId, 18285);
  EXPECT_EQ(ExplainWakaiPick(wakai, Base(4)).msgId, 18485);
  EXPECT_EQ(ExplainTeisenTrucePick(truce, Base(0)).msgId, 18278);
}

TEST_F(TeisenCommandTest, TheTruceRefusalsTellNoMediatorNoCandidateAndNoWar) {
  TeisenCommandState state;
  EXPECT_EQ(CheckTeisenCommand(state).msgId, 16225);
  War(0, 2);
  Clan(2).SetSuzerain(&Clan(4));
  EXPECT_EQ(CheckTeisenCommand(state).msgId, 16406);
  Clan(2).SetSuzerain(nullptr);
  // The only clan stronger than clan 2 has broken with the player.
  Clan(1).SetAttitude(1);
  EXPECT_EQ(CheckTeisenCommand(state).msgId, 16224);
}

TEST_F(TeisenCommandTest, TheMediatorCodesGiveTheirGuideTexts) {
  War(0, 2);
  TeisenCommandState state;
  state.truceClan = &Clan(2);
  state.mediatorCodes.assign(world_.World().GetSeiryokuList().size(), 0);
  const std::int32_t index = ListIndexOf(Clan(3));
  ASSERT_GE(index, 0);
  const std::int32_t guides[] = {18280, 18272, 18279, 18273, 18274, 18275,
                                 18276, 18277, 18279, 18338, 18537};
  for (std::int32_t code = 0; code <= 10; ++code) {
    state.mediatorCodes[static_cast<std::size_t>(index)] = code;
    const PickGuide guide = ExplainTeisenMediatorPick(state, Base(3));
    EXPECT_EQ(guide.msgId, guides[code]) << "code " << code;
    EXPECT_EQ(guide.selectable, code == 0) << "code " << code;
  }
  EXPECT_EQ(ExplainTeisenMediatorPick(state, Base(2)).msgId, 18278) << "the truce clan itself";
  EXPECT_EQ(ExplainTeisenMediatorPick(state, Base(0)).msgId, 18278) << "the player's base";
}

TEST_F(TeisenCommandTest, TrustAfterTheTruceStaysBetweenTheRelationBaseAnd100) {
  struct Case {
    const char* name;
    std::int32_t friendship;
    bool allied, married, vassal;
    std::int32_t current, after;
  };
  const Case cases[] = {
      {"no tie", 70, false, false, false, 70, 40},
      {"no tie, little trust", 10, false, false, false, 10, 0},
      {"allied", 60, true, false, false, 60, 50},
      {"married replaces allied", 100, true, true, false, 100, 70},
      {"vassal floor above what is left", 80, false, false, true, 80, 70},
  };
  CSeiryoku& m = Clan(1);
  CSeiryoku& p = Clan(0);
  for (const Case& c : cases) {
    m.SetDoumeiMonths(&p, c.allied ? 6 : 0);
    m.GetRelation(0)->engumiBushou = c.married ? &world_.Bushou(601) : nullptr;
    p.GetRelation(1)->engumiBushou = c.married ? &world_.Bushou(602) : nullptr;
    m.SetSuzerain(c.vassal ? &p : nullptr);
    m.GetRelation(0)->friendship = static_cast<std::int16_t>(c.friendship);
    const TrustChange trust = CalcTeisenTrust(&m, &p);
    EXPECT_EQ(trust.current, c.current) << c.name;
    EXPECT_EQ(trust.after, c.after) << c.name;
    EXPECT_LE(trust.after, 100) << c.name;
  }
  EXPECT_EQ(CalcTeisenTrust(nullptr, &p).after, 0);
}

TEST_F(TeisenCommandTest, TheTruceIsConcludedThroughTheMediator) {
  War(0, 2);
  TeisenCommandState state;
  ASSERT_TRUE(CanExecuteTeisen(state));
  PickTeisenClan(state, Base(2), false);
  ASSERT_TRUE(BuildTeisenMediators(state));
  EXPECT_TRUE(ExplainTeisenMediatorPick(state, Base(1)).selectable);
  PickTeisenMediator(state, Base(1));
  ExecuteTeisen(state);
  EXPECT_EQ(Clan(0).GetTeisenMonths(&Clan(2)), 6);
  EXPECT_EQ(Clan(2).GetTeisenMonths(&Clan(0)), 6);
  EXPECT_EQ(GetFriendship(&Clan(1), &Clan(0)), 70);
  EXPECT_NE(std::find(ui_.sounds.begin(), ui_.sounds.end(), 15), ui_.sounds.end());
}

TEST_F(TeisenCommandTest, RepickingTheSameTruceClanAtTheConfirmationKeepsTheMediator) {
  War(0, 2);
  War(0, 3);
  TeisenCommandState state;
  PickTeisenClan(state, Base(2), false);
  PickTeisenMediator(state, Base(1));
  state.previousTruceClan = state.truceClan;
  PickTeisenClan(state, Base(2), true);
  EXPECT_EQ(state.mediator, &Clan(1));
  state.previousTruceClan = state.truceClan;
  PickTeisenClan(state, Base(3), true);
  EXPECT_EQ(state.mediator, nullptr);
}

TEST_F(TeisenCommandTest, CourtTrustExactlyTheCostIsEnoughAndEndsAtZero) {
  War(0, 2);
  WakaiCommandState state;
  Clan(0).SetCourtFavour(39);
  EXPECT_EQ(CheckWakaiCommand(state).msgId, 16313);
  Clan(0).SetCourtFavour(40);
  Clan(0).SetSmallValue2(77);
  EXPECT_TRUE(CheckWakaiCommand(state).IsAvailable());
  const TrustChange trust = CalcWakaiTrust(&Clan(0));
  EXPECT_EQ(trust.current, 40);
  EXPECT_EQ(trust.after, 0);
  PickWakaiClan(state, Base(2));
  ExecuteWakai(state);
  EXPECT_EQ(Clan(0).GetCourtFavour(), 0);
  // The court trust is the price, not the clan's power score beside it.
  EXPECT_EQ(Clan(0).GetSmallValue2(), 77);
  EXPECT_EQ(Clan(0).GetTeisenMonths(&Clan(2)), 6);
  EXPECT_EQ(ui_.messageLists.size() + ui_.boxes.size(), 1U);
}

TEST_F(TeisenCommandTest, WithoutACandidateReconciliationIsRefused) {
  WakaiCommandState state;
  Clan(0).SetCourtFavour(100);
  EXPECT_EQ(CheckWakaiCommand(state).msgId, 16314);
}

TEST_F(TeisenCommandTest, ATruceEntryOfSixOrMoreIsKeptOnlyTheCourtTrustFalls) {
  War(0, 2);
  Clan(0).SetCourtFavour(90);
  WakaiCommandState state;
  ASSERT_TRUE(CanExecuteWakai(state));
  PickWakaiClan(state, Base(2));
  // A truce entry of the player's clan toward the target counts only from the target's side
  // for the candidates; set it after the pick.
  Clan(0).SetTeisenMonths(&Clan(2), 9);
  ExecuteWakai(state);
  EXPECT_EQ(Clan(0).GetTeisenMonths(&Clan(2)), 9);
  EXPECT_EQ(Clan(0).GetCourtFavour(), 50);
}

}  // namespace
