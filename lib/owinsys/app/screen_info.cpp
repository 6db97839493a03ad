// The application's screen record.
#include "lib/owinsys/app/screen_info.h"

#include "lib/owinsys/app/config.h"

namespace {
// Keeps one process-wide record of the configured resolution, which UpdateScreenInfo refreshes
// from the display configuration.
ScreenInfoRecord g_screenInfo;
}

ScreenInfoRecord* const ScreenInfo = &g_screenInfo;

void UpdateScreenInfo() {
  g_screenInfo.W = od3d_config::Instance().width;
  g_screenInfo.H = od3d_config::Instance().height;
}
