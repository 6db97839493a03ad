// CSaveManager: one save or load of a game, a scenario or the fixed-data file, as the
// world drives it. The save files themselves (header, sections, compression, cloud
// storage) belong to the world file manager (world_file_manager.h), whose factory the
// program installs; without a factory no manager exists and every load and save fails.
//
// Results are 0 or positive on success and negative on failure (the world file manager
// gives -1, -2 and -3, and -6 for a save of a later version).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

inline constexpr std::int32_t kSaveResultOtherVersion = -6;
// No save manager could be made.
inline constexpr std::int32_t kSaveResultUnavailable = -1;

class CSaveManager {
 public:
  virtual ~CSaveManager() = default;

  // Reads the fixed-data file into the world's records.
  virtual std::int32_t LoadFixData() = 0;
  // Loads a save (slot, name) into the world's records.
  virtual std::int32_t Load(std::int32_t slot, const char* name) = 0;
  // Loads scenario n into the world's records.
  virtual std::int32_t LoadScenario(std::int32_t n) = 0;
  // Starts a save; Finish writes it out.
  virtual std::int32_t Save(std::int32_t slot, const char* name) = 0;
  virtual std::int32_t Finish() = 0;
  // Fills the header from the current game.
  virtual void ResetHeader() = 0;
  virtual void SetFileName(const std::string& name) = 0;
  // Closes the manager's archive and file object.
  virtual void Cleanup() = 0;
  // Why the last load failed, naming the file ("<file>: <reason>"); empty when it did not
  // fail or the manager cannot say.
  virtual std::string GetFaultText() const { return {}; }
};

using SaveManagerFactory = std::unique_ptr<CSaveManager> (*)();
// Installs the factory (null removes it); returns the previous one.
SaveManagerFactory SetSaveManagerFactory(SaveManagerFactory factory);
// A new manager, or null without a factory.
std::unique_ptr<CSaveManager> CreateSaveManager();
