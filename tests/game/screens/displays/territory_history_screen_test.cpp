// The territory history screen on the manual clock: the first record four seconds after the
// screen opens, the caption's fade over a record's five seconds, the captions by record
// (the first, an eliminated clan, a final one with and without unification), a record
// without a crest showing only its date, and the gained and held territory's outlines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/map/border_file.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/resource/text_tables.h"
#include "game/screens/displays/territory_history_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "tests/game/screens/displays/loading_display_fixture.h"

namespace {

// Provinces 0 and 1 side by side, 2 apart from them.
std::vector<uint8_t> HistoryTestBorderFile() {
  fixtures::BorderFileBuilder file;
  file.Entry(0, 1).Line({{100, 0}, {100, 100}});
  file.Entry(0, 76).Line({{100, 0}, {0, 0}, {0, 100}, {100, 100}});
  file.Entry(1, 76).Line({{100, 100}, {200, 100}, {200, 0}, {100, 0}});
  file.Entry(2, 76);
  for (const auto& line : fixtures::SquareBorderLines(400, 400, 100, 3)) file.Line(line);
  return file.Bytes();
}

class TerritoryHistoryScreenTest : public loading_test::LoadingDisplayFixture {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> ArchiveEntries() const override {
    return {{2423, HistoryTestBorderFile()}};
  }
  void SetUp() override {
    LoadingDisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    world_ = std::make_unique<fixtures::TestWorld>();
    map_ = std::make_unique<fixtures::MapDouble>(*world_);
    SetParam(ParamId::TOUITSU_H07_SOUBUJIREI_NUM, 30);
    player_ = &Hold(1, 3);
    world_->GameState().SetPlayerGundan(world_->Record<CGundan>(1));
    screen_ = new CTerritoryHistoryScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
  }
  void TearDown() override {
    if (screen_ != nullptr) {
      screen_->Finalize();
      SetRootWidget(nullptr);
      delete screen_;
    }
    map_.reset();
    world_.reset();
    LoadingDisplayFixture::TearDown();
  }
  // The clan with that many main castles in its one corps.
  CSeiryoku& Hold(int clan, int castles) {
    CSeiryoku& c = world_->Seiryoku(clan);
    CGundan* g = world_->Record<CGundan>(clan);
    if (!c.IsValid()) {
      c.SetDaimyou(&world_->Bushou(clan));
      g->SetSeiryoku(&c);
      c.AddGundan(g, false);
      clans_.push_back(&c);
      world_->SetSeiryokuInPlay(clans_);
    }
    for (int i = 0; i < castles; ++i) {
      fixtures::TestMapObject& b = map_->AddKyoten(&c, -1);
      map_->SetHonjou(b, true);
      b.Kyoten().SetGundan(g);
      g->MemberBases().push_back(&b.Kyoten());
    }
    return c;
  }
  CTerritoryHistoryScreen::Record MakeRecord(int year, int month, int crest, const char* clan,
                                             std::initializer_list<int> held, int last = 0) {
    CTerritoryHistoryScreen::Record r;
    r.date.Set(year, month, 1, 0);
    std::strncpy(r.text, clan, sizeof r.text - 1);
    r.value = crest;
    for (const int province : held) r.clans[province] = player_;
    r.last = last;
    return r;
  }
  // Frames until the screen's clock reads `ms` after it opened.
  void At(uint64_t ms) {
    plat::os::AdvanceTestClockMs(ms - elapsed_);
    elapsed_ = ms;
    screen_->Update();
  }

  std::unique_ptr<fixtures::TestWorld> world_;
  std::unique_ptr<fixtures::MapDouble> map_;
  std::vector<CSeiryoku*> clans_;
  CSeiryoku* player_ = nullptr;
  CTerritoryHistoryScreen* screen_ = nullptr;
  uint64_t elapsed_ = 0;
};

TEST_F(TerritoryHistoryScreenTest, FirstRecordAtFourSecondsAndTheCaptionFadesOverFive) {
  EXPECT_TRUE(screen_->IsKindOf(game_view_type::kTerritoryHistory));
  EXPECT_TRUE(screen_->IsKindOf(game_view_type::kGameView));
  const auto first = MakeRecord(1560, 3, 4, "", {0});
  screen_->SetRecord(&first, 0, true);
  // The cinema bars start beyond the screen's edges.
  const image_element* topBar = screen_->Bars().Image(CEventLetterbox::kTopBar);
  const image_element* bottomBar = screen_->Bars().Image(CEventLetterbox::kBottomBar);
  ASSERT_NE(topBar, nullptr);
  EXPECT_EQ(topBar->GetY() + float(topBar->GetHeight()), 0.0f);
  EXPECT_EQ(bottomBar->GetY(), 720.0f);
  At(1000);
  EXPECT_NEAR(screen_->BarsPosition(), 0.0f, 0.05f);
  // A frame moves them at most 67 ms on: fifteen such frames bring them halfway in.
  for (int frame = 1; frame <= 15; ++frame) At(1000 + 67 * uint64_t(frame));
  EXPECT_NEAR(screen_->BarsPosition(), 0.54f, 0.01f);
  EXPECT_LT(topBar->GetY(), 0.0f);
  EXPECT_GT(topBar->GetY(), -float(topBar->GetHeight()));
  At(3999);
  EXPECT_EQ(screen_->CurrentRecord(), nullptr);
  At(4000);
  ASSERT_EQ(screen_->CurrentRecord(), &first);
  // From the first record on the bars are fully in.
  EXPECT_EQ(screen_->BarsPosition(), 1.0f);
  EXPECT_EQ(topBar->GetY(), 0.0f);
  EXPECT_EQ(bottomBar->GetY() + float(bottomBar->GetHeight()), 720.0f);
  EXPECT_EQ(topBar->GetAlpha(), 128);
  EXPECT_STREQ(screen_->CaptionLabel()->GetText(), "Commence!");
  EXPECT_EQ(screen_->DateLabel()->GetText(), "1560 " + std::string(GetMonthAbbrev(3)));
  EXPECT_EQ(screen_->CaptionAlpha(), 0);
  EXPECT_TRUE(screen_->CaptionLabel()->IsHidden());
  At(4250);
  EXPECT_EQ(screen_->CaptionAlpha(), 64);
  At(4500);
  EXPECT_EQ(screen_->CaptionAlpha(), 128);
  EXPECT_FALSE(screen_->CaptionLabel()->IsHidden());
  EXPECT_FALSE(screen_->DateLabel()->IsHidden());
  EXPECT_FALSE(screen_->CaptionFrame()->IsHidden());
  EXPECT_FALSE(screen_->Crest()->IsHidden());
  EXPECT_EQ(screen_->Crest()->GetImageId(), 28783 + 4);
  EXPECT_EQ(screen_->Crest()->GetAlpha(), 128);
  At(8500);
  EXPECT_EQ(screen_->CaptionAlpha(), 128);
  At(8750);
  EXPECT_EQ(screen_->CaptionAlpha(), 64);
  EXPECT_TRUE(screen_->CaptionLabel()->IsHidden());
  At(9000);
  EXPECT_EQ(screen_->CaptionAlpha(), 0);
  EXPECT_EQ(screen_->CaptionFrame()->GetAlpha(), 0);
}

TEST_F(TerritoryHistoryScreenTest, ARecordWithoutCrestShowsOnlyItsDate) {
  const auto first = MakeRecord(1560, 1, 4, "", {0});
  const auto plain = MakeRecord(1561, 7, -1, "", {0});
  screen_->SetRecord(&first, 0, true);
  At(4000);
  screen_->SetRecord(&plain, 1, false);
  At(9000);
  ASSERT_EQ(screen_->CurrentRecord(), &plain);
  At(10000);
  EXPECT_EQ(screen_->DateLabel()->GetText(), "1561 " + std::string(GetMonthAbbrev(7)));
  EXPECT_FALSE(screen_->DateLabel()->IsHidden());
  EXPECT_STREQ(screen_->CaptionLabel()->GetText(), "");
  EXPECT_TRUE(screen_->CaptionFrame()->IsHidden());
  EXPECT_TRUE(screen_->Crest()->IsHidden());
  EXPECT_TRUE(screen_->Marker()->IsHidden());
}

struct HistoryCaptionCase {
  const char* what;
  int last;
  bool unified;
  const char* caption;
  int labelX;
};

TEST_F(TerritoryHistoryScreenTest, CaptionsFollowTheRecord) {
  constexpr HistoryCaptionCase kCases[] = {
      {"eliminated", 0, false, "Hojo Eliminated", 450},
      {"final, realm at peace", 1, false, "Land at Peace!", 440},
      {"final, unified", 1, true, "Unification!", 440},
  };
  const auto first = MakeRecord(1560, 1, 4, "", {0});
  screen_->SetRecord(&first, 0, true);
  At(4000);
  uint64_t at = 4000;
  // Each record its own, as the game state's are.
  std::vector<CTerritoryHistoryScreen::Record> records;
  records.reserve(std::size(kCases));
  for (const HistoryCaptionCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // The player's clan holds every base, or another clan holds one too.
    if (!c.unified && clans_.size() == 1) Hold(2, 1);
    if (c.unified) {
      for (CKyoten* base : world_->Record<CGundan>(2)->MemberBases())
        world_->SetMapObjectSeiryoku(base, player_);
    }
    records.push_back(MakeRecord(1570, 2, 9, "Hojo", {0, 1}, c.last));
    screen_->SetRecord(&records.back(), 1, false);
    at += 5000;
    At(at);
    EXPECT_STREQ(screen_->CaptionLabel()->GetText(), c.caption);
    // The layout's origin is (0, 0) on a 1280 x 720 screen.
    EXPECT_EQ(screen_->CaptionLabel()->GetX(), float(c.labelX));
  }
}

TEST_F(TerritoryHistoryScreenTest, OutlinesShowGainedAndHeldTerritory) {
  const auto first = MakeRecord(1560, 1, 4, "", {0});
  const auto gained = MakeRecord(1562, 5, 7, "Hojo", {0, 1, 2});
  screen_->SetRecord(&first, 0, true);
  At(4000);
  // The first record: what the player holds, no gains.
  EXPECT_EQ(screen_->Outlines().groupEnds[0], 0);
  EXPECT_EQ(screen_->Outlines().groupEnds[1], 1);
  EXPECT_EQ(screen_->Outlines().ColourRow(0), kHistoryHeldColourRow);
  screen_->SetRecord(&gained, 1, false);
  At(9000);
  // Provinces 1 and 2 are gained: 1 joins nothing gained beside it but is apart from 2, so
  // two gained rings, then province 0's held ring.
  const HistoryOutlines& outlines = screen_->Outlines();
  EXPECT_EQ(outlines.groupEnds[0], 2);
  EXPECT_EQ(outlines.groupEnds[1], 3);
  EXPECT_EQ(outlines.ColourRow(0), kHistoryGainedColourRow);
  EXPECT_EQ(outlines.ColourRow(1), kHistoryGainedColourRow);
  EXPECT_EQ(outlines.ColourRow(2), kHistoryHeldColourRow);
  EXPECT_EQ(outlines.rings.size(), 3u);
}

}  // namespace
