// The number popups: the digits a value shows (no wrong pictures for a negative value),
// each digit's bounce and the fade, the place over the projected world position, the
// lifetime in and out of a running battle, and the pool of 512 with its free and shown lists.
#include "game/units/presentation/popups/number_popup_overlay.h"

#include "engine/core/memory_allocator.h"
#include "engine/scene/camera.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "game/map/view/map_projection.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/widget.h"
#include "game/world/turn/turn_predicates.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace np = number_popups;

// A field battle's running state.
constexpr std::int32_t kPopupRunningBattleState = 4;

TEST(NumberPopupDigits, AValueShowsItsLastFiveDigitsAndNothingBelowZero) {
  const struct {
    std::int32_t value;
    std::vector<std::int32_t> digits;
  } cases[] = {
      {0, {0}},
      {-7, {0}},
      {-123, {0}},
      {7, {7}},
      {42, {4, 2}},
      {12345, {1, 2, 3, 4, 5}},
      {123456, {2, 3, 4, 5, 6}},
      {100005, {0, 0, 0, 0, 5}},
  };
  for (const auto& c : cases) {
    // Only the first count entries of digits are meaningful. 123456 loses its leading 1, and
    // 100005 keeps its inner zeros because the value itself has more than five digits.
    const NumberPopupDigits d = SplitPopupDigits(c.value);
    EXPECT_EQ(std::vector<std::int32_t>(d.digits.begin(), d.digits.begin() + d.count), c.digits)
        << c.value;
  }
}

// Over phases 0 to 100 alpha climbs to 255 and y goes from -24 to 8; over 100 to 200 y returns to
// 0. Integer division sets the odd values: at 99, 32 x 99 / 100 = 31, so y is -24 + 31 = 7. A
// negative phase means the digit has not started and is invisible.
TEST(NumberPopupDigits, EachDigitFadesInDropsBouncesAndSettles) {
  const struct {
    std::int32_t phase, alpha, y;
  } cases[] = {
      {-1, 0, 0},    {0, 0, -24},   {50, 127, -8}, {99, 252, 7},
      {100, 255, 8}, {150, 255, 4}, {199, 255, 1}, {200, 255, 0},
  };
  for (const auto& c : cases) {
    const PopupDigitLook look = PopupDigitLookAt(c.phase);
    EXPECT_EQ(look.alpha, c.alpha) << c.phase;
    EXPECT_EQ(look.yOffset, c.y) << c.phase;
  }
  EXPECT_EQ(PopupFadeAlpha(800), 255);
  // The fade runs from 800 to 1500: 350 x 255 / 700 is cut to 127, leaving 128.
  EXPECT_EQ(PopupFadeAlpha(1150), 128);
  EXPECT_EQ(PopupFadeAlpha(1500), 0);
}

// The digit pictures come from the catalogue row that holds them (archive 638).
constexpr list_pictures::picture_row kDigitPictureRows[] = {{638, 30923, 31402}};

class NumberPopupOverlayTest : public toolkit_test::ToolkitFrameTest {
 protected:
  NumberPopupOverlayTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
    camera_.Setup({0, 50, -50, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 1000.0f,
                  1280.0f / 720.0f, 0.0f);
  }
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // tested here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pictures_.Mount([](int32_t) { return 0xFFFFFFFFu; }, kDigitPictureRows));
    ASSERT_TRUE(overlay_.Init(&allocator_, np::kPoolSize));
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped early, so Release must also cope with an overlay that
    // was never initialised. It comes before the used size is read and before the pictures are
    // unmounted.
    overlay_.Release();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
    // The scene is shared by the whole process; a running battle left set would change lifetimes
    // and parents in later tests.
    CKaisenScene::Get().SetState(0);
    pictures_.Unmount();
    ToolkitFrameTest::TearDown();
  }
  // The tests project with the same view they pass to Draw, so expected and drawn positions can be
  // compared exactly.
  MapScreenView View() const { return MakeMapScreenView(camera_, {1280, 720, 0, 0, 0.0f, 1.0f}); }

  static constexpr std::size_t kArea = 1 << 20;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  obgl::CCamera camera_;
  list_pictures::mounted_list_pictures pictures_;
  CNumberPopupOverlay overlay_;
};

TEST_F(NumberPopupOverlayTest, AValueOfZeroShowsOneDigitZero) {
  overlay_.SpawnNumberPopup(0, {0, 0, 0, 1}, false);
  const CNumberPopup* popup = overlay_.FirstActive();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsAlive());
  EXPECT_EQ(popup->DigitCount(), 1);
  EXPECT_TRUE(popup->Widget()->IsPartVisible(0));
  EXPECT_EQ(popup->Widget()->GetPart(0)->GetImageId(), np::kNormalDigitImage);
  // Parts beyond the digit count must be hidden, or a one-digit value would show stray digits.
  for (int i = 1; i < np::kDigits; ++i) EXPECT_FALSE(popup->Widget()->IsPartVisible(i)) << i;
}

TEST_F(NumberPopupOverlayTest, DigitsTakeTheirPicturesAndStartOneAfterAnother) {
  overlay_.SpawnNumberPopup(-40, {0, 0, 0, 1}, false);
  overlay_.SpawnNumberPopup(305, {0, 0, 0, 1}, true);
  const CNumberPopup* negative = overlay_.FirstActive();
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->DigitCount(), 1);
  EXPECT_EQ(negative->Widget()->GetPart(0)->GetImageId(), np::kNormalDigitImage);
  ASSERT_NE(overlay_.FirstActiveNode()->next, nullptr);
  const CNumberPopup* popup = overlay_.FirstActiveNode()->next->payload;
  EXPECT_EQ(popup, overlay_.LastActive());
  EXPECT_EQ(popup->DigitCount(), 3);
  // With the flag set, digit 0 is picture 31317 and the others follow in order, so 3, 0, 5 become
  // 31320, 31317, 31322.
  const std::int32_t images[3] = {31320, 31317, 31322};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(popup->Widget()->GetPart(i)->GetImageId(), images[i]) << i;
    // Phases start at -300, -200 and -100, so the rightmost digit appears first and each one to
    // its left follows 100 ms later.
    EXPECT_EQ(popup->DigitPhase(i), (i - 3) * 100) << i;
  }
}

TEST_F(NumberPopupOverlayTest, The513thPopupIsNotShown) {
  for (std::uint32_t i = 0; i < np::kPoolSize + 1; ++i)
    overlay_.SpawnNumberPopup(std::int32_t(i), {0, 0, 0, 1}, false);
  EXPECT_EQ(overlay_.ActiveCount(), np::kPoolSize);
  // The last popup shown carries 511.
  const CNumberPopup* last = overlay_.LastActive();
  ASSERT_NE(last, nullptr);
  // The third digit tells the two candidates apart: 511 ends in 1, while the refused 512 would end
  // in 2.
  EXPECT_EQ(last->Widget()->GetPart(2)->GetImageId(), np::kNormalDigitImage + 1);
  overlay_.DetachAll();
  EXPECT_EQ(overlay_.ActiveCount(), 0u);
  // Filling the pool a second time shows that DetachAll gave back every popup and not just emptied
  // the shown list.
  for (std::uint32_t i = 0; i < np::kPoolSize; ++i)
    overlay_.SpawnNumberPopup(1, {0, 0, 0, 1}, false);
  EXPECT_EQ(overlay_.ActiveCount(), np::kPoolSize);
}

TEST_F(NumberPopupOverlayTest, APopupLasts1500MsOr750MsOfARunningBattle) {
  const struct {
    std::int32_t state;
    std::uint32_t lastAliveMs;
  } cases[] = {{0, 1500}, {kPopupRunningBattleState, 750}};
  for (const auto& c : cases) {
    // Set before the spawn, because the state at that moment also decides where the popup is
    // attached.
    CKaisenScene::Get().SetState(c.state);
    overlay_.SpawnNumberPopup(12, {0, 0, 0, 1}, false);
    overlay_.Update(c.lastAliveMs - 10);
    overlay_.Update(10);
    // The two updates add up to exactly the limit and the popup is still there; it ends only once
    // its age exceeds the limit, one millisecond later.
    EXPECT_EQ(overlay_.ActiveCount(), 1u) << c.state;
    overlay_.Update(1);
    EXPECT_EQ(overlay_.ActiveCount(), 0u) << c.state;
  }
}

TEST_F(NumberPopupOverlayTest, APopupRisesOverItsWorldPositionAndFades) {
  const Vector4 at{2, 1, 3, 1};
  overlay_.SpawnNumberPopup(47, at, false);
  CNumberPopup* popup = overlay_.FirstActive();
  ASSERT_NE(popup, nullptr);
  const gfx9::POINT screen = WorldToScreen(View(), at);
  // At 150 ms the first digit (started at -200) is at phase -50, the second at 50.
  overlay_.Update(150);
  overlay_.Draw(View());
  // Two digits, each 12 wide, are centred by moving left 12. The rise uses integer division: 14 x
  // 150 / 1024 = 2, on top of the fixed 24.
  const CPoint origin{screen.x - 12, screen.y - 14 * 150 / 1024 - 24};
  EXPECT_EQ(popup->Widget()->GetAbsolutePosition(), origin);
  draw_element* first = popup->Widget()->GetPart(0);
  draw_element* second = popup->Widget()->GetPart(1);
  EXPECT_EQ(first->GetAlpha(), 0);
  EXPECT_FLOAT_EQ(first->GetY(), float(origin.y));
  // Phase 50 gives alpha 127 and a y offset of -8, the same values as in the phase table tested
  // above.
  EXPECT_EQ(second->GetAlpha(), 127);
  EXPECT_FLOAT_EQ(second->GetX(), float(origin.x + 12));
  EXPECT_FLOAT_EQ(second->GetY(), float(origin.y - 8));
  // At 1,150 ms every digit has settled and fades: 255 - 350 x 255 / 700.
  overlay_.Update(1000);
  overlay_.Draw(View());
  EXPECT_EQ(first->GetAlpha(), 128);
  EXPECT_EQ(second->GetAlpha(), 128);
  // By now the rise is 14 x 1150 / 1024 = 15, while the digits no longer add an offset of their
  // own.
  EXPECT_EQ(popup->Widget()->GetAbsolutePosition().y, screen.y - 14 * 1150 / 1024 - 24);
}

TEST_F(NumberPopupOverlayTest, InARunningBattleThePopupGoesUnderTheHud) {
  widget hud(nullptr, 0, 0, 1280, 720, 0);
  overlay_.SetHudParent(&hud);
  overlay_.SpawnNumberPopup(5, {0, 0, 0, 1}, false);
  // Outside a running battle the popup gets no parent, even though a HUD has been set.
  EXPECT_FALSE(overlay_.FirstActive()->InHud());
  EXPECT_EQ(overlay_.FirstActive()->Widget()->GetParent(), nullptr);
  CKaisenScene::Get().SetState(kPopupRunningBattleState);
  overlay_.SpawnNumberPopup(6, {0, 0, 0, 1}, false);
  const CNumberPopup* inHud = overlay_.LastActive();
  EXPECT_TRUE(inHud->InHud());
  EXPECT_EQ(inHud->Widget()->GetParent(), &hud);
  EXPECT_EQ(inHud->Widget()->layer, np::kHudLayer);
  // Has to happen while hud is alive: it is a local that is gone before TearDown runs, so the
  // popups must leave it and the overlay must forget it first.
  overlay_.DetachAll();
  EXPECT_EQ(hud.ChildCount(), 0);
  overlay_.SetHudParent(nullptr);
}

TEST_F(NumberPopupOverlayTest, InitFailsWhenTheBlockIsRefused) {
  CNumberPopupOverlay other;
  constexpr std::size_t kSmall = 4096;
  std::unique_ptr<std::uint8_t[]> small(new std::uint8_t[kSmall]);
  obgl::CMemoryAllocator tight;
  ASSERT_TRUE(tight.Initialize(small.get(), kSmall, 4, 4, 16));
  // 4096 bytes cannot hold 512 popups. The failed Init must leave nothing allocated and the object
  // uninitialised, so that it can be tried again below.
  EXPECT_FALSE(other.Init(&tight, np::kPoolSize));
  EXPECT_FALSE(other.IsInitialized());
  EXPECT_EQ(tight.GetUsedSize(), 0u);
  EXPECT_FALSE(other.Init(nullptr, np::kPoolSize));
  // Nothing to show: a spawn is ignored.
  other.SpawnNumberPopup(3, {0, 0, 0, 1}, false);
  EXPECT_EQ(other.ActiveCount(), 0u);
  // The popups' block taken, their pool's nodes refused: the block goes back too.
  fixtures::CountingAllocator counting;
  counting.FailFrom(1);
  EXPECT_FALSE(other.Init(&counting, np::kPoolSize));
  EXPECT_EQ(counting.Requests(), 1) << "the block, and no more";
  EXPECT_EQ(counting.LiveBlocks(), 0);
  EXPECT_FALSE(other.IsInitialized());
  // Both come with the managers' tag.
  counting.FailFrom(-1);
  // With -1 the allocator grants requests again, and the same object initialises after three
  // failed attempts.
  ASSERT_TRUE(other.Init(&counting, np::kPoolSize));
  EXPECT_TRUE(counting.AllTagged(kManagerPoolTag.word0, kManagerPoolTag.word1));
  EXPECT_EQ(other.Capacity(), np::kPoolSize);
  other.Release();
  EXPECT_EQ(counting.LiveBlocks(), 0);
}

// Popups that end go back to the free list's front, so the next spawn takes the popup freed
// last; the shown ones keep their spawn order.
TEST_F(NumberPopupOverlayTest, AnEndedPopupIsTheNextOneShown) {
  overlay_.SpawnNumberPopup(1, {0, 0, 0, 1}, false);
  const CNumberPopup* first = overlay_.FirstActive();
  overlay_.Update(1000);
  overlay_.SpawnNumberPopup(2, {0, 0, 0, 1}, false);
  const CNumberPopup* second = overlay_.LastActive();
  ASSERT_NE(second, first);
  // The first popup reaches 1600 ms and ends, while the second is only 600 ms old and stays.
  overlay_.Update(600);
  ASSERT_EQ(overlay_.ActiveCount(), 1u);
  EXPECT_EQ(overlay_.FirstActive(), second);
  overlay_.SpawnNumberPopup(3, {0, 0, 0, 1}, false);
  // The popup just freed is taken ahead of the 510 that were never used.
  EXPECT_EQ(overlay_.LastActive(), first);
  // Reuse does not restore the old place: the popup now stands behind the second one, in spawn
  // order.
  EXPECT_EQ(overlay_.FirstActiveNode()->next->payload, first);
  EXPECT_EQ(overlay_.ActiveCount(), 2u);
}

}  // namespace
