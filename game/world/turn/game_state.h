// CGameState: the state of the running game that belongs to no single record: the current
// and start dates, the player's corps and base, the play mode, quest states and dates,
// trade stock, delegation settings, dated clan-pair slots, the coalition records, the
// stratagem slots, the camera-state stack and the small flags and values that the rules,
// the AI, the quests and the HUD keep between turns.
//
// One instance exists, created with the world's tables and reached through the world; it
// is a world record of type 26 without a table, saved with every game and scenario.
#pragma once

#include "game/ai/plan/scouting_route_cache.h"
#include "game/army/ai_think_queue.h"
#include "game/core/node_pool.h"
#include "game/world/turn/game_date.h"
#include "game/world/world_record.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CBushou;
class CGundan;
class CKahou;
class CKyoten;
class CMapObject;
class CSeiryoku;

// Data versions whose saves the game state reads differently.
enum class GameStateVersion : std::int32_t {
  LateMonthTurnFields = 3,   // LateValue, LateKyoten and Countdown are saved
  LateValues = 19,           // the four LateValues are saved
  KeepsCorpsSlotFlags = 33,  // the corps-slot flags are read as saved (before: all set to 1)
  Current = 34,
};

// One stratagem slot of the pact table (12 bytes saved).
struct CKeiryakuSlot {
  std::int16_t target = -1;
  std::uint8_t targetClan = 255;
  std::uint8_t delay = 0;
  std::uint8_t kind = 0;
  std::uint8_t activeLimit = 0;
  std::uint8_t plottingClan = 255;
  std::uint8_t disloyalty = 0;
  std::int16_t remainingDays = -1;
  std::uint8_t reserved[2] = {0, 0};

  bool operator==(const CKeiryakuSlot&) const = default;
};

// One 7-word state of the map camera: four coordinates as floats, then three further
// camera values, exactly as the map camera reports them and takes them back.
struct CameraRecord {
  float coords[4] = {};
  std::int32_t values[3] = {};

  bool operator==(const CameraRecord&) const = default;
};

// The map camera the camera-state stack reads and moves; installed by the map view.
class IMapCamera {
 public:
  virtual CameraRecord Read() const = 0;
  virtual void ResetMotion() = 0;
  // Moves the camera back to a state with a transition, by the camera's first move
  // operation when firstMove is set and by its second otherwise.
  virtual void MoveTo(const CameraRecord& record, std::int32_t transition, bool firstMove) = 0;

 protected:
  ~IMapCamera() = default;
};
IMapCamera* SetMapCamera(IMapCamera* camera);
IMapCamera* GetMapCamera();

// The map display mode's overlay word, saved by the game state right before the saved
// display mode; the map display mode installs its address. While none is installed the
// game state saves 0 there and drops the value it loads, so that a save has one layout with
// or without a screen.
void SetSavedOverlayWord(std::int32_t* word);

class CGameState : public CWorldRecord {
 public:
  static constexpr int kType = 26;
  static constexpr std::int32_t kScriptPairs = 16;
  static constexpr std::int32_t kCorpsSlots = 11;
  static constexpr std::int32_t kExtraBytes = 266;
  static constexpr std::int32_t kClanPairSlots = 32;
  static constexpr std::int32_t kFlagBitWords = 32;
  static constexpr std::int32_t kQuests = 2048;
  static constexpr std::int32_t kQuestBitWords = 64;
  static constexpr std::int32_t kOwnerRecords = 30;
  static constexpr std::int32_t kProvinces = 76;
  static constexpr std::int32_t kClans = 120;
  static constexpr std::int32_t kCoalitionRecords = 2;
  static constexpr std::int32_t kMerchantSlots = 3;
  static constexpr std::int32_t kTradeGoods = 4;
  static constexpr std::int32_t kMaxTradeStock = 60000;
  static constexpr std::int32_t kSoldierFactors = 3;
  static constexpr std::int32_t kMapObjectSlots = 10;
  static constexpr std::int32_t kTraits = 247;
  static constexpr std::int32_t kDelegationSettings = 12;
  static constexpr std::int32_t kLateValues = 4;
  static constexpr std::int32_t kPactSlots = 250;
  static constexpr std::int32_t kCameraStack = 4;
  static constexpr std::int32_t kQuestTargets = 32;
  static constexpr std::int32_t kUiFlags = 12;
  static constexpr std::int32_t kMonthReports = 4;
  static constexpr std::int32_t kMaxCountdown = 12;
  static constexpr std::int32_t kMaxSmallValue = 24;
  // Each coalition marker reads this after a reset (every byte 0x78).
  static constexpr std::int32_t kNoCoalitionMember = 0x78787878;

  struct ScriptPair {
    std::int32_t key = -1;
    std::int32_t value = -1;
    bool operator==(const ScriptPair&) const = default;
  };
  struct ClanPairSlot {
    CGameDate date;
    CSeiryoku* first = nullptr;
    CSeiryoku* second = nullptr;
    std::int32_t value = -1;
    // In use when both clans are set.
    bool IsInUse() const { return first != nullptr && second != nullptr; }
  };
  struct OwnerRecord {
    CGameDate date;
    char text[21] = {};
    std::int32_t value = 0;
    std::uint32_t first[2] = {0, 0};
    std::uint32_t second[2] = {0, 0};
    CSeiryoku* clans[kProvinces] = {};
    std::int32_t last = 0;
    // In use when its date is a valid date.
    bool IsInUse() const { return date.IsValid(); }
  };
  struct CoalitionRecord {
    CGameDate date;
    std::int32_t index = 0;  // neither saved nor reset
    std::int32_t markers[kClans] = {};
    std::int32_t state = -1;
  };
  // Result of AddScriptPair: whether the pair was added, and the slot (16 when none).
  struct ScriptPairResult {
    bool added = false;
    std::int32_t slot = kScriptPairs;
  };

  CGameState();
  ~CGameState() override = default;

  // ---- world record
  int GetType() const override { return kType; }
  bool IsValid() const override { return false; }
  void Relink() override {}
  // The saved game state in its fixed order (see game_state.cpp); on load the quest
  // targets are rebuilt afterwards.
  bool Serialize(CArchive& archive) override;
  bool SerializeFixed(CArchive& archive) override;
  void Refresh() override {}
  const char* GetName() const override { return Title; }

  // Every field to its reset value; ExtraBytes stay, the think queue is emptied.
  void Reset();

  // ---- dates
  const CGameDate& GetCurrentDate() const { return CurrentDate; }
  const CGameDate& GetStartDate() const { return StartDate; }
  // The AI's siege reference date: the opening rest of the computer corps reads it; a
  // new engagement at a base lowers it to that day.
  const CGameDate& GetAiDate() const { return AiDate; }
  const CGameDate& GetRelationDate() const { return RelationDate; }
  void SetPlanDate(const CGameDate& d) { PlanDate.Assign(d); }
  void SetListDate(const CGameDate& d) { ListDate.Assign(d); }
  void SetAiDate(const CGameDate& d) { AiDate.Assign(d); }
  void SetRelationDate(const CGameDate& d) { RelationDate.Assign(d); }
  void SetStartDate(const CGameDate& d) { StartDate.Assign(d); }
  // Advances the elapsed counters by the days between the current and the new date (a
  // tenth and a thirtieth for the ten-day and month counters), then stores the date.
  void SetCurrentDate(const CGameDate& date);
  // 0 spring (months 3-5), 1 summer, 2 autumn, 3 winter (12, 1, 2).
  std::int32_t GetSeason() const;
  std::int32_t GetNextSeason() const { return (GetSeason() + 1) % 4; }
  std::int32_t GetNextMonth() const { return CurrentDate.month == 12 ? 1 : CurrentDate.month + 1; }
  std::int32_t GetPreviousMonth() const {
    return CurrentDate.month == 1 ? 12 : CurrentDate.month - 1;
  }
  // 0 for days 1-10, 1 for 11-20, 2 for 21-30.
  std::int32_t GetThirdOfMonth() const;
  bool IsEarlyMonth() const { return CurrentDate.day <= 10; }
  bool IsSeasonStart() const;
  bool IsNewYear() const { return IsEarlyMonth() && CurrentDate.month == 1; }
  // The season of a month by the season table; -1 outside 1..12.
  static std::int32_t SeasonOfMonth(std::int32_t month);

  // ---- player
  CGundan* GetPlayerGundan() const { return PlayerGundan; }
  void SetPlayerGundan(CGundan* gundan) { PlayerGundan = gundan; }
  // The clan of the player's corps; null without a corps.
  CSeiryoku* GetPlayerSeiryoku() const;
  // When the player's corps is old it becomes new when new is valid, else null.
  void ReplacePlayerGundan(const CGundan* old, CGundan* replacement);
  CKyoten* GetPlayerKyoten() const { return PlayerKyoten; }
  // Also makes the base's corps the player's corps.
  void SetPlayerKyoten(CKyoten* base);
  CGundan* GetPlayerKyotenGundan() const;
  CSeiryoku* GetPlayerKyotenSeiryoku() const;

  // ---- mode values
  std::int32_t GetPlayMode() const { return PlayMode; }
  // Which of the second system voice pack's three line pairs the voice cues use. No field
  // of the game state chooses one yet, so every game uses the first.
  std::int32_t GetCueVariant() const { return 0; }
  bool IsWatchMode() const { return WatchMode != 0; }
  void SetWatchMode(bool flag) { WatchMode = flag ? 1 : 0; }
  // The watch flag (state flag 7): set once a watched game's strategy turns have begun, so
  // the delegated phase runs the delegated clan alone. Saved with the state flags.
  static constexpr std::int32_t kStateFlagWatch = 7;
  bool IsWatchFlag() const { return TestStateFlag(kStateFlagWatch); }
  void SetWatchFlag(bool on) { SetStateFlag(kStateFlagWatch, on); }
  // Set by the in-game settings when they close; not saved.
  bool IsSettingsChanged() const { return SettingsChanged != 0; }
  void SetSettingsChanged(bool on) { SettingsChanged = on ? 1 : 0; }
  std::int32_t GetStartType() const { return StartType; }
  std::uint8_t GetModeByte() const { return ModeByte; }
  void SetModeByte(std::uint8_t value) { ModeByte = value; }
  std::int32_t GetGameRandomKey() const { return GameRandomKey; }
  // The 16-bit value that staggers the AI's monthly rotation of the clans: the game's random
  // key, which the game's start draws from the millisecond clock and the save carries, so a
  // loaded game rotates the clans as the game that saved it (a value of its own, drawn again
  // at each load, would send a loaded game another way from its next month on).
  std::int32_t GetAiRotationSeed() const { return GameRandomKey; }
  // Set after a game is loaded, cleared by the month-start turn's last step; the autosave
  // waits while it is set. Not saved.
  bool IsJustLoaded() const { return JustLoaded != 0; }
  void SetJustLoaded(bool on) { JustLoaded = on ? 1 : 0; }
  // Set when a saved game is loaded (and by the settings screen's way back); the command
  // phase then resumes where it stood without its start-of-phase work, and clears it, as
  // does the month-start turn. Not saved.
  bool IsResumed() const { return Resumed != 0; }
  void SetResumed(bool on) { Resumed = on ? 1 : 0; }
  // Set once the command phase's start sequence has begun; cleared when it is set up. Not
  // saved.
  bool IsPhaseSequenceStarted() const { return PhaseSequenceStarted != 0; }
  void SetPhaseSequenceStarted(bool on) { PhaseSequenceStarted = on ? 1 : 0; }
  // Held while the first command phase of a new game runs its quest triggers and recounts
  // the workers; quest condition 340 reads it. Not saved.
  bool IsRecomputeHeld() const { return RecomputeHold != 0; }
  void SetRecomputeHeld(bool on) { RecomputeHold = on ? 1 : 0; }
  // The month reports 1..4 the month-start turn raises for the player's next command phase
  // (0 or an index outside 1..4 reads false). Not saved.
  bool TestMonthReport(std::int32_t n) const {
    return n >= 1 && n <= kMonthReports && MonthReports[n - 1] != 0;
  }
  void SetMonthReport(std::int32_t n, bool on) {
    if (n >= 1 && n <= kMonthReports) MonthReports[n - 1] = on ? 1 : 0;
  }
  // Set when the game's ending starts; it stays set for the rest of the game, so that the
  // ending plays at most once. Not saved.
  bool IsEndingRunning() const { return EndingRunning != 0; }
  void SetEndingRunning(bool on) { EndingRunning = on ? 1 : 0; }
  // Set when the ending has been played to its end. Not saved.
  bool IsCleared() const { return Cleared != 0; }
  void SetCleared(bool on) { Cleared = on ? 1 : 0; }
  // The player's lord corps has entrusted its patrols to the computer this month (bit 6 of
  // the command flag byte); the patrol planner then leaves that corps alone. Not saved.
  bool IsJunsatsuEntrusted() const { return (CommandFlags >> kCommandFlagJunsatsu & 1) != 0; }
  void SetJunsatsuEntrusted(bool on) {
    CommandFlags = static_cast<std::uint8_t>(on ? CommandFlags | 1u << kCommandFlagJunsatsu
                                                : CommandFlags & ~(1u << kCommandFlagJunsatsu));
  }
  // The player's lord corps has let its best officer send this month's investigations
  // (bit 4 of the command flag byte); the investigation panel then stops offering it. Not
  // saved.
  bool IsTeisatsuEntrusted() const { return (CommandFlags >> kCommandFlagTeisatsu & 1) != 0; }
  void SetTeisatsuEntrusted(bool on) {
    CommandFlags = static_cast<std::uint8_t>(on ? CommandFlags | 1u << kCommandFlagTeisatsu
                                                : CommandFlags & ~(1u << kCommandFlagTeisatsu));
  }
  // The month-start pass: the monthly entrusted flags (investigation, patrol) clear.
  void ClearMonthlyCommandFlags() {
    CommandFlags = static_cast<std::uint8_t>(
        CommandFlags & ~(1u << kCommandFlagJunsatsu | 1u << kCommandFlagTeisatsu));
  }
  // The map object the camera follows while the month's time runs (the lord's location once
  // the player starts the clock), and the run step value beside it. Null while the object
  // is off the map. Not saved.
  CMapObject* GetRunFocusObject() const;
  void SetRunFocusObject(CMapObject* object) { RunFocusObject = object; }
  std::int32_t GetRunStepValue() const { return RunStepValue; }
  void SetRunStepValue(std::int32_t value) { RunStepValue = value; }
  // Stores n as an unsigned 16-bit value.
  void SetGameRandomKey(std::int32_t n) { GameRandomKey = static_cast<std::uint16_t>(n); }

  // ---- clan pairs, owner and coalition records (indexes clamped)
  ClanPairSlot& GetClanPairSlot(std::int32_t i);
  void ResetClanPairSlot(std::int32_t i);
  void SetClanPairSlot(std::int32_t i, const CGameDate& date, CSeiryoku* first, CSeiryoku* second,
                       std::int32_t value);
  OwnerRecord& GetOwnerRecord(std::int32_t i);
  void ResetOwnerRecord(std::int32_t i);
  CoalitionRecord& GetCoalitionRecord(std::int32_t i);
  void ResetCoalitionRecord(std::int32_t i);
  // Fills record i from coalition i when that coalition is valid: its index, the date,
  // the state and the marker of every member clan.
  void FillCoalitionRecord(const CGameDate& date, std::int32_t i, std::int32_t state);
  // The record's coalition index is below 2.
  bool IsCoalitionRecordActive(std::int32_t i);

  // ---- flags
  // Bit i of FlagWord for i below 32; false otherwise.
  bool TestFlagWordBit(std::int32_t i) const;
  // Bit 0 of FlagWord: the player chose a development at a base of the corps shown on the
  // development screen; the month processing clears it. The strategy turn keeps the lord
  // corps' development flags while it is set.
  bool IsDevelopmentSetByPlayer() const { return TestFlagWordBit(0); }
  bool TestFlagBit(std::int32_t i) const;
  void SetFlagBit(std::int32_t i, bool on);
  bool TestStateFlag(std::int32_t bit) const {
    return bit >= 0 && bit < 8 && (StateFlags >> bit & 1) != 0;
  }
  void SetStateFlag(std::int32_t bit, bool on);
  bool TestHelpFlag(std::int32_t bit) const {
    return bit >= 0 && bit < 16 && (HelpFlags >> bit & 1) != 0;
  }
  void SetHelpFlag(std::int32_t bit, bool on);
  // The record gates. The record-block (state flag 2) and handover (state flag 6) flags
  // are set only by the handover to the computer; the in-game edit, edited-data start and
  // castle-less start flags are kept in LateValues 0, 1 and 2, and the shuffled-daimyou flag
  // (set when a game begins with the lords shuffled) in LateValues 3, so that saves carry them.
  static constexpr std::int32_t kStateFlagRecordBlocked = 2;
  static constexpr std::int32_t kStateFlagHandedOver = 6;
  bool IsRecordBlocked() const { return TestStateFlag(kStateFlagRecordBlocked); }
  void SetRecordBlocked(bool on) { SetStateFlag(kStateFlagRecordBlocked, on); }
  bool IsHandedOver() const { return TestStateFlag(kStateFlagHandedOver); }
  void SetHandedOver(bool on) { SetStateFlag(kStateFlagHandedOver, on); }
  std::int32_t GetInGameEditFlag() const { return LateValues[0]; }
  void SetInGameEditFlag(std::int32_t flag) { LateValues[0] = flag; }
  std::int32_t GetEditedDataStartFlag() const { return LateValues[1]; }
  void SetEditedDataStartFlag(std::int32_t flag) { LateValues[1] = flag; }
  std::int32_t GetCastleLessStartFlag() const { return LateValues[2]; }
  void SetCastleLessStartFlag(std::int32_t flag) { LateValues[2] = flag; }
  bool IsShuffledGame() const { return LateValues[3] != 0; }
  void SetShuffledGame(bool on) { LateValues[3] = on ? 1 : 0; }

  // ---- quests
  std::int32_t GetQuestState(std::int32_t quest) const;
  // Stores the state; 2..4 set the closed bit; for a valid slot, 2 hides the running
  // children, 3 and 4 close the children (3 the running ones, 4 also the new ones); 1
  // sets the shown bit.
  void SetQuestState(std::int32_t quest, std::int32_t state);
  bool IsQuestClosedBit(std::int32_t quest) const;
  void SetQuestClosedBit(std::int32_t quest, bool on);
  bool IsQuestShownBit(std::int32_t quest) const;
  void SetQuestShownBit(std::int32_t quest, bool on);
  // The packed date of a quest for ids below 2048; null otherwise.
  std::int16_t* GetQuestDate(std::int32_t quest);
  void SetQuestDate(std::int32_t quest, std::int16_t value);
  // Hides the shown bit of every quest not running, then collects the map-node and
  // officer targets of the shown quests (at most 32 of each, without duplicates).
  void RebuildQuestTargets();
  const std::int32_t* GetQuestTargetNodes() const { return QuestTargetNodes; }
  const std::int32_t* GetQuestTargetOfficers() const { return QuestTargetOfficers; }

  // ---- script pairs
  ScriptPairResult AddScriptPair(std::int32_t key, std::int32_t value);
  // The value of the first slot with the key; -1 when none.
  std::int32_t FindScriptValue(std::int32_t key) const;
  void RemoveScriptKey(std::int32_t key);

  // ---- AI, lists and trade
  CAiThinkQueue& GetCommandCandidates() { return *ThinkQueue; }
  // The scouting planner's route searches of the current command phase (not saved).
  CTeisatsuRouteCache& GetTeisatsuRouteCache() { return TeisatsuRoutes; }
  GameList<CSeiryoku*>& GetSeiryokuRefList() { return SeiryokuRefList; }
  // Stock k (0..3); 0 for another k. Setting clamps to 0..60000; taking subtracts and
  // clamps the result.
  std::int32_t GetTradeStock(std::int32_t k) const;
  void SetTradeStock(std::int32_t k, std::int32_t n);
  void TakeTradeStock(std::int32_t k, std::int32_t n);
  CKahou* GetMerchantKahou(std::int32_t i) const;
  void SetMerchantKahou(std::int32_t i, CKahou* treasure);
  std::int32_t CountMerchantKahou() const;
  // Removes the treasure from the three slots, moving the later ones forward; null clears
  // all three.
  void RemoveMerchantKahou(const CKahou* treasure);
  void SetPanelKind(std::int32_t k);
  void SetSmallValue(std::int32_t n) { SmallValue = n >= 0 && n <= kMaxSmallValue ? n : 0; }
  void SetSoldierEstimateFactor(std::int32_t i, std::int32_t n);
  void SetMapObjectSlot(std::int32_t i, CMapObject* object);
  // Slot 0..10, flag 0..1; false outside.
  bool GetGundanSlotFlag(std::int32_t slot, std::int32_t k) const;
  void SetGundanSlotFlag(std::int32_t slot, std::int32_t k, bool flag);
  void SetTraitValueA(std::int32_t trait, std::int32_t n);
  void SetTraitValueB(std::int32_t trait, std::int32_t n);
  // Stores n when at most 12; lowering a non-zero countdown returns the new value.
  void SetCountdown(std::int32_t n);
  std::int32_t StepCountdown();
  void SetDelegationSetting(std::int32_t i, std::int32_t n);
  // The stratagem slot of an index; null for 250 or more.
  CKeiryakuSlot* GetPactSlot(std::int32_t i);

  // ---- camera and views
  // Reads the map camera and stores its state at the top when fewer than four are
  // stored; returns the state either way.
  CameraRecord PushCameraState();
  // Moves the camera back to the top state (nothing when the stack is empty).
  void PopCameraState(std::int32_t transition, bool firstMove);
  std::int32_t GetCameraDepth() const { return CameraCount; }
  // Copy the seven words out or in; true when the seventh word is at least 1.
  bool GetViewRecord(bool second, std::int32_t (&out)[7]) const;
  bool SetViewRecord(bool second, const std::int32_t (&in)[7]);

  // ---- fields, in declaration order
  char Title[28];
  std::uint32_t FlagWord;
  ScriptPair ScriptPairs[kScriptPairs];
  CGameDate PlanDate;
  std::uint8_t GundanSlotFlags[kCorpsSlots][2];
  std::uint8_t ExtraBytes[kExtraBytes] = {};
  CGameDate StartDate;
  CGameDate CurrentDate;
  CGundan* PlayerGundan;
  CSeiryoku* AuxSeiryoku;
  CKyoten* PlayerKyoten;
  std::uint8_t ModeByte;
  std::int32_t StartType;
  std::int32_t PlayMode;
  std::int32_t ElapsedDays;
  std::int32_t ElapsedTenDays;
  std::int32_t ElapsedMonths;
  std::int32_t GameRandomKey;
  ClanPairSlot ClanPairSlots[kClanPairSlots];
  std::uint32_t FlagBits[kFlagBitWords];
  std::uint8_t QuestStates[kQuests];
  std::uint32_t QuestClosedBits[kQuestBitWords];
  std::uint32_t QuestShownBits[kQuestBitWords];
  std::int16_t QuestDates[kQuests];
  OwnerRecord OwnerRecords[kOwnerRecords];
  GameList<CSeiryoku*> SeiryokuRefList;
  CGameDate ListDate;
  CGameDate AiDate;
  std::unique_ptr<CAiThinkQueue> ThinkQueue;
  CTeisatsuRouteCache TeisatsuRoutes;
  std::uint8_t QuestFlag;
  CBushou* OfficerA;
  CBushou* OfficerB;
  std::int32_t PanelKind;
  CKahou* MerchantKahou[kMerchantSlots];
  std::uint16_t TradeStock[kTradeGoods];
  CGameDate RelationDate;
  std::int32_t SmallValue;
  std::int16_t SoldierEstimateFactors[kSoldierFactors];
  CMapObject* MapObjectSlots[kMapObjectSlots];
  std::vector<CMapObject*> MapObjectList;
  std::int32_t TrayValue;
  std::int32_t MonthTurnValueA;
  std::int32_t MonthTurnValueB;
  std::int32_t CoalitionRecruitCounter;
  std::int32_t CoalitionFormationCounter;
  CoalitionRecord CoalitionRecords[kCoalitionRecords];
  std::int32_t CoalitionMessageLock;
  std::int32_t QuestScriptValue;
  std::int32_t TraitValuesA[kTraits];
  std::int32_t TraitValuesB[kTraits];
  std::int32_t LateValue;
  CKyoten* LateKyoten;
  std::uint8_t Countdown;
  std::int32_t WatchMode;
  std::int32_t DelegationSettings[kDelegationSettings];
  std::int32_t LateValues[kLateValues];
  // The unit-search cursors a loaded save carried (see Serialize); 0 when it carried none.
  std::int32_t SavedButaiCursors = 0;
  std::uint8_t StateFlags;
  std::uint16_t HelpFlags;
  CKeiryakuSlot PactTable[kPactSlots];
  CameraRecord CameraStack[kCameraStack];
  std::int32_t CameraCount;
  std::int32_t ViewRecordA[7];
  std::int32_t ViewRecordB[7];
  std::int32_t QuestTargetNodes[kQuestTargets];
  std::int32_t QuestTargetOfficers[kQuestTargets];
  std::uint8_t UiFlags[kUiFlags];
  std::uint8_t JustLoaded = 0;
  std::uint8_t Resumed = 0;
  std::uint8_t PhaseSequenceStarted = 0;
  std::uint8_t SettingsChanged = 0;
  std::uint8_t RecomputeHold = 0;
  std::uint8_t MonthReports[kMonthReports] = {};
  std::uint8_t EndingRunning = 0;
  std::uint8_t Cleared = 0;
  std::uint8_t CommandFlags = 0;
  CMapObject* RunFocusObject = nullptr;
  std::int32_t RunStepValue = 0;
  static constexpr std::uint32_t kCommandFlagJunsatsu = 6;
  static constexpr std::uint32_t kCommandFlagTeisatsu = 4;
};
