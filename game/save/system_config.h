// CSystemConfig: the game-wide settings singleton: active and stored options, the
// achievement record, the historical-settings slots, and the configuration file
// "systemcfgZVEN.h07" in cloud storage, exchanged with the registry in the same pass.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/save/achievement_record.h"
#include "game/save/system_options.h"
// GetOptionCaption: the option value names the settings screens show.
#include "lib/owinsys/tables/option_caption_table.h"

class CArchive;

constexpr const char* kSystemConfigFileName = "systemcfgZVEN.h07";
constexpr const char* kSystemConfigMagic = "HAZUMIRA07 CONFIG";

// Data versions the configuration and the per-game settings branch on.
namespace config_version {
// The configuration file's only accepted version.
constexpr int32_t kConfigFile = 38;
// Saves before this carry the legacy option map in their game settings.
constexpr int32_t kNoLegacyMap = 29;
}  // namespace config_version

// Result of SystemLoad.
enum class SystemLoadResult : uint8_t {
  Ok = 0,
  SerializeError = 0xFE,
  DecodeError = 0xFF,  // also: no file, or the open failed
};

class CSystemConfig {
 public:
  static constexpr int32_t kSettingsSlots = 7;
  static constexpr int32_t kPresetSlot = 3;  // never stored; defaults at every run
  static constexpr int32_t kEntries = 3;
  static constexpr int32_t kEntryBytes = 7;

  static CSystemConfig& GetInstance();

  CSystemConfig();
  virtual ~CSystemConfig() = default;
  CSystemConfig(const CSystemConfig&) = delete;
  CSystemConfig& operator=(const CSystemConfig&) = delete;

  void ResetToDefaults();
  // The same, keeping the start-up paths and the 7-byte entries.
  void ResetToDefaultsKeepPaths();
  // Everything the file and the registry fill back to a new record's values: the record as
  // the process starts with it, before the configuration file is read.
  void ResetRecord();

  CSystemOptions& GetOptions() { return m_active; }
  CSystemOptions& GetStoredOptions() { return m_stored; }
  CAchievementRecord& GetAchievements() { return m_achievements; }
  void SetOptions(const CSystemOptions& options) { m_active = options; }
  void SetStoredOptions(const CSystemOptions& options);
  // A change the player keeps (a page read, a movie seen, the first boot done): made to the
  // active options and to the stored ones the file is written from. The configuration turns
  // dirty only when the stored options changed.
  template <class Change>
  void ChangeActiveAndStored(Change change) {
    change(m_active);
    CSystemOptions stored = m_stored;
    change(stored);
    SetStoredOptions(stored);
  }
  void StoreActiveOptions();
  void ApplyStoredOptions();
  void StoreMachineOptions();

  bool IsDirty() const { return m_dirty != 0 || m_achievements.IsDirty(); }
  bool HasUnsavedChanges() const { return IsDirty(); }
  void ClearDirty();

  // Historical-settings slots.
  int32_t GetSelectedSlot() const { return m_selectedSlot; }
  void SetSelectedSlot(int32_t slot);
  uint32_t GetSlotWord(int32_t slot) const;
  void SetSlotWord(int32_t slot, uint32_t word);
  int32_t GetSlotSetting(int32_t slot, int32_t k) const;
  void SetSlotSetting(int32_t slot, int32_t k, int32_t value);
  int32_t GetDifficulty() const { return m_selectedSlot; }

  // The three 7-byte entries.
  const std::array<uint8_t, kEntryBytes>& GetEntry(int32_t n) const;
  void SetEntry(int32_t n, const std::array<uint8_t, kEntryBytes>& entry);

  // Start-up file paths set by the application; never stored.
  const std::string& GetStartupSavePath() const { return m_startupSavePath; }
  void SetStartupSavePath(const std::string& path) { m_startupSavePath = path; }
  const std::string& GetStartupScenarioPath() const { return m_startupScenarioPath; }
  void SetStartupScenarioPath(const std::string& path) { m_startupScenarioPath = path; }
  // Whether the end of the command phase asks the time-running month for its entry action
  // instead of the start countdown; set by the program, never stored.
  bool GetMonthEntryFlag() const { return m_monthEntryFlag; }
  void SetMonthEntryFlag(bool on) { m_monthEntryFlag = on; }
  // The seed a new game's randomness starts from instead of the millisecond clock (a
  // maintainer's HZ_NEW_GAME_SEED, a test's), read by the game's start in the program and the
  // headless runner alike; none: the clock. Never stored.
  std::optional<uint32_t> GetNewGameSeed() const { return m_newGameSeed; }
  void SetNewGameSeed(std::optional<uint32_t> seed) { m_newGameSeed = seed; }

  // The file: one routine for both directions, the save, the start-up load and a plain load.
  bool SystemSerialize(CArchive& ar);
  bool SystemSave();
  // Why the last SystemSave failed (the file and the system's reason), empty after one that
  // succeeded.
  const std::string& GetSaveFailure() const { return m_saveFailure; }
  // Loads the file, or writes a new one when it is missing or cannot be read; a file that
  // could not be read is kept aside and the line that tells it goes to the log and to
  // *notice (when not null). False when no file could be written either.
  bool LoadAtStartup(std::string* notice = nullptr);
  SystemLoadResult SystemLoad();
  // The per-game part of the options inside every save.
  virtual bool SerializeGameSettings(CArchive& ar);

  // Copies a cloud file (an empty one too) to "<name>_g_<yyyymmddhhmmssmmm>.h07"; never
  // overwrites. The copy's
  // name goes to *copy (when not null) on success.
  static bool BackupFileWithTimestamp(const std::string& path, std::string* copy = nullptr);
  // Renames the store file to its time-stamped name (kept in *kept), for a file whose bytes
  // cannot be read to copy; false when it cannot be renamed.
  static bool KeepAsideByRename(const std::string& path, std::string* kept = nullptr);
  void WriteSettingsToLog();

  // Thin forms under the names other parts of the game use.
  int32_t GetOption4() const { return m_active.Get(4); }
  int32_t GetOption51() const { return m_active.Get(51); }
  int32_t GetOption58() const { return m_active.Get(58); }
  int32_t GetBgmVolume() const { return m_active.GetMusicVolume(); }
  int32_t GetLifespanSetting() const { return m_active.Get(5); }
  int32_t GetLifespanMode() const { return m_active.Get(5); }
  int32_t GetKakuuHimeMode() const { return m_active.Get(8); }
  int32_t GetEventSwitch() const { return m_active.Get(9); }
  int32_t GetItemLod() const { return m_active.GetDetailLevel(); }
  int32_t GetCameraFar() const { return m_active.GetVisualRange(); }
  bool IsWindowed() const { return m_active.GetFlag(option_flag::kWindowed); }
  bool IsHelpSeen(int32_t page) const { return m_active.IsHelpSeen(page); }
  bool IsEventSeen(int32_t id) const { return m_active.IsScenePlayed(id); }
  bool IsMovieWatched(int32_t id) const { return m_active.IsMovieViewed(id); }
  uint16_t GetSortTrait(int32_t index) const { return m_active.GetSortSetting(index); }
  uint16_t GetTraitColumn(int32_t index) const { return m_active.GetSortSetting(index); }
  const char* GetAccountName() const { return m_active.GetAccountName(); }
  const char* GetAccountPassword() const { return m_active.GetAccountCredential(); }
  // Message wait in 100 ms ticks for the auto-read setting (option 2).
  int32_t GetMessageWait() const;
  // Window rectangles are not kept in this system.
  bool GetWindowRect(int32_t, void*, int32_t*) const { return false; }
  void SetWindowRect(int32_t, const void*, int32_t) {}
  void ResetWindowRects() {}

 private:
  void ResetSlots();
  bool ReadFile(bool& fileExisted);

  CSystemOptions m_active;
  CSystemOptions m_stored;
  int32_t m_selectedSlot = 0;
  std::array<uint32_t, kSettingsSlots> m_slots{};
  CAchievementRecord m_achievements;
  std::array<std::array<uint8_t, kEntryBytes>, kEntries> m_entries{};
  std::string m_startupSavePath;
  std::string m_startupScenarioPath;
  std::optional<uint32_t> m_newGameSeed;
  std::string m_unusedPath;
  std::string m_saveFailure;
  bool m_monthEntryFlag = false;
  uint8_t m_dirty = 0;
};

// The configuration save under its common name.
bool SystemSave();
