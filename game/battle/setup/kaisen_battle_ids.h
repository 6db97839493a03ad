// The ids the field battle's code takes from the game's data: officers whose battles the
// tutorial and the quests script, setup records of the setup record file (global file 2314)
// and the trait that battle set-up weighs. One place, so that a change of the data set
// changes one line.
#pragma once

#include <array>
#include <cstdint>

namespace kaisen_ids {

// ---- battle setup
// The officer whose unit the tutorial battles' camera starts on.
inline constexpr std::int32_t kTutorialGuideOfficer = 397;

// ---- the setup block and the opening
// The resource files of a battle's ground (global file ids; the per-type files follow at
// the given stride).
inline constexpr std::uint32_t kSetupRecordFile = 2314;
inline constexpr std::uint32_t kCellHighBitsFile = 2415;    // + battle type
inline constexpr std::uint32_t kCellLowBitsFile = 2365;     // + 10 x type + second mode
inline constexpr std::uint32_t kStructureLinksFile = 2315;  // + 10 x type + variant
inline constexpr std::uint32_t kBattleFileTypeStride = 10;
// The tutorial's two battles (setup records 1 and 2).
inline constexpr std::int32_t kTutorialRecordFirst = 1;
inline constexpr std::int32_t kTutorialRecordSecond = 2;
// The opening layouts of placement: setup records 16..36.
inline constexpr std::int32_t kLayoutRecordFirst = 16;
inline constexpr std::int32_t kLayoutRecordLast = 36;

// ---- arrivals
// The officer who tells the player of an enemy unit's arrival.
inline constexpr std::int32_t kArrivalSpeakerOfficer = 2332;

// ---- resume
// The generic setup records an engagement's battle is prepared from, by the battle site's
// kind byte: open field (no site, or another kind), site kind 2, site kind 1.
inline constexpr std::int32_t kSetupRecordOpenField = 10;
inline constexpr std::int32_t kSetupRecordSiteKind2 = 11;
inline constexpr std::int32_t kSetupRecordSiteKind1 = 12;

// ---- the scene's states
// The speaker of the battle's questions.
inline constexpr std::int32_t kQuestionSpeakerOfficer = 2332;
// The map effect at the battle point as the camera arrives.
inline constexpr std::int32_t kBattlePointEffect = 68;
// Battle sounds at the listener: a cut-in's, side 0's victory.
inline constexpr std::int32_t kCutInSound = 27;
inline constexpr std::int32_t kVictorySound = 127;
// What side 0's victory unlocks: the achievement and the collection item.
inline constexpr std::int32_t kFieldVictoryAchievement = 5;
inline constexpr std::int32_t kFieldVictoryItem = 9;

// ---- the battle AI
// The prepared battles (setup records) in which neither side defends an anchor.
inline constexpr std::int32_t kAiNoAnchorRecordFirst = 4;
inline constexpr std::int32_t kAiNoAnchorRecordSecond = 5;

// ---- outcome and cut-ins
// The trait that carries an officer's battle progress, and the officer who reports the
// aftermath when nobody of the player's clan can.
inline constexpr std::int32_t kBattleProgressTrait = 104;
inline constexpr std::int32_t kAftermathSpeakerOfficer = 2332;
// Soldiers coming into a base: map effect 83 and positional sound 81; spoils: sound 14.
inline constexpr std::int32_t kOutcomeBaseEffect = 83;
inline constexpr std::int32_t kOutcomeBaseSound = 81;
inline constexpr std::int32_t kOutcomeSpoilsSound = 14;
// The aftermath's messages: a prepared battle won (16742) or lost (16746), the traits won
// (16743 for one, 16744 two, 16745 three), a treasure won (speech 16748, log 19041), a
// hostile base's garrison offered (report 16749, question 19042, log 19043 around 19044).
inline constexpr std::int32_t kMsgVictoryReport = 16742;
inline constexpr std::int32_t kMsgTraitSpeechOne = 16743;
inline constexpr std::int32_t kMsgDefeatReport = 16746;
inline constexpr std::int32_t kMsgTreasureSpeech = 16748;
inline constexpr std::int32_t kMsgCaptureReport = 16749;
inline constexpr std::int32_t kMsgTreasureLog = 19041;
inline constexpr std::int32_t kMsgCaptureQuestion = 19042;
inline constexpr std::int32_t kMsgCaptureLog = 19043;
inline constexpr std::int32_t kMsgCaptureAmount = 19044;

// ---- the battle AI's unit orders and tactics
// Setup record 1 (the first tutorial battle): this officer's unit holds its ground.
inline constexpr std::int32_t kAiHoldingOfficer = 591;
// Setup record 6: an AI-excluded unit of this officer still uses tactics, and the special
// tactic 69 may aim at any engaged unit.
inline constexpr std::int32_t kAiTacticRecord = 6;
inline constexpr std::int32_t kAiTacticRecordOfficer = 353;
// Setup record 7: every unit with a role leads, these officers' units without heeding the
// enemies that engage them; no unit uses tactic 29, and the special tactic 68 may aim at any
// engaged unit.
inline constexpr std::int32_t kAiLeadRecord = 7;
inline constexpr std::array<std::int32_t, 4> kAiLeadRecordOfficers = {467, 464, 465, 1536};
inline constexpr std::int32_t kAiLeadRecordBarredTactic = 29;

}  // namespace kaisen_ids
