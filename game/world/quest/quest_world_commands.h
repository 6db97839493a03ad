// The quest commands that act on the world: one free function per command code, taking the
// world and the record's operand words in record order (w1, w2, ...) as plain ints, plus
// the pass state (QuestPassState, quest_world_effects.h) for the commands that queue base
// actions or move the camera. Clans are house codes (-2 the player's clan); every other
// operand is an id of its table. A missing or invalid reference, or an unmet precondition,
// makes a command do nothing; none reports an error.
//
// code  function                        operands (after the code word)
// ----  ------------------------------  --------------------------------------------------
//  100  QuestPlayEvent                  pass, event
//  400  QuestSetClanMark                clan, mark
//  420  QuestAddCorpsStock              clan, stock, amount
//  430  QuestSetCorpsPlan               clan, value
//  470  QuestFoundClan                  base, officer, house code
//  480  QuestAbsorbClan                 clan A, clan B, flag
//  490  QuestTakeOverHoldings           clan A, clan B, flag
//  500  QuestChangeLordTrait            clan, trait, remove
//  510  QuestSetClanCrest               clan, crest
//  520  QuestSetClanBonusB              clan, value
//  530  QuestSetClanBonusA              clan, value
//  600  QuestJoinClan                   officer, clan
//  610  QuestRetireOfficer              officer, reason
//  620  QuestEnterService               officer, clan
//  630  QuestMakeFreeOfficer            officer, base
//  640  QuestMoveOfficer                officer, base
//  650  QuestSetOfficerValue19          officer, value
//  660  QuestSetOfficerFlag2            officer, flag
//  670  QuestGiveExperience             officer, ability, amount, reason
//  680  QuestChangeOfficerTrait         officer, trait, remove
//  690  QuestHandOverHeadship           lord, officer
//  700  QuestLeaveClan                  officer
//  710  QuestSendUnitToBase             base A, base B, soldiers, commander, officer 2,
//                                       officer 3, unit flag, no camera
//  720  QuestSendUnitToNode             base, map node, soldiers, commander, officer 2,
//                                       officer 3, unit flag, no camera
//  730  QuestDestroyUnitSoldiers        officer, any
//  740  QuestSetUnitDestination         officer, map node
//  750  QuestDefect                     officer, clan A, clan B
//  760  QuestRetireClanOfficer          officer, clan, reason
//  770  QuestMarchUnit                  officer, map node
//  780  QuestReturnAtLord               officer, clan, stay
//  790  QuestReturnAtBase               officer, base, stay
//  800  QuestChangePortrait             row
//  810  QuestMarkOfficer                officer, mark, value
//  820  QuestSetDeathYear               officer, year
//  830  QuestSetOfficerAttributeB       officer, value
//  840  QuestMoveLordToBase              officer, base
//  850  QuestMoveBaseOfficers           base A, base B
//  860  QuestMarry                      officer A (female), officer B (male)
//  870  QuestSetOfficerAttributeC       officer, value
//  900  QuestInstallDesign              base, renovation design
//  910  QuestAddSoldiers                base, amount
//  920  QuestTransferBase               base, clan, flag
//  940  QuestAppointCastleLord          base, officer
//  970  QuestQueueBasePair              pass, base A, base B
//  980  QuestEvacuateBase               base
// 1100  QuestStartFieldBattle           battle, map node, no camera
// 1110  QuestReleaseSpawnGroup          pass, officer
// 1120  QuestBattleOrder11              pass, officer
// 1130  QuestBattleOrder12              pass, officer
// 1140  QuestBattleAttackUnit           pass, officer A, officer B
// 1150  QuestBattleMoveTo               pass, officer, x, y
// 1155  QuestBattleOrder20              pass, officer, value
// 1160  QuestBattleOrder19              pass, officer, value
// 1170  QuestBattleOrder15              pass, officer, side
// 1180  QuestBattleSideOrder            pass, side flag
// 1200  QuestSetAttitudeRecord          clan, kind, value, value 2
// 1210  QuestDemandBase                 clan A, clan B, base, value
// 1220  QuestProposeAlliance            clan A, clan B, value, value 2
// 1230  QuestProposeMarriage            clan A, clan B, officer 1, officer 2, value
// 1240  QuestRequestAgainst             clan A, clan B, clan C, value
// 1245  QuestImposeCeasefire            clan A, clan B, months
// 1250  QuestProposeBreakOff            clan A, clan B, end ceasefire
// 1260  QuestProposeSubordination       clan A, clan B, value
// 1265  QuestProposeSubmission          clan A, clan B, value
// 1270  QuestSetFriendship              clan, friendship
// 1280  QuestRecordClanPair             clan A, clan B
// 1290  QuestFormCoalitions             name kind A, name kind B, clan A, clan B
// 1292  QuestInviteToCoalition          coalition, clan, value, deferred
// 1294  QuestProposeWithdrawal          (ignored), clan
// 1295  QuestDissolveCoalitions         -
// 1296  QuestSetCoalitionSwitchB        value
// 1310  QuestSetCorpsStrategy           clan, mode
// 1320  QuestSetCorpsTargetBase         clan, base, kind
// 1330  QuestSetCorpsTargetClan         clan A, clan B, on
// 1340  QuestSetBaseSettingA            base, value
// 1350  QuestSetBaseSettingB            base, value
// 1360  QuestSetUnitFlag                officer, on
// 1400  QuestRunScenarioScript          script
// 1410  QuestApplyRename                rename record (quest_rename.h)
// 1440  QuestGrantTreasure              treasure, officer
// 1450  QuestSetTreasureState           treasure, state
// 1460  QuestQueueBase                  pass, base
// 1470  QuestSetMapDisplay              on
// 1480  QuestShowClanLord               pass, clan
// 1490  QuestShowMapNode                pass, map node
#pragma once

#include "game/world/quest/quest_world_effects.h"

#include <cstdint>

class CWorld;

// ---- officers (quest_world_commands_officers.cpp)
void QuestJoinClan(CWorld& world, std::int32_t officer, std::int32_t clan);
void QuestRetireOfficer(CWorld& world, std::int32_t officer, std::int32_t reason);
void QuestEnterService(CWorld& world, std::int32_t officer, std::int32_t clan);
void QuestMakeFreeOfficer(CWorld& world, std::int32_t officer, std::int32_t base);
void QuestMoveOfficer(CWorld& world, std::int32_t officer, std::int32_t base);
void QuestSetOfficerValue19(CWorld& world, std::int32_t officer, std::int32_t value);
void QuestSetOfficerFlag2(CWorld& world, std::int32_t officer, std::int32_t flag);
// Ability 0 leadership, 1 valour, 2 intelligence, 3 politics; kind 18 with a reason, else 17.
void QuestGiveExperience(CWorld& world, std::int32_t officer, std::int32_t ability,
                         std::int32_t amount, std::int32_t reason);
void QuestChangeOfficerTrait(CWorld& world, std::int32_t officer, std::int32_t trait,
                             std::int32_t remove);
void QuestHandOverHeadship(CWorld& world, std::int32_t lord, std::int32_t officer);
void QuestLeaveClan(CWorld& world, std::int32_t officer);
void QuestDefect(CWorld& world, std::int32_t officer, std::int32_t clanA, std::int32_t clanB);
void QuestRetireClanOfficer(CWorld& world, std::int32_t officer, std::int32_t clan,
                            std::int32_t reason);
void QuestReturnAtLord(CWorld& world, std::int32_t officer, std::int32_t clan, std::int32_t stay);
void QuestReturnAtBase(CWorld& world, std::int32_t officer, std::int32_t base, std::int32_t stay);
// Flag bit 23 := mark; a mark lists {officer, value} in the game state's first free entry
// (once per officer), no mark removes every entry of the officer.
void QuestMarkOfficer(CWorld& world, std::int32_t officer, std::int32_t mark, std::int32_t value);
void QuestSetDeathYear(CWorld& world, std::int32_t officer, std::int32_t year);
void QuestSetOfficerAttributeB(CWorld& world, std::int32_t officer, std::int32_t value);
void QuestSetOfficerAttributeC(CWorld& world, std::int32_t officer, std::int32_t value);
void QuestMarry(CWorld& world, std::int32_t female, std::int32_t male);

// ---- clans, corps, bases, units and treasures (quest_world_commands_clans.cpp)
void QuestSetClanMark(CWorld& world, std::int32_t clan, std::int32_t mark);
// Quest stock 0 is the corps' supplies (what a departing unit takes with its soldiers),
// stock 1 its gold, 2 and 3 its muskets and horses. Gold of the player's lord corps is
// booked in the gold ledger: a gain into total 4, a loss into category 7.
void QuestAddCorpsStock(CWorld& world, std::int32_t clan, std::int32_t stock, std::int32_t amount);
void QuestSetCorpsPlan(CWorld& world, std::int32_t clan, std::int32_t value);
void QuestFoundClan(CWorld& world, std::int32_t base, std::int32_t officer, std::int32_t houseCode);
// Clan B absorbs clan A (AbsorbClanByQuest), or takes over its holdings alone.
void QuestAbsorbClan(CWorld& world, std::int32_t clanA, std::int32_t clanB, std::int32_t flag);
void QuestTakeOverHoldings(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                           std::int32_t flag);
void QuestChangeLordTrait(CWorld& world, std::int32_t clan, std::int32_t trait,
                          std::int32_t remove);
void QuestSetClanCrest(CWorld& world, std::int32_t clan, std::int32_t crest);
void QuestSetClanBonusA(CWorld& world, std::int32_t clan, std::int32_t value);
void QuestSetClanBonusB(CWorld& world, std::int32_t clan, std::int32_t value);
void QuestSetCorpsStrategy(CWorld& world, std::int32_t clan, std::int32_t mode);
void QuestSetCorpsTargetBase(CWorld& world, std::int32_t clan, std::int32_t base,
                             std::int32_t kind);
void QuestSetCorpsTargetClan(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                             std::int32_t on);
void QuestMoveBaseOfficers(CWorld& world, std::int32_t baseA, std::int32_t baseB);
// Installs the design in its castle part when its requirements hold (a graded design in
// part 2 for flags 7 and 6, no mountain site for flag 4) and the base has room for its
// cost; a renovation running on that part ends first. The same design may be installed
// again.
void QuestInstallDesign(CWorld& world, std::int32_t base, std::int32_t design);
void QuestAddSoldiers(CWorld& world, std::int32_t base, std::int32_t amount);
void QuestTransferBase(CWorld& world, std::int32_t base, std::int32_t clan, std::int32_t flag);
void QuestAppointCastleLord(CWorld& world, std::int32_t base, std::int32_t officer);
void QuestEvacuateBase(CWorld& world, std::int32_t base);
void QuestSetBaseSettingA(CWorld& world, std::int32_t base, std::int32_t value);
void QuestSetBaseSettingB(CWorld& world, std::int32_t base, std::int32_t value);
// A unit of the commander (standing at A, which has a castle lord) and of officers 2 and 3
// when they stand there too leaves A toward B with its goal B; the camera frames A first
// unless noCamera, and the unit flag sets the unit's quest flag.
void QuestSendUnitToBase(CWorld& world, std::int32_t baseA, std::int32_t baseB,
                         std::int32_t soldiers, std::int32_t commander, std::int32_t officer2,
                         std::int32_t officer3, std::int32_t unitFlag, std::int32_t noCamera);
// The same toward the network vertex of a map node, without a goal.
void QuestSendUnitToNode(CWorld& world, std::int32_t base, std::int32_t node, std::int32_t soldiers,
                         std::int32_t commander, std::int32_t officer2, std::int32_t officer3,
                         std::int32_t unitFlag, std::int32_t noCamera);
void QuestSetUnitDestination(CWorld& world, std::int32_t officer, std::int32_t node);
void QuestMarchUnit(CWorld& world, std::int32_t officer, std::int32_t node);
// The officer moves to the base; a lord first takes the base's corps into his own and the
// clan's bases are then shared out again around his corps' headquarters.
void QuestMoveLordToBase(CWorld& world, std::int32_t officer, std::int32_t base);
void QuestDestroyUnitSoldiers(CWorld& world, std::int32_t officer, std::int32_t any);
void QuestSetUnitFlag(CWorld& world, std::int32_t officer, std::int32_t on);
void QuestGrantTreasure(CWorld& world, std::int32_t treasure, std::int32_t officer);
void QuestSetTreasureState(CWorld& world, std::int32_t treasure, std::int32_t state);

// ---- diplomacy and coalitions (quest_world_commands_diplomacy.cpp)
void QuestSetAttitudeRecord(CWorld& world, std::int32_t clan, std::int32_t kind, std::int32_t value,
                            std::int32_t value2);
void QuestDemandBase(CWorld& world, std::int32_t clanA, std::int32_t clanB, std::int32_t base,
                     std::int32_t value);
void QuestProposeAlliance(CWorld& world, std::int32_t clanA, std::int32_t clanB, std::int32_t value,
                          std::int32_t value2);
void QuestProposeMarriage(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                          std::int32_t officer1, std::int32_t officer2, std::int32_t value);
void QuestRequestAgainst(CWorld& world, std::int32_t clanA, std::int32_t clanB, std::int32_t clanC,
                         std::int32_t value);
void QuestImposeCeasefire(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                          std::int32_t months);
void QuestProposeBreakOff(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                          std::int32_t endCeasefire);
void QuestProposeSubordination(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                               std::int32_t value);
void QuestProposeSubmission(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                            std::int32_t value);
void QuestSetFriendship(CWorld& world, std::int32_t clan, std::int32_t friendship);
void QuestRecordClanPair(CWorld& world, std::int32_t clanA, std::int32_t clanB);
// Coalition 0 led by A against B and coalition 1 led by B against A, named by their kinds
// (existing coalitions end first); coalition switch A once both stand.
void QuestFormCoalitions(CWorld& world, std::int32_t nameKindA, std::int32_t nameKindB,
                         std::int32_t clanA, std::int32_t clanB);
void QuestInviteToCoalition(CWorld& world, std::int32_t coalition, std::int32_t clan,
                            std::int32_t value, std::int32_t deferred);
void QuestProposeWithdrawal(CWorld& world, std::int32_t ignored, std::int32_t clan);
void QuestDissolveCoalitions(CWorld& world);
// Switch B is the game state's QuestScriptValue: while it is not 0 no coalition forms.
void QuestSetCoalitionSwitchB(CWorld& world, std::int32_t value);

// ---- presentation (quest_world_commands_presentation.cpp)
// Plays the event (below 1024), then applies the pending base actions and restores the
// camera.
void QuestPlayEvent(CWorld& world, QuestPassState& pass, std::int32_t event);
void QuestChangePortrait(CWorld& world, std::int32_t row);
void QuestQueueBasePair(CWorld& world, QuestPassState& pass, std::int32_t baseA,
                        std::int32_t baseB);
// Fixed scenario script 0..5: 2 exchanges territory between the clans of house codes 44
// and 42 (provinces 10..17 and 28 to 42, 18..20 and 29..34 to 44, each clan keeping a
// base, then fixed officers take posts); 1, 3, 4 and 5 give clans their alternative names.
// Script 0 (the split of clan 44) and any other number do nothing.
void QuestRunScenarioScript(CWorld& world, std::int32_t script);
void QuestApplyRename(CWorld& world, std::int32_t record);
void QuestQueueBase(CWorld& world, QuestPassState& pass, std::int32_t base);
void QuestSetMapDisplay(CWorld& world, std::int32_t on);
void QuestShowClanLord(CWorld& world, QuestPassState& pass, std::int32_t clan);
void QuestShowMapNode(CWorld& world, QuestPassState& pass, std::int32_t node);

// ---- field battle (quest_world_commands_presentation.cpp): 1110..1180 act only inside a
// trigger pass while the battle runs, on officers who command a battle unit.
// Asks 17911; on yes frames the node (unless noCamera) and starts the battle.
void QuestStartFieldBattle(CWorld& world, std::int32_t battle, std::int32_t node,
                           std::int32_t noCamera);
void QuestReleaseSpawnGroup(CWorld& world, QuestPassState& pass, std::int32_t officer);
void QuestBattleOrder11(CWorld& world, QuestPassState& pass, std::int32_t officer);
void QuestBattleOrder12(CWorld& world, QuestPassState& pass, std::int32_t officer);
void QuestBattleAttackUnit(CWorld& world, QuestPassState& pass, std::int32_t officerA,
                           std::int32_t officerB);
// The cell is taken as (x AND 255, y AND 255).
void QuestBattleMoveTo(CWorld& world, QuestPassState& pass, std::int32_t officer, std::int32_t x,
                       std::int32_t y);
void QuestBattleOrder20(CWorld& world, QuestPassState& pass, std::int32_t officer,
                        std::int32_t value);
void QuestBattleOrder19(CWorld& world, QuestPassState& pass, std::int32_t officer,
                        std::int32_t value);
// Order 15 through the second controller, unless the officer's unit is on the side.
void QuestBattleOrder15(CWorld& world, QuestPassState& pass, std::int32_t officer,
                        std::int32_t side);
// The side order for side 1 when the flag is 0, side 0 otherwise, with values 1 and 1.
void QuestBattleSideOrder(CWorld& world, QuestPassState& pass, std::int32_t sideFlag);
