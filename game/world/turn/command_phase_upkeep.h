// The upkeep that runs once when a month's command phase opens (unless the game state's
// skip flag is set): the notices of the month that ended are cleared, computer clans drop
// their policies, the running diplomatic-budget, court and stratagem orders are paid for
// (or aborted when their payer is short), the month's growth notice is posted and the
// player's officers and traits are recorded in the collections of the system
// configuration.
//
// Where the flags live in the game state: the skip flag is state flag 3, the
// diplomatic-upkeep-short flag state flag 4 and the stratagem-upkeep-short flag state
// flag 5. The month's notices are the game state's twelve notice bytes (UiFlags): byte 0
// the phase flag and bytes 1..8 the notices cleared first, bytes 9 and 10 the two cleared
// after the corps' figures, byte 11 the one cleared with the growth notices.
#pragma once

#include <cstdint>

class CBushou;
class CGameState;
class CMeirei;
class CSeiryoku;

inline constexpr std::int32_t kUpkeepSkipStateFlag = 3;
inline constexpr std::int32_t kGaikouShortStateFlag = 4;
inline constexpr std::int32_t kKeiryakuShortStateFlag = 5;

// What the upkeep asks of subsystems with their own work: a player clan's renewal of the
// policies it keeps, each paid for. While none is installed a player clan keeps its
// policies unpaid.
class ICommandPhaseUpkeepServices {
 public:
  virtual void RenewSeisaku(CSeiryoku* clan) = 0;

 protected:
  ~ICommandPhaseUpkeepServices() = default;
};
ICommandPhaseUpkeepServices* GetCommandPhaseUpkeepServices();
// Installs services (null removes them); returns the previous ones.
ICommandPhaseUpkeepServices* SetCommandPhaseUpkeepServices(ICommandPhaseUpkeepServices* services);

// The target clan of a diplomatic-budget order (kind 11): the clan its first target names.
CSeiryoku* GetGaikouMeireiTarget(const CMeirei* order);
// The target officer of a secret-talks order (kind 16): the officer its first target names.
CBushou* GetMitsudanMeireiTarget(const CMeirei* order);
// The payment order of diplomatic-budget orders: by the priority of the target clan's
// attitude toward the player (attitudes 0..7 give 3, 7, 6, 1, 5, 2, 0, 4; lower first),
// then the target's friendship toward the player (higher first), then the clan index; an
// order without a valid target clan by order id.
bool CompareGaikouMeirei(const CMeirei* a, const CMeirei* b);
// The payment order of secret-talks orders of a corps: the target's loyalty margin (loyalty
// score minus the 4-bit loyalty demand, lower first); then, for a player corps, his
// disloyalty (the betrayal byte the player's stratagems raise, lower first), for another
// corps, when both targets have a stratagem record, the records' progress (lower first);
// then the officer id.
bool CompareMitsudanMeirei(const CMeirei* a, const CMeirei* b, bool playerCorps);

// The whole start-of-phase work (see the header comment), in order: the month's notices
// cleared; the free workers of every corps in play (open or not) recomputed; every player
// clan's kept policies renewed and every other clan's policies dropped; every clan's power
// score and base count recorded; the diplomatic and stratagem upkeep paid; the growth notice
// posted and cleared; the player's collections recorded.
void StartCommandPhaseUpkeep();
// The command phase scene's upkeep row; true (the phase goes on). Unless the game state's
// skip flag is set or a player's phase resumes (ResumesWithoutStartWork): the upkeep, then
// the development bits of the player's direct bases latched (LatchPlayerDirectBases). Then,
// in every case, the army units' housekeeping (RefreshArmyUnits). It runs once per phase
// entry.
bool RunCommandPhaseUpkeep();
// True when the phase opens resumed (the game state's resumed flag) in a game with a
// player's clan and no field battle: the phase then goes on without its start-of-phase work.
bool ResumesWithoutStartWork(const CGameState& state);
// Every base of the player clan's lord corps copies its development bits into its previous
// bits (CKyoten::SaveKaihatsuFlags), so that the phase's commands see what they changed.
void LatchPlayerDirectBases();

// Records one officer, or with null every officer of the player's clan, in the trait and
// officer collections. Nothing without a player clan.
void RecordPlayerCollections(CBushou* officer);
// A valid officer below id 1855 serving the player's clan as prisoner (status 4) or
// general (7): every valid trait 0..246 he holds marked in the trait collection.
void RecordTokuseiCollection(const CBushou* officer);
// A valid officer serving the player's clan as prisoner or general: his id marked in the
// officer collection (which keeps ids 0..1854 and 1930..1959). Both marks wait while
// records may not be updated.
void RecordBushouCollection(const CBushou* officer);
