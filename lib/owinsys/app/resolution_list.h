// The resolutions the settings offer: the selectable display modes of the monitor in the
// order it reports them (a mode reported twice is offered twice), and in a window also
// 1,280 x 720 and 1,024 x 768 when they fit the work area and are not offered yet. A
// full-screen choice is applied through its index in the monitor's mode list.
#pragma once

#include <cstdint>
#include <vector>

struct ResolutionPair {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const ResolutionPair&, const ResolutionPair&) = default;
};

// Appends the offered resolutions to the list; the number added.
int32_t BuildResolutionList(std::vector<ResolutionPair>& list, bool windowed);
// The position in the monitor's mode list (unselectable modes counted) of the first
// selectable mode of the size, with the depth 32; -1, the depth untouched, when there is none.
int32_t FindResolutionModeIndex(ResolutionPair size, int32_t* depth);
