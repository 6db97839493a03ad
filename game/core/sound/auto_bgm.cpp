// The music keeper's switch.
#include "game/core/sound/auto_bgm.h"

namespace {

// Starts on, so automatic music is allowed until a caller turns it off.
bool g_auto_bgm_allowed = true;

}  // namespace

// A plain store without nesting: one resume undoes several suspends.
void SetBgmKeeper(bool on) { g_auto_bgm_allowed = on; }
void SuspendAutoBgm() { SetBgmKeeper(false); }
void ResumeAutoBgm() { SetBgmKeeper(true); }
void EnableSceneBgm() { SetBgmKeeper(true); }
void DisableSceneBgm() { SetBgmKeeper(false); }
void SetSceneFlowMusicFlag(bool on) { SetBgmKeeper(on); }
bool IsAutoBgmAllowed() { return g_auto_bgm_allowed; }
