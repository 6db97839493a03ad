// The districts of a base: capacity levels, building and unbuilding, facilities, the
// capacity sums and the counting queries.
#include "game/world/bases/kukaku.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/entity_ref.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the district functions on base 20, laid out as a small town, and checks both the base's own
// numbers and the calls that reach a display double. District 0 is built with cells 0 to 2 at
// level 2, district 1 is unbuilt with cells 3 to 6, and district 2 has no cells although it is
// marked built. Building, unbuilding and facility calls change cells, sums and slots, while the
// double records lines that Called looks up. The later tests send districts and facility parts
// through entity references and archives.
class KukakuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The maxima checked below are (level + 1) x this value per cell, so pinning it at 10 keeps
    // the expected numbers independent of the default.
    params_.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 10);
    base_ = world_.World().GetKyoten(20);
    fixtures::LayOutTown(*base_, {{3, 0, 2, true}, {4, 1, 0, false}, {0, 2, 0, true}}, {0, 0}, 8,
                         64);
    // Facility kinds 12 and 45 exist.
    std::strcpy(world_.World().GetShisetsu(12)->Name, "Granary");
    std::strcpy(world_.World().GetShisetsu(45)->Name, "Spa");
  }

  bool Called(const std::string& line) const {
    const auto& calls = display_.Calls();
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::TownDisplayDouble display_;
  CKyoten* base_ = nullptr;
};

TEST_F(KukakuTest, CapacityLevelIsLevelPlusBonusAtMostEighteen) {
  CKukaku& district = base_->District(0);
  district.SetLevel(0, 15);
  district.SetBonus(0, 10);
  EXPECT_EQ(district.GetCapacityLevel(0), 18);
  // 15 + 10 is cut to 18 before the maximum is formed, hence 19 x 10 = 190 and not 26 x 10.
  EXPECT_EQ(district.GetCellMaximum(0), 19 * 10);
  district.SetBonus(0, 2);
  EXPECT_EQ(district.GetCapacityLevel(0), 17);
  EXPECT_EQ(district.GetCapacityLevel(3), 0);
  // Categories beyond 1 write the heishitsu bits.
  district.SetLevel(5, 4);
  EXPECT_EQ(district.GetCapacityLevel(2), 4);
}

TEST_F(KukakuTest, ADistrictWithoutCellsIsInvalidAndCountsNowhere) {
  const CKukaku& empty = base_->District(2);
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetCategory(), -1);
  // District 2 is marked built but has no cells, so district 0 is the one that counts; districts 0
  // and 1 are the two valid ones.
  EXPECT_EQ(CountBuiltDistricts(base_), 1);
  EXPECT_EQ(CountValidDistricts(base_), 2);
  EXPECT_EQ(CountBuiltDistrictsOfCategory(base_, 2), 0);
  // Beyond the base's district count a district is not valid either.
  base_->SetDistrictCount(1);
  // District 1 still has its four cells here, so the lowered district count alone makes it
  // invalid.
  EXPECT_FALSE(base_->District(1).IsValid());
}

TEST_F(KukakuTest, UnbuildingTakesTheCellSumFromTheBaseValue) {
  base_->SetKokudaka(40);
  base_->Cell(0).value = 7;
  base_->Cell(1).value = 5;
  base_->Cell(2).value = 0;
  UnbuildDistrict(base_, 0, false);
  // The three cells hold 7 + 5 + 0 = 12, and 40 - 12 = 28.
  EXPECT_EQ(base_->GetKokudaka(), 28);
  EXPECT_FALSE(base_->District(0).IsBuilt());
  EXPECT_EQ(base_->Cell(0).value, 0);
  EXPECT_TRUE(Called("remove 1"));
  EXPECT_TRUE(Called("hide lines 0"));
  EXPECT_TRUE(Called("style 0 0"));
  // Never below 0.
  base_->SetKokudaka(3);
  base_->Cell(0).value = 9;
  // District 0 is already unbuilt at this point, yet its cell value of 9 is still taken off: 3 - 9
  // stops at 0.
  UnbuildDistrict(base_, 0, true);
  EXPECT_EQ(base_->GetKokudaka(), 0);
}

TEST_F(KukakuTest, BuildingWritesTheCategoryAndRecomputesTheMaxima) {
  MarkDistrictBuilt(base_, 1, 2);
  for (std::int32_t cell = 3; cell < 7; ++cell) EXPECT_EQ(base_->Cell(cell).category, 2);
  // Level 0 in heishitsu: (0 + 1) x 10 per cell.
  EXPECT_EQ(base_->GetHeishitsuMax(), 40);
  // This comes from district 0 alone: three cells at level 2 give 3 x 10 x 3 = 90.
  EXPECT_EQ(base_->GetKokudakaMax(), (2 + 1) * 10 * 3);
  EXPECT_EQ(base_->District(1).capacity[2], 40);
  EXPECT_TRUE(Called("style 2 1"));
  // Re-categorised: the sum leaves heishitsu.
  base_->SetHeishitsu(30);
  base_->Cell(3).value = 20;
  RebuildDistrict(base_, 1, 1);
  // The district's cells held 20 in all, so 30 - 20 = 10 stays in the old category's sum.
  EXPECT_EQ(base_->GetHeishitsu(), 10);
  EXPECT_EQ(base_->Cell(3).category, 1);
  // Indices outside 0..9 do nothing.
  MarkDistrictBuilt(base_, 10, 0);
  UnbuildDistrict(base_, -1, true);
}

TEST_F(KukakuTest, ResourceSitesShowWhenTheDistrictIsBuilt) {
  base_->District(1).specialKind = 70;
  MarkDistrictBuilt(base_, 1, 0);
  EXPECT_EQ(base_->District(1).specialShown, 1);
  EXPECT_EQ(CountResourceSites(base_, 70), 1);
  EXPECT_EQ(CountResourceSites(base_, 12), 0);
  UnbuildDistrict(base_, 1, true);
  EXPECT_EQ(CountResourceSites(base_, 70), 0);
}

TEST_F(KukakuTest, AFacilityThatIsItsPreviousKindIsNotNew) {
  CKukakuShisetsu& slot = base_->District(0).facility;
  SetDistrictFacility(base_, 0, 12, 2, 0);
  slot.previousKind = 12;
  // A slot whose previous kind equals its present kind is left out of this count, while
  // CountDistrictsWithFacility still includes it.
  EXPECT_EQ(CountDistrictsOfKind(base_, 12), 0);
  EXPECT_EQ(CountDistrictsWithFacility(base_, 12), 1);
  slot.previousKind = CKukakuShisetsu::kNoKind;
  EXPECT_EQ(CountDistrictsOfKind(base_, 12), 1);
  base_->District(0).flags |= CKukaku::kFlagFacility;
  EXPECT_EQ(HasFlaggedFacility(&base_->District(0)), 1);
  EXPECT_EQ(HasFlaggedFacility(nullptr), 0);
  ClearDistrictFacility(base_, 0);
  EXPECT_EQ(slot.kind, CKukakuShisetsu::kNoKind);
  EXPECT_TRUE(Called("remove facility 0"));
}

TEST_F(KukakuTest, FacilityRequestsWaitWhileTheDisplayDefers) {
  display_.SetDeferring(true);
  SetDistrictFacility(base_, 0, 12, 2, 0);
  SetDistrictFacility(base_, 0, 45, 2, 0);
  ClearDistrictFacility(base_, 0);
  EXPECT_FALSE(Called("place facility 0"));
  // Three requests for the same district leave one entry, so the queue is keyed by district and
  // not by call.
  ASSERT_EQ(DeferredFacilityRequests().Requests().size(), 1u);
  // The key carries base number 20 above the low 16 bits; for district 0 nothing is added to it.
  EXPECT_EQ(DeferredFacilityRequests().Requests()[0], 20u * 65536u);
  display_.SetDeferring(false);
  // The base is not on the map: the flush drops the request.
  FlushDeferredFacilities();
  EXPECT_TRUE(DeferredFacilityRequests().Requests().empty());
  EXPECT_FALSE(Called("remove facility 0"));
}

TEST_F(KukakuTest, CellsAndOwnersAreFound) {
  EXPECT_EQ(FindDistrictOfCell(base_, 4), 1);
  // The districts' cell runs end at cell 6 (3 + 4 + 0 cells), so cell 9 belongs to none of them.
  EXPECT_EQ(FindDistrictOfCell(base_, 9), -1);
  EXPECT_EQ(FindDistrictWithCell(base_, 4, true, false), -1);
  EXPECT_EQ(FindDistrictWithCell(base_, 4, false, true), 1);
  // The cell comes before the district here: cell 2 lies in district 0, whereas district 2 holds
  // no cells.
  EXPECT_TRUE(DistrictContainsCell(base_, 2, 0));
  CKyoten* owner = nullptr;
  std::int32_t index = -1;
  ASSERT_TRUE(FindDistrictOwner(&base_->District(2), &owner, &index));
  EXPECT_EQ(owner, base_);
  EXPECT_EQ(index, 2);
  // Both outputs are needed; a null owner pointer makes the search fail even for a district that
  // has an owner.
  EXPECT_FALSE(FindDistrictOwner(&base_->District(2), nullptr, &index));
}

TEST_F(KukakuTest, EntityReferencesFindARealDistrictByItsBaseAndSlot) {
  CEntityRef ref;
  ref.SetKukaku(&base_->District(3));
  std::vector<std::uint8_t> buffer(16);
  CArchive save;
  save.OpenFixedBuffer(buffer.data(), 16, CArchive::kModeSave, false);
  ASSERT_TRUE(ref.Serialize(save));
  ASSERT_EQ(save.GetPosition(), 10);
  EXPECT_EQ(buffer[4], 20);  // base 20
  EXPECT_EQ(buffer[6], 3);   // slot 3
  CEntityRef loaded;
  CArchive load;
  // The load gets exactly the 10 bytes written, not the whole 16-byte buffer, so reading past the
  // saved reference would fail.
  load.OpenFixedBuffer(buffer.data(), 10, CArchive::kModeLoad, false);
  ASSERT_TRUE(loaded.Serialize(load));
  EXPECT_TRUE(loaded.Equals(ref));
  // A district is not a map object itself, so its reference answers with the base that holds it.
  EXPECT_EQ(loaded.GetMapObject(), static_cast<CMapObject*>(base_));
}

TEST_F(KukakuTest, UnbuildingEveryDistrictEmptiesTheTownAndRefreshesTheMap) {
  base_->SetKokudaka(30);
  base_->Cell(0).value = 30;
  // The town's instances and lines go only for a base whose node has a layout entry.
  world_.World().GetTownLayouts()->Obtain(TownNodeOf(base_));
  // Drops whatever was recorded before, so the lines checked below come from the unbuilding.
  display_.Calls().clear();
  UnbuildAllDistricts(base_, true);
  EXPECT_EQ(CountBuiltDistricts(base_), 0);
  EXPECT_EQ(base_->GetKokudaka(), 0);
  const auto& calls = display_.Calls();
  // Has to stop the test when the list is short: size() - 5 is unsigned and would wrap round to a
  // huge index.
  ASSERT_GE(calls.size(), 5u);
  // The closing calls are counted from the end because lines for single districts may come before
  // them. Their order is part of the check.
  EXPECT_EQ(calls[calls.size() - 5], "release");
  EXPECT_EQ(calls[calls.size() - 4], "remove lines");
  EXPECT_EQ(calls[calls.size() - 3], "remove detail");
  EXPECT_EQ(calls[calls.size() - 2], "terrain");
  EXPECT_EQ(calls.back(), "base model");
}

TEST_F(KukakuTest, ProgressAndHighlightsReachTheDisplayAndTheDistricts) {
  SetDistrictProgress(base_, 1, 1, 150);
  // The progress of 150 reaches the display as 100.
  EXPECT_TRUE(Called("cells style 1 100 1"));
  SetDistrictProgress(base_, 1, 2, 40);
  EXPECT_TRUE(Called("cells style 2 40 1"));
  base_->District(0).previewHighlight = 3;
  // No base is passed, so the call has to find the highlighted district by itself.
  ClearPreviewHighlights();
  EXPECT_EQ(base_->District(0).previewHighlight, 0);
}

TEST_F(KukakuTest, AFacilityPartNamedByAReferenceTravelsWithItsBody) {
  CKukakuShisetsu part;
  part.base = world_.World().GetKyoten(12);
  part.districtIndex = 4;
  part.value = 321;
  part.kind = 17;
  part.previousKind = 9;
  part.state = 2;
  // A negative value shows that the sign survives the save and load.
  part.modelX = -40;
  CEntityRef ref, same;
  ref.SetKukakuPart(&part);
  same.SetKukakuPart(&part);
  const std::vector<std::uint8_t> bytes = fixtures::SaveRefsInOnePass({&ref, &same});
  // Kind, number 602, the body once; then kind and number alone.
  ASSERT_GT(bytes.size(), 12u);
  // 602 is 0x025A and is written low byte first, after the four bytes of the kind.
  EXPECT_EQ(bytes[4], 0x5A);
  EXPECT_EQ(bytes[5], 0x02);
  CEntityRef loaded, again;
  ASSERT_TRUE(fixtures::LoadRefsInOnePass({&loaded, &again}, bytes));
  // A fresh object, which the world keeps.
  const CKukakuShisetsu* copy = loaded.GetRaw<CKukakuShisetsu>(EntityKind::KukakuPart);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &part);
  // The second reference has no body in the stream, so it must resolve to the object made for the
  // first one and not to another copy.
  EXPECT_EQ(again.GetRaw<CKukakuShisetsu>(EntityKind::KukakuPart), copy);
  EXPECT_EQ(copy->base, part.base);
  EXPECT_EQ(copy->districtIndex, 4);
  EXPECT_EQ(copy->value, 321);
  EXPECT_EQ(copy->kind, 17);
  EXPECT_EQ(copy->previousKind, 9);
  EXPECT_EQ(copy->state, 2);
  EXPECT_EQ(copy->modelX, -40);
  EXPECT_TRUE(loaded.IsValid());  // kind 17 is a district facility
}

TEST_F(KukakuTest, ADetachedDistrictNamedByAReferenceTravelsWithItsBody) {
  CKukaku district;
  // A null owner is what makes the district detached, and the loaded copy must come back without
  // an owner too.
  district.Reset(nullptr, 0);
  district.firstCell = 20;
  district.cellCount = 6;
  district.outlineCount = 3;
  district.outline[2] = {700, -5};
  district.capacity[1] = 11;
  district.facility.kind = 30;
  district.SetBuilt(true);
  CEntityRef ref;
  ref.SetDetachedKukaku(&district);
  CEntityRef loaded;
  ASSERT_TRUE(fixtures::LoadRefsInOnePass({&loaded}, fixtures::SaveRefsInOnePass({&ref})));
  // The world keeps the copy the load made.
  const CKukaku* copy = loaded.GetRaw<CKukaku>(EntityKind::DetachedKukaku);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetOwner(), nullptr);
  EXPECT_EQ(copy->firstCell, 20);
  EXPECT_EQ(copy->cellCount, 6);
  EXPECT_EQ(copy->outline[2], (MapPoint{700, -5}));
  EXPECT_EQ(copy->capacity[1], 11);
  EXPECT_EQ(copy->facility.kind, 30);
  EXPECT_TRUE(copy->IsBuilt());

  // A body whose cell run leaves the table is refused with an archive error.
  district.cellCount = 600;
  // Nothing but the cell count differs from the body that loaded above, so the refusal is due to
  // the cell run.
  std::vector<std::uint8_t> bad = fixtures::SaveRefsInOnePass({&ref});
  CEntityRef refused;
  EXPECT_FALSE(fixtures::LoadRefsInOnePass({&refused}, bad));
}

}  // namespace
