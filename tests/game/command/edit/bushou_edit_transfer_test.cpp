/*
 * Exercises copying an officer into an edit record and writing the record back to him. SetUp puts
 * a lord and two retainers at base 20; a test then takes a record with FilledFrom, edits it,
 * applies it and checks the officer together with what hangs on him: resident lists, corps,
 * treasure and orders. Two comparisons run alongside: IsEditDataChangedFromBushou sets a record
 * against the live officer, IsEditDataChanged against another record. A record is a snapshot, so
 * it has to be filled again when a test needs the officer's newer state.
 */
#include "game/command/edit/bushou_edit_transfer.h"

#include "game/command/domestic/kaidou_order.h"
#include "game/save/edit_bushou_data.h"
#include "game/world/map/kaidou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The harness's player clan 6 with its lord 3006, base 20 of the lord corps and officer 10
// serving there; a second base 21 of the clan and officer 11 serving at base 20 too.
class BushouEditTransferTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  // The harness's SetUp has to run first, because player_, leader_, base_ and lordCorps_ used
  // below come from it.
  void SetUp() override {
    DomesticOrderTest::SetUp();
    // These parameters serve the road order that the ronin test sets up.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU, 1)
        .Set(ParamId::KAIDOU_COST, 10)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 900);
    lord_ = player_->GetDaimyou();
    second_ = &world_.Bushou(11);
    second_->SetLocationKyoten(base_);
    second_->SetStatus(BushouStatus::General);
    second_->SetGundan(lordCorps_);
    // Resident list 0 is where the tests look for serving officers; ronin are looked for in list
    // 2. Entering the three here gives the status edits an entry to remove.
    for (CBushou* officer : {lord_, leader_, second_}) {
      officer->SetLocationKyoten(base_);
      officer->SetGundan(lordCorps_);
      officer->SetStatus(BushouStatus::General);
      base_->AddResident(0, officer);
    }
    other_ = world_.PlaceKyoten(21, player_);
    trait_ = world_.World().GetTokusei(5);
    world_.MakeTokuseiValid(trait_);
    leader_->SetTokusei(5, 1);
    leader_->SetKaoId(120);
    leader_->SetGiri(55);
    leader_->SetPersonality(2);
    leader_->SetVoiceType(4);
    leader_->SetTier(1);
    leader_->SetFlagField(32, 4, 9);
    // The record's lifespan counts both the birth and the death year: 1590 - 1530 + 1 = 61, the
    // number the round-trip test expects.
    leader_->deathYear = 1590;
    leader_->birthYear = 1530;
  }
  CEditBushouData FilledFrom(const CBushou& officer) {
    CEditBushouData record;
    FillEditDataFromBushou(record, officer);
    return record;
  }
  // Compares pointers, so it finds this very officer object and not one with equal values. The
  // list is dereferenced at once and must not be null.
  static bool Lists(const GameList<CBushou*>* list, const CBushou* officer) {
    return std::find(list->begin(), list->end(), officer) != list->end();
  }

  CBushou* lord_ = nullptr;
  CBushou* second_ = nullptr;
  CKyoten* other_ = nullptr;
  CTokusei* trait_ = nullptr;
};

TEST_F(BushouEditTransferTest, FillThenApplyWithoutChangeLeavesTheOfficerAsHeWas) {
  CEditBushouData record = FilledFrom(*leader_);
  // The record holds the status as a number: 7 for General here, and 3 is what the later tests use
  // for Ronin.
  EXPECT_EQ(record.currentStatus, 7);
  EXPECT_EQ(record.currentLocation, base_->GetIndex());
  EXPECT_EQ(record.tokusei[0], 5);
  EXPECT_EQ(record.lifespan, 61);
  EXPECT_EQ(IsEditDataChangedFromBushou(record, *leader_), 0);
  // Flags, loyalty factors and trait bits are copied before the apply, since the apply writes to
  // the same officer. The local array sizes set how much is compared: 26 bytes of factors and 8
  // words of trait bits.
  const std::uint64_t flags = leader_->flags;
  std::int8_t factors[26];
  std::memcpy(factors, leader_->chuuseiFactors, sizeof factors);
  std::uint32_t traits[8];
  std::memcpy(traits, leader_->tokuseiBits, sizeof traits);
  ASSERT_TRUE(ApplyEditDataToBushou(record, *leader_));
  EXPECT_EQ(IsEditDataChangedFromBushou(record, *leader_), 0);
  EXPECT_EQ(leader_->flags, flags);
  EXPECT_EQ(std::memcmp(leader_->chuuseiFactors, factors, sizeof factors), 0);
  EXPECT_EQ(std::memcmp(leader_->tokuseiBits, traits, sizeof traits), 0);
  EXPECT_EQ(leader_->kaoId, 120);
  EXPECT_EQ(leader_->giri, 55);
  EXPECT_EQ(leader_->status, BushouStatus::General);
  EXPECT_EQ(leader_->GetGundan(), lordCorps_);
  EXPECT_EQ(leader_->GetLocationKyoten(), base_);
  EXPECT_EQ(IsEditDataChanged(record, FilledFrom(*leader_)), 0);
}

// Each case starts from a fresh record and makes one edit, so a field that a comparison overlooks
// can't be hidden by another one. Both comparisons have to report it.
TEST_F(BushouEditTransferTest, EachEditedFieldCountsAsAChange) {
  struct Case {
    const char* what;
    void (*edit)(CEditBushouData&);
  };
  // An edit must differ from what SetUp stored or the case proves nothing: face 121 against 120,
  // ideals 6 against personality 2, base 21 against 20, status 3 against 7. The lambdas capture
  // nothing, which lets them convert to the plain function pointer in Case.
  const Case cases[] = {
      {"face", [](CEditBushouData& r) { r.kaoId = 121; }},
      {"valour", [](CEditBushouData& r) { r.buyuu += 1; }},
      {"tenet", [](CEditBushouData& r) { r.tenet = 90; }},
      {"ideals", [](CEditBushouData& r) { r.ideals = 6; }},
      {"loyalty", [](CEditBushouData& r) { r.reqLoyalty = 3; }},
      {"negative loyalty", [](CEditBushouData& r) { r.reqLoyalty = -1; }},
      {"status", [](CEditBushouData& r) { r.currentStatus = 3; }},
      {"base", [](CEditBushouData& r) { r.currentLocation = 21; }},
      {"trait dropped", [](CEditBushouData& r) { r.tokusei[0] = -1; }},
      {"trait added", [](CEditBushouData& r) { r.tokusei[1] = 6; }},
  };
  world_.MakeTokuseiValid(world_.World().GetTokusei(6));
  for (const Case& c : cases) {
    CEditBushouData record = FilledFrom(*leader_);
    c.edit(record);
    EXPECT_EQ(IsEditDataChangedFromBushou(record, *leader_), 1) << c.what;
    EXPECT_EQ(IsEditDataChanged(record, FilledFrom(*leader_)), 1) << c.what;
  }
}

// Status and base change in a single apply, so the officer has to leave the old base's lists and
// enter the new base's ronin list in one go.
TEST_F(BushouEditTransferTest, ARetainerMadeRoninAtAnotherBaseStandsThereWithoutTreasureOrOrder) {
  CKahou* treasure = world_.Record<CKahou>(3);
  GiveKahouToBushou(leader_, treasure);
  // A road order of base 20 that he works in with officer 11.
  CKaidou* road = world_.World().GetKaidou(5);
  road->ends[0] = world_.World().GetMapNode(40);
  road->ends[1] = world_.World().GetMapNode(41);
  auto* order = static_cast<CMeireiKaidou*>(CreateAndRegisterMeirei(CMeireiKaidou::kKind));
  MeireiRequest args;
  // Officer 11 is the one given to Setup, and the edited officer joins afterwards. That leaves the
  // order with somebody when the edited officer is taken out, which is why it can go on.
  args.officers.push_back(second_);
  args.roads.push_back(road);
  ASSERT_TRUE(order->Setup(args));
  // The link has two sides, the order's officer list and the officer's own order. Both are set
  // here, and both are checked to be gone after the apply.
  order->AddOfficer(leader_);
  leader_->SetMeirei(order);

  CEditBushouData record = FilledFrom(*leader_);
  record.currentStatus = 3;
  record.currentLocation = other_->GetIndex();
  ASSERT_TRUE(ApplyEditDataToBushou(record, *leader_));

  EXPECT_EQ(leader_->status, BushouStatus::Ronin);
  EXPECT_EQ(leader_->GetLocationKyoten(), other_);
  EXPECT_TRUE(Lists(other_->Residents(2), leader_));
  EXPECT_FALSE(Lists(base_->Residents(2), leader_));
  EXPECT_FALSE(Lists(base_->Residents(0), leader_));
  EXPECT_EQ(leader_->GetKahou(), nullptr);
  // The treasure goes back to the clan: the player's clan owns it and no officer holds it.
  EXPECT_EQ(treasure->GetOwnerClan(), player_);
  EXPECT_EQ(treasure->GetHolder(), nullptr);
  EXPECT_EQ(leader_->GetMeirei(), nullptr);
  EXPECT_FALSE(Lists(&order->Officers(), leader_));
  // The order goes on with its other officer.
  EXPECT_FALSE(order->IsFinished());
  // The record was filled while he still had the treasure and the order, yet it matches him now,
  // so losing them doesn't count as a difference.
  EXPECT_EQ(IsEditDataChangedFromBushou(record, *leader_), 0);
}

// Walks one officer through three applies: retainer to ronin at the same base, ronin to another
// base, and ronin back to retainer there.
TEST_F(BushouEditTransferTest, ARoninMovesToTheRecordsBaseAndARetainerJoinsItsCorps) {
  CEditBushouData record = FilledFrom(*leader_);
  record.currentStatus = 3;
  ASSERT_TRUE(ApplyEditDataToBushou(record, *leader_));
  ASSERT_EQ(leader_->status, BushouStatus::Ronin);
  EXPECT_TRUE(Lists(base_->Residents(2), leader_));
  // Filled again so that the record carries the ronin status; the next apply is then a change of
  // base alone.
  record = FilledFrom(*leader_);
  record.currentLocation = other_->GetIndex();
  ASSERT_TRUE(ApplyEditDataToBushou(record, *leader_));
  EXPECT_TRUE(Lists(other_->Residents(2), leader_));
  EXPECT_FALSE(Lists(base_->Residents(2), leader_));
  // The record still names base 21, so he enters service where he stands and gets the corps of
  // that base.
  record.currentStatus = 7;
  ASSERT_TRUE(ApplyEditDataToBushou(record, *leader_));
  EXPECT_EQ(leader_->status, BushouStatus::General);
  EXPECT_EQ(leader_->GetGundan(), other_->GetGundan());
  EXPECT_EQ(leader_->GetLocationKyoten(), other_);
}

// The officer is a General (7), so the list leaves out 7, which is no change, and 3, which is
// allowed.
TEST_F(BushouEditTransferTest, StatusEditsBeyondRoninAndRetainerAreRefused) {
  for (std::int32_t status : {0, 1, 2, 4, 5, 6, 8}) {
    CEditBushouData record = FilledFrom(*leader_);
    record.currentStatus = status;
    // A face edit rides along to show that a refusal is complete: after the failed apply the face
    // is still 120, not 999.
    record.kaoId = 999;
    EXPECT_FALSE(ApplyEditDataToBushou(record, *leader_)) << status;
    EXPECT_EQ(leader_->status, BushouStatus::General) << status;
    EXPECT_EQ(leader_->kaoId, 120) << status;
  }
  // A prisoner keeps his status; his other values may still be edited.
  second_->SetStatus(BushouStatus::Prisoner);
  CEditBushouData record = FilledFrom(*second_);
  record.kaoId = 300;
  EXPECT_TRUE(ApplyEditDataToBushou(record, *second_));
  EXPECT_EQ(second_->kaoId, 300);
  // Status 7 is accepted for a ronin in the test above but refused here, so the answer depends on
  // the officer's present status as well as on the one asked for.
  record.currentStatus = 7;
  EXPECT_FALSE(ApplyEditDataToBushou(record, *second_));
  EXPECT_EQ(second_->status, BushouStatus::Prisoner);
}

TEST_F(BushouEditTransferTest, TheLordsNewIdealsRewriteEveryMembersAffinity) {
  // 77 is a marker planted as a stale affinity; the last check of the test uses it to tell a
  // rewritten factor from one left alone.
  for (CBushou* member : {leader_, second_}) SetChuuseiHosei(member, ChuuseiHosei::Affinity, 77);
  CEditBushouData record = FilledFrom(*lord_);
  // Adding 3 modulo 8 gives a different value for any personality from 0 to 7, for example 6
  // becomes 1, so the lord's ideals do change.
  record.ideals = (lord_->GetPersonality() + 3) % 8;
  ASSERT_TRUE(ApplyEditDataToBushou(record, *lord_));
  EXPECT_EQ(lord_->GetPersonality(), record.ideals);
  for (CBushou* member : {leader_, second_}) {
    // The expected affinity is worked out after the apply and so against the lord's new
    // personality.
    EXPECT_EQ(GetChuuseiHosei(member, ChuuseiHosei::Affinity),
              GetPersonalityAffinity(member, lord_))
        << member->GetIndex();
    EXPECT_NE(GetChuuseiHosei(member, ChuuseiHosei::Affinity), 77) << member->GetIndex();
  }
}

TEST_F(BushouEditTransferTest, ChosenTraitsReplaceTheOfficersOrdinaryTraits) {
  world_.MakeTokuseiValid(world_.World().GetTokusei(6));
  CEditBushouData record = FilledFrom(*leader_);
  // Trait 6 sits in slot 3 behind three empty slots, so an empty slot (-1) has to be skipped and
  // must not end the list.
  record.tokusei.fill(-1);
  record.tokusei[3] = 6;
  ASSERT_TRUE(ApplyEditDataToBushou(record, *leader_));
  EXPECT_NE(leader_->HasTokusei(5), 0);  // untouched traits stay
  // The same record is applied twice. Without this flag the trait slots are ignored and trait 5
  // stays although no slot lists it; with it the slots replace what he had.
  record.tokuseiChosen = true;
  ASSERT_TRUE(ApplyEditDataToBushou(record, *leader_));
  EXPECT_EQ(leader_->HasTokusei(5), 0);
  EXPECT_NE(leader_->HasTokusei(6), 0);
}

TEST_F(BushouEditTransferTest, FacesThatCannotBeShownBecomeTheGenericFace) {
  // Registering 10501 as a custom face in use is what sets it apart from 10500 below: the first is
  // kept, the second falls back to 8000.
  world_.Contract().SetCustomKaoInUse(10501);
  struct Case {
    std::int32_t face;
    std::int32_t after;
  };
  for (const Case c : {Case{7100, 8000}, Case{10500, 8000}, Case{10501, 10501}, Case{120, 120},
                       Case{8005, 8005}}) {
    CEditBushouData record;
    record.kaoId = c.face;
    ValidateEditDataKao(&record);
    EXPECT_EQ(record.kaoId, c.after) << c.face;
  }
  // A null record must be tolerated; there is nothing to compare, so returning normally is the
  // whole check.
  ValidateEditDataKao(nullptr);
  leader_->SetKaoId(7600);
  EXPECT_FALSE(CanChangeKao(leader_));
  leader_->SetKaoId(7820);
  EXPECT_FALSE(CanChangeKao(leader_));
  // 7790 lies between the two refused faces 7600 and 7820 and is allowed, so the refused faces
  // don't form one unbroken range.
  leader_->SetKaoId(7790);
  EXPECT_TRUE(CanChangeKao(leader_));
  EXPECT_FALSE(CanChangeKao(nullptr));
}

}  // namespace
