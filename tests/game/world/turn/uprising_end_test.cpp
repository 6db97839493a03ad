// The uprising passes of step 8: an uprising whose months have run out ends, a kind-1
// uprising leaves the support at the lower of the base's limit and the fall-back value;
// the player's lord-corps bases log running and ended uprisings, other bases do not.
#include "game/world/turn/uprising_end.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class UprisingEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate().Set(1560, 5, 1, 0));
    params_.Set(ParamId::TURN_H07_IKKI_KIJYUN, 50);
    player_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    lordCorps_ = world_.CorpsOf(player_);
    player_->AddGundan(lordCorps_, false);
    world_.GameState().PlayerGundan = lordCorps_;
    playerBase_ = world_.PlaceKyoten(100, player_);
    playerBase_->SetGundan(lordCorps_);
    lordCorps_->AddMemberBase(playerBase_);
    CSeiryoku* other = &world_.Seiryoku(4);
    world_.MakeSeiryokuValid(other);
    otherBase_ = world_.PlaceKyoten(101, other);
    for (CKyoten* base : {playerBase_, otherBase_}) {
      base->SetNodeIndex(40);
      base->SetTamichuu(12);
    }
    sources_.SetNodeProvince(40, 0);
    world_.World().RelinkAllRecords();
  }

  // An uprising of the kind with the months (0..3) it still runs.
  static void Uprising(CKyoten* base, std::int32_t kind, std::int32_t months) {
    base->SetBusyState2(kind);
    base->SetBusyCounter(months);
  }
  static std::vector<std::string> NewTitles(std::size_t from) {
    std::vector<std::string> titles;
    std::size_t index = 0;
    for (const KoudouLogEntry* entry : GetKoudouLog()->Entries()) {
      if (index++ >= from) titles.emplace_back(entry->title);
    }
    return titles;
  }
  static std::size_t LogSize() { return GetKoudouLog()->Entries().size(); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  CSeiryoku* player_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CKyoten* playerBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
};

TEST_F(UprisingEndTest, AnEndedFirstKindFallsBackToTheLowerOfLimitAndFallBackValue) {
  struct Case {
    std::int32_t limit;
    std::int32_t kind;
    std::int32_t months;
    std::int32_t support;  // afterwards
    std::int32_t kindAfter;
  };
  const Case cases[] = {
      {80, 1, 0, 50, 0},  // the fall-back value is lower
      {30, 1, 0, 30, 0},  // the limit is lower
      {80, 2, 0, 12, 0},  // the second kind keeps the support
      {80, 1, 2, 12, 1},  // still running
      {80, 0, 0, 12, 0},  // no uprising
  };
  for (const Case& c : cases) {
    params_.Set(ParamId::TAMICHUU_H07_KUNI_EZO, c.limit);
    otherBase_->SetTamichuu(12);
    Uprising(otherBase_, c.kind, c.months);
    const std::size_t before = LogSize();
    EXPECT_TRUE(EndIkki());
    EXPECT_EQ(otherBase_->GetTamichuu(), c.support) << c.limit << " " << c.kind << " " << c.months;
    EXPECT_EQ(otherBase_->GetBusyState() >> 4, c.kindAfter) << c.kind << " " << c.months;
    EXPECT_EQ(otherBase_->GetBusyState() & 0x0F, c.months);
    // Another clan's base logs nothing.
    EXPECT_EQ(LogSize(), before);
  }
}

TEST_F(UprisingEndTest, ThePlayersLordCorpsLogsRunningAndEndedUprisings) {
  params_.Set(ParamId::TAMICHUU_H07_KUNI_EZO, 80);
  struct Case {
    std::int32_t kind;
    std::int32_t months;
    const char* running;  // LogIkkiKyoten's title, or none
    const char* ended;    // EndIkki's title, or none
  };
  const Case cases[] = {
      {1, 3, "msg 19425", nullptr},
      {2, 1, "msg 19426", nullptr},
      {1, 0, nullptr, "msg 19384"},
      {2, 0, nullptr, "msg 19385"},
  };
  for (const Case& c : cases) {
    Uprising(playerBase_, c.kind, c.months);
    Uprising(otherBase_, c.kind, c.months);
    std::size_t before = LogSize();
    EXPECT_TRUE(LogIkkiKyoten());
    EXPECT_EQ(NewTitles(before), c.running != nullptr ? std::vector<std::string>{c.running}
                                                      : std::vector<std::string>{})
        << c.kind << " " << c.months;
    before = LogSize();
    EXPECT_TRUE(EndIkki());
    EXPECT_EQ(NewTitles(before),
              c.ended != nullptr ? std::vector<std::string>{c.ended} : std::vector<std::string>{})
        << c.kind << " " << c.months;
  }
}

}  // namespace
