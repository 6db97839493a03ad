// The officer-transfer planner on a road map: past the opening period, two border main
// castles without officers each receive one general by a movement order (kind 7) from the
// interior base behind them, while the interior base keeps what the quotas leave it.
#include "game/ai/plan/transfer_planner.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The destination of every movement order, with its officer.
std::multimap<const CKyoten*, const CBushou*> IdouMovesByDestination() {
  std::multimap<const CKyoten*, const CBushou*> moves;
  GetWorld()->GetMeireiRegistry()->ForEach([&moves](CMeirei* order) {
    if (order == nullptr || order->GetKind() != CMeireiIdou::kKind) return;
    const CEntityRef* target = order->GetFirstTarget();
    if (target != nullptr && target->GetKind() == EntityKind::Kyoten)
      moves.emplace(target->GetKyotenRaw(), order->GetLeader());
  });
  return moves;
}

// Clan 1's corps holds the interior branch castle 100 in province 0 and the main castles 101
// and 102 in provinces 1 and 2; each main castle has a road to a main castle of clan 2
// (201, 202) and one back to base 100, so both are border bases and base 100 is not.
class IdouBorderTest : public ::testing::Test {
 protected:
  IdouBorderTest() : world_(3, fixtures::TestOrderRegistry::kProgram) {
    own_ = world_.Clan(1);
    enemy_ = world_.Clan(2);
    corps_ = world_.NewCorps(own_);
    interior_ = world_.PlaceIn(100, own_, 0, false, corps_);
    border1_ = world_.PlaceIn(101, own_, 1, true, corps_);
    border2_ = world_.PlaceIn(102, own_, 2, true, corps_);
    CKyoten* enemy1 = world_.PlaceIn(201, enemy_, 1);
    CKyoten* enemy2 = world_.PlaceIn(202, enemy_, 2);
    world_.BuildRoads({{interior_, {0, 0}},
                       {border1_, {20000, 0}},
                       {border2_, {0, 20000}},
                       {enemy1, {40000, 0}},
                       {enemy2, {0, 40000}}},
                      {{0, 1}, {0, 2}, {1, 3}, {2, 4}});
    world_.Params().Set(ParamId::ALGO_H07_IDOU_NG_PERIOD, 60);
    world_.World().GameState().ElapsedDays = 1000;
  }

  fixtures::AiProvinceWorld world_;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* interior_ = nullptr;
  CKyoten* border1_ = nullptr;
  CKyoten* border2_ = nullptr;
};

struct IdouBorderCase {
  std::int32_t generals;
  // Moves in all: with four generals the quotas leave one for a border castle's extra pass.
  std::size_t moves;
};

class IdouBorderGeneralsTest : public IdouBorderTest,
                               public ::testing::WithParamInterface<IdouBorderCase> {};

// With two, three or four generals behind them each castle gets one of the two strongest by
// leadership plus valor; the rest stay at the interior base unless the extra pass sends one.
TEST_P(IdouBorderGeneralsTest, EachBorderMainCastleWithoutOfficersGetsOneGeneral) {
  const std::int32_t generals = GetParam().generals;
  std::vector<const CBushou*> officers;
  for (std::int32_t i = 0; i < generals; ++i) {
    CBushou* officer = world_.AddGeneral(interior_);
    officer->SetTousotsu(50 + 10 * i);
    officer->SetBuyuu(50);
    officers.push_back(officer);
  }
  AiPlanIdou(corps_);
  const auto moves = IdouMovesByDestination();
  ASSERT_EQ(moves.size(), GetParam().moves);
  EXPECT_GE(moves.count(border1_), 1u);
  EXPECT_GE(moves.count(border2_), 1u);
  EXPECT_EQ(moves.count(interior_), 0u);
  // The strongest two go to different castles.
  const CBushou* first = officers[static_cast<std::size_t>(generals - 1)];
  const CBushou* second = officers[static_cast<std::size_t>(generals - 2)];
  const CKyoten* firstTo = nullptr;
  const CKyoten* secondTo = nullptr;
  for (const auto& [base, officer] : moves) {
    if (officer == first) firstTo = base;
    if (officer == second) secondTo = base;
  }
  ASSERT_NE(firstTo, nullptr);
  ASSERT_NE(secondTo, nullptr);
  EXPECT_NE(firstTo, secondTo);
}

INSTANTIATE_TEST_SUITE_P(ByGenerals, IdouBorderGeneralsTest,
                         ::testing::Values(IdouBorderCase{2, 2}, IdouBorderCase{3, 2},
                                           IdouBorderCase{4, 3}));

// The strongest general already stands at castle 101: he stays, and of the two behind only
// the stronger goes, to castle 102.
TEST_F(IdouBorderTest, AGeneralAlreadyOnTheBorderKeepsHisCastleFromAnother) {
  CBushou* stronger = world_.AddGeneral(interior_);
  stronger->SetTousotsu(60);
  world_.AddGeneral(interior_)->SetTousotsu(40);
  world_.AddGeneral(border1_)->SetTousotsu(90);
  AiPlanIdou(corps_);
  const auto moves = IdouMovesByDestination();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves.begin()->first, border2_);
  EXPECT_EQ(moves.begin()->second, stronger);
}

// The groups take the officers in three orders, each higher first with ties to the lower
// index: leadership plus valour (groups 0 and 1), the best of intellect, valour and
// leadership and then intellect (2 and 3), politics (4); group 5 keeps the rest.
TEST_F(IdouBorderTest, TheGroupsTakeTheOfficersInTheirThreeOrders) {
  struct Abilities {
    std::int32_t tousotsu, buyuu, chiryaku, seiji;
  };
  std::vector<CBushou*> officers;
  for (const Abilities& a :
       {Abilities{50, 50, 10, 10}, Abilities{60, 40, 90, 20}, Abilities{65, 0, 60, 80},
        Abilities{20, 20, 65, 90}, Abilities{10, 10, 20, 95}}) {
    CBushou* officer = world_.AddGeneral(interior_);
    officer->SetTousotsu(a.tousotsu);
    officer->SetBuyuu(a.buyuu);
    officer->SetChiryaku(a.chiryaku);
    officer->SetSeiji(a.seiji);
    officers.push_back(officer);
  }
  IdouGroups groups;
  SelectIdouGroups(corps_, {1, 1, 1, 0, 1, 0}, groups);
  const auto group = [&groups](std::size_t i) {
    return std::vector<CBushou*>(groups[i].begin(), groups[i].end());
  };
  EXPECT_EQ(group(0), std::vector<CBushou*>{officers[0]}) << "100 each: the lower index";
  EXPECT_EQ(group(1), std::vector<CBushou*>{officers[1]});
  EXPECT_EQ(group(2), std::vector<CBushou*>{officers[3]}) << "65 each: the higher intellect";
  EXPECT_TRUE(group(3).empty());
  EXPECT_EQ(group(4), std::vector<CBushou*>{officers[4]});
  EXPECT_EQ(group(5), std::vector<CBushou*>{officers[2]});
}

}  // namespace
