// The strategy map's display of the world's buildings: the kind, state and renovation tables,
// and on the synthetic map's stage the models a base or a stand-alone facility gets through
// the map contract, their owner marks, the castle refreshed in place and the map reset's loop.
#include "game/map/view/map_display_binding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/test_world.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map_contract.h"
#include "tests/game/map/stage/synthetic_map_suite.h"
#include "tests/game/map/view/map_site_points.h"

namespace {

// ---- The tables

TEST(MapDisplayTables, FacilityKindsMapToMarkerKinds) {
  struct Case {
    std::int32_t kind;
    std::int32_t marker;
  };
  // The samples sit on both sides of each edge: 50 and 51, 64 and 65, 74 and 75. Kinds 51, 57 and
  // 64 give the kind minus 51 (57 - 51 = 6), 65 and 74 share marker 7, and 14 is the answer for a
  // kind without a marker, a negative one included.
  for (const Case c : {Case{0, 14}, Case{30, 14}, Case{50, 14}, Case{51, 0}, Case{57, 6},
                       Case{64, 13}, Case{65, 7}, Case{74, 7}, Case{75, 14}, Case{-1, 14}}) {
    EXPECT_EQ(FacilityMarkerKind(c.kind), c.marker) << c.kind;
  }
}

TEST(MapDisplayTables, StateBytesMapToDisplayStates) {
  struct Case {
    std::uint8_t state;
    std::int32_t facility;
    std::int32_t base;
  };
  // The two tables agree on bytes 1, 2 and 4 and part on 0, 3, 5 and 255: byte 3 is facility state
  // 5 but base state 0. A byte past the listed ones, such as 255, falls back to 1 for a facility
  // and 0 for a base.
  for (const Case c : {Case{0, 3, 0}, Case{1, 1, 1}, Case{2, 0, 0}, Case{3, 5, 0}, Case{4, 2, 2},
                       Case{5, 1, 0}, Case{255, 1, 0}}) {
    // The byte is widened for the message because a stream prints a uint8_t as a character.
    EXPECT_EQ(FacilityDisplayState(c.state), c.facility) << int(c.state);
    EXPECT_EQ(BaseDisplayState(c.state), c.base) << int(c.state);
  }
}

TEST(MapDisplayTables, BaseBuildingsChooseTheirCastleKind) {
  struct Case {
    bool hasBase;
    bool branch;
    std::int32_t facilityKind;
    std::int32_t castle;
  };
  // The mixed cases fix which input wins. A branch gives 8 in place of the 6 that kind 3 gives
  // otherwise, but kind 7 stays 7 even for a branch, and kind 8 gives 8 even without a base. Kind
  // 0 without a base, and the unlisted kind 9 with one, both end at 7.
  for (const Case c : {Case{true, false, 0, 3}, Case{true, false, 1, 4}, Case{true, false, 2, 5},
                       Case{true, false, 3, 6}, Case{true, false, 4, 1}, Case{true, false, 5, 0},
                       Case{true, false, 6, 2}, Case{true, false, 9, 7}, Case{false, false, 0, 7},
                       Case{true, true, 3, 8}, Case{true, true, 7, 7}, Case{true, true, 8, 8},
                       Case{false, false, 8, 8}}) {
    EXPECT_EQ(BaseMarkerKind(c.hasBase, c.branch, c.facilityKind), c.castle)
        << c.hasBase << c.branch << ' ' << c.facilityKind;
  }
}

TEST(MapDisplayTables, RenovationDesignsGiveTheirCategorysLevel) {
  struct Case {
    std::int32_t category;
    std::int32_t design;
    std::uint8_t variant;
  };
  // Categories 0 to 2 count from their first design: 13 in category 1 is 13 - 8 = 5. In the
  // sampled categories from 3 on, the count starts one design later: 25 gives 0 and 28 gives 3,
  // while 24 gives 4, the same as the too high 31. A design outside its category gets that
  // category's highest value, so 7 and 15 in category 1 both give 5.
  for (const Case c : {
           Case{0, 0, 0},  Case{0, 6, 6},  Case{0, 7, 6},   Case{0, -1, 6},  Case{0, 8, 6},
           Case{1, 8, 0},  Case{1, 13, 5}, Case{1, 15, 5},  Case{1, 7, 5},   Case{2, 16, 0},
           Case{2, 17, 1}, Case{2, 18, 2}, Case{2, 19, 3},  Case{2, 23, 3},  Case{3, 24, 4},
           Case{3, 25, 0}, Case{3, 28, 3}, Case{3, 31, 4},  Case{4, 32, 4},  Case{4, 36, 3},
           Case{5, 40, 3}, Case{5, 41, 0}, Case{5, 43, 2},  Case{5, 47, 3},  Case{6, 48, 10},
           Case{6, 49, 0}, Case{6, 58, 9}, Case{6, 59, 10}, Case{6, 84, 10}, Case{6, 47, 10},
       }) {
    EXPECT_EQ(RenovationVariant(c.category, c.design), c.variant)
        << "category " << c.category << " design " << c.design;
  }
}

// ---- The binding on the synthetic map

// Land at byte 40 west of the synthetic map's ridge: map cells from (126, 126) on.
using viewtest::SiteOfCell;

// One stage for the suite; every test starts with empty pools and a fresh world whose
// buildings reach the binding through the live map contract.
class MapDisplayBindingTest : public SyntheticMapSuite<> {
 protected:
  void SetUp() override {
    Stage().SetModelTable(&emptyTable_);
    ASSERT_TRUE(Stage().InitPlacement());
    // Both setters hand back what was installed before. The fixture keeps it, since the contract
    // and its sink outlive a single test.
    previousMap_ = SetMapContract(&GetLiveMapContract());
    previousSink_ = GetLiveMapContract().SetBuildingDisplaySink(&binding_);
    world_.StartGame({1560, 1, 1});
  }
  // The sink must be put back before the fixture goes, because it points at the member binding_.
  // The pools are emptied while emptyTable_ is still the stage's model table, and only then is the
  // table detached, so the shared stage keeps no pointer into a finished test.
  void TearDown() override {
    GetLiveMapContract().SetBuildingDisplaySink(previousSink_);
    SetMapContract(previousMap_);
    EXPECT_TRUE(Stage().InitPlacement());
    Stage().SetModelTable(nullptr);
  }

  // A clan is made valid on its first use only, so a test can call this again with the same id and
  // get the same clan unchanged.
  CSeiryoku& Clan(std::int32_t id) {
    CSeiryoku& clan = world_.Seiryoku(id);
    if (!clan.IsValid()) world_.MakeSeiryokuValid(&clan);
    return clan;
  }
  // The player is set through the clan's corps, not the clan itself. Owner marks take their
  // relation from this, so a test that checks for relation 0 must call it before it shows the
  // base.
  void MakePlayer(CSeiryoku& clan) { world_.GameState().SetPlayerGundan(world_.CorpsOf(&clan)); }
  CKyoten* Base(std::int32_t id, CSeiryoku& clan, std::int32_t cellX, std::int32_t cellY) {
    return world_.PlaceKyotenAt(id, clan, SiteOfCell(cellX, cellY));
  }
  // A stand-alone facility of the kind (category 3), standing.
  CShisetsuObj* Facility(std::int32_t kind, std::int32_t cellX, std::int32_t cellY,
                         std::uint8_t state = CShisetsuObj::kStateStanding) {
    // The kind's record is shared by all its buildings, so it is filled in only while its name is
    // empty. A second building of the same kind finds it ready.
    CShisetsu* type = world_.World().GetShisetsu(kind);
    if (type->Name[0] == '\0') {
      std::snprintf(type->Name, sizeof type->Name, "Kind%d", kind);
      type->SubName[0] = ' ';
      type->Category = 3;
    }
    CShisetsuObj* building = world_.World().AllocShisetsuObj();
    building->Place(type, SiteOfCell(cellX, cellY), 0, state, false);
    return building;
  }
  CKaishuuDesign* Design(std::int32_t id) {
    CKaishuuDesign* design = world_.World().GetKaishuuDesign(id);
    // An unused design gets nothing but a name; its id alone decides the level the castle shows.
    if (!design->IsValid()) std::snprintf(design->name, sizeof design->name, "Design%d", id);
    return design;
  }
  // Null when the base has no castle on the stage, which the removal test relies on.
  CStageCastleModel* CastleOf(const CKyoten* base) { return binding_.GetBaseDisplay(base); }

  CMapSceneryModelLibrary emptyTable_;
  fixtures::TestWorld world_;
  // Declared after the table and the world, so it is destroyed before either of them.
  CMapDisplayBinding binding_{Stage()};
  IMapContract* previousMap_ = nullptr;
  IBuildingDisplaySink* previousSink_ = nullptr;
};

TEST_F(MapDisplayBindingTest, TheMapResetGivesEveryBaseAndStandAloneFacilityItsModel) {
  CSeiryoku& clan = Clan(1);
  std::vector<CKyoten*> bases{Base(90, clan, 130, 130), Base(91, clan, 140, 130),
                              Base(92, clan, 150, 140)};
  std::vector<CShisetsuObj*> facilities{Facility(51, 130, 150), Facility(60, 134, 150),
                                        Facility(70, 138, 150)};
  Facility(30, 142, 150);  // no marker
  // Only this base is given a node index. The loop below accepts both outcomes: the index itself,
  // or 0xFFFF where the base's index is negative.
  bases[0]->SetNodeIndex(130);

  ASSERT_EQ(Stage().ReloadMapObjects(), 1) << "no program binding: the pools are emptied";
  EXPECT_EQ(Stage().CastleModels().CountAlive(), 0);
  // Seven answers but six models: three bases, three facilities with a marker, and the kind 30
  // facility, which counts as handled although it shows nothing.
  EXPECT_EQ(binding_.AddWorldDisplays(world_.World()), 7);

  EXPECT_EQ(Stage().CastleModels().CountAlive(), 3);
  for (const CKyoten* base : bases) {
    const CStageCastleModel* castle = CastleOf(base);
    ASSERT_NE(castle, nullptr) << base->GetIndex();
    EXPECT_EQ(castle->Kind(), 3) << "a main castle of facility kind 0";
    EXPECT_EQ(castle->MapX(), base->GetMainBuilding()->GetSitePoint().x);
    EXPECT_EQ(castle->OwnerMark().code, clan.GetColourIndex());
    EXPECT_EQ(castle->BaseNodeId(), base->GetNodeIndex() >= 0 ? base->GetNodeIndex() : 0xFFFF);
  }
  EXPECT_EQ(Stage().FacilityModels().CountAlive(), 3);
  // The markers of kinds 51, 60 and 70 in the order they were placed: 51 - 51 = 0, 60 - 51 = 9,
  // and 7 for the 65 to 74 group.
  const std::int32_t markers[] = {0, 9, 7};
  for (std::size_t i = 0; i < facilities.size(); ++i) {
    const CStageFacilityModel* model = binding_.GetFacilityDisplay(*facilities[i]);
    ASSERT_NE(model, nullptr) << i;
    EXPECT_EQ(model->Kind(), markers[i]);
    EXPECT_EQ(model->Category(), 0) << "standing shows display state 0";
  }
}

TEST_F(MapDisplayBindingTest, ReloadingTheMapObjectsThroughTheProgramsBindingShowsThemAgain) {
  CKyoten* base = Base(90, Clan(1), 130, 130);
  CShisetsuObj* facility = Facility(51, 130, 150);
  // The program's binding makes itself the contract's sink in place of binding_. Once it exists,
  // ReloadMapObjects not only empties the pools but also fills them again from the world.
  CMapDisplayBinding& program = CreateMapDisplayBinding(Stage());
  EXPECT_EQ(GetMapDisplayBinding(), &program);
  EXPECT_EQ(GetLiveMapContract().BuildingDisplaySink(), &program);
  // A model left from the game before goes.
  Stage().PlaceFacility(3, 40000, 40000, 0, 0, 240, 2, 0);
  ASSERT_EQ(Stage().ReloadMapObjects(), 1);
  EXPECT_EQ(Stage().CastleModels().CountAlive(), 1);
  // A count of one proves both halves: the facility placed by hand above is gone, and the world's
  // own facility is back.
  EXPECT_EQ(Stage().FacilityModels().CountAlive(), 1);
  EXPECT_NE(program.GetBaseDisplay(base), nullptr);
  EXPECT_NE(program.GetFacilityDisplay(*facility), nullptr);
  // Destroying it leaves the sink null and does not bring binding_ back; TearDown installs the
  // earlier sink whatever is set here.
  DestroyMapDisplayBinding();
  EXPECT_EQ(GetMapDisplayBinding(), nullptr);
  EXPECT_EQ(GetLiveMapContract().BuildingDisplaySink(), nullptr);
}

TEST_F(MapDisplayBindingTest, KindsWithoutAMarkerShowNothingAndStillAnswerOne) {
  CShisetsuObj* plain = Facility(30, 130, 150);
  // The answer 1 means the building was dealt with, not that a model exists. Callers that need the
  // model have to compare the display index with kNoDisplay.
  EXPECT_EQ(binding_.AddFacilityDisplay(*plain), 1);
  EXPECT_EQ(plain->GetDisplayIndex(), CShisetsuObj::kNoDisplay);
  // Kinds 56 and 57 hide while their display state is 1 (state byte 1).
  CShisetsuObj* pending = Facility(56, 132, 150, 1);
  EXPECT_EQ(binding_.AddFacilityDisplay(*pending), 1);
  EXPECT_EQ(pending->GetDisplayIndex(), CShisetsuObj::kNoDisplay);
  EXPECT_EQ(Stage().FacilityModels().CountAlive(), 0);
}

TEST_F(MapDisplayBindingTest, AnUnownedFacilityShowsNoClansColour) {
  CShisetsuObj* facility = Facility(52, 130, 150);
  facility->SetOwnerSeiryoku(&Clan(1));  // only base kinds show an owner
  ASSERT_EQ(binding_.AddFacilityDisplay(*facility), 1);
  const CStageFacilityModel* model = binding_.GetFacilityDisplay(*facility);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->OwnerMark().code, 240);
  EXPECT_EQ(model->OwnerMark().relation, 2);
  // Starts with values that differ from the expected ones, so the checks show that
  // GetOwnerRelation fills in 240 and 2 even when it returns false.
  OwnerRelation out{1, 1};
  EXPECT_FALSE(GetOwnerRelation(*facility, out));
  EXPECT_EQ(out.colourKey, 240);
  EXPECT_EQ(out.relation, 2);
}

TEST_F(MapDisplayBindingTest, ReaddingABaseBuildingOfTheSameKindUpdatesItsSlot) {
  CKyoten* base = Base(90, Clan(1), 130, 130);
  CShisetsuObj& keep = *base->GetMainBuilding();
  ASSERT_EQ(binding_.AddBaseDisplay(base, keep), 1);
  // The building remembers its slot in the castle pool. Adding it again looks at that slot and,
  // when the castle kind is unchanged, rewrites the model there instead of taking a new one.
  const std::uint16_t slot = keep.GetDisplayIndex();
  keep.SetBuildState(4);
  ASSERT_EQ(binding_.AddBaseDisplay(base, keep), 1);
  EXPECT_EQ(keep.GetDisplayIndex(), slot);
  EXPECT_EQ(Stage().CastleModels().CountAlive(), 1);
  EXPECT_EQ(Stage().CastleModels().Element(slot).Category(), 2) << "state byte 4: state 2";

  // Without its base the building shows a castle of kind 7: a second model on the cell.
  ASSERT_EQ(binding_.AddBaseDisplay(nullptr, keep), 1);
  // A changed kind is not written into the old slot. The building's index moves on to the new
  // castle while the first one, kind 3, stays alive, so the count goes from 1 to 2 and the index
  // no longer leads to the first.
  EXPECT_NE(keep.GetDisplayIndex(), slot);
  EXPECT_EQ(Stage().CastleModels().CountAlive(), 2);
  EXPECT_EQ(Stage().CastleModels().Element(keep.GetDisplayIndex()).Kind(), 7);
}

TEST_F(MapDisplayBindingTest, OwnerMarksFollowTheRelationToThePlayer) {
  CSeiryoku& player = Clan(1);
  MakePlayer(player);
  CSeiryoku& ally = Clan(2);
  CSeiryoku& truce = Clan(3);
  CSeiryoku& other = Clan(4);
  // Both agreements are recorded on the other clan with the player as partner, and both lead to
  // relation 1; the mark does not tell them apart. A clan with neither gets 2.
  ally.SetDoumeiMonths(&player, 12);
  truce.SetTeisenMonths(&player, 6);
  struct Case {
    CSeiryoku* clan;
    std::int32_t relation;
  };
  // Six columns lie between the bases (130, 136, 142, 148), so each castle stands on a cell of its
  // own.
  std::int32_t column = 130;
  std::int32_t id = 90;
  for (const Case c : {Case{&player, 0}, Case{&ally, 1}, Case{&truce, 1}, Case{&other, 2}}) {
    CKyoten* base = Base(id++, *c.clan, column, 130);
    column += 6;
    ASSERT_EQ(binding_.AddBaseDisplay(base, *base->GetMainBuilding()), 1);
    const CStageCastleModel* castle = CastleOf(base);
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(castle->OwnerMark().code, c.clan->GetColourIndex());
    EXPECT_EQ(castle->OwnerMark().relation, c.relation) << c.clan->GetIndex();
  }
}

TEST_F(MapDisplayBindingTest, ABaseTakenByAnotherClanShowsItsNewOwner) {
  CSeiryoku& player = Clan(1);
  MakePlayer(player);
  CSeiryoku& enemy = Clan(2);
  // Two different colours, so that the change of the mark from 5 to 9 can only come from the new
  // owner.
  enemy.SetColourIndex(5);
  player.SetColourIndex(9);
  CKyoten* base = Base(90, enemy, 130, 130);
  // Asking the building for its model goes through the map contract to the sink and creates the
  // castle if there is none; the test needs that effect, not the result.
  base->GetMainBuilding()->GetDisplayModel();
  const CStageCastleModel* castle = CastleOf(base);
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->OwnerMark().code, 5);
  EXPECT_EQ(castle->OwnerMark().relation, 2);

  // The world's rules move the base into the player's corps and show its building again.
  world_.SetMapObjectSeiryoku(base, &player);
  base->GetMainBuilding()->GetDisplayModel();
  EXPECT_EQ(CastleOf(base), castle) << "the same castle, refreshed in place";
  EXPECT_EQ(castle->OwnerMark().code, 9);
  EXPECT_EQ(castle->OwnerMark().relation, 0);
  EXPECT_EQ(Stage().CastleModels().CountAlive(), 1);
}

TEST_F(MapDisplayBindingTest, RenovationCategoriesSetTheCastlesLevelsAndFlags) {
  CKyoten* base = Base(90, Clan(1), 130, 130);
  // Category 0 has a current design only: level 3, and no alternate flag.
  base->SetDesign(0, Design(3));
  base->SetDesign(1, Design(9));
  // In category 1 the planned design sets the level: 12 - 8 = 4, where the current design 9 would
  // give 1.
  base->SetPlannedDesign(1, Design(12), 0);  // improved: shown, upgraded
  base->SetDesign(2, Design(17));
  base->SetPlannedDesign(2, Design(21), 0);  // category 2 keeps its current design
  base->SetDesign(3, nullptr);
  base->SetDesign(6, Design(53));
  ASSERT_EQ(binding_.AddBaseDisplay(base, *base->GetMainBuilding()), 1);
  const CStageCastleModel* castle = CastleOf(base);
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->Part1Level(), 3);
  EXPECT_EQ(castle->Part2Level(), 4);
  EXPECT_EQ(castle->Part3Level(), 1) << "design 17";
  // A missing design takes the same value as one outside category 3, which is 4.
  EXPECT_EQ(castle->Part5Level(), 4) << "no design: not shown";
  // Design 53 counts from 49, so the level is 53 - 49 = 4.
  EXPECT_EQ(castle->Part9Level(), 4);
  const CastleAppearance look = castle->Appearance();
  EXPECT_FALSE(look.Has(CastleFeature::kPart1Alternate));
  EXPECT_TRUE(look.Has(CastleFeature::kPart2Alternate));
  EXPECT_TRUE(look.Has(CastleFeature::kPart4Shown)) << "category 2 upgraded";
  EXPECT_FALSE(look.Has(CastleFeature::kPart9Alternate));

  // Reads the base directly, without the castle: the level comes from the current design 17 (17 -
  // 16 = 1), and the planned design 21 only raises the upgraded flag.
  const RenovationLook two = BaseRenovationLook(*base, 2);
  EXPECT_EQ(two.variant, 1);
  EXPECT_TRUE(two.upgraded);
}

TEST_F(MapDisplayBindingTest, RemovingADisplayFreesItsSlotAndClearsTheIndex) {
  CKyoten* base = Base(90, Clan(1), 130, 130);
  CShisetsuObj* facility = Facility(55, 140, 150);
  ASSERT_EQ(binding_.AddBaseDisplay(base, *base->GetMainBuilding()), 1);
  ASSERT_EQ(binding_.AddFacilityDisplay(*facility), 1);
  // One method removes both sorts of model, a base's castle as well as a facility's.
  binding_.RemoveFacilityDisplay(*base->GetMainBuilding());
  binding_.RemoveFacilityDisplay(*facility);
  EXPECT_EQ(base->GetMainBuilding()->GetDisplayIndex(), CShisetsuObj::kNoDisplay);
  EXPECT_EQ(facility->GetDisplayIndex(), CShisetsuObj::kNoDisplay);
  EXPECT_EQ(Stage().CastleModels().CountAlive(), 0);
  EXPECT_EQ(Stage().FacilityModels().CountAlive(), 0);
  EXPECT_EQ(CastleOf(base), nullptr);

  // The contract's empty form does the same.
  ASSERT_EQ(binding_.AddFacilityDisplay(*facility), 1);
  // Goes through the contract and its sink instead of calling binding_, so it also covers the way
  // from the world to the binding.
  GetMapContract()->SetBuildingDisplay(facility, BuildingDisplayForm::Empty, nullptr);
  EXPECT_EQ(Stage().FacilityModels().CountAlive(), 0);
}

// What the effect player hears of the binding.
struct EffectModelsSpy final : IMapObjectEffectModels {
  void RegisterModel(CStageObject& model) override { registered.push_back(&model); }
  void UnregisterModel(CStageObject& model) override { unregistered.push_back(&model); }
  void MarkModelsForRefresh() override { ++refreshes; }
  void ClearModels() override { ++clears; }
  void TrackFacility(CShisetsuObj&) override {}
  void UntrackFacility(CShisetsuObj&) override {}
  void ClearTrackedFacilities() override { ++trackingClears; }
  // Addresses in the order of the calls; the test compares them and never reads through them.
  std::vector<CStageObject*> registered, unregistered;
  std::int32_t refreshes = 0, clears = 0, trackingClears = 0;
};

TEST_F(MapDisplayBindingTest, TheEffectPlayerLearnsOfModelsMadeChangedAndGone) {
  EffectModelsSpy spy;
  binding_.SetEffectModels(&spy);
  CShisetsuObj* facility = Facility(51, 140, 150);
  CKyoten* base = Base(90, Clan(1), 130, 130);
  ASSERT_EQ(binding_.AddFacilityDisplay(*facility), 1);
  ASSERT_EQ(spy.registered.size(), 1u);
  EXPECT_EQ(spy.registered[0], binding_.GetFacilityDisplay(*facility));
  ASSERT_EQ(binding_.AddBaseDisplay(base, *base->GetMainBuilding()), 1);
  // The first showing creates the castle and asks for no refresh; only the second, which finds it
  // in its slot, does.
  EXPECT_EQ(spy.refreshes, 0);
  ASSERT_EQ(binding_.AddBaseDisplay(base, *base->GetMainBuilding()), 1);
  EXPECT_EQ(spy.refreshes, 1) << "a castle changed in place";
  binding_.RemoveFacilityDisplay(*facility);
  // Only the facility was removed, so equal lists also show that the binding never registered the
  // castle. Castles reach the effect player through the renderer.
  EXPECT_EQ(spy.unregistered, spy.registered);
  binding_.ResetEffectModels();
  EXPECT_EQ(spy.clears, 1);
  EXPECT_EQ(spy.trackingClears, 1);
  // The spy lives in this test body, while binding_ lasts until the fixture is destroyed, so it
  // must be detached here.
  binding_.SetEffectModels(nullptr);
}

TEST_F(MapDisplayBindingTest, WithoutABindingTheBuildingsKeepNoDisplay) {
  // With no sink the contract has nobody to make a model. The request below must pass without
  // effect and leave the index at kNoDisplay.
  GetLiveMapContract().SetBuildingDisplaySink(nullptr);
  CKyoten* base = Base(90, Clan(1), 130, 130);
  base->GetMainBuilding()->GetDisplayModel();
  EXPECT_EQ(base->GetMainBuilding()->GetDisplayIndex(), CShisetsuObj::kNoDisplay);
  EXPECT_EQ(Stage().CastleModels().CountAlive(), 0);
}

}  // namespace
