/*
 * Runs figures through the real battle resources and reads back the instance records that reach
 * the pools. Each frame counts the figures, lays out the pools from those counts and then draws,
 * and the tests look at the records between a slot's start and its next free place. One test
 * follows sprites to their atlas offsets, the other boats and banners to their model records.
 * Figures are changed through pointers into the shared figure pool before the frame runs.
 */
#include "game/units/presentation/display/figure_draw_target.h"

#include "fixtures/battle/battle_resource_files.h"
#include "fixtures/gfx/device_host.h"
#include "game/units/presentation/banner_designs.h"
#include "game/units/presentation/display/figure_formation.h"
#include "game/units/presentation/motion_key_tables.h"
#include "game/units/presentation/resources/battle_resources.h"
#include "tests/game/units/presentation/battle_resource_test_files.h"
#include "tests/game/units/presentation/display/figure_test_owner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

// A display of one group of 8 figures drawn into the map level's battle resources (headless:
// the pools take the records without a device).
class FigureDrawTargetTest : public FigurePoolsFixture {
 protected:
  // The file source and the animation table must be set before Load, and the pools exist before
  // the drawables are built. A failed step ends the set-up at once, as the later ones rest on it.
  void SetUp() override {
    const std::vector<std::uint8_t> table = fixtures::BattleSpriteAnimTableBytes();
    ASSERT_TRUE(animTable_.Build(table.data(), static_cast<std::uint32_t>(table.size()), &heap_));
    resources_ = std::make_unique<CBattleResources>();
    resources_->SetFileSource(&files_);
    resources_->SetAnimationTable(&animTable_);
    ASSERT_TRUE(resources_->Load(&heap_));
    ASSERT_TRUE(resources_->CreatePools(&heap_, kBattleMaskMap));
    ASSERT_TRUE(resources_->BuildDrawables(&heap_, kBattleMaskMap));
    ASSERT_EQ(
        AllocateFigureGroups(&owner_, &groupBucket_, &groupCount_, owner_.point, owner_.heading),
        1);
    // A figure's phase is added to this time: phase 1 gives the 151 ms that the sprite test counts
    // on.
    context_.clock.elapsed = 150;
  }
  // Undoes the set-up in reverse. The resources go before the animation table, because they were
  // given a pointer to it.
  void TearDown() override {
    resources_->ReleaseDrawables(kBattleMaskMap);
    resources_->ReleasePools(kBattleMaskMap);
    resources_->Unload();
    resources_.reset();
    animTable_.Release();
  }
  // The counting pass, the layout and the drawing pass of one frame.
  void Frame() {
    CBattleFigureTarget target(*resources_);
    resources_->BeginFrame();
    // Counting has to be finished before PrepareAll, which shares out the pool by these counts;
    // the same target and context then serve the drawing pass.
    CountFigureGroups(groupBucket_, context_, target);
    resources_->PrepareAll();
    DrawFigureGroups(groupBucket_, context_, target);
  }
  // The order is that of the pool's walk, and the tests rely on it to pair figure i with record i.
  std::vector<CFigure*> Figures() const {
    std::vector<CFigure*> out;
    const CFigureGroup* group = FigureGroupPool().First(groupBucket_);
    FigurePool().ForEach(group->FigureBucket(), [&](CFigure& f) { out.push_back(&f); });
    return out;
  }
  // The records pushed for a drawable this frame.
  template <class Record>
  std::vector<Record> Pushed(CBattleDrawable& drawable) const {
    // The slot's records are the half-open range from start to next, so a drawable that got
    // nothing yields an empty list. Record must be the type this drawable's pool stores, as the
    // bytes are simply reinterpreted.
    const CBattleInstancePool::Slot& slot = drawable.Pool()->SlotAt(drawable.Slot());
    std::vector<Record> out;
    for (std::uint32_t i = slot.start; i < slot.next; ++i) {
      out.push_back(*reinterpret_cast<const Record*>(drawable.Pool()->Records(i)));
    }
    return out;
  }

  fixtures::HeapAllocator heap_;
  // The files and the table are declared before the resources that point to them, so they are
  // destroyed after them.
  battle_test::BattleResourceTestFiles files_;
  CMotionKeyTable animTable_;
  std::unique_ptr<CBattleResources> resources_;
  FigureTestOwner owner_;
  std::uint16_t groupBucket_ = kNoPoolIndex;
  std::uint8_t groupCount_ = 1;
  FigureDrawContext context_;
};

TEST_F(FigureDrawTargetTest, SpritesTakeTheAtlasOffsetOfTheirAnimationFrame) {
  const auto figures = Figures();
  for (CFigure* f : figures) f->phase = 1;  // no banners
  figures[0]->dirIndex = 2;                 // column (0 - 2 + 18) mod 12 = 4
  // Column (0 - 0 + 18) mod 12 = 6 has no animation frame, so this sprite must fall back on its
  // drawable's own frame.
  figures[1]->dirIndex = 0;                 // column 6: no frames in the fixture's table
  Frame();
  const auto sprites = Pushed<BattleSpriteInstance>(resources_->Sprite(kFigureStandingSprite));
  ASSERT_EQ(sprites.size(), figures.size());
  // Time 151 ms: the second frame of row 0, column 4.
  const BattleSpriteFrame frame = resources_->AnimFrame(0, 4, 1);
  EXPECT_FLOAT_EQ(sprites[0].u, frame.u);
  EXPECT_FLOAT_EQ(sprites[0].v, frame.v);
  // The test owner's map has 100 units to one world unit, hence the division.
  EXPECT_FLOAT_EQ(sprites[0].x, static_cast<float>(figures[0]->drawn.x) / 100.0f);
  EXPECT_FLOAT_EQ(sprites[0].y, 0.1f);
  EXPECT_FLOAT_EQ(sprites[0].r, 2.0f);
  EXPECT_FLOAT_EQ(sprites[1].u, resources_->SpriteFrame(kFigureStandingSprite).u);
  EXPECT_FLOAT_EQ(sprites[1].v, resources_->SpriteFrame(kFigureStandingSprite).v);
}

TEST_F(FigureDrawTargetTest, BoatsAndBannersGoToTheirDrawablesAsReserved) {
  owner_.clanBanner = 44;
  const auto figures = Figures();
  for (std::size_t i = 0; i < figures.size(); ++i) {
    figures[i]->flags = kFigureInWater;
    // Phases 0, 2, up to 14: all even, so each of the eight figures gets both a boat and a banner.
    figures[i]->phase = static_cast<std::uint16_t>(2 * i);  // even: boats with banners
  }
  Frame();
  const auto boats = Pushed<BattleModelInstance>(resources_->Model(kFigureBoatModel));
  ASSERT_EQ(boats.size(), figures.size());
  EXPECT_FLOAT_EQ(boats[0].extra[0], 2.0f);
  const std::int32_t banner = BannerDrawable(44, false);
  const auto banners = Pushed<BattleModelInstance>(resources_->Figure(banner));
  ASSERT_EQ(banners.size(), figures.size());
  // Design 44 is tinted, so the first extra value is the clan colour's x; the atlas offset starts
  // at the fifth.
  EXPECT_FLOAT_EQ(banners[0].extra[0], owner_.clanColour.x);
  EXPECT_FLOAT_EQ(banners[0].extra[4], BannerOffsetU(44));
  // The fourth row of the world matrix is the record's fourth column: the position.
  EXPECT_FLOAT_EQ(banners[0].rows[0][3], static_cast<float>(figures[0]->drawn.x) / 100.0f);
  EXPECT_FLOAT_EQ(banners[0].rows[1][3], 0.1f);
  // A figure in water must not leave a standing sprite behind as well.
  EXPECT_TRUE(Pushed<BattleSpriteInstance>(resources_->Sprite(kFigureStandingSprite)).empty());
}

}  // namespace
