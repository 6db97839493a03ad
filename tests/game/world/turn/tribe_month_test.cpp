// The tribes' month: the clans' quarterly deliveries run as the step's delivery pass, once
// the game has run a ten-day, whether or not tribe services are installed; a tribe whose
// historical head died gets a new head from its template.
#include "game/world/turn/tribe_month.h"

#include "fixtures/world/doubles/kokujin_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/month_turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class TribeMonthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    world_.StartGame(CGameDate().Set(1560, 3, 1, 0));
    clan_ = &world_.Seiryoku(4);
    world_.MakeSeiryokuValid(clan_);
    corps_ = world_.CorpsOf(clan_);
    clan_->AddGundan(corps_, false);
    world_.SetSeiryokuInPlay({clan_});
    clan_->SetSmallTable(6, 1);
  }

  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(TribeMonthTest, TheClansReceiveTheirDeliveriesOnceTheGameHasRun) {
  const struct {
    bool services;
    std::int32_t tenDays;
    std::int32_t horses;
  } cases[] = {{true, 1, 976}, {false, 1, 976}, {true, 0, 0}, {false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.services);
    auto services = c.services ? std::make_unique<fixtures::KokujinServicesDouble>() : nullptr;
    world_.GameState().ElapsedTenDays = c.tenDays;
    corps_->SetHorses(0);
    MonthTurn turn;
    EXPECT_TRUE(MonthStepKokujin(turn));
    EXPECT_EQ(corps_->GetHorses(), c.horses);
    if (services != nullptr) {
      // The installed services were not asked to deliver, and are installed again after.
      EXPECT_EQ(std::count(services->calls.begin(), services->calls.end(), "DeliverToClans"), 0);
      EXPECT_EQ(GetKokujinServices(), services.get());
    }
  }
  EXPECT_EQ(GetKokujinServices(), nullptr);
}

}  // namespace

namespace {

TEST_F(TribeMonthTest, ATribeWhoseHeadDiedGetsAHeadMadeFromItsTemplate) {
  fixtures::KokujinServicesDouble services;
  services.lifespan = 1;
  world_.GameState().ElapsedMonths = 12;
  CBushou* model = &world_.Bushou(2351 + 2);
  model->SetGivenName("Head");
  CKokujin* tribe = world_.World().GetKokujin(5);
  tribe->SetName("Iga");
  world_.PlaceKokujin(5, nullptr);
  tribe->SetKind(2);
  tribe->SetHeadNamedFromTribe(true);
  CBushou* dead = &world_.Bushou(300);
  dead->deathYear = 1559;
  tribe->SetHistoricalHead(dead);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepKokujin(turn));
  EXPECT_EQ(tribe->GetHistoricalHead(), nullptr);
  ASSERT_NE(tribe->GetHead(), nullptr);
  EXPECT_EQ(tribe->GetHead()->GetIndex(), 2366);
  EXPECT_STREQ(tribe->GetHead()->GetFamilyNameText(), "Iga");
  EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "GenerateHead 5"), 0)
      << "the step makes the head itself";
}

}  // namespace
