// A truce mediated by a third clan: the ceasefire it sets or keeps, and what it costs the
// player's clan as mediator.
#include "game/world/rules/clans/clan_small_rules.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Covers two separate clan rules, each with its own fixture. The mediation tests set a friendship
// cost of 30 and a friendship of 50 from clans A and B toward a third clan, then read the
// ceasefire months and friendship after MediateTeisen. The setup test builds a clan with a corps
// and a headquarters and checks that RemoveSeiryokuAtSetup takes all three off the world's lists
// while the other clans stay.
class MediateTeisenTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  MediateTeisenTest() {
    mediator = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(mediator, &world_.Bushou(92));
    mediatorCorps = MakeCorps(30, mediator);
    SetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN, 30);
    for (CSeiryoku* clan : {clanA, clanB}) SetFriendship(clan, mediator, 50);
  }
  ~MediateTeisenTest() override {
    // The parameter table is not part of the fixture, so the cost of 30 would carry over into
    // later tests of the same run.
    SetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN, 100);
    world_.GameState().SetPlayerGundan(nullptr);
  }

  CSeiryoku* mediator = nullptr;
  CGundan* mediatorCorps = nullptr;
};

// Six months is a floor and not an addition: 0 and 5 rise to 6, while 6 and 9 stay as they are.
TEST_F(MediateTeisenTest, ACeasefireBelowSixMonthsBecomesSixBothWays) {
  struct Case {
    std::int32_t before, after;
  };
  for (const Case c : {Case{0, 6}, Case{5, 6}, Case{6, 6}, Case{9, 9}}) {
    SCOPED_TRACE(c.before);
    clanA->SetTeisenMonths(clanB, c.before);
    clanB->SetTeisenMonths(clanA, c.before);
    MediateTeisen(mediator, clanA, clanB);
    EXPECT_EQ(clanA->GetTeisenMonths(clanB), c.after);
    EXPECT_EQ(clanB->GetTeisenMonths(clanA), c.after);
  }
  // A computer clan's mediation costs no friendship.
  EXPECT_EQ(GetFriendship(clanA, mediator), 50);
  EXPECT_EQ(GetFriendship(clanB, mediator), 50);
}

// The cost is charged only when the player's corps belongs to the mediator. Each clan's friendship
// toward the mediator falls from 50 to 20, and a second mediation stops at 0 instead of reaching
// -10. The mediator's own friendship toward clan A stays 0, since the cost runs one way.
TEST_F(MediateTeisenTest, ThePlayersMediationCostsTheFriendshipOfBothClans) {
  world_.GameState().SetPlayerGundan(mediatorCorps);
  MediateTeisen(mediator, clanA, clanB);
  EXPECT_EQ(GetFriendship(clanA, mediator), 20);
  EXPECT_EQ(GetFriendship(clanB, mediator), 20);
  EXPECT_EQ(GetFriendship(mediator, clanA), 0);
  MediateTeisen(mediator, clanA, clanB);
  EXPECT_EQ(GetFriendship(clanA, mediator), 0);

  // A null clan must be tolerated. Clan B is already at 0 here, so the check shows only that its
  // value stays there.
  MediateTeisen(mediator, nullptr, clanB);
  EXPECT_EQ(GetFriendship(clanB, mediator), 0);
}

}  // namespace

namespace {

class RemoveSeiryokuAtSetupTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  // Compares addresses only and never reads the record, so it also works for a clan or base that
  // has already been removed.
  template <class T>
  static bool ListedAtSetup(const GameList<T*>& list, const T* record) {
    for (const T* entry : list) {
      if (entry == record) return true;
    }
    return false;
  }
};

TEST_F(RemoveSeiryokuAtSetupTest, TheClanItsMainCorpsAndItsHeadquartersLeaveTheGame) {
  CSeiryoku* absent = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(absent, &world_.Bushou(92));
  CGundan* corps = MakeCorps(30, absent);
  world_.SetSeiryokuInPlay({clanA, clanB, absent});
  // Proves the corps was listed beforehand; without this, its absence after the removal would show
  // nothing.
  ASSERT_TRUE(ListedAtSetup(world_.World().GetGundanList(), corps));
  CKyoten* headquarters = MakeBase(300, corps);
  corps->SetHeadquarters(headquarters);
  CKuni* province = headquarters->GetKuni();
  // The new base may have no province, so the province's own base list is filled and checked only
  // when there is one.
  if (province != nullptr) province->AddBase(headquarters);
  RemoveSeiryokuAtSetup(absent);
  EXPECT_FALSE(absent->IsValid());
  EXPECT_FALSE(ListedAtSetup(world_.World().GetSeiryokuList(), absent));
  EXPECT_FALSE(ListedAtSetup(world_.World().GetGundanList(), corps));
  EXPECT_TRUE(corps->MemberBases().empty());
  EXPECT_FALSE(ListedAtSetup(world_.World().GetKyotenList(), headquarters));
  if (province != nullptr) {
    EXPECT_EQ(province->FindBase(headquarters), province->Bases().end());
  }
  // The other clans stay.
  EXPECT_TRUE(ListedAtSetup(world_.World().GetSeiryokuList(), clanA));
  EXPECT_TRUE(ListedAtSetup(world_.World().GetKyotenList(), baseA));
  RemoveSeiryokuAtSetup(nullptr);
}

}  // namespace
