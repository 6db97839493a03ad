// The automatic music switch.
#include "game/core/sound/auto_bgm.h"

namespace {

bool g_auto_bgm_allowed = true;

}  // namespace

void SuspendAutoBgm() { g_auto_bgm_allowed = false; }
void ResumeAutoBgm() { g_auto_bgm_allowed = true; }
bool IsAutoBgmAllowed() { return g_auto_bgm_allowed; }
