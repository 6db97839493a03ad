// Registered and special officers at game start: new store records become officers 2622 and
// up in store order with the record's lineage, tier and ideals, fathers named by key link
// only to records in use, a store without records in use changes nothing, and the special
// ranges leave the live list.
#include "game/world/rules/lifecycle/registered_bushou.h"

#include "fixtures/world/test_world.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/edit_bushou_entry.h"
#include "game/save/edit_bushou_store.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/officers/tokusei.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

class RegisteredBushouTest : public ::testing::Test {
 protected:
  RegisteredBushouTest() {
    world_.World().Clear();
    CGameDate today;
    today.Set(1570, 1, 1, 0);
    world_.StartGame(today);
    world_.GameState().StartDate = today;
    world_.GameState().PlayMode = 2;
    CEditBushouStore::Instance().Clear();
    clan_ = &world_.Seiryoku(2);
    world_.SetSeiryokuInPlay({clan_});
    base_ = world_.PlaceKyoten(30, clan_);
  }
  ~RegisteredBushouTest() override { CEditBushouStore::Instance().Clear(); }

  CEditBushouData* Record(std::int32_t key, const char* name, std::int32_t father = -1,
                          bool inUse = true) {
    auto data = std::make_unique<CEditBushouData>();
    data->SetFamilyName(name);
    data->father = father;
    data->enabled = inUse ? 1 : 0;
    data->birthYear = 1540;
    data->deathYear = 1600;
    data->scenarioStatus[2] = 7;
    data->scenarioLocation[2] = 30;
    CEditBushouData* record = data.get();
    CEditBushouStore::Instance().AddEntry(std::make_unique<CEditBushouEntry>(std::move(data), key));
    return record;
  }
  bool Live(const CBushou* officer) {
    const auto& list = world_.World().GetBushouList();
    return std::find(list.begin(), list.end(), officer) != list.end();
  }

  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(RegisteredBushouTest, NewRecordsInUseBecomeOfficersInStoreOrder) {
  Record(10000, "First");
  Record(10001, "Unused", -1, false);
  Record(10002, "Second", 10000);
  Record(10003, "Third", 10001);  // the father's record is not in use
  AddRegisteredBushou();
  EXPECT_STREQ(world_.Bushou(2622).familyName, "First");
  EXPECT_STREQ(world_.Bushou(2623).familyName, "Second");
  EXPECT_STREQ(world_.Bushou(2624).familyName, "Third");
  EXPECT_EQ(world_.Bushou(2623).father, &world_.Bushou(2622));
  EXPECT_EQ(world_.Bushou(2624).father, nullptr);
  EXPECT_EQ(world_.Bushou(2622).GetLocationKyoten(), base_);
  EXPECT_TRUE(Live(&world_.Bushou(2624)));
}

TEST_F(RegisteredBushouTest, BuildingFromARecordSetsTheFaceFlagAndTheWholeNameFlagById) {
  struct Case {
    std::int32_t id;
    std::int32_t faceBefore;
    std::int32_t flag49;
    bool wholeName;
  };
  const Case cases[] = {
      // Range 2 with a face of its own; with a hidden face bit 49 is as the wipe left it.
      {1915, 100, 1, false},
      {1915, 8000, 0, false},
      {1915, 8024, 0, false},
      // On the whole-name list.
      {1910, 100, 1, true},
      // Other ids: bit 49 cleared.
      {2622, 100, 0, false},
      {1857, 100, 0, true},
  };
  const CEditBushouData* record = Record(10000, "Built");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CBushou& officer = world_.Bushou(c.id);
    officer.SetKaoId(static_cast<std::int16_t>(c.faceBefore));
    officer.SetFlag49(1);
    officer.SetSingleWordName(c.wholeName ? 0 : 1);
    BuildBushouFromEditRecord(&officer, record);
    EXPECT_EQ(officer.GetFlag49(), c.flag49);
    EXPECT_EQ(officer.IsSingleWordName(), c.wholeName);
    EXPECT_STREQ(officer.familyName, "Built");
  }
}

TEST_F(RegisteredBushouTest, BuildingTakesTheRecordsLineageTierAndIdeals) {
  CEditBushouData* record = Record(10000, "Built");
  record->tier = 3;
  record->ideals = 5;
  struct Case {
    std::int32_t id;
    std::int32_t lineage;  // the record's; -1 for none
    std::int32_t ownTier;  // the officer's before the copy
    std::int32_t tier;     // expected
    bool newLineage;
  };
  const Case cases[] = {
      {2622, 123, 0, 3, false},
      // No lineage in the record, or one the officer's field cannot hold: a new one.
      {2623, -1, 0, 3, true},
      {2624, 70000, 0, 3, true},
      // The content officers keep their own tier.
      {1915, 40, 2, 2, false},
      {1929, 41, 1, 1, false},
      // Range 1 is not among them.
      {1909, 42, 2, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CBushou& officer = world_.Bushou(c.id);
    officer.SetTier(c.ownTier);
    officer.SetPersonality(1);
    record->attributeC = c.lineage;
    const std::int32_t fresh = NewLineageId();
    BuildBushouFromEditRecord(&officer, record);
    EXPECT_EQ(officer.lineage, c.newLineage ? fresh : c.lineage);
    EXPECT_EQ(officer.GetTier(), c.tier);
    EXPECT_EQ(officer.GetPersonality(), 5);
  }
  // An unset tier and unset ideals (-1) read as 0, never as the field's top value.
  record->tier = -1;
  record->ideals = -1;
  BuildBushouFromEditRecord(&world_.Bushou(2622), record);
  EXPECT_EQ(world_.Bushou(2622).GetTier(), 0);
  EXPECT_EQ(world_.Bushou(2622).GetPersonality(), 0);
}

TEST_F(RegisteredBushouTest, AStoreWithoutRecordsInUseChangesNothing) {
  Record(10000, "Unused", -1, false);
  const std::size_t live = world_.World().GetBushouList().size();
  AddRegisteredBushou();
  EXPECT_EQ(world_.World().GetBushouList().size(), live);
  EXPECT_STREQ(world_.Bushou(2622).familyName, "");
}

TEST_F(RegisteredBushouTest, PreparingEmptiesTheSpecialRangesOfLiveOfficers) {
  struct Case {
    std::int32_t id;
    BushouStatus status;
  };
  const Case cases[] = {{1860, BushouStatus::Ronin},
                        {1915, BushouStatus::General},
                        {2700, BushouStatus::General},
                        {500, BushouStatus::General}};
  for (const Case& c : cases) {
    CBushou* officer = &world_.Bushou(c.id);
    officer->SetFamilyName("Named");
    officer->SetStatus(c.status);
    officer->SetLocationKyoten(base_);
    base_->AddResident(c.status == BushouStatus::Ronin ? 2 : 0, officer);
    world_.World().AddBushou(officer);
  }
  PrepareSpecialBushou();
  for (const CBushou* officer : world_.World().GetBushouList()) {
    const std::int32_t id = officer->GetIndex();
    EXPECT_FALSE((id >= 1855 && id <= 1929) || (id >= 2622 && id <= 3621)) << id;
  }
  EXPECT_TRUE(Live(&world_.Bushou(500)));
  EXPECT_TRUE(world_.Bushou(1860).IsGone());
  EXPECT_TRUE(world_.Bushou(1915).IsGone());
  EXPECT_STREQ(world_.Bushou(2700).familyName, "");  // the registered range is wiped
}

TEST_F(RegisteredBushouTest, PlacingAnEditedRecordInTheRunningGame) {
  CWorld& world = world_.World();
  for (std::int32_t id : {5, 6, 7}) world_.MakeTokuseiValid(world.GetTokusei(id));
  world.GetTokusei(5)->category = CTokusei::kCategoryRank;
  world.GetTokusei(6)->category = 2;
  world.GetTokusei(7)->category = 2;
  CBushou& father = world_.Bushou(500);
  father.SetLineage(77);
  CBushou& model = world_.Bushou(501);
  model.SetGiri(33);

  CEditBushouData* record = Record(10000, "Placed", 500);
  record->sourceId = 501;
  record->kaoId = 10001;
  record->tousotsu = 150;
  record->debutYear = 1560;  // not used: he appears at 15
  record->tokusei.fill(-1);
  record->tokusei[0] = 7;
  record->tokusei[1] = 5;  // a court rank is not the record's to give
  record->tier = 2;
  record->ideals = 6;
  CBushou& officer = world_.Bushou(2700);
  officer.SetTokusei(5, 0);
  officer.SetTokusei(6, 1);
  ASSERT_TRUE(ApplyEditRecordToBushou(record, &officer));
  EXPECT_STREQ(officer.familyName, "Placed");
  EXPECT_EQ(officer.kaoId, 10001);
  EXPECT_EQ(officer.largeKaoId, 10001);
  EXPECT_EQ(officer.debutYear, 1555);
  EXPECT_EQ(officer.father, &father);
  EXPECT_EQ(officer.lineage, 77);
  EXPECT_EQ(officer.giri, 33);
  EXPECT_EQ(officer.GetTousotsu(), 120);  // clamped by the setter
  EXPECT_EQ(officer.GetLocationKyoten(), base_);
  EXPECT_EQ(officer.HasTokusei(7), 1);
  EXPECT_EQ(officer.HasTokusei(6), 0);
  EXPECT_EQ(officer.HasTokusei(5), 0);
  EXPECT_EQ(officer.GetTier(), record->tier);
  EXPECT_EQ(officer.GetPersonality(), record->ideals);

  // A rank he holds stays; no father gives lineage 0; a base off the map gives no place.
  officer.SetTokusei(5, 1);
  record->father = -1;
  record->scenarioLocation[2] = 31;
  ASSERT_TRUE(ApplyEditRecordToBushou(record, &officer));
  EXPECT_EQ(officer.HasTokusei(5), 1);
  EXPECT_EQ(officer.lineage, 0);
  EXPECT_EQ(officer.father, nullptr);
  EXPECT_EQ(officer.GetLocationKyoten(), nullptr);

  EXPECT_FALSE(ApplyEditRecordToBushou(nullptr, &officer));
  EXPECT_FALSE(ApplyEditRecordToBushou(record, nullptr));
}

}  // namespace
