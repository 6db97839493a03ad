// The construction confirmation's figures: which two effect rows a facility gets, the values
// with the facility standing (and the world exactly as before afterwards, whatever state the
// districts were in), and the market-price warning of the rice and horse trades.
#include "game/command/domestic/kenchiku_views.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kukaku_bonuses.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"

namespace {

namespace kvt = kenchiku_views;

class KenchikuViewsTest : public ::testing::Test {
 public:
  KenchikuViewsTest() {
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(100, clan_);
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
    clan_->AddGundan(corps_, false);
    // Six agriculture districts of four plots, district 0 next to districts 1 and 2.
    fixtures::LayOutTown(*base_,
                         {{4, 0, 1, true},
                          {4, 0, 1, true},
                          {4, 0, 1, true},
                          {4, 1, 1, true},
                          {4, 1, 1, true},
                          {4, 2, 1, true}},
                         {0, 0}, 8, 64);
    base_->District(0).adjacentDistricts = 0b110;
    base_->District(1).adjacentDistricts = 0b1;
    base_->District(2).adjacentDistricts = 0b1;
    // The market's depressions as the parameter file gives them.
    for (const ParamId id : {ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEKAISHO,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KYUUSHA,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_BOKUJOU,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_TEPPOUKAJI})
      params_.Set(id, -1000);
    for (std::int32_t id = 9; id <= 50; ++id) Kind(id);
    SetDistrictFacility(base_, 0, 9, CKukakuShisetsu::kStateComplete, 0);
    RecomputeDistrictCapacities(base_);
  }

  CShisetsu* Kind(std::int32_t id) {
    CShisetsu* kind = world_.World().GetShisetsu(id);
    std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
    kind->SubName[0] = ' ';
    kind->Param7 = -1;
    return kind;
  }
  // The kind placed, complete, in n further districts of the base from district `from`.
  void Place(CKyoten* base, std::int32_t kind, std::int32_t from, std::int32_t n) {
    for (std::int32_t d = from; d < from + n; ++d)
      SetDistrictFacility(base, d, kind, CKukakuShisetsu::kStateComplete, 0);
  }

  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::ParamOverride params_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(KenchikuViewsTest, TheFirstTwoEffectsInTheirOrderMakeTheRows) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::int8_t>> bytes;
    std::int16_t flags;
    std::int32_t kind;
    std::int32_t row0, row1;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 12, kvt::kNoEffect, kvt::kNoEffect},
      {"own agriculture", {{1, 2}}, 0, 12, kvt::kMaxAgriculture, kvt::kNoEffect},
      {"neighbour crafts", {{5, 1}}, 0, 12, kvt::kMaxCrafts, kvt::kNoEffect},
      {"three bonuses keep two",
       {{1, 1}, {2, 1}, {6, 1}},
       0,
       12,
       kvt::kMaxAgriculture,
       kvt::kMaxCrafts},
      {"a negative bonus is none", {{1, -3}}, 0x20, 12, kvt::kFacilityIncome, kvt::kNoEffect},
      {"population and popularity",
       {{12, 5}, {13, 4}},
       0,
       12,
       kvt::kPopulationIncrease,
       kvt::kMaxPopularity},
      {"innovation either way", {{10, -2}}, 0, 12, kvt::kInnovation, kvt::kNoEffect},
      {"restoration by kind", {}, 0, 40, kvt::kPopularityRestoration, kvt::kNoEffect},
      {"conscripts then restoration",
       {{3, 1}},
       0,
       49,
       kvt::kMaxConscripts,
       kvt::kPopularityRestoration},
  };
  for (const Case& c : cases) {
    CShisetsu* facility = Kind(c.kind);
    std::fill(std::begin(facility->ByteParams), std::end(facility->ByteParams), 0);
    for (const auto& [i, v] : c.bytes) facility->ByteParams[i] = static_cast<std::uint8_t>(v);
    facility->Param10 = c.flags;
    const kvt::EffectRows rows = ChooseKenchikuEffectRows(facility);
    EXPECT_EQ(rows.kinds[0], c.row0) << c.name;
    EXPECT_EQ(rows.kinds[1], c.row1) << c.name;
  }
  EXPECT_EQ(ChooseKenchikuEffectRows(nullptr).Count(), 0);
}

TEST_F(KenchikuViewsTest, TheProjectionReadsTheFacilityInPlaceAndPutsEverythingBack) {
  params_.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 30);
  // Kind 10 gives its own district two levels and each neighbour one.
  CShisetsu* mill = Kind(10);
  mill->ByteParams[kShisetsuByteSelfBonus] = 2;
  mill->ByteParams[kShisetsuByteNeighbourBonus] = 1;
  const std::int32_t now = base_->GetKokudakaMax();
  // Three agriculture districts at level 1: 3 x (2 x 30 x 4) = 720; with the mill district 0
  // is at level 3 and districts 1 and 2 at level 2: (4 + 3 + 3) x 30 x 4 = 1200.
  EXPECT_EQ(now, 720);
  const kvt::EffectValue value = GetKenchikuEffectValue(base_, 0, mill, kvt::kMaxAgriculture);
  EXPECT_EQ(value.now, 720);
  EXPECT_EQ(value.after, 1200);
  EXPECT_EQ(base_->District(0).facility.kind, 9);
  EXPECT_EQ(base_->District(1).GetCapacityLevel(0), 1);
  // Innovation: the clan's, plus the new kind's less the current one's, within 0..1000.
  clan_->SetInnovation(995);
  mill->ByteParams[CShisetsu::kByteInnovation] = 8;
  Kind(9)->ByteParams[CShisetsu::kByteInnovation] = 1;
  const kvt::EffectValue innovation = GetKenchikuEffectValue(base_, 0, mill, kvt::kInnovation);
  EXPECT_EQ(innovation.now, 995);
  EXPECT_EQ(innovation.after, 1000);
}

TEST_F(KenchikuViewsTest, APreviewLeavesTheSaveByteIdenticalForEveryDistrictState) {
  CShisetsu* mill = Kind(10);
  mill->ByteParams[kShisetsuByteSelfBonus] = 2;
  mill->ByteParams[kShisetsuByteNeighbourBonus] = 1;
  mill->ByteParams[12] = 3;
  mill->Param10 = kvt::kIncomeFacilityFlag;
  // Every state a district's slot takes: none, under construction with progress and a previous
  // kind, complete, and a replaced kind still standing.
  struct Slot {
    std::uint8_t kind, previousKind, state;
    std::int16_t value;
  };
  const Slot slots[] = {
      {CKukakuShisetsu::kNoKind, CKukakuShisetsu::kNoKind, CKukakuShisetsu::kNoKind, 0},
      {10, 9, 1, 37},
      {9, CKukakuShisetsu::kNoKind, 2, 0},
      {12, 12, 0, 5}};
  // The first capture sets the action log's record up; later ones leave it.
  fixtures::CaptureWorldBody();
  for (const Slot& slot : slots) {
    CKukakuShisetsu& target = base_->District(0).facility;
    target.kind = slot.kind;
    target.previousKind = slot.previousKind;
    target.state = slot.state;
    target.value = slot.value;
    const fixtures::WorldBodyImage before = fixtures::CaptureWorldBody();
    for (std::int32_t effect = 0; effect < kvt::kNoEffect; ++effect)
      GetKenchikuEffectValue(base_, 0, mill, effect);
    const fixtures::WorldBodyImage after = fixtures::CaptureWorldBody();
    EXPECT_TRUE(after.bytes == before.bytes)
        << int(slot.state) << ": " << fixtures::SummarizeBodyDifferences(before, after);
  }
}

TEST_F(KenchikuViewsTest, TheFifthRiceWholesalerOfABaseDepressesThePrice) {
  // Defaults of -1000 each: four wholesalers and a fifth give -5000, three and a fourth -4000.
  Place(base_, 29, 1, 3);
  EXPECT_FALSE(KenchikuDepressesBasePrice(base_, 29));
  Place(base_, 29, 4, 1);
  EXPECT_TRUE(KenchikuDepressesBasePrice(base_, 29));
  // A rice exchange replaces a wholesaler: (0 + 1) + (4 - 1) wholesalers is -4000.
  EXPECT_FALSE(KenchikuDepressesBasePrice(base_, 30));
  Place(base_, 29, 5, 1);
  EXPECT_TRUE(KenchikuDepressesBasePrice(base_, 30));
  // An overridden depression of -500 lets the fifth pass.
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA, -500);
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEKAISHO, -500);
  EXPECT_FALSE(KenchikuDepressesBasePrice(base_, 29));
  // Kinds outside the trade never warn.
  EXPECT_FALSE(KenchikuDepressesBasePrice(base_, 12));
}

TEST_F(KenchikuViewsTest, TheClanCheckCountsEveryBaseOfTheClan) {
  CKyoten* other = world_.PlaceKyoten(101, clan_);
  other->SetGundan(corps_);
  corps_->AddMemberBase(other);
  fixtures::LayOutTown(*other, {{4, 2, 1, true}, {4, 2, 1, true}, {4, 2, 1, true}}, {0, 0}, 8, 64);
  // Two stables here and three there: the base alone passes, the clan warns for a sixth.
  Place(base_, 38, 1, 2);
  Place(other, 38, 0, 3);
  EXPECT_FALSE(KenchikuDepressesBasePrice(base_, 38));
  EXPECT_EQ(CountClanDistrictsOfKind(clan_, 38), 5);
  EXPECT_TRUE(KenchikuDepressesClanPrice(clan_, 38));
  // A ranch replaces a stable: (0 + 1) + (5 - 1) = -5000 over the clan.
  EXPECT_TRUE(KenchikuDepressesClanPrice(clan_, 39));
  EXPECT_FALSE(KenchikuDepressesClanPrice(nullptr, 38));
}

}  // namespace
