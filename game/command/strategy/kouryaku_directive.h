// The corps conquest-directive command without its panel: the player loads the standing
// directive of one of his clan's corps into a pending copy, edits it, and either applies
// it to the corps or drops it. The pick tests of the corps, the target and the assist
// corps answer the guide-line refusal of a base that cannot be picked.
#pragma once

#include "game/command/command_refusal.h"

#include <cstdint>
#include <vector>

class CGundan;
class CKyoten;

// The pending copy of a corps' directive. attackOthers -1 means nothing is loaded.
struct KouryakuSettings {
  CKyoten* base = nullptr;  // the base picked on the map; its corps is edited
  std::int32_t clickX = 0;
  std::int32_t clickY = 0;
  CGundan* target = nullptr;
  CGundan* assist = nullptr;
  std::int32_t attackOthers = -1;  // 0 allowed, 1 forbidden
  std::int32_t priority = -1;      // 0 normal, 1..3 the priority marks
  bool appease = false;
  bool assimilate = false;
  bool changeLord = false;
  bool moveOfficer = false;
  std::int32_t innovation = 0;  // 0 upkeep, 1 increase, 2 reduce

  bool IsLoaded() const { return attackOthers != -1; }
};

// The command for the player's corps: 15886 (speaker, lord) when the clan has no base in a
// corps it commands or in an inactive corps led by another than the lord; refused without
// text without a valid corps and clan.
CommandRefusal CheckKouryakuAvailable(const CGundan* playerCorps);

// The bases highlighted for the target and assist picks of the corps: the member bases of
// the rival and of the cooperation candidates the corps services name. Empty the list
// first; without services none.
void CollectKouryakuTargetBases(const CGundan* corps, std::vector<CKyoten*>& out);
void CollectKouryakuAssistBases(const CGundan* corps, std::vector<CKyoten*>& out);

// The pick of the corps to edit: an active base of the player's clan (17569) whose corps
// the lord does not lead (17707). Without text for an inactive base or an invalid player
// corps.
CommandRefusal CheckKouryakuCorpsPick(const CGundan* playerCorps, const CKyoten* base);
// The target pick: not a base of the player's clan (17424), one the clan may attack
// (17425) and among the candidates (17750).
CommandRefusal CheckKouryakuTargetPick(const CGundan* playerCorps, const CKyoten* base,
                                       const std::vector<CKyoten*>& candidates);
// The assist pick for the corps being edited: not its own base (17747), no enemy base
// (17748), a corps the lord leads or an active one (17749), among the candidates (17750).
CommandRefusal CheckKouryakuAssistPick(const CGundan* playerCorps, const CGundan* edited,
                                       const CKyoten* base,
                                       const std::vector<CKyoten*>& candidates);

// Loads the directive of the active base's corps and remembers the base and the click
// point; nothing for an inactive base or one without a valid corps. A computer clan's
// corps always reads both permissions as allowed.
void LoadKouryakuSettings(KouryakuSettings& settings, CKyoten* base, std::int32_t clickX,
                          std::int32_t clickY);
// The pending copy back to nothing loaded.
void ResetKouryakuSettings(KouryakuSettings& settings);
// Applies a loaded copy to its corps (target, assist, the codes a corps accepts, the two
// flags, innovation, then both permissions) and empties it; an unloaded copy writes
// nothing.
void ApplyKouryakuSettings(KouryakuSettings& settings);
// Drops the pending copy without writing anything.
void CancelKouryakuSettings(KouryakuSettings& settings);
// An inactive corps whose commander is not the lord may only change its attack-others
// code and its two permissions.
bool IsKouryakuEditRestricted(const CGundan* corps);
