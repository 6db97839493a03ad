// Whether a widget the running program drew shows its word: the ink of a labelled picture's
// word (or the white of a label the game draws) inside its rectangle, a few pixels in from its
// edges.
#pragma once

#include <cstdint>

#include "fixtures/gfx/png/word_pixels.h"
#include "fixtures/ui/labelled_pictures.h"
#include "game/ui/core/widget.h"

namespace app_test {

inline bool WidgetShowsWord(
    const fixtures::FrameImage& frame, const widget& shown, std::int32_t inset,
    std::uint32_t ink = fixtures::PictureLookInk(fixtures::PictureLook::kNormal)) {
  const CPoint corner = shown.GetAbsolutePosition();
  return fixtures::ShowsWord(frame,
                             {corner.x + inset, corner.y + inset, corner.x + shown.width - inset,
                              corner.y + shown.height - inset},
                             ink);
}

}  // namespace app_test
