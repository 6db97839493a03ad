// The layout both title-menu pop-ups share (the settings menu and the gallery's viewing menu):
// a 428 x 242 framed menu centred on the screen with its title picture, a rule, the guide bar
// and three item buttons, and a back button under it on the menu itself. One builder makes
// the widgets; each menu binds their signals to its own handlers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "lib/owinsys/types/geometry.h"

class CStartupGuideBar;
class image_button;
class widget;

namespace extras_menu {
inline constexpr CSize kMenuSize{428, 242};
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kItemCount = 3;
// The back button's index among the menu's buttons.
inline constexpr std::int32_t kBackIndex = 3;
inline constexpr std::int32_t kItemHoverSound = 57;
inline constexpr std::int32_t kBackClickSound = 37;
inline constexpr std::int32_t kBackHoverSound = 66;
// The back button stands this far above the screen's bottom edge.
inline constexpr std::int32_t kBackRise = 138;
inline constexpr std::int32_t kBackHalfWidth = 52;

// The menu area's origin on a screen of the size.
CPoint MenuOrigin(CSize screen);
// Where the back button stands on a screen of the size.
CPoint BackButtonPlace(CSize screen);
}  // namespace extras_menu

struct ExtrasMenuWidgets {
  widget* frame = nullptr;
  CStartupGuideBar* guide = nullptr;
  // The three items, then the back button.
  std::array<image_button*, 4> buttons{};
};

// The signals of every button, by its index (0..2 items, 3 back).
struct ExtrasMenuHandlers {
  std::function<void(std::int32_t)> click;
  std::function<void(std::int32_t)> enter;
  std::function<void()> leave;
};

// Builds the menu into the dialog on the current screen: the title picture and the three
// captions are the menu's own.
ExtrasMenuWidgets BuildExtrasMenu(widget* dialog, std::int32_t titleImage,
                                  const std::array<const char*, 3>& captions,
                                  const ExtrasMenuHandlers& handlers);
