// Start-up and shutdown of the system configuration on the singleton.
#include "game/save/config_startup.h"

#include "game/save/system_config.h"

bool LoadSystemConfigAtStartup(std::string* notice) {
  return CSystemConfig::GetInstance().LoadAtStartup(notice);
}

bool SaveSystemConfigAtShutdown() { return CSystemConfig::GetInstance().SystemSave(); }

DisplayConfigValues GetDisplayConfigValues() {
  const CSystemOptions& o = CSystemConfig::GetInstance().GetOptions();
  DisplayConfigValues values;
  values.width = o.GetWidth();
  values.height = o.GetHeight();
  // The option flag says windowed while the display values say full screen, hence the negation.
  values.fullScreen = !o.GetFlag(option_flag::kWindowed);
  values.flip = o.GetSwapEffect() == 1;
  // Flip and discard come from one number, so they are never both true; an effect other than 1 or
  // 2 leaves both false.
  values.discard = o.GetSwapEffect() == 2;
  values.immediate = o.GetFlag(option_flag::kIntervalImmediate);
  return values;
}
