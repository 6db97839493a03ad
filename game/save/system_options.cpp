// CSystemOptions: option table, defaults, presets and the configuration-file fields.
#include "game/save/system_options.h"

#include <algorithm>
#include <cstring>

#include "game/save/archive.h"
#include "game/save/bit_words.h"
#include "platform/protect/protect.h"

namespace {

using bit_words::ChangeBit;
using bit_words::TestBit;

// CG quality presets: Textures(17), Effects(20), Post Effects(21), Show Shadows(22),
// Detail Level(18), Visual Range(19), Other CG Quality(24), 57, 58, 59.
constexpr int32_t kPresetOptions[10] = {17, 20, 21, 22, 18, 19, 24, 57, 58, 59};
// Each row is one CG quality, 0 to 2, and each column belongs to the option number at the same
// place in kPresetOptions, so the two tables must change together. Flag options take 0 or 1, and
// 18, 19 and 24 take a level. Rows 1 and 2 differ only in the last three columns.
constexpr int32_t kPresetRows[3][10] = {
    {0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
    {1, 1, 1, 1, 3, 3, 2, 0, 0, 0},
    {1, 1, 1, 1, 3, 3, 2, 1, 1, 1},
};

// The position is the option number, so an unnamed option keeps its "" to hold the later names in
// place. Names repeat (4 and 65, or 49 and 57 to 59) and so cannot serve as keys. An entry short
// at the end would compile and leave a null pointer for GetOptionName to return. The \xD6 escape
// stops before the s because s is no hex digit.
constexpr const char* kOptionNames[CSystemOptions::kOptionCount] = {
    "Screen Size",
    "Monitor",
    "Auto Read",
    "IWIWIWIWIW",
    "Difficulty",
    "Lifespan",
    "Battle Death",
    "Auto Scroll",
    "Fictional Maiden",
    "Events",
    "BGM Volume",
    "Effects Volume",
    "Voice Volume",
    "CG Quality",
    "Cursor Mode",
    "Swap Effect",
    "Tactic Animations",
    "Textures",
    "Detail Level",
    "Visual Range",
    "Effects",
    "Post Effects",
    "Show Shadows",
    "Fog Quality",
    "Other CG Quality",
    "BGM",
    "Sound Effects",
    "Voice",
    "Movies",
    "Created Officers",
    "Window Mode",
    "Camera",
    "Camera during command",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Combat Animations",
    "",
    "",
    "Right Click Cancel",
    "Pause When Selecting Unit",
    "",
    "Get CPU Info",
    "System Info",
    "Pause After Council",
    "Interval",
    "Screenshot",
    "Tutorial",
    "",
    "Facebook",
    "End Council Key",
    "Show Posting Officers",
    "Autosave",
    "Interval",
    "Interval",
    "Interval",
    "Maiden Officers",
    "Auto Council Confirmation",
    "Show Borders",
    "In-Game Edit",
    "Regent\xD6s Whispers",
    "Difficulty",
    "Abort Order Confirmation",
    "Auto Set Overseer",
    "Voice Language",
};

// Cuts the text to N - 1 characters, 12 for the short text and 256 for the account fields, so a
// NUL always remains. Null leaves the field empty.
template <size_t N>
void CopyText(std::array<char, N>& field, const char* text) {
  // Clearing the whole array rather than adding one NUL removes the tail of a longer earlier text,
  // which StoredFieldsDiffer would otherwise count as a difference. It also means the source must
  // not point into the same field, as it would be blank before the copy.
  field.fill('\0');
  if (text != nullptr) std::memcpy(field.data(), text, strnlen(text, N - 1));
}

}  // namespace

// Indexed by option number; the bit in a slot is a separate numbering, so option 17 is bit 22 and
// options 55 and 56 are bits 35 and 34. The flag word is stored whole, so giving an option another
// bit changes what existing files mean. A missing last entry would become Storage::Int with a null
// member pointer, which Get and Set would then follow.
const CSystemOptions::OptionSlot CSystemOptions::kOptionTable[kOptionCount] = {
    {Storage::ScreenSize, nullptr, 0},             // 0
    IntOption(&CSystemOptions::m_adapter),         // 1
    IntOption(&CSystemOptions::m_option2),         // 2
    IntOption(&CSystemOptions::m_option3),         // 3
    {Storage::Setting14, nullptr, 0},              // 4
    IntOption(&CSystemOptions::m_option5),         // 5
    IntOption(&CSystemOptions::m_option6),         // 6
    IntOption(&CSystemOptions::m_option7),         // 7
    IntOption(&CSystemOptions::m_option8),         // 8
    IntOption(&CSystemOptions::m_option9),         // 9
    IntOption(&CSystemOptions::m_musicVolume),     // 10
    IntOption(&CSystemOptions::m_effectsVolume),   // 11
    IntOption(&CSystemOptions::m_voiceVolume),     // 12
    IntOption(&CSystemOptions::m_cgQuality),       // 13
    IntOption(&CSystemOptions::m_cursorMode),      // 14
    IntOption(&CSystemOptions::m_swapEffect),      // 15
    IntOption(&CSystemOptions::m_option16),        // 16
    FlagOption(22),                                // 17
    IntOption(&CSystemOptions::m_detailLevel),     // 18
    IntOption(&CSystemOptions::m_visualRange),     // 19
    FlagOption(23),                                // 20
    FlagOption(24),                                // 21
    FlagOption(25),                                // 22
    FlagOption(26),                                // 23
    IntOption(&CSystemOptions::m_otherCgQuality),  // 24
    FlagOption(0),                                 // 25
    FlagOption(1),                                 // 26
    FlagOption(2),                                 // 27
    FlagOption(3),                                 // 28
    FlagOption(4),                                 // 29
    {Storage::WindowMode, nullptr, 0},             // 30
    FlagOption(28),                                // 31
    FlagOption(29),                                // 32
    IntOption(&CSystemOptions::m_option33),        // 33
    FlagOption(6),                                 // 34
    FlagOption(7),                                 // 35
    IntOption(&CSystemOptions::m_option36),        // 36
    FlagOption(8),                                 // 37
    FlagOption(9),                                 // 38
    FlagOption(10),                                // 39
    FlagOption(11),                                // 40
    {Storage::FirstBoot, nullptr, 12},             // 41
    IntOption(&CSystemOptions::m_option42),        // 42
    FlagOption(13),                                // 43
    FlagOption(14),                                // 44
    IntOption(&CSystemOptions::m_option45),        // 45
    FlagOption(15),                                // 46
    FlagOption(16),                                // 47
    FlagOption(17),                                // 48
    FlagOption(18),                                // 49
    FlagOption(20),                                // 50
    FlagOption(21),                                // 51
    FlagOption(31),                                // 52
    IntOption(&CSystemOptions::m_option53),        // 53
    FlagOption(32),                                // 54
    FlagOption(35),                                // 55
    FlagOption(34),                                // 56
    FlagOption(37),                                // 57
    FlagOption(38),                                // 58
    FlagOption(39),                                // 59
    FlagOption(40),                                // 60
    FlagOption(42),                                // 61
    FlagOption(43),                                // 62
    FlagOption(44),                                // 63
    FlagOption(45),                                // 64
    IntOption(&CSystemOptions::m_difficulty),      // 65
    FlagOption(46),                                // 66
    FlagOption(47),                                // 67
    FlagOption(49),                                // 68
};

// The flag word is assigned before the defaults run, because both default methods change single
// bits of it and a later assignment would undo them.
CSystemOptions::CSystemOptions() {
  // The member starts as zeros, and 0 would read as an assigned music number, so the "default
  // music" value has to be written here.
  m_music.fill(-1);
  m_flags = kInitialFlags;
  SetGameDefaults();
  SetMachineDefaults();
}

// Runs neither default method: the members start from their in-class values and are then
// overwritten from the source.
CSystemOptions::CSystemOptions(const CSystemOptions& other) { CopyFieldsFrom(other); }

CSystemOptions& CSystemOptions::operator=(const CSystemOptions& other) {
  if (this != &other) CopyFieldsFrom(other);
  return *this;
}

// Each copy of the options holds its own credential and wipes it here. An ordinary fill just
// before the object ends is a dead store that a compiler may drop.
CSystemOptions::~CSystemOptions() {
  plat::protect::Wipe(m_accountCredential.data(), m_accountCredential.size());
}

// Written out by hand because the legacy map must stay out of it. A new member has to be added
// here, and also in StoredFieldsDiffer and TransferStoredFields if it is stored; nothing fails to
// compile when it is forgotten.
void CSystemOptions::CopyFieldsFrom(const CSystemOptions& o) {
  m_width = o.m_width;
  m_height = o.m_height;
  m_adapter = o.m_adapter;
  m_option2 = o.m_option2;
  m_option3 = o.m_option3;
  m_difficulty = o.m_difficulty;
  m_option5 = o.m_option5;
  m_option6 = o.m_option6;
  m_option7 = o.m_option7;
  m_option8 = o.m_option8;
  m_option9 = o.m_option9;
  m_option53 = o.m_option53;
  m_musicVolume = o.m_musicVolume;
  m_effectsVolume = o.m_effectsVolume;
  m_voiceVolume = o.m_voiceVolume;
  m_cgQuality = o.m_cgQuality;
  m_cursorMode = o.m_cursorMode;
  m_swapEffect = o.m_swapEffect;
  m_option16 = o.m_option16;
  m_detailLevel = o.m_detailLevel;
  m_visualRange = o.m_visualRange;
  m_otherCgQuality = o.m_otherCgQuality;
  m_option45 = o.m_option45;
  m_option36 = o.m_option36;
  m_option42 = o.m_option42;
  m_option33 = o.m_option33;
  m_reserved32 = o.m_reserved32;
  m_music = o.m_music;
  m_accountName = o.m_accountName;
  m_accountCredential = o.m_accountCredential;
  m_shortText = o.m_shortText;
  m_bytes = o.m_bytes;
  m_scenesPlayed = o.m_scenesPlayed;
  m_moviesViewed = o.m_moviesViewed;
  m_helpSeen = o.m_helpSeen;
  m_contentFlags = o.m_contentFlags;
  m_settings = o.m_settings;
  m_sort = o.m_sort;
  m_reserved61 = o.m_reserved61;
  m_viewState = o.m_viewState;
  m_flags = o.m_flags;
}

bool CSystemOptions::GetFlag(int bit) const {
  // Shifting a 64-bit value by 64 or more, or by a negative count, is undefined, so the range test
  // has to come before the shift.
  if (bit < 0 || bit > 63) return false;
  return (m_flags >> bit & 1u) != 0;
}

void CSystemOptions::SetFlag(int bit, bool on) {
  if (bit < 0 || bit > 63) return;
  // The 1 is widened first because options use bits above 31, such as 48 for the frameless window;
  // a plain int shift would not reach them.
  const uint64_t mask = uint64_t{1} << bit;
  m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
}

// Looks the number up in kOptionTable and reads the storage named there, so callers need not know
// whether an option is an int, a bit or a packed value.
int32_t CSystemOptions::Get(int32_t n) const {
  if (n < 0 || n >= kOptionCount) return -1;
  const OptionSlot& slot = kOptionTable[n];
  switch (slot.storage) {
    case Storage::Int:
      return this->*slot.field;
    case Storage::Flag:
      return GetFlag(slot.bit) ? 1 : 0;
    case Storage::ScreenSize:
      // Width goes in the low 16 bits and height in the high 16: 1280 x 720 gives 0x02D00500. The
      // masks keep a wide value from running into the other half.
      return static_cast<int32_t>((static_cast<uint32_t>(m_width) & 0xFFFFu) |
                                  (static_cast<uint32_t>(m_height) & 0xFFFFu) << 16);
    case Storage::Setting14:
      return GetSetting2(14);
    case Storage::WindowMode:
      // The frameless bit counts only while the windowed bit is on; with windowed off the mode is
      // 0 whatever bit 48 holds.
      if (!GetFlag(option_flag::kWindowed)) return 0;
      return GetFlag(option_flag::kNoFrame) ? 2 : 1;
    // Set can write this bit, but its value is not reported here; GetFlag still reads it.
    case Storage::FirstBoot:
    case Storage::None:
      break;
  }
  return -1;
}

void CSystemOptions::Set(int32_t n, int32_t value) {
  if (n < 0 || n >= kOptionCount) return;
  const OptionSlot& slot = kOptionTable[n];
  switch (slot.storage) {
    case Storage::Int:
      // Stored without a range check, and nothing else follows from it: writing option 13 changes
      // the CG quality number alone, and the detail options move only when ApplyQualityPreset is
      // called.
      this->*slot.field = value;
      break;
    case Storage::Flag:
    case Storage::FirstBoot:
      SetFlag(slot.bit, value != 0);
      break;
    case Storage::ScreenSize:
      m_width = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu);
      // The shift is done unsigned so that a height of 32768 or more, which makes the packed int
      // negative, does not come back sign-extended.
      m_height = static_cast<int32_t>(static_cast<uint32_t>(value) >> 16);
      break;
    case Storage::WindowMode:
      // Both bits are written for every value, so no old frame state survives: 1 gives windowed on
      // and frameless off, 2 turns both on, and anything else turns both off.
      SetFlag(option_flag::kWindowed, value == 1 || value == 2);
      SetFlag(option_flag::kNoFrame, value == 2);
      break;
    // Option 4 is a read-only view of setting 14 here; SetSetting2 is the way to change it.
    case Storage::Setting14:
    case Storage::None:
      break;
  }
}

// Setting n occupies bits 2n and 2n + 1 of the word, so setting 14 sits in bits 28 and 29. Out of
// range gives 0, which is also a valid setting value.
int32_t CSystemOptions::GetSetting2(int32_t n) const {
  if (n < 0 || n > 15) return 0;
  return static_cast<int32_t>(m_settings >> (2 * n) & 3u);
}

void CSystemOptions::SetSetting2(int32_t n, int32_t value) {
  if (n < 0 || n > 15) return;
  const uint32_t mask = 3u << (2 * n);
  // The old two bits are cleared before the new ones go in, and the value is cut to two bits so it
  // cannot spill into the next setting: 5 is stored as 1.
  m_settings = (m_settings & ~mask) | ((static_cast<uint32_t>(value) & 3u) << (2 * n));
}

void CSystemOptions::ResetSettings2() {
  for (int32_t n = 0; n <= 15; ++n) {
    // Setting 12 keeps its present value through a reset. Starting from a zero word, the loop
    // leaves 0x14555555: 1 in every setting except 12 and 15.
    if (n == 12) continue;
    SetSetting2(n, n == 15 ? 0 : 1);
  }
}

// Resets the play options only. Music slots, m_option42, the short text and flag bits other than 4
// and 10 keep their values, so calling this on used options does not bring back the constructed
// state.
void CSystemOptions::SetGameDefaults() {
  SetFlag(4, true);
  SetFlag(10, true);
  m_option2 = 0;
  // Game speed 1, a step every 8 frames.
  m_option3 = 1;
  m_option7 = 3;
  m_musicVolume = m_effectsVolume = m_voiceVolume = 100;
  m_option16 = 2;
  m_difficulty = 1;
  m_option5 = 1;
  m_option6 = 1;
  m_option9 = 1;
  m_option53 = 0;
  m_option8 = 1;
  m_option45 = 0;
  m_option36 = 0;
  // Also decides option 4, which reads setting 14 and is therefore 1 afterwards.
  ResetSettings2();
}

// Resets display, sound switches and graphics. Bits not in the table, such as 27 to 29, stay as
// they are.
void CSystemOptions::SetMachineDefaults() {
  m_width = kDefaultScreenWidth;
  m_height = kDefaultScreenHeight;
  struct FlagDefault {
    int bit;
    bool on;
  };
  // These are flag bits, not option numbers: {22, true} turns on option 17. Bits 5, 15 and 16 are
  // already in kInitialFlags but are listed so that a later reset restores them too.
  static constexpr FlagDefault kFlagDefaults[] = {
      {0, true},   {1, true},   {2, true},   {3, true},   {48, false}, {5, true},
      {15, true},  {16, true},  {18, false}, {19, false}, {22, true},  {23, true},
      {24, true},  {25, true},  {26, true},  {30, false}, {35, true},  {34, false},
      {37, false}, {38, false}, {39, false}, {49, false},
  };
  for (const FlagDefault& d : kFlagDefaults) SetFlag(d.bit, d.on);
  m_adapter = 0;
  // Quality 1 has to agree with the values set here, since no preset is applied: the texture to
  // shadow bits on, levels 3, 3 and 2, and bits 37 to 39 off are exactly preset row 1.
  m_cgQuality = 1;
  m_cursorMode = 0;
  m_swapEffect = 0;
  m_detailLevel = 3;
  m_visualRange = 3;
  m_otherCgQuality = 2;
  m_option33 = 0;
}

void CSystemOptions::ApplyQualityPreset() {
  // The launcher and the screens write 0..2; anything else takes the nearest row.
  const int32_t row = std::clamp(m_cgQuality, 0, 2);
  // Going through Set lets one table drive both kinds of storage. With quality 0, option 17 clears
  // bit 22 while option 18 writes 1 to m_detailLevel. m_cgQuality itself is left unclamped, so a 7
  // uses row 2 and stays 7.
  for (size_t i = 0; i < std::size(kPresetOptions); ++i) {
    Set(kPresetOptions[i], kPresetRows[row][i]);
  }
}

int32_t CSystemOptions::GetMusicSlot(int32_t index) const {
  // The test comes before the cast to size_t, which would turn a negative index into a huge one.
  if (index < 0 || index >= kMusicSlots) return -1;
  return m_music[static_cast<size_t>(index)];
}

void CSystemOptions::SetMusicSlot(int32_t index, int32_t music) {
  if (index < 0 || index >= kMusicSlots) return;
  m_music[static_cast<size_t>(index)] = music;
}

void CSystemOptions::SetAccountName(const char* name) { CopyText(m_accountName, name); }

void CSystemOptions::SetAccountCredential(const char* credential) {
  // Clears the full old credential before the new one is copied, so a shorter one leaves nothing
  // behind. Null just clears it. Passing the pointer from GetAccountCredential would therefore
  // store an empty text.
  plat::protect::Wipe(m_accountCredential.data(), m_accountCredential.size());
  CopyText(m_accountCredential, credential);
}

void CSystemOptions::SetShortText(const char* text) { CopyText(m_shortText, text); }

bool CSystemOptions::IsScenePlayed(int32_t id) const {
  return TestBit(m_scenesPlayed, id, kSceneBits);
}
void CSystemOptions::SetScenePlayed(int32_t id, bool on) {
  ChangeBit(m_scenesPlayed, id, kSceneBits, on);
}
bool CSystemOptions::IsMovieViewed(int32_t id) const {
  // The limit passed is the number of ids, not the room in the array: 34 movies sit in two words
  // of 32 bits, as 85 help pages sit in three.
  return TestBit(m_moviesViewed, id, kMovieBits);
}
void CSystemOptions::SetMovieViewed(int32_t id, bool on) {
  ChangeBit(m_moviesViewed, id, kMovieBits, on);
}
bool CSystemOptions::IsHelpSeen(int32_t page) const { return TestBit(m_helpSeen, page, kHelpBits); }
void CSystemOptions::SetHelpSeen(int32_t page, bool on) {
  ChangeBit(m_helpSeen, page, kHelpBits, on);
}

uint16_t CSystemOptions::GetSortSetting(int32_t index) const {
  if (index < 0 || index >= kSortSettings) return 0;
  return m_sort[static_cast<size_t>(index)];
}

void CSystemOptions::SetSortSetting(int32_t index, uint16_t value) {
  if (index < 0 || index >= kSortSettings) return;
  m_sort[static_cast<size_t>(index)] = value;
}

// The sequence of calls is the file layout, and the same code serves both directions, so moving,
// adding or removing a call shifts everything after it. Screen size, adapter, CG quality, the
// detail levels, the 2-bit settings, the account fields and the view state are not transferred and
// keep their values on a load.
void CSystemOptions::TransferStoredFields(CArchive& ar) {
  for (int32_t* field :
       {&m_option2, &m_option3, &m_difficulty, &m_option5, &m_option6, &m_option7, &m_option8,
        &m_option9, &m_option53, &m_option45, &m_option36, &m_option42, &m_option33}) {
    ar.Transfer(*field);
  }
  for (int32_t& v : m_reserved32) ar.Transfer(v);
  for (int32_t& v : m_music) ar.Transfer(v);
  // All 13 characters go through one by one with no length in front, so the text takes the same
  // number of elements whatever it holds.
  for (char& c : m_shortText) ar.Transfer(c);
  for (uint8_t& b : m_bytes) ar.Transfer(b);
  for (uint32_t& w : m_scenesPlayed) ar.Transfer(w);
  for (uint32_t& w : m_moviesViewed) ar.Transfer(w);
  for (uint32_t& w : m_helpSeen) ar.Transfer(w);
  ar.Transfer(m_contentFlags);
  for (uint16_t& s : m_sort) ar.Transfer(s);
  for (int32_t& v : m_reserved61) ar.Transfer(v);
  for (int32_t* field : {&m_musicVolume, &m_effectsVolume, &m_voiceVolume, &m_option16}) {
    ar.Transfer(*field);
  }
  // Carries every flag option at once, including the window mode and the graphics switches,
  // although the numeric display options are not part of this layout.
  ar.Transfer(m_flags);
  // A text read from a file always ends with a NUL.
  m_shortText.back() = '\0';
}

// Covers more than TransferStoredFields does, as screen size, the graphics levels and the 2-bit
// settings count as well. The view state and the legacy map are not compared, so a change in them
// alone returns false.
bool CSystemOptions::StoredFieldsDiffer(const CSystemOptions& o) const {
  // Member pointers let one loop compare all the plain int fields; a new int option has to be
  // listed here to be noticed as changed.
  const int32_t CSystemOptions::*ints[] = {
      &CSystemOptions::m_width,       &CSystemOptions::m_height,
      &CSystemOptions::m_adapter,     &CSystemOptions::m_option2,
      &CSystemOptions::m_option3,     &CSystemOptions::m_difficulty,
      &CSystemOptions::m_option5,     &CSystemOptions::m_option6,
      &CSystemOptions::m_option7,     &CSystemOptions::m_option8,
      &CSystemOptions::m_option9,     &CSystemOptions::m_option53,
      &CSystemOptions::m_musicVolume, &CSystemOptions::m_effectsVolume,
      &CSystemOptions::m_voiceVolume, &CSystemOptions::m_cgQuality,
      &CSystemOptions::m_cursorMode,  &CSystemOptions::m_swapEffect,
      &CSystemOptions::m_option16,    &CSystemOptions::m_detailLevel,
      &CSystemOptions::m_visualRange, &CSystemOptions::m_otherCgQuality,
      &CSystemOptions::m_option45,    &CSystemOptions::m_option36,
      &CSystemOptions::m_option42,    &CSystemOptions::m_option33,
  };
  for (auto field : ints) {
    if (this->*field != o.*field) return true;
  }
  // The arrays compare element by element over their full length, reserved values included.
  return m_reserved32 != o.m_reserved32 || m_music != o.m_music || m_shortText != o.m_shortText ||
         m_bytes != o.m_bytes || m_scenesPlayed != o.m_scenesPlayed ||
         m_moviesViewed != o.m_moviesViewed || m_helpSeen != o.m_helpSeen ||
         m_contentFlags != o.m_contentFlags || m_sort != o.m_sort ||
         m_reserved61 != o.m_reserved61 || m_flags != o.m_flags || m_settings != o.m_settings;
}

// The result points to a constant string that the caller must not free; a number out of range
// gives "" rather than null.
const char* GetOptionName(int32_t n) {
  if (n < 0 || n >= CSystemOptions::kOptionCount) return "";
  return kOptionNames[n];
}
