// The command panel factory's recorder and installer.
#include "game/screens/command/command_panel_factory.h"

#include <utility>

#include "game/screens/command/strategy_cmd_ctrl.h"

namespace {

// Keeps the installed factory, where null stands for the recorder that GetPanelFactorySeams then
// answers.
IPanelFactorySeams* gPanelFactory = nullptr;

}  // namespace

CStrategyCmdCtrl* CPanelFactoryRecorder::CreateCommandPanel(std::int32_t command, widget* parent) {
  // Noted before the answer is decided, so an ask that gets null is recorded too.
  asked.push_back(command);
  return make_panels ? new CStrategyCmdCtrl(parent, command, -1) : nullptr;
}

IPanelFactorySeams* SetPanelFactorySeams(IPanelFactorySeams* seams) {
  return std::exchange(gPanelFactory, seams);
}

IPanelFactorySeams& GetPanelFactorySeams() {
  return gPanelFactory != nullptr ? *gPanelFactory : GetPanelFactoryRecorder();
}

CPanelFactoryRecorder& GetPanelFactoryRecorder() {
  // Made on first use and kept for the rest of the process.
  static CPanelFactoryRecorder recorder;
  return recorder;
}
