// CSenpouGroup: the 31 named groups of tactics with twelve numeric settings. Unlike the
// tactics themselves, the groups are part of the saved game state.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

#include <cstdint>

class CSenpou;

class CSenpouGroup : public CBasicRecord {
 public:
  static constexpr int kType = 12;
  static constexpr std::int32_t kSettingCount = 12;

  CSenpouGroup() { Reset(); }

  int GetType() const override { return kType; }
  bool IsValid() const override { return true; }
  // Names, description, the tactic list (32-bit count, then 16-bit tactic ids) and the
  // twelve settings.
  bool Serialize(CArchive& archive) override;
  // The two name parts joined with a blank, or the first alone when the second begins with
  // a blank.
  const char* GetName() const override;

  void Reset();
  std::int32_t GetIndex() const;

  GameList<CSenpou*>& GetTactics() { return tactics_; }
  const GameList<CSenpou*>& GetTactics() const { return tactics_; }
  // Setting i (0..11); 0 for any other index.
  std::int32_t GetSetting(std::int32_t i) const {
    return i >= 0 && i < kSettingCount ? settings_[i] : 0;
  }
  // Settings 0..7 and 11 can be set; any other index is ignored.
  void SetSetting(std::int32_t i, std::int32_t value);
  void SetNames(const char* first, const char* second, const char* description);

  // Ids 6..8, and ids 22..30.
  static bool IsGroupOf6To8(std::int32_t id) { return static_cast<std::uint32_t>(id - 6) < 3; }
  static bool IsGroupOf22To30(std::int32_t id) { return static_cast<std::uint32_t>(id - 22) < 9; }
  // 0 -> 0; 1 -> 1; 2, 3, 7 -> 2; 4, 5 -> 3; 6, 8 -> 4; any other id -> -1.
  static std::int32_t GetGroupClass(std::int32_t id);

 private:
  char name_[14];
  char name2_[14];
  char description_[55];
  GameList<CSenpou*> tactics_;
  std::int32_t settings_[kSettingCount];
};

// Validity-guarded settings: settings 1, 2 and 4 give 0 and setting 0 gives 1 for a group
// that is missing or not valid.
std::int32_t GetSenpouGroupSetting0(const CSenpouGroup* group);
std::int32_t GetSenpouGroupSetting1(const CSenpouGroup* group);
std::int32_t GetSenpouGroupSetting2(const CSenpouGroup* group);
std::int32_t GetSenpouGroupSetting4(const CSenpouGroup* group);
