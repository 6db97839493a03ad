// The system menu's services and their recorder.
#include "game/screens/system/system_menu_services.h"

#include <cstdio>

namespace {

// Holds the fallback recorder beside the installed pointer, so the journal keeps its lines while
// other services are installed.
struct SystemMenuServiceSlot {
  CSystemMenuRecorder recorder;
  ISystemMenuServices* installed = nullptr;
};

SystemMenuServiceSlot& SystemMenuServicesSlot() {
  static SystemMenuServiceSlot slot;
  return slot;
}

}  // namespace

void CSystemMenuRecorder::StartFade(std::int32_t colour, float seconds, bool wait) {
  char line[64];
  std::snprintf(line, sizeof line, "fade %d %.2f%s", colour, static_cast<double>(seconds),
                wait ? " wait" : "");
  journal.emplace_back(line);
}

// Echoes the type asked, so the menu's return to the main menu takes the scene as given and goes
// on to SetSceneState(0).
std::int32_t CSystemMenuRecorder::ChangeScene(std::int32_t type) {
  journal.push_back("change scene " + std::to_string(type));
  return type;
}

void CSystemMenuRecorder::SetSceneState(std::int32_t state) {
  journal.push_back("scene state " + std::to_string(state));
}

// The pointer is stored, not owned: the object must stay alive while installed. Handing the
// returned pointer back restores the earlier services, null included.
ISystemMenuServices* SetSystemMenuServices(ISystemMenuServices* services) {
  SystemMenuServiceSlot& slot = SystemMenuServicesSlot();
  ISystemMenuServices* previous = slot.installed;
  slot.installed = services;
  return previous;
}

ISystemMenuServices& GetSystemMenuServices() {
  SystemMenuServiceSlot& slot = SystemMenuServicesSlot();
  return slot.installed != nullptr ? *slot.installed : slot.recorder;
}

CSystemMenuRecorder& GetSystemMenuRecorder() { return SystemMenuServicesSlot().recorder; }
