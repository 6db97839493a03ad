// CGameState: what the records read of the running game's state: the current date, the
// player's corps and the play-mode value. It exists while a game is loaded.
#pragma once

#include "game/world/game_date.h"

#include <cstdint>

class CGundan;
class CSeiryoku;

class CGameState {
 public:
  const CGameDate& GetCurrentDate() const { return currentDate_; }
  void SetCurrentDate(const CGameDate& date) { currentDate_.Assign(date); }

  CGundan* GetPlayerGundan() const { return playerGundan_; }
  void SetPlayerGundan(CGundan* gundan) { playerGundan_ = gundan; }
  // The clan of the player's corps; null when there is none (watch mode).
  CSeiryoku* GetPlayerSeiryoku() const;

  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t mode) { mode_ = mode; }

 private:
  CGameDate currentDate_;
  CGundan* playerGundan_ = nullptr;
  std::int32_t mode_ = 0;
};
