// The renovation pages' castle pictures and their glow: the picture of each appearance class,
// the three castles with keep design 6 that have their own, the ground under a castle, and the
// pulse that a stalled frame cannot jump.
#include "game/screens/command/panels/domestic/kaishuu_pictures.h"
#include "game/screens/command/panels/domestic/kaishuu_pulse.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kaishuu_design.h"

namespace {

class KaishuuPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    CKaishuuDesign* keep = world_.World().GetKaishuuDesign(6);
    std::strcpy(keep->name, "Keep");
    keep->category = 0;
  }
  CKyoten* Castle(std::int32_t id, bool withNamedKeep) {
    CKyoten* base = world_.PlaceKyoten(id, clan_);
    base->SetLevel(0);
    base->SetDesign(0, withNamedKeep ? world_.World().GetKaishuuDesign(6) : nullptr);
    return base;
  }

  fixtures::TestWorld world_;
  fixtures::KyotenSourcesDouble sources_;
  CSeiryoku* clan_ = nullptr;
};

TEST_F(KaishuuPicturesTest, ThreeCastlesWithKeepDesignSixHaveTheirOwnPictures) {
  const struct {
    std::int32_t base;
    std::int32_t picture;
  } named[] = {{44, 29800}, {38, 29801}, {17, 29802}};
  for (const auto& c : named) {
    EXPECT_EQ(GetKaishuuCastlePicture(Castle(c.base, true)), c.picture) << c.base;
    // Without that keep they are castles like the others (class 0: a plain main castle).
    EXPECT_EQ(GetKaishuuCastlePicture(Castle(c.base, false)), 29803) << c.base;
  }
  EXPECT_EQ(GetKaishuuCastlePicture(Castle(45, true)), 29803);
}

TEST_F(KaishuuPicturesTest, EveryAppearanceClassHasItsPicture) {
  // Class = 4 level + 2 mountain + 1 branch castle.
  const std::int32_t pictures[16] = {29803, 29809, 29806, 29813, 29804, 29810, 29807, 29814,
                                     29805, 29811, 29808, 29815, 29805, 29812, 29808, 29816};
  CKyoten* base = Castle(50, false);
  for (std::int32_t level = 0; level < 4; ++level)
    for (const bool mountain : {false, true})
      for (const bool branch : {false, true}) {
        base->SetLevel(level);
        sources_.SetMountainNode(base->GetNodeIndex(), mountain);
        world_.SetHonjou(base, !branch);
        const std::int32_t appearance = 4 * level + (mountain ? 2 : 0) + (branch ? 1 : 0);
        EXPECT_EQ(GetKaishuuCastlePicture(base), pictures[appearance]) << appearance;
        EXPECT_EQ(GetKaishuuGroundPicture(base), mountain ? 29765 : 29764) << appearance;
      }
  EXPECT_EQ(GetKaishuuCastlePicture(nullptr), kaishuu_pictures::kOtherCastlePicture);
  EXPECT_EQ(GetKaishuuGroundPicture(nullptr), kaishuu_pictures::kPlainGround);
}

TEST_F(KaishuuPicturesTest, APartsOverlayAndSubPicturesFollowItsDesignAndTheCastle) {
  const auto install = [this](CKyoten* base, std::int32_t category, std::int32_t id) {
    CKaishuuDesign* design = world_.World().GetKaishuuDesign(id);
    std::strcpy(design->name, "Part");
    design->category = static_cast<std::int8_t>(category);
    base->SetDesign(category, design);
  };
  CKyoten* base = Castle(50, false);  // class 0: a plain main castle
  const struct {
    std::int32_t category, design;
    std::int32_t a, b;
  } overlays[] = {
      {0, 3, 29763, 29799},  {1, 9, 29758, 29794}, {2, 16, 29734, 29770}, {3, 27, 29730, 29766},
      {3, 26, 29731, 29767}, {4, 34, -1, 29795},   {5, 41, 29752, 29788}, {5, 42, 29755, 29791},
      {6, 50, 29749, 29785}, {6, 60, -1, -1},
  };
  for (const auto& c : overlays) {
    install(base, c.category, c.design);
    const KaishuuOverlay overlay = GetKaishuuOverlay(base, c.category);
    EXPECT_EQ(overlay.a, c.a) << c.design;
    EXPECT_EQ(overlay.b, c.b) << c.design;
  }
  // The keep design 6 shows only its second layer; castle 44 has its own bailey overlay.
  CKyoten* named = Castle(44, true);
  EXPECT_EQ(GetKaishuuOverlay(named, 0).a, -1);
  EXPECT_EQ(GetKaishuuOverlay(named, 0).b, 29794);
  install(named, 3, 26);
  EXPECT_EQ(GetKaishuuOverlay(named, 3).a, 29732);
  install(named, 6, 55);
  EXPECT_EQ(GetKaishuuOverlay(named, 6).a, 29750);
  // On a mountain site the enclosure's second design has its mountain pictures.
  sources_.SetMountainNode(base->GetNodeIndex(), true);
  install(base, 5, 41);
  EXPECT_EQ(GetKaishuuOverlay(base, 5).a, 29753);
  EXPECT_EQ(GetKaishuuOverlay(base, 5).b, 29789);
  sources_.SetMountainNode(base->GetNodeIndex(), false);

  // Sub-pictures: the turrets by class (8: a level-2 main castle), with design 36 or another.
  base->SetLevel(2);
  install(base, 4, 36);
  EXPECT_EQ(GetKaishuuSubPictureCount(base, 4), 1);
  install(base, 4, 33);
  EXPECT_EQ(GetKaishuuSubPictureCount(base, 4), 5);
  install(named, 4, 36);
  EXPECT_EQ(GetKaishuuSubPictureCount(named, 4), 2);
  install(base, 3, 26);
  EXPECT_EQ(GetKaishuuSubPictureCount(base, 3), 1);
  EXPECT_EQ(GetKaishuuSubPictureCount(base, 0), 0);
}

TEST(KaishuuPulseTest, APulseAdvancesAtMost133MillisecondsAnUpdate) {
  KaishuuPulse pulse;
  EXPECT_NEAR(pulse.Advance(5000), 1.0f, 1e-3f) << "the clock starts at the crest";
  EXPECT_NEAR(pulse.GetPhase(), 0.001f, 1e-6f);
  pulse.Advance(5100);
  EXPECT_NEAR(pulse.GetPhase(), 0.101f, 1e-5f);
  // A stalled frame of two seconds counts as 133 ms.
  pulse.Advance(7100);
  EXPECT_NEAR(pulse.GetPhase(), 0.234f, 1e-5f);
  // The same time again counts as the least step.
  pulse.Advance(7100);
  EXPECT_NEAR(pulse.GetPhase(), 0.235f, 1e-5f);
  // Past one second the phase starts again.
  for (std::uint32_t t = 7200; t <= 8000; t += 100) pulse.Advance(t);
  EXPECT_LT(pulse.GetPhase(), 0.2f);
  // The alphas: the part widgets' glow reaches half of the gauges'.
  EXPECT_EQ(KaishuuPulse::PartAlpha(1.0f), 127);
  EXPECT_EQ(KaishuuPulse::GaugeAlpha(1.0f), 255);
  EXPECT_EQ(KaishuuPulse::GaugeAlpha(-1.0f), 0);
}

}  // namespace
