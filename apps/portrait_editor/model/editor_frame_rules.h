// The editor window's rules that need no windows: the start-up refusals' texts, the display
// check, and the width of the splitter's list column as the frame is resized.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/toolui/services.h"

namespace facetool {

inline constexpr const char* kEditorCaption = "\"TESSARU\" Portrait Editor";
inline constexpr const char* kAlreadyRunningText =
    "\"TESSARU\" Portrait Editor\nis already running.";
inline constexpr const char* kNoMemoryText = "Not enough memory to run program.";
inline constexpr const char* kDisplayText =  // 101
    "A monitor that can display 1024x720 resolution and 16-bit color or higher is required.";
inline constexpr const char* kWindowFailedText = "Failed to initialize the window.";
inline constexpr const char* kChangedQuestionText =  // 5
    "Portraits have been changed.\nSave and insert them into the game?";
inline constexpr const char* kReloadQuestionText =  // 6
    "This will return all portrait data to how it was when you last saved. Is that all right?";
inline constexpr const char* kDeleteQuestionText =  // 4
    "This will delete selected portrait data. Is that all right?";

// The main window's size at start-up, and the engine block the editor runs in.
inline constexpr std::int32_t kEditorWidth = 1024, kEditorHeight = 720;
inline constexpr std::size_t kEditorSystemBlock = std::size_t(9) << 20;

// A screen of at least 1024 x 720 pixels and more than 8 bits a pixel (a depth of 0 is not
// known and passes).
constexpr bool DisplayIsUsable(const plat::toolui::ScreenInfo& screen) {
  const bool fewColours = screen.bitsPerPixel >= 1 && screen.bitsPerPixel <= 8;
  return !fewColours && screen.width >= kEditorWidth && screen.height >= kEditorHeight;
}

// The list column's width for a frame client width: c = width - 740, below 280 moved half-way
// up to 280; nothing (the column kept) unless it is above 100.
constexpr std::optional<std::int32_t> SplitterListWidth(std::int32_t clientWidth) {
  std::int32_t c = clientWidth - 740;
  if (c < 280) c += (280 - c) / 2;
  if (c > 100) return c;
  return std::nullopt;
}
inline constexpr std::int32_t kSplitterListMinimum = 20;

}  // namespace facetool
