// Corps lists: the units of a corps with support units, policy targets, front and sortie
// provinces, neighbour clans and neglected requesters.
#include "game/ai/corps/corps_lists.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"

#include <gtest/gtest.h>

namespace {

// Units carrying this flag bit leave the list of their own corps and are counted for the corps it
// cooperates with, as long as the two are linked.
constexpr std::uint16_t kSupportUnit = 0x20;

// Provinces 0..5 in a row. Clan 1 holds A (main castle, province 0) and B (branch castle,
// province 1) in corps K.
class CorpsListsTest : public ::testing::Test {
 protected:
  CorpsListsTest() : world_(6) {
    own_ = world_.Clan(1);
    enemy_ = world_.Clan(2);
    a_ = world_.PlaceIn(100, own_, 0);
    corps_ = a_->GetGundan();
    // B is given the corps that came with A, so A has to be placed first. The false marks a branch
    // castle; A takes the default and is a main castle.
    b_ = world_.PlaceIn(101, own_, 1, false, corps_);
  }

  fixtures::AiProvinceWorld world_;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CKyoten* a_ = nullptr;
  CKyoten* b_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(CorpsListsTest, SupportUnitsCountForTheCorpsTheySupport) {
  CButai* plain = world_.AddUnit(a_, 100);
  CButai* support = world_.AddUnit(b_, 100);
  support->SetAiFlags(kSupportUnit);
  CKyoten* other = world_.PlaceIn(102, own_, 2);
  CGundan* supported = other->GetGundan();
  CButai* otherUnit = world_.AddUnit(other, 100);
  world_.World().SetSeiryokuInPlay({own_, enemy_});
  corps_->SetActive(true);
  // The link is set on the corps that lends the unit, not on the one that receives it.
  corps_->SetCooperatingCorps(supported);
  GameList<CButai*> out;
  ListCorpsUnits(corps_, out);
  EXPECT_EQ(out, GameList<CButai*>{plain});
  ListCorpsUnits(supported, out);
  // The corps' own units come first and the support units after them. The same list is passed to
  // each call, which replaces its contents instead of adding to them.
  EXPECT_EQ(out, (GameList<CButai*>{otherUnit, support}));
  // The partner is still set here, so the inactive corps alone breaks the link.
  corps_->SetActive(false);
  ListCorpsUnits(supported, out);
  EXPECT_EQ(out, GameList<CButai*>{otherUnit}) << "not linked";
  // A change of partner moves the support units with it.
  corps_->SetActive(true);
  corps_->SetCooperatingCorps(nullptr);
  ListCorpsUnits(supported, out);
  EXPECT_EQ(out, GameList<CButai*>{otherUnit}) << "no partner";
  corps_->SetCooperatingCorps(supported);
  ListCorpsUnits(supported, out);
  EXPECT_EQ(out, (GameList<CButai*>{otherUnit, support})) << "the partner again";
}

TEST_F(CorpsListsTest, AMainCastleTargetStandsForItsWholeProvince) {
  CKyoten* castle = world_.PlaceIn(102, enemy_, 3);
  CKyoten* branch = world_.PlaceIn(103, enemy_, 3, false);
  CKyoten* single = world_.PlaceIn(104, enemy_, 4, false);
  // The main castle brings in the bases of province 3, itself and the branch. The branch's own
  // entry and the second mention of the single base then add nothing, which leaves three bases in
  // the order they were first met.
  corps_->GoalBases() = {single, castle, branch, single};
  // The list starts with a base that is no target, to show that old contents are dropped.
  GameList<CKyoten*> out = {a_};
  ListPolicyTargetBases(corps_, out);
  EXPECT_EQ(out, (GameList<CKyoten*>{single, castle, branch}));
}

TEST_F(CorpsListsTest, FrontProvincesComeFromFrontBasesAndMainCastles) {
  CKyoten* c = world_.PlaceIn(102, own_, 3, false, corps_);
  world_.SetFrontLine(c);
  GameList<CKuni*> out;
  CollectFrontProvinces(corps_, out, nullptr);
  EXPECT_EQ(out, (GameList<CKuni*>{world_.Kuni(0), world_.Kuni(1), world_.Kuni(3)}));
  // With a filter the result follows the filter's order, so province 3 comes before 0. Province 2
  // falls out because it is no front province, and 1 because the filter does not name it.
  const GameList<CKuni*> filter = {world_.Kuni(3), world_.Kuni(2), world_.Kuni(0)};
  CollectFrontProvinces(corps_, out, &filter);
  EXPECT_EQ(out, (GameList<CKuni*>{world_.Kuni(3), world_.Kuni(0)}));
  corps_->SetOperationMode(4);
  CollectFrontProvinces(corps_, out, &filter);
  EXPECT_TRUE(out.empty()) << "on the offensive";
  // The mode goes back to 0 so that the stance of policy 5 is the only thing left that can empty
  // the list.
  corps_->SetOperationMode(0);
  corps_->SetPolicyById(5);
  world_.World().World().GetGundanHoushin(5)->militaryStyle = 4;
  CollectFrontProvinces(corps_, out, nullptr);
  EXPECT_TRUE(out.empty()) << "stance 4";
}

TEST_F(CorpsListsTest, NeighbourClansAreFoundInOrderUpToTheMaximum) {
  CSeiryoku* third = world_.Clan(3);
  world_.PlaceIn(102, enemy_, 2, false);  // next to B, a branch castle: main castles only
  world_.PlaceIn(103, third, 1, false);   // in B's province
  world_.PlaceIn(104, enemy_, 2);         // a main castle next to B
  GameList<CSeiryoku*> out;
  ListNeighbourClans(own_, out, false, -1);
  // The clan inside B's own province comes before the one next door, although the enemy's bases
  // were placed both before and after it.
  EXPECT_EQ(out, (GameList<CSeiryoku*>{third, enemy_}));
  // A maximum of 1 stops after the first clan found, while -1 sets no limit.
  ListNeighbourClans(own_, out, false, 1);
  EXPECT_EQ(out, GameList<CSeiryoku*>{third});
  // The list still holds a clan from the call before, so this also shows that a null clan clears
  // it.
  ListNeighbourClans(nullptr, out, false, -1);
  EXPECT_TRUE(out.empty());
}

TEST_F(CorpsListsTest, SortieProvincesSpreadFromTheFrontierProvinces) {
  world_.Params().Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 1);
  GameList<CKuni*> sortie;
  GameList<CKuni*> own;
  CollectCorpsProvinces(sortie, own, corps_);
  EXPECT_EQ(own, (GameList<CKuni*>{world_.Kuni(0), world_.Kuni(1)}));
  EXPECT_TRUE(sortie.empty()) << "no foreign base around";
  world_.PlaceIn(102, enemy_, 2);
  CollectCorpsProvinces(sortie, own, corps_);
  // The spread starts at province 1, which borders the enemy, and one step adds its neighbours 0
  // and 2. Two steps also reach 3, the far neighbour of 2.
  EXPECT_EQ(sortie, (GameList<CKuni*>{world_.Kuni(1), world_.Kuni(0), world_.Kuni(2)}));
  world_.Params().Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 2);
  CollectCorpsProvinces(sortie, own, corps_);
  EXPECT_EQ(sortie,
            (GameList<CKuni*>{world_.Kuni(1), world_.Kuni(0), world_.Kuni(2), world_.Kuni(3)}));
}

// A province that is no record of the world's table (a stand-in, say) is spread into as the
// world's are.
TEST_F(CorpsListsTest, TheSortieSpreadReachesAProvinceOutsideTheWorldsTable) {
  world_.Params().Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 2);
  world_.PlaceIn(102, enemy_, 2);
  CKuni stray;
  world_.Kuni(2)->Neighbours().push_back(&stray);
  GameList<CKuni*> sortie;
  GameList<CKuni*> own;
  CollectCorpsProvinces(sortie, own, corps_);
  // The province is a local of this test while its neighbour list belongs to the fixture's world,
  // so the pointer has to come out before the local is destroyed.
  world_.Kuni(2)->Neighbours().remove(&stray);
  // The stray province is two steps from province 1, by way of 2, so it needs the parameter at 2
  // and comes after province 3, its predecessor in the neighbour list.
  EXPECT_EQ(sortie, (GameList<CKuni*>{world_.Kuni(1), world_.Kuni(0), world_.Kuni(2),
                                      world_.Kuni(3), &stray}));
}

TEST_F(CorpsListsTest, NeglectedRequestersAreThoseJudgedTwo) {
  CSeiryoku* third = world_.Clan(3);
  own_->SetEngunTarget(enemy_->GetIndex(), b_);
  own_->SetEngunTarget(third->GetIndex(), a_);
  // Both clans have asked for help, so only the judgement separates them: 2 puts a clan on the
  // list, 1 does not. The key is the asked clan first, then the requester.
  world_.Peers().reinforcement[{own_, third}] = 2;
  world_.Peers().reinforcement[{own_, enemy_}] = 1;
  GameList<CSeiryoku*> out = {own_};
  ListNeglectedRequesters(own_, out);
  EXPECT_EQ(out, GameList<CSeiryoku*>{third});
}

TEST_F(CorpsListsTest, OffensiveInstructionsAreTwoAndFour) {
  // The loop runs over modes 0 to 5, so the neighbours of 2 and 4 are shown to be not offensive.
  for (std::int32_t mode = 0; mode < 6; ++mode) {
    corps_->SetOperationMode(mode);
    EXPECT_EQ(IsCorpsOnOffensive(corps_), mode == 2 || mode == 4) << mode;
  }
  EXPECT_FALSE(IsCorpsOnOffensive(nullptr));
}

}  // namespace
