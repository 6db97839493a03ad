// The save step that the save progress window runs on its worker thread, as a plain
// function: the system configuration is written first when it has unsaved changes, then the
// world starts the save and finishes it. The window and its thread wrap this call.
#pragma once

#include <cstdint>

class CSystemConfig;
class CWorld;

// The configuration the save step writes before the game.
class ISaveStepConfig {
 public:
  virtual ~ISaveStepConfig() = default;
  virtual bool HasUnsavedChanges() const = 0;
  // Writes the configuration file; false when it could not be written.
  virtual bool Save() = 0;
};

// The game's system configuration.
class SystemSaveStepConfig final : public ISaveStepConfig {
 public:
  explicit SystemSaveStepConfig(CSystemConfig& config) : config_(config) {}
  bool HasUnsavedChanges() const override;
  bool Save() override;

 private:
  CSystemConfig& config_;
};

// The result when the world starts no save.
inline constexpr std::int32_t kSaveStepNotStarted = -3;

// Writes the configuration when it has unsaved changes (a failed configuration write does
// not stop the game's save), then starts the save of slot 0 under the file name and finishes
// it: 0 on success, kSaveStepNotStarted without a save object, else the negative code of
// the finish (the world keeps its error text).
std::int32_t RunSaveStep(CWorld& world, const char* fileName, ISaveStepConfig& config);
// The same over the game's system configuration.
std::int32_t RunSaveStep(CWorld& world, const char* fileName);
