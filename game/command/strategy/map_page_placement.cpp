// Placement of the settings pages that open beside a map click.
#include "game/command/strategy/map_page_placement.h"

#include <algorithm>

namespace {

// value kept between the two ends, whichever of them is the smaller.
std::int32_t PageKeepBetween(std::int32_t value, std::int32_t a, std::int32_t b) {
  return std::clamp(value, std::min(a, b), std::max(a, b));
}

}  // namespace

MapPagePosition PlaceMapPage(const MapPagePlacement& page, std::int32_t clickX, std::int32_t clickY,
                             std::int32_t screenWidth, std::int32_t screenHeight,
                             std::int32_t topBarHeight) {
  constexpr std::int32_t kEdge = 5;
  return {PageKeepBetween(clickX - page.left, kEdge, screenWidth - page.rightMargin),
          PageKeepBetween(clickY - page.above, topBarHeight + page.topBand,
                          screenHeight - page.bottomMargin)};
}
