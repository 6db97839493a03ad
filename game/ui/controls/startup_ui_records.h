// The shared interface records the program sets up before the game starts: the date the main
// screen's date display last showed, the image sets of the hover panels' buttons and the two
// labelled image sets of the officer editor's set buttons.
#pragma once

#include <array>
#include <cstdint>

#include "game/resource/text_tables.h"

class CGameDate;

// A button's label and its four pictures, closed by -1 (the form a button's image set is
// replaced in).
struct button_image_set {
  const char* label = "";
  std::array<int32_t, 5> images{-1, -1, -1, -1, -1};
};

// The date the main screen's date display last showed: year 0, 1/1, hour 0 until the display
// first refreshes, so that the first game date differs from it. The display compares the game
// date with it and refreshes itself (and this date) when they differ.
CGameDate& LastShownGameDate();

// The hover panels' buttons: row 0 the order button under the "Deploy" label, rows 1 and 2
// the two framed buttons without labels.
inline constexpr int32_t kHoverPanelOrderTaskKind = 26;
inline constexpr std::array<button_image_set, 3> kHoverPanelButtonImageSets = {{
    {GetTaskKindLabel(kHoverPanelOrderTaskKind), {29890, 29891, 29892, 29893, -1}},
    {"", {29890, 29891, 29892, 29893, -1}},
    {"", {29997, 29998, 29999, 30000, -1}},
}};

// The officer editor's two set buttons, on one set of pictures.
inline constexpr button_image_set kEditorSetAllButtonImages = {"Set All",
                                                               {31569, 31570, 31571, 31572, -1}};
inline constexpr button_image_set kEditorSetButtonImages = {"Set",
                                                            {31569, 31570, 31571, 31572, -1}};
