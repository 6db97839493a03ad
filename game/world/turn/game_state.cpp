// CGameState: the running game's state and its saved form.
#include "game/world/turn/game_state.h"

#include "game/army/butai.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/record_transfer.h"
#include "game/world/records/kahou.h"
#include "game/world/records/quest.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state_arrays.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The world's unit-search cursors, each plus one, range 0 in the low half; 0 without a world.
std::int32_t PackButaiSearchCursors() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  // Adding one lets a cursor of -1 travel as 0. The clamp keeps each value within 16 bits, so
  // range 0 cannot spill into the half that belongs to range 1.
  const auto half = [world](std::int32_t range) {
    return static_cast<std::uint32_t>(std::clamp(world->GetLastButai(range) + 1, 0, 0xFFFF));
  };
  // Cursors 4 and 9 become 5 and 10, packed as 5 + 10 x 65536 = 655365.
  return static_cast<std::int32_t>(half(0) | half(1) << 16);
}

// Borrowed, and may be null: PushCameraState then records a default CameraRecord and
// PopCameraState moves nothing.
IMapCamera* gMapCamera = nullptr;
// Borrowed pointer to a word kept elsewhere; Serialize reads and writes through it, so it must
// stay valid for as long as it is installed.
std::int32_t* gSavedOverlayWord = nullptr;

// Season by month 1..12.
constexpr std::int32_t kSeasonOfMonth[12] = {3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};

// The test includes the named version itself: an archive whose version equals first passes.
bool IsGameStateVersionAbove(const CArchive& archive, GameStateVersion first) {
  return archive.GetVersion() >= static_cast<std::int32_t>(first);
}

// An index outside the array gives the nearest end, so -3 reaches entry 0 and N reaches entry N -
// 1. Callers always get a real entry, but a wrong index is not reported and a write through it
// changes that end entry.
template <class T, std::size_t N>
T& ClampedGameStateEntry(T (&entries)[N], std::int32_t i) {
  return entries[static_cast<std::size_t>(std::clamp<std::int32_t>(i, 0, N - 1))];
}

// words32 is the number of words, not of bits. Bit 70 sits in word 2 (70 / 32) at position 6 (70 %
// 32). The range test comes first, so a negative index never reaches the division or the shift.
bool TestGameStateBit(const std::uint32_t* words, std::int32_t words32, std::int32_t i) {
  return i >= 0 && i < words32 * 32 && (words[i / 32] >> (i % 32) & 1u) != 0;
}

// Uses the same layout as TestGameStateBit; an index outside the words changes nothing.
void SetGameStateBit(std::uint32_t* words, std::int32_t words32, std::int32_t i, bool on) {
  if (i < 0 || i >= words32 * 32) return;
  const std::uint32_t mask = 1u << (i % 32);
  words[i / 32] = on ? words[i / 32] | mask : words[i / 32] & ~mask;
}

// The list fills from the front and -1 marks a free entry, so the first -1 ends the search. An id
// already present is not added twice, and once all kQuestTargets entries are taken a further id is
// dropped silently.
void AddQuestTarget(std::int32_t* targets, std::int32_t id) {
  if (id < 0) return;
  for (std::int32_t i = 0; i < CGameState::kQuestTargets; ++i) {
    if (targets[i] == id) return;
    if (targets[i] == -1) {
      targets[i] = id;
      return;
    }
  }
}

}  // namespace

// Hands back the camera installed before, so a caller can put it back later.
IMapCamera* SetMapCamera(IMapCamera* camera) { return std::exchange(gMapCamera, camera); }
IMapCamera* GetMapCamera() { return gMapCamera; }
void SetSavedOverlayWord(std::int32_t* word) { gSavedOverlayWord = word; }

CGameState::CGameState() { Reset(); }

// Also runs from the constructor, so a new state and a restarted one begin alike. Pointers to
// clans, corps, bases and officers are only set to null; the records they pointed to are not
// touched.
void CGameState::Reset() {
  std::memset(Title, 0, sizeof Title);
  FlagWord = 0;
  std::fill(std::begin(ScriptPairs), std::end(ScriptPairs), ScriptPair{});
  PlanDate.FromDays(0);
  for (auto& flags : GundanSlotFlags) flags[0] = flags[1] = 1;
  StartDate.FromHours(0);
  // Hour count 0 is the zero date, which CGameDate::IsValid rejects until a real date is set.
  CurrentDate.FromHours(0);
  PlayerGundan = nullptr;
  AuxSeiryoku = nullptr;
  PlayerKyoten = nullptr;
  ModeByte = 0;
  StartType = -1;
  PlayMode = -1;
  ElapsedDays = 0;
  ElapsedTenDays = 0;
  ElapsedMonths = 0;
  GameRandomKey = 0;
  for (ClanPairSlot& slot : ClanPairSlots) {
    slot.first = nullptr;
    slot.second = nullptr;
    slot.value = -1;
  }
  std::fill(std::begin(FlagBits), std::end(FlagBits), 0u);
  std::fill(std::begin(QuestStates), std::end(QuestStates), std::uint8_t{0});
  std::fill(std::begin(QuestClosedBits), std::end(QuestClosedBits), 0u);
  std::fill(std::begin(QuestShownBits), std::end(QuestShownBits), 0u);
  std::fill(std::begin(QuestDates), std::end(QuestDates), std::int16_t{0});
  for (std::int32_t i = 0; i < kOwnerRecords; ++i) ResetOwnerRecord(i);
  SeiryokuRefList.clear();
  ListDate.FromDays(0);
  AiDate.FromDays(0);
  // The queue is created by the first reset, the one in the constructor, and kept by later ones.
  // Serialize relies on this and uses ThinkQueue without a null test.
  if (ThinkQueue == nullptr) ThinkQueue = std::make_unique<CAiThinkQueue>();
  ThinkQueue->Reset();
  TeisatsuRoutes.Clear();
  QuestFlag = 0;
  OfficerA = nullptr;
  OfficerB = nullptr;
  PanelKind = -1;
  std::fill(std::begin(MerchantKahou), std::end(MerchantKahou), nullptr);
  std::fill(std::begin(TradeStock), std::end(TradeStock), std::uint16_t{0});
  RelationDate.FromHours(0);
  SmallValue = 0;
  std::fill(std::begin(SoldierEstimateFactors), std::end(SoldierEstimateFactors), std::int16_t{0});
  std::fill(std::begin(MapObjectSlots), std::end(MapObjectSlots), nullptr);
  MapObjectList.clear();
  TrayValue = 0;
  MonthTurnValueA = -1;
  MonthTurnValueB = -1;
  CoalitionRecruitCounter = 0;
  CoalitionFormationCounter = 0;
  for (std::int32_t i = 0; i < kCoalitionRecords; ++i) ResetCoalitionRecord(i);
  CoalitionMessageLock = 0;
  QuestScriptValue = 0;
  std::fill(std::begin(TraitValuesA), std::end(TraitValuesA), 0);
  std::fill(std::begin(TraitValuesB), std::end(TraitValuesB), 0);
  LateValue = -1;
  LateKyoten = nullptr;
  Countdown = 0;
  WatchMode = 0;
  std::fill(std::begin(DelegationSettings), std::end(DelegationSettings), 1);
  std::fill(std::begin(LateValues), std::end(LateValues), 0);
  StateFlags = 0;
  HelpFlags = 0;
  std::fill(std::begin(PactTable), std::end(PactTable), CKeiryakuSlot{});
  std::fill(std::begin(CameraStack), std::end(CameraStack), CameraRecord{});
  CameraCount = 0;
  std::fill(std::begin(ViewRecordA), std::end(ViewRecordA), 0);
  std::fill(std::begin(ViewRecordB), std::end(ViewRecordB), 0);
  // -1 is the free mark AddQuestTarget looks for; with any other filler, no target could be added.
  std::fill(std::begin(QuestTargetNodes), std::end(QuestTargetNodes), -1);
  std::fill(std::begin(QuestTargetOfficers), std::end(QuestTargetOfficers), -1);
  std::fill(std::begin(UiFlags), std::end(UiFlags), std::uint8_t{0});
  JustLoaded = 0;
  Resumed = 0;
  PhaseSequenceStarted = 0;
  SettingsChanged = 0;
  RecomputeHold = 0;
  std::fill(std::begin(MonthReports), std::end(MonthReports), std::uint8_t{0});
  EndingRunning = 0;
  Cleared = 0;
  CommandFlags = 0;
  RunFocusObject = nullptr;
  RunStepValue = 0;
}

// The stored pointer is checked at each call, so an object that has stopped being active reads as
// null although RunFocusObject still holds it.
CMapObject* CGameState::GetRunFocusObject() const {
  return IsActiveMapObject(RunFocusObject) ? RunFocusObject : nullptr;
}

// ---- saved form ------------------------------------------------------------------------

bool CGameState::Serialize(CArchive& archive) {
  // One sequence of transfers serves both directions, so its order is the layout of the save. A
  // field added, dropped or moved without a version test makes everything after it in older saves
  // read from the wrong place.
  const bool loading = archive.IsLoading();
  TransferBytes(archive, Title);          // 1
  archive.Transfer(FlagWord);             // 2
  for (ScriptPair& pair : ScriptPairs) {  // 3
    archive.Transfer(pair.key);
    archive.Transfer(pair.value);
  }
  PlanDate.Serialize(archive);                    // 4
  TransferBytePairs11(archive, GundanSlotFlags);  // 5
  // The flag bytes are read in every version to stay in step with the archive, but those of older
  // saves are then replaced by 1, the value Reset gives.
  if (loading && !IsGameStateVersionAbove(archive, GameStateVersion::KeepsCorpsSlotFlags)) {
    for (auto& flags : GundanSlotFlags) flags[0] = flags[1] = 1;
  }
  TransferBytes(archive, ExtraBytes);  // 6
  archive.Transfer(WatchMode);         // 7
  StartDate.Serialize(archive);        // 8
  CurrentDate.Serialize(archive);
  TransferGundanRef(archive, PlayerGundan);  // 9
  TransferSeiryokuRef(archive, AuxSeiryoku);
  TransferKyotenRef(archive, PlayerKyoten);
  archive.Transfer(ModeByte);  // 10
  archive.Transfer(StartType);
  archive.Transfer(PlayMode);
  archive.Transfer(ElapsedDays);
  archive.Transfer(ElapsedTenDays);
  archive.Transfer(ElapsedMonths);
  std::uint32_t randomState = GetRandomState();  // 11
  archive.Transfer(randomState);
  // When saving, this puts back the state just read and changes nothing; when loading, it makes
  // the random sequence continue from the saved point.
  SetRandomState(randomState);
  archive.Transfer(GameRandomKey);            // 12
  for (ClanPairSlot& slot : ClanPairSlots) {  // 13
    slot.date.Serialize(archive);
    TransferSeiryokuRef(archive, slot.first);
    TransferSeiryokuRef(archive, slot.second);
    archive.Transfer(slot.value);
  }
  for (std::uint32_t& word : FlagBits) archive.Transfer(word);  // 14
  TransferBytes(archive, QuestStates);
  for (std::uint32_t& word : QuestClosedBits) archive.Transfer(word);
  for (std::uint32_t& word : QuestShownBits) archive.Transfer(word);
  for (std::int16_t& date : QuestDates) archive.Transfer(date);
  for (OwnerRecord& record : OwnerRecords) {  // 15
    record.date.Serialize(archive);
    TransferBytes(archive, record.text);
    archive.Transfer(record.value);
    archive.Transfer(record.first[0]);
    archive.Transfer(record.first[1]);
    archive.Transfer(record.second[0]);
    archive.Transfer(record.second[1]);
    for (CSeiryoku*& clan : record.clans) TransferSeiryokuRef(archive, clan);
    archive.Transfer(record.last);
  }
  // Saves below this version do not contain these fields, so reading must skip them. The fields
  // then keep whatever they held before the load.
  if (IsGameStateVersionAbove(archive, GameStateVersion::LateMonthTurnFields)) {  // 16
    archive.Transfer(LateValue);
    TransferKyotenRef(archive, LateKyoten);
    archive.Transfer(Countdown);
  }
  if (IsGameStateVersionAbove(archive, GameStateVersion::LateValues)) {  // 17
    for (std::int32_t& value : LateValues) archive.Transfer(value);
  }
  // 18: a reserved word (0 in older saves). Ours carry the world's two unit-search cursors,
  // each plus one (range 0 in the low half): a cursor is the unit id handed out last, which
  // the units alive do not tell, and a loaded game must hand out the ids the saving game would.
  std::int32_t cursors = loading ? 0 : PackButaiSearchCursors();
  archive.Transfer(cursors);
  // Loading only sets the packed word aside; the world's own cursors are not moved here. An older
  // save leaves 0 in it, the same value a save made without a world has.
  if (loading) SavedButaiCursors = cursors;
  ThinkQueue->Serialize(archive);                   // 19
  TransferRecordRefList(archive, SeiryokuRefList);  // 20
  archive.Transfer(PanelKind);                      // 21
  // The same slots are transferred three times. Saving writes three equal copies, and when loading
  // the last one read stays in place. The count of three is part of the layout.
  for (int copy = 0; copy < 3; ++copy) {            // 22
    for (CKahou*& treasure : MerchantKahou) TransferKahouRef(archive, treasure);
  }
  archive.Transfer(QuestFlag);  // 23
  TransferBushouRef(archive, OfficerA);
  TransferBushouRef(archive, OfficerB);
  for (std::uint16_t& stock : TradeStock) archive.Transfer(stock);  // 24
  RelationDate.Serialize(archive);                                  // 25
  archive.Transfer(StateFlags);                                     // 26
  archive.Transfer(HelpFlags);
  for (std::int16_t& factor : SoldierEstimateFactors) archive.Transfer(factor);  // 27
  TransferMapObjectSlots(archive, MapObjectSlots);                               // 28
  // Stands in when no overlay word is installed, so that the save still holds the word: 0 is
  // written, and a loaded value is read and dropped.
  std::int32_t overlayScratch = 0;                                               // 29
  archive.Transfer(gSavedOverlayWord != nullptr ? *gSavedOverlayWord : overlayScratch);
  archive.Transfer(SmallValue);                   // 30
  TransferMapObjectList(archive, MapObjectList);  // 31
  archive.Transfer(TrayValue);                    // 32
  AiDate.Serialize(archive);                      // 33
  archive.Transfer(CoalitionRecruitCounter);      // 34
  archive.Transfer(CoalitionFormationCounter);
  archive.Transfer(CoalitionMessageLock);
  archive.Transfer(QuestScriptValue);
  GetKinLedger().Serialize(archive);       // 35
  for (CKeiryakuSlot& slot : PactTable) {  // 36
    archive.Transfer(slot.target);
    archive.Transfer(slot.targetClan);
    archive.Transfer(slot.delay);
    archive.Transfer(slot.kind);
    archive.Transfer(slot.activeLimit);
    archive.Transfer(slot.plottingClan);
    archive.Transfer(slot.disloyalty);
    archive.Transfer(slot.remainingDays);
    // The reserved entries are transferred too, since they take up room in every saved slot.
    archive.Transfer(slot.reserved[0]);
    archive.Transfer(slot.reserved[1]);
  }
  for (CoalitionRecord& record : CoalitionRecords) {  // 37
    record.date.Serialize(archive);
    TransferIntArray120(archive, record.markers);
    archive.Transfer(record.state);
  }
  for (std::int32_t& value : TraitValuesA) archive.Transfer(value);  // 38
  for (std::int32_t& value : TraitValuesB) archive.Transfer(value);
  for (std::int32_t& value : DelegationSettings) archive.Transfer(value);  // 39
  archive.Transfer(MonthTurnValueA);                                       // 40
  archive.Transfer(MonthTurnValueB);
  // The target lists are not saved but derived. This has to follow the transfers, because it reads
  // the quest states, the shown bits and the player's corps.
  if (loading) RebuildQuestTargets();  // 41
  return archive.GetErrorCount() == 0;
}

bool CGameState::SerializeFixed(CArchive& archive) { return IsArchiveHealthy(archive); }

// ---- dates -------------------------------------------------------------------------------

void CGameState::SetCurrentDate(const CGameDate& date) {
  // Has to be taken before CurrentDate is overwritten. Hours are ignored, and the longer counts
  // grow by whole spans within the jump: 45 days add 45, 4 and 1. AdvanceGameClock instead counts
  // the boundaries it crosses. A move back in time gives a negative d and lowers the counts.
  const std::int32_t d = date.ToDays() - CurrentDate.ToDays();
  ElapsedDays += d;
  ElapsedTenDays += d / 10;
  ElapsedMonths += d / 30;
  CurrentDate.Assign(date);
}

// Months 12, 1 and 2 share season 3, so that season runs across the end of the year. A month
// outside 1..12 gives -1 instead of reading past the table.
std::int32_t CGameState::SeasonOfMonth(std::int32_t month) {
  return month >= 1 && month <= 12 ? kSeasonOfMonth[month - 1] : -1;
}

std::int32_t CGameState::GetSeason() const { return SeasonOfMonth(CurrentDate.month); }

// Day 10 still belongs to third 0, day 11 opens third 1 and day 21 opens third 2.
std::int32_t CGameState::GetThirdOfMonth() const {
  if (CurrentDate.day <= 10) return 0;
  return CurrentDate.day <= 20 ? 1 : 2;
}

// Compares the season of this month with that of the month before: month 3 has season 0 after
// season 3 and passes, month 4 has 0 after 0 and does not.
bool CGameState::IsSeasonStart() const {
  return IsEarlyMonth() && SeasonOfMonth(GetPreviousMonth()) != GetSeason();
}

// ---- player ------------------------------------------------------------------------------

CSeiryoku* CGameState::GetPlayerSeiryoku() const {
  // The player's clan is not stored by itself but follows from the corps, so replacing
  // PlayerGundan can change the clan as well.
  return PlayerGundan != nullptr ? PlayerGundan->GetSeiryoku() : nullptr;
}

// Does nothing unless old is the player's corps. A replacement that is not a valid record leaves
// the player with no corps rather than with a pointer to an unusable one.
void CGameState::ReplacePlayerGundan(const CGundan* old, CGundan* replacement) {
  if (PlayerGundan == old) PlayerGundan = IsValidRecord(replacement) ? replacement : nullptr;
}

// Choosing a base also moves the player to that base's corps. Null clears the base alone and
// leaves PlayerGundan as it was.
void CGameState::SetPlayerKyoten(CKyoten* base) {
  PlayerKyoten = base;
  if (base != nullptr) PlayerGundan = base->GetGundan();
}

CGundan* CGameState::GetPlayerKyotenGundan() const {
  return PlayerKyoten != nullptr ? PlayerKyoten->GetGundan() : nullptr;
}

// Goes by the base, where GetPlayerSeiryoku goes by the corps. ReplacePlayerGundan changes only
// the corps, so the two answers can differ.
CSeiryoku* CGameState::GetPlayerKyotenSeiryoku() const {
  return PlayerKyoten != nullptr ? PlayerKyoten->GetSeiryoku() : nullptr;
}

// ---- records -----------------------------------------------------------------------------

CGameState::ClanPairSlot& CGameState::GetClanPairSlot(std::int32_t i) {
  return ClampedGameStateEntry(ClanPairSlots, i);
}

void CGameState::ResetClanPairSlot(std::int32_t i) {
  ClanPairSlot& slot = GetClanPairSlot(i);
  slot.first = nullptr;
  slot.second = nullptr;
  slot.value = -1;
}

// The clan pointers are stored as given, with no validity test, and overwrite what the slot held.
void CGameState::SetClanPairSlot(std::int32_t i, const CGameDate& date, CSeiryoku* first,
                                 CSeiryoku* second, std::int32_t value) {
  ClanPairSlot& slot = GetClanPairSlot(i);
  slot.date.Assign(date);
  slot.first = first;
  slot.second = second;
  slot.value = value;
}

CGameState::OwnerRecord& CGameState::GetOwnerRecord(std::int32_t i) {
  return ClampedGameStateEntry(OwnerRecords, i);
}

void CGameState::ResetOwnerRecord(std::int32_t i) {
  OwnerRecord& record = GetOwnerRecord(i);
  record.date.Set(0, 1, 1, 0);
  record.first[0] = record.first[1] = 0;
  record.second[0] = record.second[1] = 0;
  std::fill(std::begin(record.clans), std::end(record.clans), nullptr);
  record.last = 0;
}

CGameState::CoalitionRecord& CGameState::GetCoalitionRecord(std::int32_t i) {
  return ClampedGameStateEntry(CoalitionRecords, i);
}

// Every marker goes back to kNoCoalitionMember, so FillCoalitionRecord has to write only the
// members.
void CGameState::ResetCoalitionRecord(std::int32_t i) {
  CoalitionRecord& record = GetCoalitionRecord(i);
  record.state = -1;
  std::fill(std::begin(record.markers), std::end(record.markers), kNoCoalitionMember);
}

// Without a valid coalition record under i, nothing is changed. Otherwise members are added to the
// markers already there; marks from an earlier fill stay until ResetCoalitionRecord clears them.
void CGameState::FillCoalitionRecord(const CGameDate& date, std::int32_t i, std::int32_t state) {
  const CRengou* rengou = LookupRecord<CRengou>(i);
  if (!IsValidRecord(rengou)) return;
  CoalitionRecord& record = GetCoalitionRecord(i);
  record.index = i;
  record.date.Assign(date);
  record.state = state;
  for (const CSeiryoku* member : rengou->Members()) {
    const std::int32_t id = RecordIdOf(member);
    // A clan's marker holds its own id at that same index: clan 7 sets markers[7] to 7. The bounds
    // keep an id outside the clan range from writing past the array.
    if (id >= 0 && id < kClans) record.markers[id] = id;
  }
}

bool CGameState::IsCoalitionRecordActive(std::int32_t i) {
  return GetCoalitionRecord(i).index < kCoalitionRecords;
}

// ---- flags -------------------------------------------------------------------------------

bool CGameState::TestFlagWordBit(std::int32_t i) const {
  // The bounds come first because shifting a 32-bit word by a negative count or by 32 and more is
  // undefined.
  return i >= 0 && i < 32 && (FlagWord >> i & 1u) != 0;
}

bool CGameState::TestFlagBit(std::int32_t i) const {
  return TestGameStateBit(FlagBits, kFlagBitWords, i);
}

void CGameState::SetFlagBit(std::int32_t i, bool on) {
  SetGameStateBit(FlagBits, kFlagBitWords, i, on);
}

// Bits 0 to 7 exist, and others are ignored. Bit 3 has mask 8: on sets it with OR, off clears it
// by AND with the inverted mask, and the other flags stay as they are.
void CGameState::SetStateFlag(std::int32_t bit, bool on) {
  if (bit < 0 || bit >= 8) return;
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  StateFlags = on ? StateFlags | mask : StateFlags & ~mask;
}

// Works like SetStateFlag, but on a 16-bit word, so bits 0 to 15 are accepted.
void CGameState::SetHelpFlag(std::int32_t bit, bool on) {
  if (bit < 0 || bit >= 16) return;
  const auto mask = static_cast<std::uint16_t>(1u << bit);
  HelpFlags = on ? HelpFlags | mask : HelpFlags & ~mask;
}

// ---- quests ------------------------------------------------------------------------------

std::int32_t CGameState::GetQuestState(std::int32_t quest) const {
  // -1 marks an unknown quest number; it cannot be mistaken for a stored state, since those are
  // unsigned bytes.
  return quest >= 0 && quest < kQuests ? QuestStates[quest] : -1;
}

// States 2 to 4 set the closed bit and are passed on to the quests whose parent this is; state 1
// sets the shown bit. Other states are just stored. With state 4, a child in state 0 or 1 also
// becomes 4 and passes it to its own children, while a child already in 2, 3 or 4 keeps its state.
void CGameState::SetQuestState(std::int32_t quest, std::int32_t state) {
  if (quest < 0 || quest >= kQuests) return;
  // Stored before the children are visited. A recursive call then finds this quest in its new
  // state, so even parents that form a loop come to an end.
  QuestStates[quest] = static_cast<std::uint8_t>(state);
  if (state >= 2 && state <= 4) SetQuestClosedBit(quest, true);
  const CQuest* slot = LookupRecord<CQuest>(quest);
  if (IsValidRecord(slot) && state >= 2 && state <= 4) {
    for (std::int32_t child = 0; child < kQuests; ++child) {
      const CQuest* c = LookupRecord<CQuest>(child);
      if (!IsValidRecord(c) || c->GetParentQuest() != quest) continue;
      const std::int32_t childState = QuestStates[child];
      // State 2 takes away only the shown bit of a running child. The child stays in state 1, and
      // its own children are not visited.
      if (state == 2 && childState == 1) SetQuestShownBit(child, false);
      // Only a child in state 1 follows into state 3; one still in state 0 is left alone.
      if (state == 3 && childState == 1) SetQuestState(child, 3);
      if (state == 4 && (childState == 0 || childState == 1)) SetQuestState(child, 4);
    }
    return;
  }
  // A quest that leaves state 1 does not lose its own shown bit here; RebuildQuestTargets clears
  // it.
  if (state == 1) SetQuestShownBit(quest, true);
}

bool CGameState::IsQuestClosedBit(std::int32_t quest) const {
  return TestGameStateBit(QuestClosedBits, kQuestBitWords, quest);
}

void CGameState::SetQuestClosedBit(std::int32_t quest, bool on) {
  SetGameStateBit(QuestClosedBits, kQuestBitWords, quest, on);
}

bool CGameState::IsQuestShownBit(std::int32_t quest) const {
  return TestGameStateBit(QuestShownBits, kQuestBitWords, quest);
}

void CGameState::SetQuestShownBit(std::int32_t quest, bool on) {
  SetGameStateBit(QuestShownBits, kQuestBitWords, quest, on);
}

// Points into the table itself, so a write through it changes the stored date. The caller has to
// test for null, which an unknown quest number gives.
std::int16_t* CGameState::GetQuestDate(std::int32_t quest) {
  return quest >= 0 && quest < kQuests ? &QuestDates[quest] : nullptr;
}

void CGameState::SetQuestDate(std::int32_t quest, std::int16_t value) {
  if (quest >= 0 && quest < kQuests) QuestDates[quest] = value;
}

// Builds both target lists anew from the shown quests. Running it again is harmless, because the
// lists are emptied first and AddQuestTarget skips ids already present.
void CGameState::RebuildQuestTargets() {
  for (std::int32_t q = 0; q < kQuests; ++q) {
    // After this loop, only quests in state 1 can still be shown, so finished ones add no targets
    // below.
    if (QuestStates[q] != 1) SetQuestShownBit(q, false);
  }
  // Emptied before the test for quest data, so without data the lists end up empty rather than out
  // of date.
  std::fill(std::begin(QuestTargetNodes), std::end(QuestTargetNodes), -1);
  std::fill(std::begin(QuestTargetOfficers), std::end(QuestTargetOfficers), -1);
  const IQuestData* data = GetQuestData();
  if (data == nullptr) return;
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CKyoten* homeBase = player != nullptr ? player->GetHomeBase() : nullptr;
  constexpr std::int32_t kMaxTargetsPerQuest = 64;
  QuestTarget targets[kMaxTargetsPerQuest];
  for (std::int32_t q = 0; q < kQuests; ++q) {
    if (!IsQuestShownBit(q)) continue;
    // The reported count is capped at the buffer size, so the loop cannot read past the 64
    // entries; a count of zero or less simply skips it.
    const std::int32_t count =
        std::min(data->GetTargets(q, targets, kMaxTargetsPerQuest), kMaxTargetsPerQuest);
    for (std::int32_t t = 0; t < count; ++t) {
      std::int32_t id = targets[t].id;
      if (targets[t].kind == 0) {
        // A target id of -1 stands for the player's home base. Without an active one the id stays
        // -1, which AddQuestTarget ignores.
        if (id == -1) id = IsActiveMapObject(homeBase) ? homeBase->GetNodeIndex() : -1;
        AddQuestTarget(QuestTargetNodes, id);
      } else if (targets[t].kind == 1) {
        // For officers, -1 stands for the leader of the player's clan.
        if (id == -1) {
          const CBushou* leader = IsValidRecord(player) ? player->GetDaimyou() : nullptr;
          id = RecordIdOf(leader);
        }
        AddQuestTarget(QuestTargetOfficers, id);
      }
    }
  }
}

// ---- script pairs ------------------------------------------------------------------------

CGameState::ScriptPairResult CGameState::AddScriptPair(std::int32_t key, std::int32_t value) {
  for (std::int32_t i = 0; i < kScriptPairs; ++i) {
    ScriptPair& pair = ScriptPairs[i];
    // A slot is free only when key and value are both -1; a pair with just one of them at -1
    // counts as taken.
    if (pair.key == -1 && pair.value == -1) {
      pair = {key, value};
      return {true, i};
    }
    // A key already present keeps its value, and the caller gets false with the slot's index. To
    // change the value, remove the key first.
    if (pair.key == key) return {false, i};
  }
  // Reached only when every slot is taken by another key; the default result then stands for a
  // full table.
  return {};
}

// A missing key and a key stored with the value -1 both give -1, so the result alone cannot tell
// them apart.
std::int32_t CGameState::FindScriptValue(std::int32_t key) const {
  for (const ScriptPair& pair : ScriptPairs) {
    if (pair.key == key) return pair.value;
  }
  return -1;
}

// Goes through the whole table, so every slot with this key is cleared. Later pairs are not moved
// up and keep their indexes.
void CGameState::RemoveScriptKey(std::int32_t key) {
  for (ScriptPair& pair : ScriptPairs) {
    if (pair.key == key) pair = ScriptPair{};
  }
}

// ---- AI, lists and trade -----------------------------------------------------------------

std::int32_t CGameState::GetTradeStock(std::int32_t k) const {
  return k >= 0 && k < kTradeGoods ? TradeStock[k] : 0;
}

// The amount is clamped before the cast, since a negative number cast to 16 bits would turn into a
// large stock.
void CGameState::SetTradeStock(std::int32_t k, std::int32_t n) {
  if (k >= 0 && k < kTradeGoods)
    TradeStock[k] = static_cast<std::uint16_t>(std::clamp(n, 0, kMaxTradeStock));
}

// Taking more than there is empties the stock: 30 less 50 is -20, which SetTradeStock raises to 0.
// The shortfall is not reported.
void CGameState::TakeTradeStock(std::int32_t k, std::int32_t n) {
  SetTradeStock(k, GetTradeStock(k) - n);
}

CKahou* CGameState::GetMerchantKahou(std::int32_t i) const {
  return i >= 0 && i < kMerchantSlots ? MerchantKahou[i] : nullptr;
}

void CGameState::SetMerchantKahou(std::int32_t i, CKahou* treasure) {
  if (i >= 0 && i < kMerchantSlots) MerchantKahou[i] = treasure;
}

// Counts only valid records, so the result can be lower than the number of slots that are not
// null.
std::int32_t CGameState::CountMerchantKahou() const {
  return static_cast<std::int32_t>(std::count_if(std::begin(MerchantKahou), std::end(MerchantKahou),
                                                 [](const CKahou* k) { return IsValidRecord(k); }));
}

// Null empties every slot. Otherwise each slot holding the treasure is dropped and the rest move
// up in order: A, B, C without B becomes A, C, null.
void CGameState::RemoveMerchantKahou(const CKahou* treasure) {
  if (treasure == nullptr) {
    std::fill(std::begin(MerchantKahou), std::end(MerchantKahou), nullptr);
    return;
  }
  CKahou** end = std::remove(std::begin(MerchantKahou), std::end(MerchantKahou), treasure);
  // std::remove leaves old pointers behind the new end; without this fill, a treasure that moved
  // up could appear twice.
  std::fill(end, std::end(MerchantKahou), nullptr);
}

// Accepts 0 to 2 only, so the -1 from Reset cannot be brought back through here.
void CGameState::SetPanelKind(std::int32_t k) {
  if (k >= 0 && k <= 2) PanelKind = k;
}

void CGameState::SetSoldierEstimateFactor(std::int32_t i, std::int32_t n) {
  if (i >= 0 && i < kSoldierFactors) SoldierEstimateFactors[i] = static_cast<std::int16_t>(n);
}

void CGameState::SetMapObjectSlot(std::int32_t i, CMapObject* object) {
  if (i >= 0 && i < kMapObjectSlots) MapObjectSlots[i] = object;
}

// A slot or k out of range reads as false, although Reset starts every real flag at 1.
bool CGameState::GetGundanSlotFlag(std::int32_t slot, std::int32_t k) const {
  return slot >= 0 && slot < kCorpsSlots && k >= 0 && k < 2 && GundanSlotFlags[slot][k] != 0;
}

void CGameState::SetGundanSlotFlag(std::int32_t slot, std::int32_t k, bool flag) {
  if (slot >= 0 && slot < kCorpsSlots && k >= 0 && k < 2) GundanSlotFlags[slot][k] = flag ? 1 : 0;
}

void CGameState::SetTraitValueA(std::int32_t trait, std::int32_t n) {
  if (trait >= 0 && trait < kTraits) TraitValuesA[trait] = n;
}

void CGameState::SetTraitValueB(std::int32_t trait, std::int32_t n) {
  if (trait >= 0 && trait < kTraits) TraitValuesB[trait] = n;
}

// A value outside 0..kMaxCountdown is ignored and the old countdown goes on; it is not clamped as
// SetTradeStock does.
void CGameState::SetCountdown(std::int32_t n) {
  if (n >= 0 && n <= kMaxCountdown) Countdown = static_cast<std::uint8_t>(n);
}

// The test keeps the unsigned count at 0, where a further decrement would wrap it to its largest
// value. The result is the count after the step.
std::int32_t CGameState::StepCountdown() {
  if (Countdown != 0) --Countdown;
  return Countdown;
}

void CGameState::SetDelegationSetting(std::int32_t i, std::int32_t n) {
  if (i >= 0 && i < kDelegationSettings) DelegationSettings[i] = n;
}

// Gives the slot itself, not a copy, so changes through the pointer go into the table that
// Serialize saves.
CKeiryakuSlot* CGameState::GetPactSlot(std::int32_t i) {
  return i >= 0 && i < kPactSlots ? &PactTable[i] : nullptr;
}

// ---- camera and views --------------------------------------------------------------------

CameraRecord CGameState::PushCameraState() {
  // Without a camera a default record is still pushed, so a later pop finds an entry of its own.
  const CameraRecord record = gMapCamera != nullptr ? gMapCamera->Read() : CameraRecord{};
  // On a full stack the record is returned to the caller but not kept.
  if (CameraCount < kCameraStack) CameraStack[CameraCount++] = record;
  return record;
}

// Returns to the view pushed last; an empty stack leaves the camera alone.
void CGameState::PopCameraState(std::int32_t transition, bool firstMove) {
  if (CameraCount <= 0) return;
  // The entry is taken off before the camera test, so the stack shrinks even when there is no
  // camera to move.
  const CameraRecord record = CameraStack[--CameraCount];
  if (gMapCamera == nullptr) return;
  gMapCamera->ResetMotion();
  gMapCamera->MoveTo(record, transition, firstMove);
}

// The seven values are copied out in either case; the result tells whether the last of them is at
// least 1.
bool CGameState::GetViewRecord(bool second, std::int32_t (&out)[7]) const {
  const std::int32_t(&view)[7] = second ? ViewRecordB : ViewRecordA;
  std::copy(std::begin(view), std::end(view), std::begin(out));
  return view[6] >= 1;
}

// The record is stored whatever it holds; as in GetViewRecord, false only means that its last
// value is below 1.
bool CGameState::SetViewRecord(bool second, const std::int32_t (&in)[7]) {
  std::int32_t(&view)[7] = second ? ViewRecordB : ViewRecordA;
  std::copy(std::begin(in), std::end(in), std::begin(view));
  return view[6] >= 1;
}
