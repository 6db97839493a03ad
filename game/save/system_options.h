// CSystemOptions: every user option of the game, reached by number through Get and Set.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

class CArchive;

// Screen size used when nothing else gives one.
constexpr int32_t kDefaultScreenWidth = 1280;
constexpr int32_t kDefaultScreenHeight = 720;

// The display size used until the system options give one; the options start from it.
struct DisplaySize {
  std::int32_t width;
  std::int32_t height;
};
inline constexpr DisplaySize kDefaultDisplaySize = {kDefaultScreenWidth, kDefaultScreenHeight};

// Bits of the options' 64-bit flag word that code names outside Get and Set.
namespace option_flag {
constexpr int kBgm = 0;
constexpr int kSoundEffects = 1;
constexpr int kVoice = 2;
constexpr int kMovies = 3;
constexpr int kCreatedOfficers = 4;
constexpr int kWindowed = 5;  // window mode 1 or 2 (the launcher writes 0 for full screen)
constexpr int kFirstBoot = 12;
constexpr int kCpuCheck = 15;
constexpr int kSystemInfo = 16;
constexpr int kIntervalImmediate = 18;
constexpr int kCapture = 20;
constexpr int kTextures = 22;
constexpr int kEffects = 23;
constexpr int kPostEffects = 24;
constexpr int kShadows = 25;
constexpr int kFog = 26;
constexpr int kAutosaveDisabled = 27;
constexpr int kGrass = 37;
constexpr int kHdr = 38;
constexpr int kFigures = 39;
constexpr int kNoFrame = 48;
}  // namespace option_flag

// Options (numbers of Get and Set) that more than one file names.
namespace option_number {
constexpr int32_t kGameSpeed = 3;       // 0..3: a game step every 12, 8, 4 or 1 frames
constexpr int32_t kVoiceLanguage = 68;  // on: the Japanese voices and movie folder
}  // namespace option_number

// One entry of the legacy map that only saves of data version below 29 carry.
struct LegacyOptionEntry {
  std::string text;
  int32_t value = 0;
};

class CSystemOptions {
 public:
  static constexpr int32_t kOptionCount = 69;
  static constexpr int kMusicSlots = 76;
  static constexpr int kAccountSize = 257;  // 256 characters and the NUL
  static constexpr int kShortTextSize = 13;
  static constexpr int kSceneBits = 1024;
  static constexpr int kMovieBits = 34;
  static constexpr int kHelpBits = 85;
  static constexpr int kSortSettings = 6;
  static constexpr int kViewStateValues = 7;
  static constexpr uint64_t kInitialFlags = 0x00006C000001E020ull;

  CSystemOptions();
  // The copy starts with an empty legacy map; assignment copies everything but the map.
  CSystemOptions(const CSystemOptions& other);
  CSystemOptions& operator=(const CSystemOptions& other);
  // Wipes the credential.
  ~CSystemOptions();

  // Option N (0..68) as one int; -1 for 41 and numbers out of range.
  int32_t Get(int32_t n) const;
  // The inverse of Get; numbers 4 and out of range change nothing, 41 writes flag 12.
  void Set(int32_t n, int32_t value);

  // The sixteen 2-bit historical settings.
  int32_t GetSetting2(int32_t n) const;
  void SetSetting2(int32_t n, int32_t value);
  uint32_t GetSettingsWord() const { return m_settings; }
  void SetSettingsWord(uint32_t word) { m_settings = word; }
  void ResetSettings2();

  void SetGameDefaults();
  void SetMachineDefaults();
  // Overwrites the graphics detail options with the row of the CG quality (0..2).
  void ApplyQualityPreset();
  void ApplyCgQualityPreset() { ApplyQualityPreset(); }

  // Single flag bits (0..63); out of range reads false and changes nothing.
  bool GetFlag(int bit) const;
  void SetFlag(int bit, bool on);
  uint64_t GetFlagWord() const { return m_flags; }
  void SetFlagWord(uint64_t flags) { m_flags = flags; }
  bool IsWindowed() const { return GetFlag(option_flag::kWindowed); }
  bool IsNoFrame() const { return GetFlag(option_flag::kNoFrame); }

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetAdapter() const { return m_adapter; }
  int32_t GetCgQuality() const { return m_cgQuality; }
  int32_t GetCursorMode() const { return m_cursorMode; }
  int32_t GetSwapEffect() const { return m_swapEffect; }
  int32_t GetDetailLevel() const { return m_detailLevel; }
  int32_t GetVisualRange() const { return m_visualRange; }
  int32_t GetOtherCgQuality() const { return m_otherCgQuality; }
  int32_t GetMusicVolume() const { return m_musicVolume; }
  int32_t GetEffectsVolume() const { return m_effectsVolume; }
  int32_t GetVoiceVolume() const { return m_voiceVolume; }
  int32_t GetDifficulty() const { return m_difficulty; }
  int32_t GetLifespan() const { return m_option5; }

  // Music assignment of slot 0..75 (-1 = the slot's default music).
  int32_t GetMusicSlot(int32_t index) const;
  void SetMusicSlot(int32_t index, int32_t music);

  const char* GetAccountName() const { return m_accountName.data(); }
  void SetAccountName(const char* name);
  const char* GetAccountCredential() const { return m_accountCredential.data(); }
  void SetAccountCredential(const char* credential);
  const char* GetShortText() const { return m_shortText.data(); }
  void SetShortText(const char* text);

  // The four single bytes: photo posting, end-of-game, unused, officer directory.
  uint8_t GetPhotoOptionByte() const { return m_bytes[0]; }
  void SetPhotoOptionByte(uint8_t value) { m_bytes[0] = value; }
  uint8_t GetEndingByte() const { return m_bytes[1]; }
  void SetEndingByte(uint8_t value) { m_bytes[1] = value; }
  uint8_t GetSpareByte() const { return m_bytes[2]; }
  void SetSpareByte(uint8_t value) { m_bytes[2] = value; }
  uint8_t GetDirectoryOptionByte() const { return m_bytes[3]; }
  void SetDirectoryOptionByte(uint8_t value) { m_bytes[3] = value; }

  // Bit sets: scenes played (0..1023), movies viewed (0..33), help pages seen (0..84).
  bool IsScenePlayed(int32_t id) const;
  void SetScenePlayed(int32_t id, bool on);
  bool IsMovieViewed(int32_t id) const;
  void SetMovieViewed(int32_t id, bool on);
  bool IsHelpSeen(int32_t page) const;
  void SetHelpSeen(int32_t page, bool on);

  uint16_t GetContentFlags() const { return m_contentFlags; }
  void SetContentFlags(uint16_t flags) { m_contentFlags = flags; }
  // List sort settings 0..5; 0 out of range.
  uint16_t GetSortSetting(int32_t index) const;
  void SetSortSetting(int32_t index, uint16_t value);
  uint16_t GetSortTrait(int32_t index) const { return GetSortSetting(index); }
  void SetSortTrait(int32_t index, uint16_t id) { SetSortSetting(index, id); }

  void SetViewState(const std::array<float, kViewStateValues>& values) { m_viewState = values; }
  std::array<float, kViewStateValues> GetViewState() const { return m_viewState; }

  std::map<int32_t, LegacyOptionEntry>& GetLegacyMap() { return m_legacy; }
  const std::map<int32_t, LegacyOptionEntry>& GetLegacyMap() const { return m_legacy; }

  // The options part of the configuration file, from option 2 to the flag word.
  void TransferStoredFields(CArchive& ar);
  // True when any field that the file or the registry stores differs, account fields aside.
  bool StoredFieldsDiffer(const CSystemOptions& other) const;

 private:
  friend class CSystemConfig;

  void CopyFieldsFrom(const CSystemOptions& other);

  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_adapter = 0;
  int32_t m_option2 = 0;
  int32_t m_option3 = 0;
  int32_t m_difficulty = 0;  // option 65
  int32_t m_option5 = 0;
  int32_t m_option6 = 0;
  int32_t m_option7 = 0;
  int32_t m_option8 = 0;
  int32_t m_option9 = 0;
  int32_t m_option53 = 0;
  int32_t m_musicVolume = 0;
  int32_t m_effectsVolume = 0;
  int32_t m_voiceVolume = 0;
  int32_t m_cgQuality = 0;
  int32_t m_cursorMode = 0;
  int32_t m_swapEffect = 0;
  int32_t m_option16 = 0;
  int32_t m_detailLevel = 0;
  int32_t m_visualRange = 0;
  int32_t m_otherCgQuality = 0;
  int32_t m_option45 = 0;
  int32_t m_option36 = 0;
  int32_t m_option42 = 0;
  int32_t m_option33 = 0;
  std::array<int32_t, 32> m_reserved32{};
  std::array<int32_t, kMusicSlots> m_music{};
  std::array<char, kAccountSize> m_accountName{};
  std::array<char, kAccountSize> m_accountCredential{};
  std::array<char, kShortTextSize> m_shortText{};
  std::array<uint8_t, 4> m_bytes{};
  std::array<uint32_t, kSceneBits / 32> m_scenesPlayed{};
  std::array<uint32_t, 2> m_moviesViewed{};
  std::array<uint32_t, 3> m_helpSeen{};
  uint16_t m_contentFlags = 0;
  uint32_t m_settings = 0;
  std::array<uint16_t, kSortSettings> m_sort{};
  std::array<int32_t, 61> m_reserved61{};
  std::map<int32_t, LegacyOptionEntry> m_legacy;
  std::array<float, kViewStateValues> m_viewState{};
  uint64_t m_flags = 0;

  // Storage of an option number (the option table in system_options.cpp).
  enum class Storage : uint8_t { Int, Flag, ScreenSize, Setting14, WindowMode, FirstBoot, None };
  struct OptionSlot {
    Storage storage;
    int32_t CSystemOptions::*field;
    int bit;
  };
  static constexpr OptionSlot IntOption(int32_t CSystemOptions::*field) {
    return {Storage::Int, field, 0};
  }
  static constexpr OptionSlot FlagOption(int bit) { return {Storage::Flag, nullptr, bit}; }
  static const OptionSlot kOptionTable[kOptionCount];
};

// Display name of option N ("" for numbers without one); the value names are the option
// caption table's (GetOptionCaption, lib/owinsys/tables/option_caption_table.h).
const char* GetOptionName(int32_t n);
