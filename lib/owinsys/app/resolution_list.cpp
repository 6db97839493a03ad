/*
 * Builds the list of screen sizes to offer and turns a chosen size back into a display mode index.
 * Both functions walk the monitor's modes through one helper and apply the same selectability
 * test, so a size offered from the modes can be found again while the modes stay unchanged. The
 * extra window sizes need not have a mode.
 */
#include "lib/owinsys/app/resolution_list.h"

#include <algorithm>
#include <array>

#include "lib/owinsys/app/d3dapp.h"
#include "platform/win/window.h"

namespace {

namespace win = plat::win;

// The window sizes offered beside the monitor's modes, in this order.
constexpr std::array<ResolutionPair, 2> kWindowSizes = {ResolutionPair{1280, 720},
                                                        ResolutionPair{1024, 768}};
constexpr int32_t kModeDepth = 32;

// The visitor returns false to stop the walk. It is given the system's own index, which counts
// skipped modes too.
template <class Visit>
void ForEachDisplayMode(Visit visit) {
  win::DEVMODE mode;
  for (win::DWORD i = 0; win::EnumDisplaySettings(i, &mode); ++i)
    if (!visit(int32_t(i), ResolutionPair{int32_t(mode.dmPelsWidth), int32_t(mode.dmPelsHeight)}))
      return;
}

}  // namespace

int32_t BuildResolutionList(std::vector<ResolutionPair>& list, bool windowed) {
  const std::size_t before = list.size();
  ForEachDisplayMode([&](int32_t, ResolutionPair size) {
    if (IsSelectableResolution(size.width, size.height)) list.push_back(size);
    return true;
  });
  win::RECT work{};
  if (windowed && win::GetWorkArea(&work)) {
    for (const ResolutionPair& size : kWindowSizes)
      if (size.width <= work.right - work.left && size.height <= work.bottom - work.top &&
          std::find(list.begin(), list.end(), size) == list.end())
        list.push_back(size);
  }
  return int32_t(list.size() - before);
}

int32_t FindResolutionModeIndex(ResolutionPair size, int32_t* depth) {
  int32_t found = -1;
  ForEachDisplayMode([&](int32_t index, ResolutionPair mode) {
    if (!IsSelectableResolution(mode.width, mode.height) || !(mode == size)) return true;
    found = index;
    return false;
  });
  // The depth is this constant, not a value read from the mode.
  if (found >= 0 && depth != nullptr) *depth = kModeDepth;
  return found;
}
