// The month-start turn's services of the screens, and their headless recorder.
#include "game/world/turn/month_turn_services.h"

#include <utility>

namespace {

// Holds the one pointer through which the turn reaches the screens. It does not own the services,
// so an installer must keep them alive until they are replaced. While it is null, calls go to a
// recorder that logs them as text.
IMonthTurnServices* gMonthTurnServices = nullptr;

std::string MonthServiceCall(const char* name, std::int32_t value) {
  return std::string(name) + " " + std::to_string(value);
}

}  // namespace

void CRecordingMonthTurnServices::ShowSeasonChange(std::int32_t season) {
  calls.push_back(MonthServiceCall("season change", season));
  // Makes GetMapSeason report the season just shown.
  mapSeason = season;
}

void CRecordingMonthTurnServices::SetGameViewDisplayMode(std::int32_t mode) {
  calls.push_back(MonthServiceCall("display mode", mode));
}

void CRecordingMonthTurnServices::Clear() {
  calls.clear();
  mapSeason = 0;
}

std::int32_t CRecordingMonthTurnServices::Count(const std::string& prefix) const {
  std::int32_t n = 0;
  for (const std::string& call : calls) {
    // Matches by beginning only: "display mode 1" also counts "display mode 12", and an empty
    // prefix counts every call.
    if (call.compare(0, prefix.size(), prefix) == 0) ++n;
  }
  return n;
}

CRecordingMonthTurnServices& GetHeadlessMonthTurnServices() {
  static CRecordingMonthTurnServices recorder;
  return recorder;
}

IMonthTurnServices& GetMonthTurnServices() {
  return gMonthTurnServices != nullptr ? *gMonthTurnServices : GetHeadlessMonthTurnServices();
}

IMonthTurnServices* SetMonthTurnServices(IMonthTurnServices* services) {
  return std::exchange(gMonthTurnServices, services);
}
