// The strategy map's base and army panels as the running program draws them (OpenGL on EGL, the
// demo data, a new game of "Demo Land" from the start menu): the player's castle clicked and its
// name plate clicked open the base panel, whose two page tabs show their prices in words and
// over which no card of the same castle is drawn; the panel's order sends an army out of the
// castle, whose panel shows its order buttons with their words next to the army. Its small frames
// show the castle's soldiers, provisions and durability under their captions. The panel names
// its value rows, signs its tabs, and its list button, shown, opens the officer list dialog on
// the castle's officers, closed again by its Back button. Its officer lines show the officers a
// sortie of the castle would take, each with his portrait and name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/army/butai.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/dialogs/category_data_list_dlg.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_page_values.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/base_panel_steps.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/app/widget_words.h"

namespace app_test {
namespace {

constexpr std::int32_t kMapPanelsFadeFrames = 60;

class MapPanelsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    RemoveBoxPresentation();
    StartupProgram::TearDown();
  }
  // The new game's command phase on the map, its load's fade over; false where nothing is
  // drawn (no EGL context).
  bool StartOnTheCommandMap() {
    bool drawn = false;
    if (!StartDemoLandUntil(scene_type::kStrategy, &drawn) || !drawn) return false;
    if (!RunUntilCommandPhaseWaits()) return false;
    RunUnreadRedrawnFrames(*app_, kMapPanelsFadeFrames);
    return true;
  }
  static std::vector<CButai*> Units() {
    std::vector<CButai*> units;
    for (CButai* unit : GetWorld()->GetButaiList())
      if (IsActiveMapObject(unit)) units.push_back(unit);
    return units;
  }
};

// Where two rectangles of widgets on the screen overlap.
bool WidgetsOverlap(const widget& a, const widget& b) {
  const CPoint pa = a.GetAbsolutePosition(), pb = b.GetAbsolutePosition();
  return pa.x < pb.x + b.width && pb.x < pa.x + a.width && pa.y < pb.y + b.height &&
         pb.y < pa.y + a.height;
}

// The pixels of a tab's price as the frame shows it: those inside the tab (off its edges and its
// picture at the left) far from the tab's face, left of the price's icon and right of it.
struct TabInk {
  std::int32_t beforeIcon = 0, afterIcon = 0;
};
TabInk ReadTabInk(const fixtures::FrameImage& frame, const widget& tab, const widget& icon) {
  constexpr std::int32_t kEdge = 5, kPictureRight = 34, kFar = 120;
  const CPoint at = tab.GetAbsolutePosition();
  const CPoint iconAt = icon.GetAbsolutePosition();
  const auto pixel = [&frame](std::int32_t x, std::int32_t y) {
    return &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
  };
  const std::uint8_t* face = pixel(at.x + kPictureRight, at.y + kEdge);
  TabInk ink;
  for (std::int32_t y = at.y + kEdge; y < at.y + tab.height - kEdge; ++y)
    for (std::int32_t x = at.x + kPictureRight; x < at.x + tab.width - kEdge; ++x) {
      if (x >= iconAt.x && x < iconAt.x + icon.width) continue;
      const std::uint8_t* p = pixel(x, y);
      if (std::abs(p[0] - face[0]) + std::abs(p[1] - face[1]) + std::abs(p[2] - face[2]) < kFar)
        continue;
      ++(x < iconAt.x ? ink.beforeIcon : ink.afterIcon);
    }
  return ink;
}

TEST_F(MapPanelsProgram, TheOpenBasePanelShowsItsPricesAndNoCardOfItsCastleLiesOverIt) {
  if (!StartOnTheCommandMap()) {
    if (HasFailure()) return;
    GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be clicked";
  }
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  base_hover_panel* panel = OpenBasePanelByClicks(*app_, *own);
  ASSERT_NE(panel, nullptr);
  const fixtures::FrameImage frame = ReadRootStageFrame(false, true);
  ASSERT_FALSE(frame.rgba.empty());

  // The pointer still rests on the castle's plate: the castle is the object under it, yet its
  // card does not show over the panel that tells the same values.
  CGameViewScreen* view = CGameViewScreen::Current();
  ASSERT_NE(view, nullptr);
  for (const InfoPageSlot slot : CInfoPanelHost::PageList()) {
    const CInfoPageBase* page = view->Host().Page(slot);
    if (page == nullptr || !page->IsShown()) continue;
    EXPECT_FALSE(page->Subject().GetKyotenRaw() == own && WidgetsOverlap(*page, *panel))
        << "the card of page " << std::int32_t(slot) << " lies over the open base panel";
  }
  // Each page tab shows its price in words the player can read.
  for (const std::int32_t tab : {1, 2}) {
    SCOPED_TRACE(tab);
    const image_button* button = panel->GetButton(tab);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(std::string(button->GetLabelText()), std::to_string(panel->GetPrice(tab - 1)));
    const TabInk ink = ReadTabInk(frame, *button, *panel->GetCostIcon(tab - 1));
    EXPECT_GE(ink.beforeIcon, 12) << "the tab's price is not drawn";
    EXPECT_EQ(ink.afterIcon, 0) << "the price's icon lies over the price";
  }
}

TEST_F(MapPanelsProgram, AnArmySentOutOfTheCastleShowsItsPanelsOrderButtonsWithWords) {
  if (!StartOnTheCommandMap()) {
    if (HasFailure()) return;
    GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be clicked";
  }
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  // The null window driver leaves the sortie's request to make its army the target unanswered:
  // here the game's boxes answer it as in a window.
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  base_hover_panel* panel = OpenBasePanelByClicks(*app_, *own);
  ASSERT_NE(panel, nullptr);
  const std::vector<CButai*> before = Units();
  PostClickAtCentre(*panel->GetButton(0));
  RunUnreadRedrawnFrames(*app_, kBasePanelOpenFrames);
  CButai* army = nullptr;
  for (CButai* unit : Units())
    if (std::find(before.begin(), before.end(), unit) == before.end()) army = unit;
  ASSERT_NE(army, nullptr) << "no army left the castle";
  hover_manager* hover = GetHoverManager();
  ASSERT_EQ(GetHoveredUnit(), army) << "the sortie did not make its army the target";
  ASSERT_TRUE(hover->IsUnitPanelLive());
  army_hover_panel& armyPanel = *hover->GetArmyPanel();

  // Every shown order button stands on the screen and carries its word.
  const fixtures::FrameImage frame = ReadRootStageFrame(false, true);
  ASSERT_FALSE(frame.rgba.empty());
  std::int32_t shown = 0;
  for (std::int32_t b = 0; b < army_hover_panel::kButtonCount; ++b) {
    const overlay_image_button* button = armyPanel.GetButton(b);
    if (button == nullptr || button->HasState(widget_state::kHidden)) continue;
    SCOPED_TRACE(b);
    ++shown;
    const CPoint at = button->GetAbsolutePosition();
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + button->width, std::int32_t(frame.width));
    EXPECT_LE(at.y + button->height, std::int32_t(frame.height));
    EXPECT_TRUE(WidgetShowsWord(frame, *button, 2)) << "the order button shows no word";
  }
  EXPECT_GT(shown, 0) << "the army panel shows no order button";
  // The engagement line, when shown, reads in the light colour of the base panel's captions,
  // not in the dark one that disappears on the map.
  ASSERT_NE(armyPanel.GetInfoLabel(), nullptr);
  const text_element* line = armyPanel.GetInfoLabel()->GetTextElement();
  const text_element* caption = panel->GetCaption(0)->GetTextElement();
  ASSERT_NE(line, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(line->GetColourId(), caption->GetColourId());
}

// The pixels of the rectangle far from the colour of its top left pixel: the ink of what is
// drawn on a flat face.
std::int32_t InkOnFace(const fixtures::FrameImage& frame, const fixtures::PixelRect& rect) {
  constexpr std::int32_t kFar = 120;
  const auto pixel = [&frame](std::int32_t x, std::int32_t y) {
    return &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
  };
  const std::uint8_t* face = pixel(rect.left, rect.top);
  std::int32_t ink = 0;
  for (std::int32_t y = rect.top; y < rect.bottom; ++y)
    for (std::int32_t x = rect.left; x < rect.right; ++x) {
      const std::uint8_t* p = pixel(x, y);
      ink += std::abs(p[0] - face[0]) + std::abs(p[1] - face[1]) + std::abs(p[2] - face[2]) >= kFar;
    }
  return ink;
}

// The pixels of the rectangle whose colour stands apart from the reference pixel's (by a third
// of the difference InkOnFace asks of ink: a picture's flat colour, not text).
std::int32_t PixelsApartFrom(const fixtures::FrameImage& frame, CPoint reference,
                             const fixtures::PixelRect& rect) {
  constexpr std::int32_t kApart = 40;
  const auto pixel = [&frame](std::int32_t x, std::int32_t y) {
    return &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
  };
  const std::uint8_t* base = pixel(reference.x, reference.y);
  std::int32_t apart = 0;
  for (std::int32_t y = rect.top; y < rect.bottom; ++y)
    for (std::int32_t x = rect.left; x < rect.right; ++x) {
      const std::uint8_t* p = pixel(x, y);
      apart +=
          std::abs(p[0] - base[0]) + std::abs(p[1] - base[1]) + std::abs(p[2] - base[2]) >= kApart;
    }
  return apart;
}

// A picture of the demo data shows its word in the ink of one of the toolkit's four looks.
bool ShowsWordInAnyLook(const fixtures::FrameImage& frame, const fixtures::PixelRect& rect) {
  using fixtures::PictureLook;
  for (const PictureLook look :
       {PictureLook::kNormal, PictureLook::kDisabled, PictureLook::kHover, PictureLook::kPressed})
    if (fixtures::ShowsWord(frame, rect, fixtures::PictureLookInk(look))) return true;
  return false;
}

// Each small frame reads as its caption over its figure: the castle's soldiers, its corps'
// provisions and its durability, every line in ink of its own.
TEST_F(MapPanelsProgram, TheBasePanelsSmallFramesShowTheCastlesFiguresUnderTheirCaptions) {
  if (!StartOnTheCommandMap()) {
    if (HasFailure()) return;
    GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be clicked";
  }
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  ASSERT_GT(own->GetSoldiers(), 0) << "the castle holds soldiers";
  base_hover_panel* panel = OpenBasePanelByClicks(*app_, *own);
  ASSERT_NE(panel, nullptr);
  const fixtures::FrameImage frame = ReadRootStageFrame(false, true);
  ASSERT_FALSE(frame.rgba.empty());

  const std::array<std::string, base_hover_panel::kFigureCount> expected = {
      std::to_string(own->GetSoldiers()), std::to_string(GetGundanSupplies(own)),
      std::to_string(DurabilityOf(*own).value)};
  constexpr CSize kLineProbe{78, 12};
  const auto inkOf = [&frame](const text_widget& line) {
    const CPoint at = line.GetAbsolutePosition();
    return InkOnFace(frame, {at.x, at.y, at.x + kLineProbe.cx, at.y + kLineProbe.cy});
  };
  for (std::int32_t i = 0; i < base_hover_panel::kFigureCount; ++i) {
    SCOPED_TRACE(i);
    const text_widget* figure = panel->GetFigure(i);
    const text_widget* caption = panel->GetCaption(i + 1);
    ASSERT_TRUE(figure != nullptr && caption != nullptr);
    EXPECT_EQ(std::string(figure->GetText()), expected[std::size_t(i)]);
    EXPECT_GE(inkOf(*caption), 12) << "the caption \"" << caption->GetText() << "\" is not drawn";
    EXPECT_GE(inkOf(*figure), 12) << "the frame under \"" << caption->GetText()
                                  << "\" shows no figure";
  }
}

TEST_F(MapPanelsProgram,
       TheBasePanelNamesItsRowsAndSortieOfficersSignsItsTabsAndItsListButtonListsTheOfficers) {
  if (!StartOnTheCommandMap()) {
    if (HasFailure()) return;
    GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be clicked";
  }
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  base_hover_panel* panel = OpenBasePanelByClicks(*app_, *own);
  ASSERT_NE(panel, nullptr);
  const fixtures::FrameImage frame = ReadRootStageFrame(false, true);
  ASSERT_FALSE(frame.rgba.empty());

  // Each value row's name reads over its bar: the probe is the name's line up to the bar.
  constexpr CSize kNameProbe{80, 15};
  for (std::int32_t row = 0; row < base_hover_panel::kValueRowCount; ++row) {
    SCOPED_TRACE(row);
    const text_widget* name = panel->GetValueName(row);
    ASSERT_NE(name, nullptr);
    const CPoint at = name->GetAbsolutePosition();
    EXPECT_GE(InkOnFace(frame, {at.x, at.y, at.x + kNameProbe.cx, at.y + kNameProbe.cy}), 12)
        << "the row \"" << name->GetText() << "\" shows no name";
  }
  // Each tab's picture shows its sign.
  for (const std::int32_t tab : {1, 2}) {
    SCOPED_TRACE(tab);
    const CPoint at = panel->GetButton(tab)->GetAbsolutePosition();
    constexpr std::int32_t kSign = 16;
    EXPECT_TRUE(
        ShowsWordInAnyLook(frame, {at.x + 16, at.y + 5, at.x + 16 + kSign, at.y + 5 + kSign}))
        << "the tab's picture shows no sign";
  }
  // The officers a sortie would take, leader first, each on his line: his name in ink, his
  // portrait in its own colour against the panel beside it; the lines past them stay empty.
  const std::vector<CBushou*>& chosen = panel->GetOfficers();
  ASSERT_FALSE(chosen.empty()) << "the castle's lord leads its sortie";
  constexpr CSize kOfficerNameProbe{80, 13};
  for (std::int32_t line = 0; line < base_hover_panel::kOfficersShown; ++line) {
    SCOPED_TRACE(line);
    const text_widget* name = panel->GetOfficerName(line);
    const picture_widget* face = panel->GetOfficerFace(line);
    ASSERT_TRUE(name != nullptr && face != nullptr);
    const CPoint at = name->GetAbsolutePosition();
    const std::int32_t ink =
        InkOnFace(frame, {at.x, at.y, at.x + kOfficerNameProbe.cx, at.y + kOfficerNameProbe.cy});
    if (std::size_t(line) >= chosen.size()) {
      EXPECT_EQ(ink, 0) << "an empty officer line shows \"" << name->GetText() << '"';
      continue;
    }
    EXPECT_EQ(std::string(name->GetText()), chosen[std::size_t(line)]->GetName());
    EXPECT_GE(ink, 12) << "the officer line shows no name";
    // The demo's portraits are flat colours: each pixel of the portrait's middle row stands
    // apart from the panel's colour just left of it.
    const CPoint faceAt = face->GetAbsolutePosition();
    const std::int32_t row = faceAt.y + face->height / 2;
    EXPECT_EQ(PixelsApartFrom(frame, {faceAt.x - 2, row},
                              {faceAt.x, row, faceAt.x + face->width, row + 1}),
              face->width)
        << "the officer line shows no portrait";
  }

  image_button* list = panel->GetButton(base_hover_panel::kListButton);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->IsEnabled()) << "the castle holds officers";
  const CPoint listAt = list->GetAbsolutePosition();
  EXPECT_TRUE(ShowsWordInAnyLook(
      frame, {listAt.x, listAt.y, listAt.x + list->width, listAt.y + list->height}))
      << "the list button is not drawn";

  // A click on it opens the officer list on the castle's officers, by leadership; its Back
  // button closes it.
  constexpr std::int32_t kStepLimit = 240;
  std::int32_t steps = 0;
  std::vector<void*> rows;
  bool backClicked = false;
  const auto readAndClose = [&] {
    CSceneManager::Instance().RequestRedraw();
    auto* dialog = dynamic_cast<CCategoryDataListDlg*>(GetTopModalWindow());
    if (dialog == nullptr || backClicked) return;
    if (++steps > kStepLimit) {
      ADD_FAILURE() << "the officer list showed no rows to read";
      dialog->modal_window::EndModal();
      return;
    }
    CListCtrl<void>* rowsCtrl = dialog->GetListCtrl();
    column_list_widget* shown = rowsCtrl != nullptr ? rowsCtrl->GetCurrentList() : nullptr;
    if (shown == nullptr || dialog->GetPanel()->IsRunning()) return;
    EXPECT_EQ(dialog->GetCategory(), data_category::kOfficers);
    shown->CollectAllItems(rows);
    PostClickAtCentre(*dialog->GetChoiceBar()->GetButton(CCategoryDataListDlg::kBackChoiceList));
    backClicked = true;
  };
  SteppedUiHost ui(GetUiHost(), readAndClose, [] {});
  IUiHost* previous = SetUiHost(&ui);
  PostClickAtCentre(*list);
  RunUnreadRedrawnFrames(*app_, kBasePanelOpenFrames);
  SetUiHost(previous);
  ASSERT_TRUE(backClicked) << "the list button opened no officer list";
  EXPECT_FALSE(IsModalWindowOpen()) << "Back left the officer list open";
  const std::vector<CBushou*> expected = panel->SortedOfficers();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(rows, std::vector<void*>(expected.begin(), expected.end()));
}

}  // namespace
}  // namespace app_test
