// The lord shuffle on the full-size new-game world laid on the grid road map: fixed clans
// keep every base, a shuffled clan keeps its number of main castles and gets them as one run
// of the dealing's geographic order, and the world stays consistent. On a small world of one
// province: the spreading of a main castle's officers over the empty bases, the nearby main
// castle of a corps, the swap of two bases and the handover of a minor base to a clan whose
// lord's base outnumbers the main castle.
#include "game/world/rules/start/lord_shuffle.h"

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/map/grid_road_world.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/lord_shuffle_memory.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::map<std::int32_t, std::int32_t> ShuffleOwnership() {
  std::map<std::int32_t, std::int32_t> owners;
  for (const CKyoten* base : GetWorld()->GetKyotenList()) {
    const CSeiryoku* clan = base->GetSeiryoku();
    owners[base->GetIndex()] = clan != nullptr ? clan->GetIndex() : -1;
  }
  return owners;
}

std::vector<CKyoten*> ShuffleCastlesOf(const CSeiryoku* clan) {
  std::vector<CKyoten*> castles;
  for (const CGundan* corps : clan->GetGundanList())
    for (CKyoten* base : corps->MemberBases())
      if (base->IsHonjou()) castles.push_back(base);
  return castles;
}

class LordShuffleFullSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CLordShuffleMemory::Get().Reset();
    SetRandomState(61);
    // The world's record lists, as a loaded scenario has them.
    std::vector<CSeiryoku*> clans;
    for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c)
      clans.push_back(GetWorld()->GetSeiryoku(c));
    grid_.world.SetSeiryokuInPlay(clans);
    ASSERT_EQ(GetWorld()->GetKuniList().size(),
              static_cast<std::size_t>(fixtures::GridRoadWorld::kProvinces));
  }
  void TearDown() override { CLordShuffleMemory::Get().Reset(); }

  fixtures::GridRoadWorld grid_{fixtures::FullSizeShape::NewGame};
};

TEST_F(LordShuffleFullSizeTest, EveryClanFixedChangesNoOwnership) {
  LordShuffleSelection selection;
  for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList()) selection[clan] = 1;
  const auto before = ShuffleOwnership();
  RebuildWorldAfterLordShuffle(selection, false);
  EXPECT_EQ(ShuffleOwnership(), before);
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
  // Nothing was dealt, so nothing is kept for a repeat.
  EXPECT_FALSE(HasShuffleEntries());
}

TEST_F(LordShuffleFullSizeTest, AShuffledClanWithThreeCastlesGetsThreeInOneRunOfTheDealing) {
  CWorld* world = GetWorld();
  // Clan 10 trades two of its minor bases for the main castles of two other clans.
  CSeiryoku* clan = world->GetSeiryoku(10);
  std::vector<CKyoten*> minors;
  for (const CGundan* corps : clan->GetGundanList())
    for (CKyoten* base : corps->MemberBases())
      if (!base->IsHonjou()) minors.push_back(base);
  std::vector<CKyoten*> foreign;
  for (const CKuni* province : world->GetKuniList()) {
    CKyoten* castle = province->GetMainCastle();
    if (castle != nullptr && castle->GetSeiryoku() != clan) foreign.push_back(castle);
  }
  const auto own = static_cast<std::int32_t>(ShuffleCastlesOf(clan).size());
  ASSERT_GE(minors.size(), static_cast<std::size_t>(3 - own));
  for (std::int32_t i = 0; own + i < 3; ++i)
    SwapKyoten(foreign[static_cast<std::size_t>(i) * 7], minors[static_cast<std::size_t>(i)]);
  ASSERT_EQ(ShuffleCastlesOf(clan).size(), 3u);
  std::map<const CSeiryoku*, std::size_t> castlesBefore;
  for (const CSeiryoku* c : world->GetSeiryokuList()) castlesBefore[c] = ShuffleCastlesOf(c).size();

  RebuildWorldAfterLordShuffle({}, false);

  EXPECT_EQ(ShuffleCastlesOf(clan).size(), 3u);
  for (const CSeiryoku* c : world->GetSeiryokuList())
    EXPECT_EQ(ShuffleCastlesOf(c).size(), castlesBefore[c]) << c->GetIndex();
  // In the geographic order every dealt castle holder's castles stand side by side.
  std::vector<const CKyoten*> castles;
  for (const CKuni* province : world->GetKuniList())
    if (const CKyoten* castle = province->GetMainCastle()) castles.push_back(castle);
  std::sort(castles.begin(), castles.end(), [](const CKyoten* a, const CKyoten* b) {
    return LordShuffleProvinceKey(a->GetKuni()->GetIndex()) <
           LordShuffleProvinceKey(b->GetKuni()->GetIndex());
  });
  std::vector<std::size_t> ranks;
  for (std::size_t i = 0; i < castles.size(); ++i)
    if (castles[i]->GetSeiryoku() == clan) ranks.push_back(i);
  ASSERT_EQ(ranks.size(), 3u);
  EXPECT_EQ(ranks[2] - ranks[0], 2u);
  EXPECT_TRUE(HasShuffleEntries());
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

TEST_F(LordShuffleFullSizeTest, AShuffleMovesLandsAndEveryLordStaysInHisClan) {
  const auto before = ShuffleOwnership();
  ASSERT_FALSE(GetWorld()->GetGameState()->IsShuffledGame());
  RebuildWorldAfterLordShuffle({}, false);
  EXPECT_NE(ShuffleOwnership(), before);
  // The game is marked as begun with shuffled lords (its quests keep to two script files).
  EXPECT_TRUE(GetWorld()->GetGameState()->IsShuffledGame());
  for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
    const CKyoten* home = clan->GetHomeBase();
    ASSERT_NE(home, nullptr) << clan->GetIndex();
    EXPECT_EQ(home->GetSeiryoku(), clan) << clan->GetIndex();
    EXPECT_EQ(clan->GetDaimyou()->GetLocationObject(), home) << clan->GetIndex();
  }
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

// ---- SpreadMainCastleOfficers on one province: a main castle with its lord as castellan and
// retainers, empty minor bases of its corps, and an empty minor base of a fixed clan.
class SpreadMainCastleWorld {
 public:
  SpreadMainCastleWorld(std::int32_t retainers, std::int32_t emptyBases) {
    world_.StartGame(CGameDate().Set(1570, 4, 1, 0));
    clan = &world_.Seiryoku(1);
    fixedClan = &world_.Seiryoku(2);
    world_.MakeSeiryokuValid(clan, Officer(0));
    world_.MakeSeiryokuValid(fixedClan, Officer(1));
    province_ = world_.World().GetKuni(0);
    world_.MakeKuniValid(province_);
    province_->Bases().clear();
    castle = AddBase(100, clan, true);
    for (std::int32_t i = 0; i < emptyBases; ++i) minors.push_back(AddBase(101 + i, clan, false));
    fixedBase = AddBase(120, fixedClan, false);
    Serve(clan->GetDaimyou(), castle);
    castle->SetJoushu(clan->GetDaimyou());
    for (std::int32_t i = 0; i < retainers; ++i) Serve(Officer(10 + i), castle);
    fixedCastle = AddBase(121, fixedClan, true);
    Serve(fixedClan->GetDaimyou(), fixedCastle);
    fixedCastle->SetJoushu(fixedClan->GetDaimyou());
    world_.SetSeiryokuInPlay({clan, fixedClan});
  }

  // Serving officers first .. first + count - 1 join the base's corps there.
  void AddRetainers(CKyoten* base, std::int32_t first, std::int32_t count) {
    for (std::int32_t id = first; id < first + count; ++id) Serve(Officer(id), base);
  }

  // An officer of the table who is to appear at the base later.
  CBushou* Unborn(std::int32_t id, CKyoten* base) {
    CBushou* officer = Officer(id);
    officer->SetStatus(BushouStatus::NotBorn);
    officer->SetLocationKyoten(base);
    return officer;
  }

  std::int32_t ServingAt(const CKyoten* base) const {
    return static_cast<std::int32_t>(base->Residents(0)->size());
  }

  CSeiryoku* clan = nullptr;
  CSeiryoku* fixedClan = nullptr;
  CKyoten* castle = nullptr;
  CKyoten* fixedBase = nullptr;
  CKyoten* fixedCastle = nullptr;
  std::vector<CKyoten*> minors;

 private:
  CBushou* Officer(std::int32_t id) {
    CBushou* officer = world_.World().GetBushou(id);
    BushouTemplate t;
    t.familyName = "Spread";
    t.givenName = "Officer" + std::to_string(id);
    t.birthYear = 1540;
    t.tousotsu = t.buyuu = t.chiryaku = t.seiji = 50 + id;
    t.status = static_cast<std::int32_t>(BushouStatus::General);
    officer->AssignFromTemplate(t);
    return officer;
  }
  CKyoten* AddBase(std::int32_t id, CSeiryoku* owner, bool honjou) {
    CKyoten* base = world_.PlaceKyoten(id, owner, honjou);
    base->SetNodeIndex(id);
    world_.World().GetMapNode(id)->SetKuni(province_);
    base->GetGundan()->AddMemberBase(base);
    owner->AddGundan(base->GetGundan(), false);
    // The other clan's own main castle stands in a province of its own.
    if (!(honjou && owner == fixedClan)) province_->AddBase(base);
    return base;
  }
  void Serve(CBushou* officer, CKyoten* base) {
    officer->SetGundan(base->GetGundan());
    base->GetGundan()->AddOfficer(officer);
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    world_.World().AddBushou(officer);
  }

  fixtures::TestWorld world_;
  CKuni* province_ = nullptr;
};

TEST(SpreadMainCastleOfficersTest,
     EachEmptyBaseOfTheCorpsGetsAThirdOfTheRetainersWithinOneToThree) {
  struct Case {
    std::int32_t retainers;
    std::int32_t emptyBases;
    std::vector<std::int32_t> perBase;
  };
  const Case cases[] = {
      {4, 3, {1, 1, 1}},         // 4 / 3 = 1 each, one stays
      {12, 5, {3, 3, 3, 3, 0}},  // 4 a base is capped at 3; the officers run out
      {2, 3, {1, 1, 0}},         // fewer than 3 still give one each
      {18, 2, {3, 3}},           // the bases run out before the officers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retainers);
    SpreadMainCastleWorld world(c.retainers, c.emptyBases);
    SetRandomState(7);
    LordShuffleSelection selection{{world.fixedClan, 1}};
    SpreadMainCastleOfficers(selection);
    std::vector<std::int32_t> perBase;
    std::int32_t moved = 0;
    for (const CKyoten* base : world.minors) {
      perBase.push_back(world.ServingAt(base));
      moved += perBase.back();
    }
    EXPECT_EQ(perBase, c.perBase);
    // The lord and whoever was not sent stay; the fixed clan's empty base gets nobody.
    EXPECT_EQ(world.ServingAt(world.castle), 1 + c.retainers - moved);
    EXPECT_EQ(world.castle->Residents(0)->front(), world.clan->GetDaimyou());
    EXPECT_EQ(world.ServingAt(world.fixedBase), 0);
    for (const CKyoten* base : world.minors)
      for (const CBushou* officer : *base->Residents(0))
        EXPECT_EQ(officer->GetLocationObject(), base);
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
  }
}

TEST(LordShuffleBasesTest, TheNearbyMainCastleIsTheCorpsOwnElseWhereItsCommanderStands) {
  SpreadMainCastleWorld world(2, 1);
  // The province's main castle belongs to the corps of the minor base.
  EXPECT_EQ(FindNearbyMainCastleOfCorps(world.minors[0]), world.castle);
  // Another clan's base there, without a castle of its corps nearby, looks to its commander.
  CGundan* fixedCorps = world.fixedBase->GetGundan();
  fixedCorps->SetCommander(world.fixedClan->GetDaimyou());
  EXPECT_EQ(FindNearbyMainCastleOfCorps(world.fixedBase), world.fixedCastle);
  fixedCorps->SetCommander(nullptr);
  EXPECT_EQ(FindNearbyMainCastleOfCorps(world.fixedBase), nullptr);
  EXPECT_EQ(FindNearbyMainCastleOfCorps(nullptr), nullptr);
}

TEST(LordShuffleBasesTest, SwappedBasesExchangeCorpsCastellansOfficersAndTheUnbornComingThere) {
  SpreadMainCastleWorld world(2, 1);
  CKyoten* a = world.castle;
  CKyoten* b = world.fixedCastle;
  CGundan* corpsA = a->GetGundan();
  CGundan* corpsB = b->GetGundan();
  const std::vector<CBushou*> servingA(a->Residents(0)->begin(), a->Residents(0)->end());
  CBushou* lordB = world.fixedClan->GetDaimyou();
  CBushou* unbornA = world.Unborn(60, a);
  CBushou* unbornB = world.Unborn(61, b);
  SwapKyoten(a, b);
  EXPECT_EQ(a->GetGundan(), corpsB);
  EXPECT_EQ(b->GetGundan(), corpsA);
  EXPECT_TRUE(corpsB->HasMemberBase(a));
  EXPECT_FALSE(corpsB->HasMemberBase(b));
  EXPECT_TRUE(corpsA->HasMemberBase(b));
  EXPECT_EQ(a->GetJoushu(), lordB);
  EXPECT_EQ(b->GetJoushu(), world.clan->GetDaimyou());
  EXPECT_EQ(std::vector<CBushou*>(b->Residents(0)->begin(), b->Residents(0)->end()), servingA);
  for (const CBushou* officer : servingA) EXPECT_EQ(officer->GetLocationObject(), b);
  EXPECT_EQ(lordB->GetLocationObject(), a);
  EXPECT_EQ(unbornA->GetLocationKyoten(), b);
  EXPECT_EQ(unbornB->GetLocationKyoten(), a);
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

TEST(LordShuffleBasesTest, AClanWhoseLordsBaseOutnumbersTheMainCastleTakesAMinorBaseWithThree) {
  // The main castle holds its lord alone; the other clan's lord stands with four retainers.
  SpreadMainCastleWorld world(0, 2);
  world.AddRetainers(world.fixedCastle, 30, 4);
  const LordShuffleSelection selection{{world.fixedClan, 1}};
  HandOverProvinceBases(selection);
  // One base goes over with three of the retainers; then the lord's base has too few left.
  EXPECT_EQ(world.minors[0]->GetSeiryoku(), world.fixedClan);
  EXPECT_EQ(world.minors[0]->GetGundan(), world.fixedCastle->GetGundan());
  EXPECT_EQ(world.ServingAt(world.minors[0]), 3);
  EXPECT_EQ(world.minors[1]->GetSeiryoku(), world.clan);
  EXPECT_EQ(world.ServingAt(world.fixedCastle), 2);
  EXPECT_EQ(world.fixedClan->GetDaimyou()->GetLocationObject(), world.fixedCastle);
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

}  // namespace
