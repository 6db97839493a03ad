// A unit display for the figure tests: plain values for every question a figure group asks,
// a flat map (world x = map x / 100, z = map y / 100, height 0) with water where the test
// says, a random stream of its own, and the figure pools on a block of their own.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/units/presentation/display/figure_group.h"
#include "game/units/presentation/display/figure_owner.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

class FigureTestOwner final : public IFigureOwner {
 public:
  bool UnitActive() const override { return active; }
  std::int32_t Soldiers() const override { return soldiers; }
  std::int32_t ActivityKind() const override { return activityKind; }
  std::int32_t FormationA() const override { return formationA; }
  std::int32_t FormationB() const override { return formationB; }
  bool InContactWithEnemy() const override { return inContact; }
  bool IsGrouped() const override { return grouped; }
  bool IsInsideMapObject() const override { return insideObject; }
  std::int32_t GroupStepLength() const override { return stepLength; }
  std::int32_t LeaderBannerDesign() const override { return leaderBanner; }
  std::int32_t ClanBannerDesign() const override { return clanBanner; }
  battle_math::IntVec DisplayPoint() const override { return point; }
  battle_math::IntVec DisplayHeading() const override { return heading; }
  bool DisplayInWater() const override { return displayInWater; }
  bool HasTraitLeader() const override { return traitLeader; }
  Vector4 ClanColour() const override { return clanColour; }
  Vector4 MapPointToWorld(battle_math::IntVec p) const override {
    return {static_cast<float>(p.x) / 100.0f, 0.0f, static_cast<float>(p.y) / 100.0f, 1.0f};
  }
  bool IsWaterAt(battle_math::IntVec p) const override { return water && water(p); }
  std::int32_t RandomInt(std::int32_t n) const override { return random.Int(n); }

  bool active = true;
  std::int32_t soldiers = 3000;
  std::int32_t activityKind = 0;
  std::int32_t formationA = 0;
  std::int32_t formationB = 0;
  bool inContact = false;
  bool grouped = false;
  bool insideObject = false;
  std::int32_t stepLength = 42;
  std::int32_t leaderBanner = 0;
  std::int32_t clanBanner = 0;
  battle_math::IntVec point{0, 0};
  battle_math::IntVec heading{battle_math::kQ15One, 0};
  bool displayInWater = false;
  bool traitLeader = false;
  Vector4 clanColour{0.5f, 0.25f, 1.0f, 1.0f};
  std::function<bool(battle_math::IntVec)> water;
  mutable CRandomStream random{99};
};

// The manager's figure pools, created for one test on an allocator of their own and
// destroyed after it.
class FigurePoolsFixture : public ::testing::Test {
 protected:
  FigurePoolsFixture() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
    EXPECT_TRUE(CreateFigurePools(&allocator_));
  }
  ~FigurePoolsFixture() override {
    DestroyFigurePools();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  }

  static constexpr std::size_t kArea = 1 << 20;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
};
