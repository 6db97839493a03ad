// What the month-start turn's own steps ask of the screens and the sound: the sound channels,
// the map's season look, the game view's display mode and the strategy view's settings. None of
// them decides a simulation result. The program installs the real services with its screens;
// without them the recorder below answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IMonthTurnServices {
 public:
  // Stops every sound-effect channel: 0..7, then 8..59.
  virtual void StopSoundEffectChannels() = 0;
  // The season the strategy map shows, and its modal season-change screen.
  virtual std::int32_t GetMapSeason() = 0;
  virtual void ShowSeasonChange(std::int32_t season) = 0;
  // Sets the game-view screen's display mode when that screen exists.
  virtual void SetGameViewDisplayMode(std::int32_t mode) = 0;
  // When the strategy view is the current screen, its seven view settings go into the
  // system options, which are stored.
  virtual void StoreStrategyViewSettings() = 0;

 protected:
  ~IMonthTurnServices() = default;
};

// The headless services: every call is logged by name; the map shows `mapSeason`.
class CRecordingMonthTurnServices final : public IMonthTurnServices {
 public:
  void StopSoundEffectChannels() override { calls.emplace_back("stop sound effects"); }
  std::int32_t GetMapSeason() override { return mapSeason; }
  void ShowSeasonChange(std::int32_t season) override;
  void SetGameViewDisplayMode(std::int32_t mode) override;
  void StoreStrategyViewSettings() override { calls.emplace_back("store view settings"); }

  // Empties the log; the map shows season 0 again.
  void Clear();
  // The number of logged calls that begin with the text.
  std::int32_t Count(const std::string& prefix) const;

  std::vector<std::string> calls;
  std::int32_t mapSeason = 0;
};

// The installed services; the process-wide recorder while none is installed.
IMonthTurnServices& GetMonthTurnServices();
// Installs services (null restores the recorder); returns the previous ones.
IMonthTurnServices* SetMonthTurnServices(IMonthTurnServices* services);
// The process-wide headless recorder.
CRecordingMonthTurnServices& GetHeadlessMonthTurnServices();
