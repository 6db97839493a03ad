// The tools' handler of the registry's notices.
#include "apps/tool_common/settings_notices.h"

#include <cstdio>

#include "apps/tool_common/error_log.h"
#include "platform/registry/registry.h"
#include "platform/toolui/services.h"

namespace h07tool {

// Sends each registry notice to stderr, the error log and a warning box, from construction until
// destruction.
SettingsNotices::SettingsNotices(std::string program, std::string caption)
    : program_(std::move(program)), caption_(std::move(caption)) {
  plat::registry::SetNoticeHandler(
      [program = program_, caption = caption_](const std::string& line) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), line.c_str());
        OpenErrorLog();
        LogError("Error:%s\n", line.c_str());
        // Caption and line are captured by value because the posted task can run after this
        // handler has returned.
        plat::toolui::GetServices().PostToUiThread([caption, line] {
          plat::toolui::GetServices().MessageBox(
              line, caption, plat::toolui::MB_OK | plat::toolui::MB_ICONWARNING);
        });
      });
}

// Clears the single handler slot, whichever object set it last.
SettingsNotices::~SettingsNotices() { plat::registry::SetNoticeHandler(nullptr); }

}  // namespace h07tool
