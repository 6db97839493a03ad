// The information pages in the running program (drawing with OpenGL on EGL, the demo data, a
// new game from the start menu into the command phase): the cursor over the player's castle
// shows the base's page beside it in the next frame (drawn over the map at its placed
// rectangle, a PNG of the frame) and makes the base the HUD's hover target; the cursor off the
// castle hides the page; a click puts the base into the tray; the pages of every base mode,
// shown for an own and a foreign castle, change nothing of the world. A unit sent out of the
// castle shows its page when the cursor rests on it, and that hover changes nothing either. In
// the diplomacy view a foreign lord's castle shows its clan relations page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "game/army/butai.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/map/view/map_projection.h"
#include "game/month/main_game_callees.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_page_butai.h"
#include "game/screens/view/info/info_page_kyoten_naisei.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/units/presentation/display/butai_display.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

// The own-base page's slot; until the own-base page is built the domestic page stands in it.
constexpr InfoPageRow kStandInOwnBasePage{InfoPageSlot::kKyoten,
                                          &MakeInfoPage<CInfoPageKyotenNaisei>};

class InfoPagesProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void MoveTo(CPoint point) {
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0,
                     win::LPARAM((std::uint32_t(point.y) << 16) | std::uint32_t(point.x)));
    RunUnreadRedrawnFrames(*app_, 1);
  }
  void ClickAt(CPoint point) {
    const auto at = win::LPARAM((std::uint32_t(point.y) << 16) | std::uint32_t(point.x));
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
    RunUnreadRedrawnFrames(*app_, 1);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, at);
    RunUnreadRedrawnFrames(*app_, 2);
  }
};

// The pixels of the rectangle that differ clearly between two frames.
std::int32_t ChangedPixels(const fixtures::FrameImage& a, const fixtures::FrameImage& b,
                           const CRect& rect) {
  std::int32_t changed = 0;
  for (std::int32_t y = std::max(rect.top, 0); y < std::min<std::int32_t>(rect.bottom, a.height);
       ++y)
    for (std::int32_t x = std::max(rect.left, 0); x < std::min<std::int32_t>(rect.right, a.width);
         ++x) {
      const std::size_t i = (std::size_t(y) * a.width + std::size_t(x)) * 4;
      changed += std::abs(int(a.rgba[i]) - int(b.rgba[i])) +
                             std::abs(int(a.rgba[i + 1]) - int(b.rgba[i + 1])) +
                             std::abs(int(a.rgba[i + 2]) - int(b.rgba[i + 2])) >
                         24
                     ? 1
                     : 0;
    }
  return changed;
}

TEST_F(InfoPagesProgram, TheCursorOverTheOwnCastleShowsItsPageAndAClickPutsItInTheTray) {
  Start(plat::DriverKind::kReal);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes()) {
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be hovered";
  }
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  // The command phase's view, once its start sequence is over (the info panels come with the
  // player's commands) and it has drawn the player's castle.
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  CPoint ownAt;
  CGameViewScreen* view = nullptr;
  for (int frame = 0; frame < 10 && (view == nullptr || !DrawnCastlePoint(*own, &ownAt)); ++frame) {
    RunUnreadRedrawnFrames(*app_, 1);
    view = IsModalWindowOpen() ? nullptr : GetRootGameView();
  }
  ASSERT_NE(view, nullptr) << "the command phase's root is a game view: " << Describe();
  ASSERT_TRUE(DrawnCastlePoint(*own, &ownAt)) << "the player's castle is not on the screen";
  CInfoPanelHost& host = view->Host();
  if (host.Page(InfoPageSlot::kKyoten) == nullptr) {
    host.BuildPages(view, {&kStandInOwnBasePage, 1});
    host.Page(InfoPageSlot::kKyoten)->Initialize();
  }
  CInfoPageBase* page = host.Page(InfoPageSlot::kKyoten);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(host.Mode(info_host::kBaseMode), 0) << "the plain map display shows base mode 0";
  // The cursor away from the castle (the greeting's box was answered by a click over it).
  MoveTo({ownAt.x, std::min(GetScreenSize().height - 60, ownAt.y + GetScreenSize().height / 3)});
  const fixtures::FrameImage plain = ReadRootStageFrame(false, true);

  // Every base mode's pages for the own castle and a foreign one, and the tracker's feedback,
  // between two frames: the world's save body stays as it was.
  CPoint foreignAt{-1, -1};
  for (CKyoten* base : GetWorld()->GetKyotenList())
    if (IsActiveMapObject(base) && !base->IsPlayerClan() && DrawnCastlePoint(*base, &foreignAt))
      break;
  const auto hoverInEveryMode = [&](CPoint point) {
    for (std::uint32_t mode = 0; mode < 16; ++mode) {
      host.SetBaseMode(mode);
      host.MarkDirty();
      host.Update(view->GetActiveCamera(), point);
      view->Tracker().SetHovered(host.Current());
      view->Tracker().UpdateFeedback(view->GetActiveCamera());
    }
    host.SetBaseMode(0);
  };
  const fixtures::WorldBodyImage before = fixtures::CaptureWorldBody();
  for (const CPoint point : {ownAt, foreignAt}) hoverInEveryMode(point);
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(before, fixtures::CaptureWorldBody()), "")
      << "the pages changed the world";

  // The cursor over the castle: the page shows in the next frame, drawn at its rectangle.
  MoveTo(ownAt);
  ASSERT_EQ(GetRootGameView(), view) << Describe();
  EXPECT_EQ(host.CurrentBase(), own) << "at " << ownAt.x << ", " << ownAt.y;
  ASSERT_TRUE(page->IsShown());
  EXPECT_EQ(page->Subject().GetKyotenRaw(), own);
  EXPECT_EQ(view->GetHoverTarget(), own) << "the hover target comes from the host";
  const CPoint at = page->GetAbsolutePosition();
  const CRect rect(at.x, at.y, at.x + page->width, at.y + page->height);
  // Centred above the castle.
  EXPECT_LT(rect.bottom, ownAt.y);
  EXPECT_LT(std::abs(rect.CenterPoint().x - ownAt.x), 40) << "at " << at.x << ", " << at.y;
  const fixtures::FrameImage shown = ReadRootStageFrame(false, true);
  fixtures::WriteFramePng("info_pages_own_base", shown);
  EXPECT_GT(ChangedPixels(plain, shown, rect), page->width * page->height / 4)
      << "the page's frame is not drawn at " << at.x << ", " << at.y;

  // A unit sent out of the castle toward another base of the clan, its game steps run until
  // it stands clear of the castle on the screen.
  CKyoten* fort = nullptr;
  for (CKyoten* base : GetWorld()->GetKyotenList())
    if (base != own && base->GetSeiryoku() == own->GetSeiryoku()) fort = base;
  ASSERT_NE(fort, nullptr) << "the player's clan holds a second base";
  GameList<CKyoten*> sources{own};
  GameList<CButai*> raised;
  DispatchToTarget(sources, fort, 1, &raised, false, true);
  ASSERT_EQ(raised.size(), 1u);
  CButai* unit = raised.front();
  const MapObjectDisplay& display = GetObjectDisplay();
  CPoint unitAt{-1, -1};
  const auto unitPoint = [&] {
    const CButaiDisplay* object = display.Find(unit);
    return object != nullptr &&
           ProjectOnStageFrame(object->WorldPos(), plain, &unitAt.x, &unitAt.y, 80);
  };
  const auto clearOfTheCastle = [&](double pixels) {
    return std::hypot(double(unitAt.x - ownAt.x), double(unitAt.y - ownAt.y)) > pixels;
  };
  // The display moves the marker toward the unit at the drawn frames (it trails the unit
  // after steps without frames): until then the unit's map point on the ground tells where it
  // goes.
  const auto mapPoint = [&] {
    return ProjectOnStageFrame(MapPointToWorld(GetStageRoot()->Render(), unit->GetPosition(), true),
                               plain, &unitAt.x, &unitAt.y, 80);
  };
  for (int step = 0; step < 600 && !(mapPoint() && clearOfTheCastle(100.0)); ++step)
    GetMainGameCallees().ButaiStep();
  ASSERT_TRUE(unit->IsOnMap());
  ASSERT_TRUE(clearOfTheCastle(100.0))
      << "the unit is not clear of the castle: " << unitAt.x << ", " << unitAt.y;

  // Off the castle, on open ground: the page hides.
  const ScreenSizeRecord size = GetScreenSize();
  const CPoint open{ownAt.x, std::min(size.height - 60, ownAt.y + size.height / 3)};
  MoveTo(open);
  EXPECT_FALSE(page->IsShown());
  EXPECT_EQ(view->GetHoverTarget(), nullptr);

  ASSERT_NE(display.FindShown(unit), nullptr) << "the unit's marker is not shown";
  ASSERT_TRUE(unitPoint() && clearOfTheCastle(40.0)) << unitAt.x << ", " << unitAt.y;

  // The unit's page and the tracker's feedback for it in every base mode, between two frames:
  // the world's save body stays as the unit's march left it.
  const fixtures::WorldBodyImage marching = fixtures::CaptureWorldBody();
  hoverInEveryMode(unitAt);
  EXPECT_EQ(host.Current().GetUsableUnit(), unit) << "at " << unitAt.x << ", " << unitAt.y;
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(marching, fixtures::CaptureWorldBody()), "")
      << "the unit's page changed the world";

  // The cursor over the unit: its page shows in the next frame, drawn at its rectangle.
  CInfoPageBase* unitPage = host.Page(InfoPageSlot::kButai);
  ASSERT_NE(unitPage, nullptr);
  host.Update(view->GetActiveCamera(), open);
  ASSERT_FALSE(unitPage->IsShown());
  const fixtures::FrameImage out = ReadRootStageFrame(false, true);
  MoveTo(unitAt);
  EXPECT_EQ(host.Current().GetUsableUnit(), unit) << "at " << unitAt.x << ", " << unitAt.y;
  ASSERT_TRUE(unitPage->IsShown());
  EXPECT_FALSE(page->IsShown()) << "the base page hides over the unit";
  EXPECT_EQ(unitPage->Subject().GetUsableUnit(), unit);
  const CPoint unitPageAt = unitPage->GetAbsolutePosition();
  const CRect unitRect(unitPageAt.x, unitPageAt.y, unitPageAt.x + unitPage->width,
                       unitPageAt.y + unitPage->height);
  EXPECT_EQ(unitRect.Width(), butai_page::kPage.frame.width);
  const fixtures::FrameImage hovered = ReadRootStageFrame(false, true);
  fixtures::WriteFramePng("info_pages_unit", hovered);
  EXPECT_GT(ChangedPixels(out, hovered, unitRect), unitPage->width * unitPage->height / 4)
      << "the unit's page is not drawn at " << unitPageAt.x << ", " << unitPageAt.y;

  // The common bar's "Diplomatic Info" toggle (run as its click runs it): over a foreign lord's
  // castle its clan relations page shows, and the hover leaves the world's save body as it was.
  if (foreignAt.x >= 0) {
    CCommonCmndDlg* bar = GetMainHud().CommonBar();
    ASSERT_NE(bar, nullptr);
    bar->RunButton(common_bar::kDiplomacyButton);
    RunUnreadRedrawnFrames(*app_, 2);
    ASSERT_NE(GetMapDisplayMode(), nullptr);
    EXPECT_EQ(GetMapDisplayMode()->GetMode(), CommonBarMode(false, false, true));
    CInfoPageBase* relations = host.Page(InfoPageSlot::kGaikouKyoten);
    ASSERT_NE(relations, nullptr);
    const fixtures::WorldBodyImage beforeDiplomacy = fixtures::CaptureWorldBody();
    host.MarkDirty();
    host.Update(view->GetActiveCamera(), foreignAt);
    EXPECT_EQ(fixtures::SummarizeBodyDifferences(beforeDiplomacy, fixtures::CaptureWorldBody()), "")
        << "the relations page changed the world";
    MoveTo(foreignAt);
    const CKyoten* foreign = host.CurrentBase();
    EXPECT_TRUE(relations->IsShown()) << "mode " << host.Mode(info_host::kBaseMode) << " over "
                                      << (foreign != nullptr ? foreign->GetName() : "nothing");
    bar->RunButton(common_bar::kDiplomacyButton);
    RunUnreadRedrawnFrames(*app_, 2);
  }

  // Back, and a click: the base goes into the tray.
  MoveTo(ownAt);
  ClickAt(ownAt);
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kCastle) << Describe();
  ASSERT_NE(GetMainHud().CastleTray(), nullptr);
  EXPECT_EQ(GetMainHud().CastleTray()->Subject(), own);
}

}  // namespace
}  // namespace app_test
