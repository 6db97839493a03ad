// CSystemConfig: defaults, the configuration file and the per-game settings of saves.
#include "game/save/system_config.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/save/archive.h"
#include "game/save/local_clock.h"
#include "game/save/registry_settings.h"
#include "game/save/save_log.h"
#include "platform/registry/registry.h"
#include "platform/store/store.h"

namespace {

// Default settings 0..15 of each slot.
constexpr uint8_t kSlotDefaults[CSystemConfig::kSettingsSlots][16] = {
    {2, 1, 2, 1, 2, 1, 2, 1, 0, 2, 0, 2, 1, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 2, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 0},
    {1, 2, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 3, 3, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};

// The slots the file holds (slot 3 is never stored).
constexpr int32_t kStoredSlots[] = {0, 1, 2, 4, 5, 6};

// ResetToDefaults copies these rows whole; ResetToDefaultsKeepPaths leaves the entries as they
// are.
constexpr uint8_t kEntryDefaults[CSystemConfig::kEntries][CSystemConfig::kEntryBytes] = {
    {1, 1, 1, 0, 1, 0, 1},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 1},
};

// Flag bits a loaded game takes from the machine's stored options.
constexpr uint64_t MachineFlagMask() {
  // Both ends of a range are included, so {5, 5} is the single bit 5. Bits in the gaps, such as 4
  // and 7 to 10, belong to the saved game.
  constexpr int kRanges[][2] = {{0, 3},   {5, 5},   {11, 18}, {20, 20}, {22, 27},
                                {29, 32}, {34, 35}, {37, 39}, {42, 43}, {45, 49}};
  uint64_t mask = 0;
  for (const auto& range : kRanges) {
    // The shifted one has to be 64 bits wide, because the ranges run up to bit 49.
    for (int bit = range[0]; bit <= range[1]; ++bit) mask |= uint64_t{1} << bit;
  }
  return mask;
}
constexpr uint64_t kMachineFlagMask = MachineFlagMask();

// Each legacy map entry takes at least 12 bytes: key, string length, value.
constexpr int32_t kLegacyEntryMinBytes = 12;

void ProcessLog(const char* text) { GetSaveLog().ProcessLine(text); }
void SaveDiagLine(const char* text) { GetSaveLog().DiagLine(text); }

}  // namespace

// Built at the first call, so the constructor's defaults are in place before any caller sees the
// object.
CSystemConfig& CSystemConfig::GetInstance() {
  static CSystemConfig instance;
  return instance;
}

// The reset marks the record dirty, so a new object counts as unsaved until ClearDirty runs.
CSystemConfig::CSystemConfig() { ResetToDefaults(); }

// Fills all seven slots, the never stored one too, two bits at a time. Slot 1, with sixteen ones,
// becomes the word 0x55555555; slot 0 becomes 0x01886666.
void CSystemConfig::ResetSlots() {
  for (int32_t slot = 0; slot < kSettingsSlots; ++slot) {
    for (int32_t k = 0; k < 16; ++k) SetSlotSetting(slot, k, kSlotDefaults[slot][k]);
  }
}

// Touches the active options only: the stored options and the selected slot keep their values,
// which is why ResetRecord resets those itself.
void CSystemConfig::ResetToDefaultsKeepPaths() {
  m_active.SetGameDefaults();
  m_achievements.Reset();
  ResetSlots();
  m_dirty = 1;
}

void CSystemConfig::ResetToDefaults() {
  ResetToDefaultsKeepPaths();
  m_startupSavePath.clear();
  m_startupScenarioPath.clear();
  // Without a seed, a new game falls back to the clock.
  m_newGameSeed.reset();
  for (int32_t n = 0; n < kEntries; ++n) {
    std::memcpy(m_entries[static_cast<size_t>(n)].data(), kEntryDefaults[n], kEntryBytes);
  }
}

// Everything the file and the registry fill, back to a new record's values.
void CSystemConfig::ResetRecord() {
  // The fresh objects come first, since ResetToDefaults then sets the game defaults on the new
  // active options. The stored options stay as constructed until the registry or the file fills
  // them.
  m_active = CSystemOptions();
  m_stored = CSystemOptions();
  m_selectedSlot = 0;
  ResetToDefaults();
}

void CSystemConfig::SetStoredOptions(const CSystemOptions& options) {
  // Has to compare before the assignment below. The copy is made even when no stored field
  // differs, so fields outside the comparison are carried over as well.
  if (m_stored.StoredFieldsDiffer(options)) m_dirty = 1;
  m_stored = options;
}

// Marks the record dirty without comparing, unlike SetStoredOptions.
void CSystemConfig::StoreActiveOptions() {
  m_stored = m_active;
  m_dirty = 1;
}

void CSystemConfig::ApplyStoredOptions() {
  // The preset goes into the stored options first, so that both copies hold the same resulting
  // values.
  m_stored.ApplyQualityPreset();
  m_active = m_stored;
}

void CSystemConfig::StoreMachineOptions() {
  // Taken before the overwrite: the listed options, flags and settings word are put back from it,
  // so the values of the game being played do not become the machine's stored ones.
  const CSystemOptions kept = m_stored;
  m_stored = m_active;
  for (int32_t n : {5, 6, 8, 9, 36, 45, 53, 65}) m_stored.Set(n, kept.Get(n));
  // These six bits all lie outside kMachineFlagMask, the set that a loaded game takes from the
  // stored options.
  for (int bit : {4, 7, 8, 9, 10, 40}) m_stored.SetFlag(bit, kept.GetFlag(bit));
  m_stored.SetSettingsWord(kept.GetSettingsWord());
}

// IsDirty looks at two marks, the record's own and that of the achievements, so both have to be
// cleared.
void CSystemConfig::ClearDirty() {
  m_dirty = 0;
  m_achievements.SetDirty(false);
}

void CSystemConfig::SetSelectedSlot(int32_t slot) {
  // An index out of range, or the slot already selected, changes nothing and leaves the dirty mark
  // alone.
  if (slot < 0 || slot >= kSettingsSlots || slot == m_selectedSlot) return;
  m_selectedSlot = slot;
  m_dirty = 1;
}

// A slot out of range reads as 0, the same as a slot whose sixteen settings are all 0.
uint32_t CSystemConfig::GetSlotWord(int32_t slot) const {
  if (slot < 0 || slot >= kSettingsSlots) return 0;
  return m_slots[static_cast<size_t>(slot)];
}

void CSystemConfig::SetSlotWord(int32_t slot, uint32_t word) {
  if (slot < 0 || slot >= kSettingsSlots) return;
  // Only a differing word marks the record dirty, so writing the same settings again causes no
  // save.
  if (m_slots[static_cast<size_t>(slot)] != word) m_dirty = 1;
  m_slots[static_cast<size_t>(slot)] = word;
}

int32_t CSystemConfig::GetSlotSetting(int32_t slot, int32_t k) const {
  if (k < 0 || k > 15) return 0;
  // The shift binds tighter than the mask. With the word 0x01886666 and k = 9, shifting by 18
  // leaves 0x62, whose low two bits give 2.
  return static_cast<int32_t>(GetSlotWord(slot) >> (2 * k) & 3u);
}

void CSystemConfig::SetSlotSetting(int32_t slot, int32_t k, int32_t value) {
  if (slot < 0 || slot >= kSettingsSlots || k < 0 || k > 15) return;
  const uint32_t mask = 3u << (2 * k);
  const uint32_t word = m_slots[static_cast<size_t>(slot)];
  // Clears the two bits of setting k and puts in the value's low two bits; a value of 5 is
  // therefore stored as 1. The other fifteen settings keep their bits.
  SetSlotWord(slot, (word & ~mask) | ((static_cast<uint32_t>(value) & 3u) << (2 * k)));
}

const std::array<uint8_t, CSystemConfig::kEntryBytes>& CSystemConfig::GetEntry(int32_t n) const {
  // An index out of range gives entry 0. The result is a reference into the record, so a later
  // SetEntry shows through it.
  return m_entries[static_cast<size_t>(n >= 0 && n < kEntries ? n : 0)];
}

// Marks the record dirty even when the new bytes equal the old ones; an index out of range is
// ignored.
void CSystemConfig::SetEntry(int32_t n, const std::array<uint8_t, kEntryBytes>& entry) {
  if (n < 0 || n >= kEntries) return;
  m_entries[static_cast<size_t>(n)] = entry;
  m_dirty = 1;
}

int32_t CSystemConfig::GetMessageWait() const {
  // In ticks of 100 ms, setting 1 waits 60 ticks, or 6 seconds, and setting 4 waits 1.5 seconds.
  // Setting 0 and values out of range get INT_MAX, in effect no automatic advance.
  constexpr int32_t kWaits[] = {INT_MAX, 60, 35, 25, 15};
  const int32_t setting = m_active.Get(2);
  if (setting < 0 || setting > 4) return kWaits[0];
  return kWaits[setting];
}

// Saving and loading run through the same Transfer calls, so their order is the file's layout:
// moving, adding or dropping one makes existing files unreadable unless the version changes too.
bool CSystemConfig::SystemSerialize(CArchive& ar) {
  const bool loading = ar.IsLoading();
  char magic[128] = {};
  std::strncpy(magic, kSystemConfigMagic, sizeof(magic) - 1);
  // The file holds a fixed 32 bytes here: the text and then zeros, because the buffer starts
  // cleared.
  ar.Transfer(magic, 32);
  int32_t version = config_version::kConfigFile;
  ar.Transfer(version);
  // Another version is refused before any member has been touched, so such a load leaves the
  // record as it was.
  if (loading && version != config_version::kConfigFile) {
    ProcessLog("SystemFile Version error!\n");
    return false;
  }
  ar.SetVersion(version);

  // The stored options go into the file, not the active ones; a change made only to the active
  // options is not saved.
  m_stored.TransferStoredFields(ar);
  for (auto& entry : m_entries) {
    for (uint8_t& b : entry) ar.Transfer(b);
  }
  m_achievements.Transfer(ar);
  ar.Transfer(m_stored.m_settings);
  ar.Transfer(m_selectedSlot);
  // Six words, in the order 0, 1, 2, 4, 5, 6.
  for (int32_t slot : kStoredSlots) ar.Transfer(m_slots[static_cast<size_t>(slot)]);
  if (loading) {
    // Slot 3 is never stored: it starts from its defaults at every run.
    for (int32_t k = 0; k < 16; ++k) SetSlotSetting(kPresetSlot, k, kSlotDefaults[kPresetSlot][k]);
    if (m_selectedSlot < 0 || m_selectedSlot >= kSettingsSlots) m_selectedSlot = 0;
  }

  if (loading) {
    // Read after the file's fields, so the registry has the last word on the values it fills. The
    // quality preset follows, to work on the final ones.
    ReadRegistrySettings(m_stored);
    m_stored.ApplyQualityPreset();
  } else {
    WriteRegistrySettings(m_stored);
  }
  // Resetting slot 3 above can mark the record dirty, although it now matches the file.
  ClearDirty();
  // Transfers do not stop at an error; they are counted and judged once here. A failed load can
  // therefore leave the record half filled, which LoadAtStartup answers with ResetRecord.
  return ar.GetErrorCount() == 0;
}

bool CSystemConfig::SystemSave() {
  // The full path serves the failure texts only; the archive is opened by its name within the
  // store.
  const std::string file = plat::store::GetBaseFolder() + "/" + kSystemConfigFileName;
  // Cleared before the first step, so the text always belongs to this attempt.
  m_saveFailure.clear();
  CArchive ar(config_version::kConfigFile);
  if (!ar.Open(kSystemConfigFileName, CArchive::kModeSave, false, CArchive::kDefaultChunkSize)) {
    m_saveFailure = file + ": the file could not be opened";
    return false;
  }
  if (!SystemSerialize(ar)) {
    SaveDiagLine("SystemSave SystemSerialize error! \n");
    m_saveFailure = file + ": the settings could not be written out";
    return false;
  }
  if (!ar.Encode(0)) {
    SaveDiagLine("SystemSave encode error! \n");
    m_saveFailure = file + ": the settings could not be encoded";
    return false;
  }
  // The archive's own reason is preferred when closing fails; the bare path stands in when it
  // gives none.
  if (!ar.Close()) {
    SaveDiagLine("SystemSave close error! \n");
    m_saveFailure = ar.GetWriteFailure().empty() ? file : ar.GetWriteFailure();
    return false;
  }
  return true;
}

bool SystemSave() { return CSystemConfig::GetInstance().SystemSave(); }

// Fills the stored options and leaves the active ones alone; ApplyStoredOptions carries them over.
// A wrong version counts as SerializeError, a missing file as DecodeError.
SystemLoadResult CSystemConfig::SystemLoad() {
  if (!plat::store::FileExists(kSystemConfigFileName)) return SystemLoadResult::DecodeError;
  CArchive ar(config_version::kConfigFile);
  if (!ar.Open(kSystemConfigFileName, CArchive::kModeLoad, false)) {
    return SystemLoadResult::DecodeError;
  }
  if (!ar.Decode()) {
    SaveDiagLine("SystemLoad decode error! \n");
    return SystemLoadResult::DecodeError;
  }
  if (!SystemSerialize(ar)) {
    SaveDiagLine("SystemLoad SystemSerialize error! \n");
    return SystemLoadResult::SerializeError;
  }
  return SystemLoadResult::Ok;
}

bool CSystemConfig::ReadFile(bool& fileExisted) {
  // Set before anything can fail, so LoadAtStartup can tell a missing file from one that could not
  // be read: only the latter is kept aside.
  fileExisted = plat::store::FileExists(kSystemConfigFileName);
  if (!fileExisted) return false;
  CArchive ar(config_version::kConfigFile);
  // Stops at the first failing step, so no member is filled from an archive that did not decode.
  return ar.Open(kSystemConfigFileName, CArchive::kModeLoad, false) && ar.Decode() &&
         SystemSerialize(ar);
}

bool CSystemConfig::LoadAtStartup(std::string* notice) {
  // A first start reads the registry (creating its keys) and writes every value: one write
  // of the settings file for all of it.
  const plat::registry::WriteBatch registryBatch;
  bool fileExisted = false;
  if (!ReadFile(fileExisted)) {
    // The file that could not be read (damaged, cut short, empty or unreadable) is kept aside
    // before it is replaced (copied, or renamed when its bytes cannot be read), and told; the new
    // file starts from a fresh record with the registry's values (the launcher's settings and the
    // stored credential), never from a half-read one.
    if (fileExisted) {
      const std::string folder = plat::store::GetBaseFolder() + "/";
      std::string line =
          "the configuration file " + folder + kSystemConfigFileName + " could not be read; ";
      std::string copy;
      // The rename is tried only when the copy failed; whichever succeeds puts the new name into
      // copy for the message.
      if (BackupFileWithTimestamp(kSystemConfigFileName, &copy) ||
          KeepAsideByRename(kSystemConfigFileName, &copy))
        line += "the old file is kept as " + folder + copy + " and a new one is written";
      else
        line += "the old file could not be kept aside and is replaced";
      // The line feed is for the log alone; the caller's notice gets the bare sentence.
      ProcessLog((line + "\n").c_str());
      if (notice != nullptr) *notice = line;
    }
    ResetRecord();
    // Has to follow the reset, which replaces the stored options, and come before the save, which
    // writes them out.
    ReadRegistrySettings(m_stored);
    if (!SystemSave()) return false;
  }
  // A loaded file had its preset applied already; the new record of the other branch gets it here,
  // before the active options are copied from it.
  m_stored.ApplyQualityPreset();
  m_active = m_stored;
  return true;
}

// Works on the active options. On load it reads the save's fields into them, then rebuilds them as
// the stored options with the game's own values laid over, and last reads the legacy map and the
// view values.
bool CSystemConfig::SerializeGameSettings(CArchive& ar) {
  CSystemOptions& a = m_active;
  // The order is part of the save format: option 9 stands before option 8.
  for (int32_t* field : {&a.m_difficulty, &a.m_option5, &a.m_option6, &a.m_option9, &a.m_option8}) {
    ar.Transfer(*field);
  }
  // Holds a place in the save: written as 0, and on load read and dropped.
  int32_t zero = 0;
  ar.Transfer(zero);
  ar.Transfer(a.m_option45);
  ar.Transfer(a.m_option36);
  ar.Transfer(a.m_settings);
  ar.Transfer(a.m_flags);
  ar.Transfer(a.m_width);
  ar.Transfer(a.m_height);

  const bool loading = ar.IsLoading();
  bool sizeDiffers = false;
  if (loading) {
    const CSystemOptions& s = m_stored;
    // Must be found before the stored options are copied over the active ones, because that
    // replaces the size read from the save.
    sizeDiffers = a.m_width != s.m_width || a.m_height != s.m_height;
    const uint64_t gameFlags = a.m_flags & ~kMachineFlagMask;
    const std::array<float, CSystemOptions::kViewStateValues> view = a.m_viewState;
    // These four are not in the save. They are held back so the running session's values survive
    // the copy below.
    const int32_t option2 = a.m_option2, option3 = a.m_option3, option7 = a.m_option7,
                  option16 = a.m_option16;
    const CSystemOptions game = a;
    a = s;  // the machine-wide part
    // The same options that StoreMachineOptions protects, except 53: they belong to the game and
    // come from the save.
    for (int32_t n : {65, 5, 6, 9, 8, 45, 36}) a.Set(n, game.Get(n));
    a.m_settings = game.m_settings;
    // Bit 4 lies outside the mask and comes from the save; bit 5 lies inside and comes from the
    // machine's stored options.
    a.m_flags = (s.m_flags & kMachineFlagMask) | gameFlags;
    a.m_option2 = option2;
    a.m_option3 = option3;
    a.m_option7 = option7;
    a.m_option16 = option16;
    a.m_viewState = view;
  }

  if (ar.GetVersion() < config_version::kNoLegacyMap) {
    int32_t count = static_cast<int32_t>(a.m_legacy.size());
    ar.Transfer(count);
    if (loading) {
      // Entries that came with the stored options must not mix with those of the save.
      a.m_legacy.clear();
      // A count beyond what the remaining bytes can hold is one error.
      if (count < 0 || count > ar.GetRemaining() / kLegacyEntryMinBytes) {
        // With 120 bytes left, at most 10 entries can follow; a count of 11 or a negative one is
        // refused here, before the loop trusts it.
        ar.CountError();
        count = 0;
      }
      for (int32_t i = 0; i < count && ar.GetErrorCount() == 0; ++i) {
        int32_t key = 0;
        LegacyOptionEntry entry;
        ar.Transfer(key);
        ar.TransferString(entry.text);
        ar.Transfer(entry.value);
        // Only an entry read without error is added; a key that appears twice keeps its last
        // entry.
        if (ar.GetErrorCount() == 0) a.m_legacy[key] = std::move(entry);
      }
      // Dropped only after reading, since the archive must still move past the entries to reach
      // the view values.
      if (sizeDiffers) a.m_legacy.clear();
    } else {
      for (auto& [key, entry] : a.m_legacy) {
        // A map's key is constant, while Transfer takes a variable it could also fill, so a copy
        // is passed.
        int32_t k = key;
        ar.Transfer(k);
        ar.TransferString(entry.text);
        ar.Transfer(entry.value);
      }
    }
  } else {
    // Saves from version 29 on carry a single number where the count stood, written as 0 and
    // ignored on load.
    int32_t none = 0;
    ar.Transfer(none);
  }
  for (float& v : a.m_viewState) ar.Transfer(v);
  return ar.GetErrorCount() == 0;
}

namespace {

// "<name>_g_<local time to the millisecond>.h07" of a store file "<name>.h07".
std::string TimestampedName(const std::string& path) {
  // Splits at the last ".h07", so the stamp lands before the extension; a name without one gets
  // the stamp at its end. The stamp is "_g_" and 17 digits for ordinary dates, well within the
  // buffer.
  const size_t dot = path.rfind(".h07");
  const std::string head = dot == std::string::npos ? path : path.substr(0, dot);
  const std::string tail = dot == std::string::npos ? std::string() : path.substr(dot);
  const LocalDateTime t = GetLocalDateTimeNow();
  char stamp[64];
  std::snprintf(stamp, sizeof(stamp), "_g_%04d%02d%02d%02d%02d%02d%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return head + stamp + tail;
}

}  // namespace

bool CSystemConfig::KeepAsideByRename(const std::string& path, std::string* kept) {
  const std::string target = TimestampedName(path);
  // Nothing is written to *kept unless the rename succeeded, so the caller's string stays
  // unchanged on failure.
  if (!plat::store::FileRename(path, target)) return false;
  if (kept != nullptr) *kept = target;
  return true;
}

bool CSystemConfig::BackupFileWithTimestamp(const std::string& path, std::string* copy) {
  const std::string target = TimestampedName(path);

  // An empty file is kept aside as well: it is what a crash of another writer leaves.
  const int32_t size = plat::store::GetFileSize(path);
  std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
  // The order matters: the write comes last, so no target appears unless the source exists, the
  // target name is free and all bytes were read. An empty file skips the read and is written with
  // length 0.
  const bool ok = plat::store::FileExists(path) && !plat::store::FileExists(target) &&
                  (size == 0 || plat::store::FileRead(path, bytes.data(), size) == size) &&
                  plat::store::FileWrite(target, bytes.data(), size);
  if (!ok) {
    const std::string line = "CopyFile Error " + path + " -> " + target + "\n";
    SaveDiagLine(line.c_str());
  } else if (copy) {
    *copy = target;
  }
  return ok;
}

void CSystemConfig::WriteSettingsToLog() {
  const CSystemOptions& o = m_active;
  // Each row pairs a format holding exactly one %d with its number; flags come out as 0 or 1. The
  // values are those of the active options, not the stored ones.
  const struct {
    const char* format;
    int32_t value;
  } lines[] = {
      {"SCREENSIZE_CX %d\n", o.GetWidth()},
      {"SCREENSIZE_CY %d\n", o.GetHeight()},
      {"CG_QUALITY %d\n", o.GetCgQuality()},
      {"HW_CURSOR %d\n", o.GetCursorMode()},
      {"SWAPEFFECT %d\n", o.GetSwapEffect()},
      {"WINDOW_MODE %d\n", o.GetFlag(option_flag::kWindowed)},
      {"NO_BORDER %d\n", o.GetFlag(option_flag::kNoFrame)},
      {"CPU_CHECK %d\n", o.GetFlag(option_flag::kCpuCheck)},
      {"SYSTEMINFO %d\n", o.GetFlag(option_flag::kSystemInfo)},
      {"INTERVALIMMEDIATE %d\n", o.GetFlag(option_flag::kIntervalImmediate)},
      {"CAPTURE_ENABLE %d\n", o.GetFlag(option_flag::kCapture)},
      {"AUTOSAVE_DISABLE %d\n", o.GetFlag(option_flag::kAutosaveDisabled)},
      {"FIRST_BOOT %d\n", o.GetFlag(option_flag::kFirstBoot)},
      {"INITIALIZE_BGM %d\n", o.GetFlag(option_flag::kBgm)},
      {"INITIALIZE_VOICE %d\n", o.GetFlag(option_flag::kVoice)},
      {"INITIALIZE_SE %d\n", o.GetFlag(option_flag::kSoundEffects)},
      {"MOVIE_PLAY %d\n", o.GetFlag(option_flag::kMovies)},
  };
  for (const auto& line : lines) {
    char text[64];
    std::snprintf(text, sizeof(text), line.format, line.value);
    ProcessLog(text);
  }
  // Flushed once, after all the lines have been handed over.
  GetSaveLog().FlushProcessLog();
}
