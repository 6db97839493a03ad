// The settings and viewing menus' shared layout.
#include "game/screens/extras/viewing_menu_layout.h"

#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"

namespace {

namespace em = extras_menu;

// Lays out and wires the widgets that both menus share. The title, rule, guide bar and items are
// placed relative to the framed panel, the back button relative to the dialog. One local helper
// connects all four buttons to the caller's handlers, which tell them apart by index. The widgets
// are returned as plain pointers, and a button that could not be made stays null in its slot.
constexpr layout_rect kMenuTitle{86, 9, 256, 32};
constexpr layout_rect kMenuRule{14, 41, 400, 2};
constexpr CPoint kMenuGuideAt{14, 51};
// The items stand 42 apart and are 26 high, which leaves a gap of 16; the last one ends at 209 of
// the panel's 242.
constexpr std::array<CPoint, em::kItemCount> kMenuItemPlaces = {{{65, 99}, {65, 141}, {65, 183}}};
constexpr CSize kMenuItemSize{286, 26};
constexpr CPoint kMenuLabelOffset{0, -2};
constexpr CSize kMenuBackSize{104, 48};

}  // namespace

// On 800 x 600 this gives (186, 179). A screen smaller than the menu gives negative values, so the
// menu then overlaps both edges evenly.
CPoint extras_menu::MenuOrigin(CSize screen) {
  return {(screen.cx - kMenuSize.cx) / 2, (screen.cy - kMenuSize.cy) / 2};
}

// kBackHalfWidth must stay half of the button's width of 104 for the button to be centred. On 800
// x 600 it stands at (348, 462), 41 below the menu's bottom edge at 421.
CPoint extras_menu::BackButtonPlace(CSize screen) {
  return {screen.cx / 2 - kBackHalfWidth, screen.cy - kBackRise};
}

ExtrasMenuWidgets BuildExtrasMenu(widget* dialog, std::int32_t titleImage,
                                  const std::array<const char*, 3>& captions,
                                  const ExtrasMenuHandlers& handlers) {
  ExtrasMenuWidgets made;
  const CSize screen = GetUiHost().GetScreenSize();
  const CPoint origin = em::MenuOrigin(screen);
  made.frame = MakeFramedPanel(dialog, em::kFrameImage,
                               {origin.x, origin.y, em::kMenuSize.cx, em::kMenuSize.cy});
  CreatePictureWidgetById(made.frame, titleImage, kMenuTitle);
  // The handlers are copied into each signal: the caller's set need not outlive the build.
  const auto bind = [&handlers](image_button* button, std::int32_t index) {
    if (button == nullptr) return;
    button->user_value = index;
    // Lets a right release over a button go on to the dialog, which treats it as a cancel.
    button->hit_options |= widget_hit::kRightUpBubbles;
    button->state |= widget_state::kRectangleHit;
    // All three handlers must be set: calling an empty std::function throws, and that would happen
    // only when the signal fires.
    button->sig_click.Connect([click = handlers.click, index](widget*) { click(index); });
    button->sig_enter.Connect([enter = handlers.enter, index](widget*) { enter(index); });
    button->sig_leave.Connect([leave = handlers.leave](widget*) { leave(); });
  };
  for (std::int32_t i = 0; i < em::kItemCount; ++i) {
    const CPoint at = kMenuItemPlaces[std::size_t(i)];
    const button_record record{31565, 31566, 31567, 31568, 31568, captions[std::size_t(i)]};
    image_button* item =
        CreateImageButton3(made.frame, record, {at.x, at.y, kMenuItemSize.cx, kMenuItemSize.cy});
    if (item != nullptr) {
      item->SetTextOffset(kMenuLabelOffset);
      item->enter_sound = em::kItemHoverSound;
    }
    // The helper accepts null, so a failed button needs no check here and keeps its index for the
    // others.
    bind(item, i);
    made.buttons[std::size_t(i)] = item;
  }
  const CPoint backAt = em::BackButtonPlace(screen);
  const button_record backRecord{31023, 31024, 31025, 31026, 31026, ""};
  // The parent is the dialog, so hiding or moving the frame does not affect this button; the menus
  // treat it separately.
  image_button* back = CreateImageButton3(dialog, backRecord,
                                          {backAt.x, backAt.y, kMenuBackSize.cx, kMenuBackSize.cy});
  if (back != nullptr) {
    back->SetTextOffset(kMenuLabelOffset);
    back->click_sound = em::kBackClickSound;
    back->enter_sound = em::kBackHoverSound;
  }
  bind(back, em::kBackIndex);
  made.buttons[std::size_t(em::kBackIndex)] = back;
  CreatePictureWidgetInRect(made.frame, kMenuRule, 1, true, -1);
  made.guide = new CStartupGuideBar(made.frame, guide_bar::kPlainMode);
  // The guide bar receives a pointer, which stays valid because the point is a constant with
  // static storage.
  made.guide->ShowAt(&kMenuGuideAt);
  return made;
}
