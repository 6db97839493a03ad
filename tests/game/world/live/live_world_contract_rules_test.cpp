// The live world contract's diplomacy, court, secret-talk and portrait answers: each is the
// owning rule's value, the same whether the rule is called directly or through the contract,
// and the officer and coalition rules that ask the contract see it.
#include "fixtures/dlc/kao_store_files.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/resource/kao_store.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/rengou.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_world_contract.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/stratagems/keiryaku.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kHonjouPower = 300;
constexpr std::int32_t kShijouPower = 40;

class LiveWorldContractRulesTest : public ::testing::Test {
 protected:
  // Clan 1 holds three main castles and two branch castles, clan 2 one main castle.
  LiveWorldContractRulesTest() {
    for (std::int32_t id = 0; id < 3; ++id) clans_.push_back(&world_.Seiryoku(id));
    world_.SetSeiryokuInPlay(clans_);
    CGameDate today;
    today.Set(1560, 4, 10, 20);
    world_.StartGame(today);
    params_.Set(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU, kHonjouPower)
        .Set(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU, kShijouPower);
    for (std::int32_t s = 0; s < 5; ++s)
      params_.Set(static_cast<ParamId>(
                      static_cast<std::int32_t>(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_0) + s),
                  100);
    for (std::int32_t i = 0; i < 5; ++i) AddBase(10 + i, 1, {i * 100, 0}, i < 3);
    AddBase(20, 2, {5000, 0}, true);
    previous_ = SetWorldContract(&live_);
  }
  ~LiveWorldContractRulesTest() override { SetWorldContract(previous_); }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }

  CKyoten* AddBase(std::int32_t id, std::int32_t clan, MapPoint site, bool honjou) {
    CKyoten* base = world_.PlaceKyoten(id, &Clan(clan), honjou);
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(), site, 0, CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(base);
    base->RefreshPosition();
    CGundan* corps = base->GetGundan();
    corps->AddMemberBase(base);
    Clan(clan).AddGundan(corps, false);
    return base;
  }

  // A serving officer of the clan's corps with the given intelligence.
  CBushou* Officer(std::int32_t id, std::int32_t clan, std::int32_t chiryaku) {
    CBushou& officer = world_.Bushou(id);
    officer.SetStatus(BushouStatus::General);
    officer.SetGundan(world_.CorpsOf(&Clan(clan)));
    officer.SetChuuseiFactor(0, -10);
    officer.SetPactIndex(keiryaku::kNoSlot);
    officer.SetChiryaku(chiryaku);
    return &officer;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
  CLiveWorldContract live_;
  IWorldContract* previous_ = nullptr;
};

TEST_F(LiveWorldContractRulesTest, EachRuleAnswerIsTheOwningRulesValue) {
  CBushou* envoy = Officer(50, 2, 50);
  CBushou* target = Officer(100, 2, 50);
  CBushou* executor = Officer(200, 1, 120);
  // Court work: no lord, no trait, worth band 0, base 10: 10 points a month, which lift a
  // favour of 30 to the top of its stage (40).
  params_.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_NO, 10);
  Clan(1).SetCourtFavour(30);
  // Diplomatic work on a KANSHIN clan (attitude 5): base 3, worth band 1 adds nothing; a
  // friendship of 10 gains 3.
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_KIHON_KANSHIN, 3);
  Clan(1).GetRelation(Clan(2).GetIndex())->friendship = 10;
  // Secret talks by a strong executor: capped at what the target's disloyalty leaves, or at
  // 100 with the flag.
  params_.Set(ParamId::KEIRYAKU_H07ZV_HANSHIN_ADJUST_HOSEI, 1);
  target->SetHanshin(95);

  struct Row {
    const char* what;
    std::function<std::int32_t()> live;
    std::function<std::int32_t()> direct;
    std::int32_t expected;
  };
  const std::vector<Row> rows = {
      {"national power of three main and two branch castles",
       [&] { return live_.CalcKokuryoku(&Clan(1)); }, [&] { return CalcKokuryoku(&Clan(1)); },
       3 * kHonjouPower + 2 * kShijouPower},
      {"national power of one main castle", [&] { return live_.CalcKokuryoku(&Clan(2)); },
       [&] { return CalcKokuryoku(&Clan(2)); }, kHonjouPower},
      {"national power of a clan without bases", [&] { return live_.CalcKokuryoku(&Clan(0)); },
       [&] { return CalcKokuryoku(&Clan(0)); }, 0},
      {"court favour after a month of court work",
       [&] { return live_.ProjectCourtStanding(&Clan(1), envoy, 0); },
       [&] { return CalcCourtFavourAfterWork(&Clan(1), envoy, false); }, 40},
      {"friendship after a month of diplomatic work",
       [&] { return live_.ProjectAttitude(&Clan(1), &Clan(2), envoy, 5, 0); },
       [&] { return CalcFriendshipAfterWork(&Clan(1), &Clan(2), envoy, 5, false); }, 13},
      {"friendship without a clan",
       [&] { return live_.ProjectAttitude(nullptr, &Clan(2), envoy, 5, 0); }, [] { return 0; }, 0},
      {"secret-talk gain capped at 100 less the disloyalty",
       [&] { return live_.CalcMitsudanChance(target, executor, 0); },
       [&] { return CalcHanshinGain(target, executor, false); }, 5},
      {"secret-talk gain capped at 100 with the flag",
       [&] { return live_.CalcMitsudanChance(target, executor, 1); },
       [&] { return CalcHanshinGain(target, executor, true); }, 100},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.live(), row.expected) << row.what;
    EXPECT_EQ(row.direct(), row.expected) << row.what;
  }
}

TEST_F(LiveWorldContractRulesTest, TheOfficerListAndTheCoalitionRankClansByTheirNationalPower) {
  CBushou* strong = Officer(300, 1, 50);
  CBushou* weak = Officer(301, 2, 50);
  EXPECT_TRUE(CompareClanPower(strong, weak));
  EXPECT_FALSE(CompareClanPower(weak, strong));
  std::vector<CBushou*> list = {weak, strong};
  std::stable_sort(list.begin(), list.end(), CompareClanPower);
  EXPECT_EQ(list.front(), strong);
  // A coalition's power is its members' national power.
  CRengou coalition;
  coalition.Members().push_back(&Clan(1));
  coalition.Members().push_back(&Clan(2));
  EXPECT_EQ(coalition.GetTotalPower(), 3 * kHonjouPower + 2 * kShijouPower + kHonjouPower);
}

TEST_F(LiveWorldContractRulesTest, ACustomPortraitIsInUseWhileThePortraitStoreMarksItsSlot) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (std::string("hz_live_kao_") + std::to_string(::getpid()) + "_" + test->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  SetKaoStoreUserFolder(folder.string());
  // Slot 1 holds a picture; slot 0 only an LL mark.
  const fixtures::KaoManageEntry entries[] = {{0, {0, 1, 0, 0}}, {1, {1, 0, 0, 0}}};
  ASSERT_TRUE(fixtures::WriteKaoManageFile(folder.string(), entries));
  struct Row {
    std::int32_t kaoId;
    bool inUse;
  };
  for (const Row& row : {Row{10001, true}, Row{10000, false}, Row{12999, false}, Row{9999, false},
                         Row{13000, false}}) {
    EXPECT_EQ(live_.IsCustomKaoInUse(row.kaoId), row.inUse) << row.kaoId;
    EXPECT_EQ(IsKaoSlotUsed(row.kaoId, false), row.inUse) << row.kaoId;
  }
  SetKaoStoreUserFolder({});
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  // Without a management file no custom portrait is in use.
  EXPECT_FALSE(live_.IsCustomKaoInUse(10001));
}

}  // namespace
