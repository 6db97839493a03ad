// Metrics of the text flags.
#include "game/ui/elements/text_flags.h"

#include <cmath>

#include "lib/owinsys/util/framework_utils.h"

// Translates between text flags and pixel sizes: one function turns the size and gap from
// TextStyleMetrics into a font size and line height, the other finds the flag of the nearest size.
text_metrics TextMetricsOf(uint32_t flags) {
  int32_t size = 0;
  int32_t gap = 0;
  TextStyleMetrics(&size, &gap, flags);
  return text_metrics{size, size + gap};
}

uint32_t SizeFlagOfFontSize(float size) {
  struct SizeFlag {
    float size;
    uint32_t flag;
  };
  static constexpr SizeFlag kSizes[] = {{13, text_flag::kSize13}, {15, text_flag::kSize15},
                                        {16, text_flag::kSize16}, {18, 0},
                                        {22, text_flag::kSize22}, {28, text_flag::kSize28}};
  const SizeFlag* best = &kSizes[0];
  // The strict comparison keeps the earlier entry on a tie, so the table must stay ascending: 20
  // gives 18, whose flag is 0.
  for (const SizeFlag& s : kSizes)
    if (std::fabs(s.size - size) < std::fabs(best->size - size)) best = &s;
  return best->flag;
}
