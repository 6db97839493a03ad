// What the corps details panel's colour mark draws on the software renderer: nothing over the
// commander's crest for the clan's lord's own corps, the mark in the slot's tint for another
// corps of the clan (the same crest under it).
#include <gtest/gtest.h>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/map_finding_ui_files.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/screens/details_records_world.h"
#include "game/screens/details/details_info_gundan.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

constexpr int32_t kMarkFrameWidth = 260;
constexpr int32_t kMarkFrameHeight = 80;

class CorpsMarkPixelTest : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                             kMarkFrameWidth, kMarkFrameHeight> {
 protected:
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    saved_page_ = CDetailsInfoGundan::GetRememberedPage();
    CDetailsInfoGundan::SetRememberedPage(CDetailsInfoGundan::kBasic);
  }
  void TearDown() override {
    CDetailsInfoGundan::SetRememberedPage(saved_page_);
    UiPixelTest::TearDown();
  }
  // The mark's picture (30900) in a colour of its own; the crests flat, so that every pixel
  // over a crest shows its one colour.
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto flat = [](uint32_t count) {
      return fixtures::BuildSolidUiPack(count, fixtures::kUiPackPictureSize,
                                        fixtures::kUiPackPictureSize, fixtures::kUiPackTextureLog2,
                                        fixtures::UiPackColour(fixtures::kCrestArchive));
    };
    return {{fixtures::kMapFindingArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kMapFindingArchive)},
            {fixtures::kSmallCrestArchive, flat(28782 - 28532 + 1)},
            {fixtures::kCrestArchive, flat(29035 - 28783 + 1)}};
  }
  // The pixels in the middle of the mark and on the crest beside it: the page lies at
  // (220, 40) in the panel, the crest at (6, 12, 20, 20) and the mark at (20, 18, 6, 14) in
  // the page.
  struct probes {
    ui_pixel_test::Rgb mark;
    ui_pixel_test::Rgb crest;
  };
  probes Probe(const char* name) {
    const ui_pixel_test::PixelFrame frame = Frame(name, 0xFF000000u);
    return {frame.At(220 + 23, 40 + 25), frame.At(220 + 11, 40 + 22)};
  }

  fixtures::TestWorld world_;

 private:
  std::int32_t saved_page_ = 0;
};

TEST_F(CorpsMarkPixelTest, OnlyACorpsNotLedByTheLordShowsItsMarkOverTheCrest) {
  const fixtures::DetailsCorps corps = fixtures::BuildDetailsCorpsWorld(world_);
  ASSERT_TRUE(corps.lord->GetCommander()->IsDaimyou());
  ASSERT_EQ(corps.lord->GetCommander()->GetClanCrestPictureId(),
            corps.second->GetCommander()->GetClanCrestPictureId());
  auto* panel = new CDetailsInfoGundan(MakeRoot(kMarkFrameWidth, kMarkFrameHeight), 0, 0, 976, 460,
                                       corps.lord);
  const probes lord = Probe("corps_mark_lord");
  EXPECT_TRUE(ui_pixel_test::Near(lord.mark, lord.crest, 2)) << "the crest shows through";
  panel->SetSubject(corps.second);
  const probes second = Probe("corps_mark_second");
  EXPECT_TRUE(ui_pixel_test::Near(second.crest, lord.crest, 2)) << "the same crest";
  EXPECT_FALSE(ui_pixel_test::Near(second.mark, second.crest, 8))
      << int(second.mark[0]) << " " << int(second.mark[1]) << " " << int(second.mark[2]);
  // The lord's corps again: the mark goes.
  panel->SetSubject(corps.lord);
  EXPECT_TRUE(ui_pixel_test::Near(Probe("corps_mark_lord_again").mark, lord.crest, 2));
}

}  // namespace
