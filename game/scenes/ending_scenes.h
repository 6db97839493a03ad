// The scenes around a game's end and the title's settings menu:
// - CSettingMenuScene, scene 15: runs the settings menu modally; result 0 runs it again at
//   once, 1 goes back to the scene below, any other result runs it again at the next update.
//   A change of the display builds the start-up root again.
// - CGameOverScene, scene 16: a blank root; its first update resets the world. Its two
//   argument bytes are the follow-on flags: the first continues to scene 17, the second is
//   kept and saved with the scene.
// - CAfterGameOverScene, scene 17, and CAfterReplayScene, scene 19: end in the start menu.
// - CHistoryReplayScene, scene 18: the territory history of the winner clan (its 4-byte
//   argument): a record every 5000 ms from record 0, until the final record, the record count
//   or 12 records; then the plain screen comes back and scene 19 follows.
#pragma once

#include <cstdint>

#include "game/scenes/game_scene.h"

class CSettingMenuScene final : public CGameScene {
 public:
  CSettingMenuScene();
  void Update() override;
};

class CGameOverScene final : public CGameScene {
 public:
  CGameOverScene();
  void OnEnter() override;
  void Update() override;
  // The base record, then the two follow-on flags.
  bool Serialize(CArchive& archive) override;
  bool ContinuesToScene17() const { return continueFlag_ != 0; }
  std::uint8_t GetSecondFlag() const { return secondFlag_; }

 private:
  std::uint8_t continueFlag_ = 0;
  std::uint8_t secondFlag_ = 0;
};

class CAfterGameOverScene final : public CGameScene {
 public:
  CAfterGameOverScene();
  void Update() override;
};

class CHistoryReplayScene final : public CGameScene {
 public:
  static constexpr std::int32_t kRecordMs = 5000;
  static constexpr std::int32_t kMaxRecords = 12;

  CHistoryReplayScene();
  void OnEnter() override;
  void Update() override;
  std::int32_t GetWinnerClan() const;
  // Records shown so far.
  std::int32_t GetShownRecords() const { return shown_; }

 private:
  bool screenShown_ = false;
  bool finalShown_ = false;
  std::int32_t shown_ = 0;
  std::uint64_t lastRecordMs_ = 0;
};

class CAfterReplayScene final : public CGameScene {
 public:
  CAfterReplayScene();
  void Update() override;
};
