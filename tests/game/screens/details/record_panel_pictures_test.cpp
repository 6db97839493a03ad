// The pictures of the corps and record panels with the interface's archives mounted: the
// corps' crest, face and colour mark, the family panel's crest and face, and the treasure
// panel's crest, treasure picture and holder's face take the ids their records give.
#include <gtest/gtest.h>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/details_records_world.h"
#include "game/screens/details/details_info_gundan.h"
#include "game/screens/details/details_info_record_panels.h"
#include "game/ui/controls/element_widgets.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "tests/game/screens/details/record_panel_fixture.h"

namespace {

using RecordPanelPicturesTest = record_panel_test::RecordPanelTest;

TEST_F(RecordPanelPicturesTest, TheLordsCorpsShowsItsLordAndAnInvisibleMark) {
  CGundan* corps = world_.CorpsOf(&world_.Seiryoku(fixtures::kPlayableClanPlayer));
  const CBushou* lord = corps->GetCommander();
  ASSERT_NE(lord, nullptr);
  ASSERT_TRUE(lord->IsDaimyou());
  auto* panel = Make<CDetailsInfoGundan>(corps);
  const CDetailsInfoGundan::header_widgets& h = panel->GetBasic().header;
  EXPECT_EQ(h.crest->GetImageId(), lord->GetClanCrestPictureId());
  EXPECT_EQ(h.face->GetImageId(), lord->GetKaoPictureId(3));
  EXPECT_EQ(h.colourMark->GetImageId(), 30900);
  EXPECT_EQ(h.colourMark->GetElement()->GetAlpha(), 0);
  Drop(panel);
}

TEST_F(RecordPanelPicturesTest, TheFamilyAndTreasurePanelsShowTheirRecordsPictures) {
  CBushou& holder = world_.Bushou(2);
  CSeiryoku& owner = world_.Seiryoku(fixtures::kPlayableClanPlayer);
  auto* family = Make<CDetailsInfoFamily>(&holder);
  EXPECT_EQ(family->GetWidgets().crest->GetImageId(), holder.GetClanCrestPictureId());
  EXPECT_EQ(family->GetWidgets().face->GetImageId(), holder.GetKaoPictureId(3));
  Drop(family);

  CKahou* treasure = fixtures::MakeDetailsTreasure(world_, 50, &owner, &holder);
  auto* panel = Make<CDetailsInfoKahou>(treasure);
  const CDetailsInfoKahou::page_widgets& w = panel->GetWidgets();
  EXPECT_EQ(w.crest->GetImageId(), owner.GetKamonPictureId(0));
  EXPECT_EQ(w.picture->GetImageId(), 28424 + 50);
  EXPECT_EQ(w.holderFace->GetImageId(), holder.GetKaoPictureId(2));
  Drop(panel);
}

}  // namespace
