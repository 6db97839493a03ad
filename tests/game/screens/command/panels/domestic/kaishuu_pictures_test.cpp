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
