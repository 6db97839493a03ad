// The corps transport command without its panel: the player loads the standing transport
// instruction of one of his corps (the source) into a working copy, edits its destination,
// its four levels and its automatic mode, and applies or drops it. The pick tests of the
// source and destination answer the guide-line refusal of a base that cannot be picked.
#pragma once

#include "game/command/command_refusal.h"

#include <array>
#include <cstdint>
#include <vector>

class CGundan;
class CKyoten;
enum class TransportGood : std::int32_t;

// The working copy. Levels are by TransportGood (gold, horses, supplies, muskets), 0..3,
// or kUnsetLevel; the copy writes nothing while the horse level is unset.
struct YusouSettings {
  static constexpr std::uint8_t kUnsetLevel = 255;

  CKyoten* source = nullptr;  // the base picked on the map; its corps sends
  std::int32_t clickX = 0;
  std::int32_t clickY = 0;
  CGundan* destination = nullptr;
  std::array<std::uint8_t, 4> levels = {kUnsetLevel, kUnsetLevel, kUnsetLevel, kUnsetLevel};
  bool automatic = false;

  CGundan* SourceCorps() const;
};

// The command for the player's corps: 17685 (speaker, lord) when no base of the clan is in
// an active corps; refused without text without a valid corps and clan.
CommandRefusal CheckYusouAvailable(const CGundan* playerCorps);

// The bases highlighted for the picks: every base of the clan in a corps that is active or
// led by the lord (source), and those of the source corps' other such corps (destination).
// Each empties the list first.
void CollectTransportSourceBases(const CGundan* corps, std::vector<CKyoten*>& out);
void CollectTransportTargetBases(const CGundan* corps, std::vector<CKyoten*>& out);

// The source pick: a base of the player's clan, else 17770.
CommandRefusal CheckYusouSourcePick(const CGundan* playerCorps, const CKyoten* base);
// The destination pick for the copy's source: not the source corps (17747), of the player's
// clan (17770), a corps the lord leads or an active one (17749), among the candidates
// (17750). Without text without a source or a valid base.
CommandRefusal CheckYusouDestinationPick(const CGundan* playerCorps, const YusouSettings& settings,
                                         const CKyoten* base,
                                         const std::vector<CKyoten*>& candidates);

// Loads the instruction of the base's corps and remembers the base and the click point;
// nothing for a base without a valid corps.
void SetYusouSource(YusouSettings& settings, CKyoten* base, std::int32_t clickX,
                    std::int32_t clickY);
// The destination picked on the map (its corps), or none.
void SetYusouDestination(YusouSettings& settings, const CKyoten* picked);
// Destination none and every level unset.
void ResetYusouSettings(YusouSettings& settings);
// "Auto": the destination and levels the corps would choose itself, in automatic mode;
// pressed again, automatic mode ends.
void ToggleYusouAutomatic(YusouSettings& settings);
// "Delete": no destination and every level 0, so that applying writes an empty
// instruction.
void DeleteYusouDestination(YusouSettings& settings);
// A level slider moved (levels above 3 are ignored).
void SetYusouLevel(YusouSettings& settings, TransportGood good, std::int32_t level);
// "OK" is refused while a destination is set with every level 0.
bool CanConfirmYusou(const YusouSettings& settings);
// "OK": writes the copy through the corps' transport instruction (the destination, its
// levels, or 0 each without a valid destination, and the automatic bit), unless nothing is
// loaded; then the copy is emptied.
void ApplyYusouSettings(YusouSettings& settings);
// "Cancel": drops the copy, writing nothing.
void CancelYusouSettings(YusouSettings& settings);
// The amount one transport of the good would move at the copy's level (an unset level
// counting as 0): the level's rate of the source corps' stock.
std::int32_t YusouAmount(const YusouSettings& settings, TransportGood good);
