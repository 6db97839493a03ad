// The gift command (command 29) without its panel: the player's clan sends a treasure to
// another clan's lord. The treasure leaves the storehouse at once (state 3, in transit) and
// the target clan holds it as its pending gift until the gift days run out; what it does on
// arrival belongs to the daily gift pass.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CKahou;
class CMapObject;
class CSeiryoku;

namespace okurimono {
inline constexpr std::int32_t kCommand = 29;
// The target codes of CheckOkurimonoTarget.
inline constexpr std::int32_t kAllowed = 0;
inline constexpr std::int32_t kNotALord = 1;
inline constexpr std::int32_t kTargetSuzerain = 2;
inline constexpr std::int32_t kNotInReach = 3;
inline constexpr std::int32_t kTrusting = 4;
inline constexpr std::int32_t kSevered = 5;
inline constexpr std::int32_t kGiftUnderWay = 6;
inline constexpr std::int32_t kNoTreasure = 7;
inline constexpr std::int32_t kOwnSuzerain = 9;
inline constexpr std::int32_t kRivals = 10;
// The command availability codes.
inline constexpr std::int32_t kUsable = 0;
inline constexpr std::int32_t kNoTarget = 1;
inline constexpr std::int32_t kNoKahou = 2;
inline constexpr std::int32_t kMinDays = 5;
inline constexpr std::int32_t kMaxDays = 25;
}  // namespace okurimono

// The code of a map object as the gift's target for the player's clan (first match): not
// the place where another clan's lord stands 1; that clan not among the diplomacy targets
// (targets, CollectGaikouTargetClans of the player) 3; the player has a suzerain other than
// it 9; it has a suzerain other than the player 2; its attitude toward the player SHINRAI 4,
// DANZETSU 5; rival coalitions 10; a gift already on its way to it 6; the player owns no
// treasure 7; else 0.
std::int32_t CheckOkurimonoTarget(const CMapObject* object, const GameList<CSeiryoku*>& targets);
// The guide line of a code: 18237 naming the target clan's lord for an allowed object, else
// 18234, 18236, 18230, 18231, 18232, 18233, 18235, 18337 or 18535 by code.
CommandRefusal GetOkurimonoGuide(std::int32_t code, const CMapObject* object);
// The command's availability for the player's clan: 1 without it or without any base that
// is an allowed target, 2 without a treasure, else 0.
std::int32_t CheckOkurimonoCommand();
// Its refusal: 16203 (nobody) or 16204 (no treasure), spoken by the best officer of the
// player's lord corps to the lord; none when usable.
CommandRefusal CheckOkurimonoAvailable();

// The delivery days from the target lord's place to the player lord's at
// "GAIKOU_H07_OKURIMONO_SPEED" map cells a day, 5..25; 0 when either place is missing.
std::int32_t GetOkurimonoDays(const CSeiryoku* target, const CSeiryoku* player);
// The player's treasures that may be sent (in the storehouse), highest value first, then
// lower treasure id.
GameList<CKahou*> CollectOkurimonoKahou(const CSeiryoku* player);

// The advisor line of the summary page, spoken by the best officer of the player's lord
// corps to the lord: 15807 without a target; 16209 while the target still holds the score of
// an earlier gift (at least "GAIKOU_H07_SHISEI_KEISAN_OKURIMONO_POINT"); otherwise 16211 when
// the player's lord outranks the target's lord in gift ranks (CheckOkurimonoTraits), else by
// the treasure's value 16207 (5..7), 16206 (8..10) or 16208 (any other, or no treasure).
CommandRefusal GetOkurimonoAdvice(const CSeiryoku* target, const CKahou* treasure);

// The execution record.
struct OkurimonoRequest {
  CSeiryoku* target = nullptr;
  CKahou* treasure = nullptr;
  std::int32_t days = 0;
};

// Sends the treasure: the HUD refreshes, the treasure is in transit and becomes the target's
// pending gift with the days. Nothing happens without a target or a treasure.
void SendOkurimono(CSeiryoku* target, CKahou* treasure, std::int32_t days);
// The player's confirmation: with the player's lord corps, sound 22, the box 18239 (the
// target's lord and the treasure) and the log entry 18238; then SendOkurimono.
void ExecuteOkurimono(const OkurimonoRequest& request);
