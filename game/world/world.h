// CWorld: the single in-memory world of the game. Created once when the program starts and
// kept until it ends, it owns one fixed-size table for every kind of world record (33
// tables), the lists of the records in play, the order registry, the game state and the
// misc record. A new game and a loaded game never reallocate the tables: they empty the
// world (Clear), read fixed data and then a scenario or a save into the existing records,
// and run the post-load passes (RelinkAllRecords, RefreshAllRecords, ReattachMapObjects).
//
// Everything reaches the world through GetWorld and a record through the world's accessor
// for its table and the record's id. The world runs on the main thread; loads run on the
// loading scene's loader thread while the main thread only draws, and saves are written by
// the background worker, which reports a failure through SetPendingSaveResult.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/record_table.h"
#include "lib/owinsys/system/worker_thread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CGameState;
class CKoudouLog;
class CGundanRemarkBoard;
class CMapObject;
class CMeirei;
class CSaveManager;
class CTutorial;
class CWorldMisc;
class CTownLayouts;
class CWorldRecord;
class IMeireiRegistry;

class CWorld final : public ISaveFinisher {
 public:
  // Officer id categories: 13 fixed ranges of the officer table.
  static constexpr std::int32_t kBushouCategoryCount = 13;
  // Map cells: 768 x 384; callers pass kNoCell for a point outside the grid.
  static constexpr std::int32_t kCellColumns = 768;
  static constexpr std::int32_t kNoCell = 294913;
  // The base name of the autosave.
  static constexpr const char* kAutosaveName = "autosavedaZVEN";
  static constexpr std::int32_t kAutosaveSlot = 255;
  // Messages of a failed load or save, and of a failed background save.
  static constexpr std::int32_t kMsgLoadFailed = 19497;
  static constexpr std::int32_t kMsgSaveFailed = 19491;
  static constexpr std::int32_t kMsgBackgroundSaveFailed = 10209;
  // System options the world reads: 60 widens the unwed-officer list; 3 is off while a
  // failed background save is reported.
  static constexpr std::int32_t kOptionUnwedWide = 60;
  static constexpr std::int32_t kOptionReportedWhileSaving = 3;

  // Makes the world when none exists and keeps it as the program's world. When the map
  // graph cannot be built from its map-data file, *notice (when given) gets the line that
  // tells it, naming the archive, the file and why; the world runs on without a map (the
  // unbuilt graph answers no elements).
  static void Create(std::string* notice = nullptr);
  // Create, then the clear a game starts from. A world made here does not reset its records,
  // which it has just made in their cleared state, a second time.
  static void CreateCleared(std::string* notice = nullptr);

  ~CWorld() override;
  CWorld(const CWorld&) = delete;
  CWorld& operator=(const CWorld&) = delete;

  // ---- tables
  RecordTableView GetTableView(RecordTable table) const {
    return views_[static_cast<std::size_t>(table)];
  }
  // A record of a table as a world record; null for an id outside the table.
  CWorldRecord* GetRecord(RecordTable table, std::int32_t id) const;

  CGundanHoushin* GetGundanHoushin(std::int32_t id) const { return Get<CGundanHoushin>(id); }
  CMapNode* GetMapNode(std::int32_t id) const { return Get<CMapNode>(id); }
  CShisetsuObj* GetShisetsuObj(std::int32_t id) const { return Get<CShisetsuObj>(id); }
  CShisetsu* GetShisetsu(std::int32_t id) const { return Get<CShisetsu>(id); }
  CBushou* GetBushou(std::int32_t id) const { return Get<CBushou>(id); }
  CKyoten* GetKyoten(std::int32_t id) const { return Get<CKyoten>(id); }
  CKyotenName* GetKyotenName(std::int32_t id) const { return Get<CKyotenName>(id); }
  CSeisakuKind* GetSeisakuKind(std::int32_t id) const { return Get<CSeisakuKind>(id); }
  CSeiryoku* GetSeiryoku(std::int32_t id) const { return Get<CSeiryoku>(id); }
  CGundan* GetGundan(std::int32_t id) const { return Get<CGundan>(id); }
  CSenpouGroup* GetSenpouGroup(std::int32_t id) const { return Get<CSenpouGroup>(id); }
  CSenpou* GetSenpou(std::int32_t id) const { return Get<CSenpou>(id); }
  CKahou* GetKahou(std::int32_t id) const { return Get<CKahou>(id); }
  CKuni* GetKuni(std::int32_t id) const { return Get<CKuni>(id); }
  CQuest* GetQuest(std::int32_t id) const { return Get<CQuest>(id); }
  CChihou* GetChihou(std::int32_t id) const { return Get<CChihou>(id); }
  CKaimei* GetKaimei(std::int32_t id) const { return Get<CKaimei>(id); }
  CKaihatsuKind* GetKaihatsuKind(std::int32_t id) const { return Get<CKaihatsuKind>(id); }
  CSeisaku* GetSeisaku(std::int32_t id) const { return Get<CSeisaku>(id); }
  CSenpouKouka* GetSenpouKouka(std::int32_t id) const { return Get<CSenpouKouka>(id); }
  CTokusei* GetTokusei(std::int32_t id) const { return Get<CTokusei>(id); }
  CTokuseiJouken* GetTokuseiJouken(std::int32_t id) const { return Get<CTokuseiJouken>(id); }
  CTokuseiProfile* GetTokuseiProfile(std::int32_t id) const { return Get<CTokuseiProfile>(id); }
  CKokujin* GetKokujin(std::int32_t id) const { return Get<CKokujin>(id); }
  CKaidou* GetKaidou(std::int32_t id) const { return Get<CKaidou>(id); }
  CNameSlot* GetNameSlot(std::int32_t id) const { return Get<CNameSlot>(id); }
  CSiteHistory* GetSiteHistory(std::int32_t id) const { return Get<CSiteHistory>(id); }
  CMarchTrail* GetMarchTrail(std::int32_t id) const { return Get<CMarchTrail>(id); }
  CEnding* GetEnding(std::int32_t id) const { return Get<CEnding>(id); }
  CRengou* GetRengou(std::int32_t id) const { return Get<CRengou>(id); }
  CKaishuuDesign* GetKaishuuDesign(std::int32_t id) const { return Get<CKaishuuDesign>(id); }
  CGundanHoushinKouka* GetGundanHoushinKouka(std::int32_t id) const {
    return Get<CGundanHoushinKouka>(id);
  }
  CButai* GetButai(std::int32_t id) const { return Get<CButai>(id); }

  // Coalition i when i is 0 or 1 and that coalition is free; null otherwise.
  CRengou* GetFreeRengou(std::int32_t i) const;
  // The running order with a registry id; null without a registry or such an order.
  CMeirei* FindMeirei(std::int32_t id) const;
  // The registry id of a running order; -1 for null or an order not registered.
  std::int32_t GetMeireiId(const CMeirei* order) const;
  // The map object at a map cell (x + 768 y). The world keeps no per-cell index: null.
  CMapObject* GetCellObject(std::int32_t) const { return nullptr; }
  // The officer id category 0..12; -1 for an id outside every range or no officer.
  static std::int32_t GetBushouCategoryOfId(std::int32_t id);
  std::int32_t GetBushouCategory(const CBushou* officer) const;
  // The officers of a category, in id order (empty outside 0..12).
  using BushouIterator = std::vector<CBushou*>::const_iterator;
  BushouIterator BushouRangeBegin(std::int32_t category) const;
  BushouIterator BushouRangeEnd(std::int32_t category) const;

  CGameState* GetGameState() const { return gameState_.get(); }
  CWorldMisc* GetMisc() const { return misc_.get(); }
  // The town layouts of the map's bases (not saved: read from the map data).
  CTownLayouts* GetTownLayouts() const { return townLayouts_.get(); }
  IMeireiRegistry* GetMeireiRegistry() const { return meireiRegistry_.get(); }
  // The action-log store, made new by every clear; null before the first.
  CKoudouLog* GetKoudouLog() const { return koudouLog_.get(); }
  // The corps remark board (not saved; emptied by Clear).
  CGundanRemarkBoard* GetRemarkBoard() const { return remarkBoard_.get(); }
  // The tutorial's step machine: made with the world, never null, and left as it is by Clear
  // (a game start resets it).
  CTutorial& GetTutorial() const { return *tutorial_; }

  // ---- allocation of free records (null when every candidate is taken)
  // The first building upward from the one after LastShisetsuObj that is not valid
  // (wrapping to 0); appended to its list and reset.
  CShisetsuObj* AllocShisetsuObj();
  // The first officer of the category, in id order, that is not valid; not listed.
  CBushou* FindFreeBushou(std::int32_t category) const;
  // A base slot for a new base: with a node, the first node-bound slot (90..325) of that
  // node that is free; otherwise (or when none) the first free slot of the pool upward
  // from the one after LastNewKyoten (326 when outside 326..600).
  CKyoten* AllocKyoten(const CMapNode* node);
  // The first clan of id 0..119 that is not valid and has no officer link.
  CSeiryoku* AllocSeiryoku();
  // The first corps of id 0..119 that is not valid.
  CGundan* AllocGundan();
  // A unit of id range 0 ([0, 500)) or 1 ([500, 700)) not on the map, searched upward from
  // the one after the range's LastButai and wrapping to the range's start; not listed.
  CButai* FindFreeButai(std::int32_t range);

  // ---- the lists of records in play (append at the end; removal removes every node)
  // Appends an officer unless listed; an unmarried officer of category 3 or 4 who is a
  // maiden, or any of them while option 60 is set, also joins the unwed list.
  void AddBushou(CBushou* officer);
  // A category-3 maiden or an unmarried category-4 officer joins the unwed list.
  void AddUnwedBushou(CBushou* officer);
  void RemoveBushou(CBushou* officer);
  // The base and its name record of the same id.
  void AddKyoten(CKyoten* base);
  void RemoveKyoten(CKyoten* base);
  // A tribe or a unit that enters the map joins its list (unless listed); the units stand in
  // id order, as a load lists them.
  void AddKokujin(CKokujin* tribe);
  void AddButai(CButai* unit);
  void AddKahou(CKahou* treasure);
  // A founded clan joins the live clans (unless listed).
  void AddSeiryoku(CSeiryoku* clan);
  void RemoveKahou(CKahou* treasure);
  void RemoveShisetsuObj(CShisetsuObj* building);
  void RemoveSeiryoku(CSeiryoku* clan);
  void RemoveGundan(CGundan* corps);
  void RemoveButai(CButai* unit);

  const GameList<CShisetsuObj*>& GetShisetsuObjList() const { return shisetsuObjList_; }
  const GameList<CBushou*>& GetBushouList() const { return bushouList_; }
  const GameList<CBushou*>& GetUnwedBushouList() const { return unwedBushouList_; }
  const GameList<CSeiryoku*>& GetSeiryokuList() const { return seiryokuList_; }
  const GameList<CGundan*>& GetGundanList() const { return gundanList_; }
  const GameList<CKyoten*>& GetKyotenList() const { return kyotenList_; }
  const GameList<CKyotenName*>& GetKyotenNameList() const { return kyotenNameList_; }
  const GameList<CKahou*>& GetKahouList() const { return kahouList_; }
  const GameList<CKuni*>& GetKuniList() const { return kuniList_; }
  const GameList<CKokujin*>& GetKokujinList() const { return kokujinList_; }
  const GameList<CButai*>& GetButaiList() const { return butaiList_; }

  // ---- allocation cursors
  std::int32_t GetLastShisetsuObj() const { return lastShisetsuObj_; }
  std::int32_t GetLastNewKyoten() const { return lastNewKyoten_; }
  void SetLastNewKyoten(std::int32_t id) { lastNewKyoten_ = id; }
  std::int32_t GetLastButai(std::int32_t range) const;
  void SetLastButai(std::int32_t range, std::int32_t id);
  std::int32_t GetScenarioNo() const { return scenarioNo_; }

  // ---- design statistics
  // Counts the changes of any design's statistics (a load, a reset, a setter): a base keeps
  // what it derived from its designs' statistics only while this count stays the same.
  std::uint32_t GetDesignStatsRevision() const { return designStatsRevision_; }
  void NoteDesignStatsChanged() { ++designStatsRevision_; }
  // Bumped by every change of a road's grade or flags and of a province's flags (snow among
  // them), loads included: the route search keeps answers that follow from these alone
  // while it stays the same.
  std::uint32_t GetRoadNetworkRevision() const { return roadNetworkRevision_; }
  void NoteRoadNetworkChanged() { ++roadNetworkRevision_; }

  // ---- loading and saving
  // Clears the world, reads the fixed data and the save; false with the error text of
  // message 19497 and the code when either read fails.
  bool LoadGame(std::int32_t slot, const char* name);
  // The same for scenario n; scenario 1 leaves the custom portraits unapplied.
  bool LoadScenario(std::int32_t n);
  // Starts a save on the given manager (a new one when none is given); the manager that
  // carries it, or null with the error text of message 19491 and the code. The caller
  // owns a returned manager that is not the pending autosave. A save changes nothing the
  // game plays on with: every unit's route is already as a load of the save reads it back
  // (CRoute::IsInSavedForm).
  CSaveManager* SaveGame(std::int32_t slot, const char* name, const char* fileName,
                         CSaveManager* manager);
  // On the main thread after a save on the save window's thread: what that save leaves
  // changed (the action log's mark).
  void ApplySaveMarks();
  // Completes a save; its result code (negative on failure). A manager other than the
  // pending autosave is cleaned up and deleted.
  std::int32_t FinishSave(CSaveManager* manager) override;
  // Waits for the writer, then starts the autosave; true when it started.
  bool StartAutosave();
  // Waits for request 0 to be idle, then posts the manager as request 0.
  void QueueSave(CSaveManager* manager);
  // Waits for request 1 to be idle, then posts the pending autosave as request 1.
  void QueueAutosave();
  // Waits for both requests, then disposes of the pending autosave.
  void CollectAutosave();
  void WaitWorkerRequests();
  // Waits for the save writer, then closes and destroys the pending save object, if any.
  void FinishPendingSave();
  CSaveManager* GetPendingSave() const { return pendingSave_.get(); }

  // Written by the worker thread, read and cleared by the main thread.
  void SetPendingSaveResult(std::int32_t code) { pendingSaveResult_.store(code); }
  void SetSaveError(std::int32_t code) override { SetPendingSaveResult(code); }
  std::int32_t GetPendingSaveResult() const { return pendingSaveResult_.load(); }
  // Shows a pending failed background save (message 10209 with its code), then clears it.
  void ReportPendingSaveResult();
  // Empties the error text; a non-zero code sets message 19497 (load) or 19491 (save)
  // with the code, followed by the fault (the file and why) when the manager told one.
  void SetLastError(std::int32_t code, bool isLoad, const std::string& fault = {});
  // A copy: the worker thread may set the text while the main thread reads it.
  std::string GetLastErrorText() const;
  // The file and the reason of the last failed load or save, as its manager told them;
  // empty when it told none.
  std::string GetLastLoadFault() const;
  // The last error's text and fault, taken and put back around a load the player does not
  // see, so that the error he was told about stays the world's.
  struct LastError {
    std::string text;
    std::string fault;
  };
  LastError TakeLastError() const;
  void RestoreLastError(LastError error);

  // ---- whole-world passes
  // Empties the world before a load, a new game, or at the end of a game; the objects kept
  // for its loads go with it.
  void Clear();
  // Keeps an object a load made for a reference of a shared kind (which owns nothing) until
  // the world is cleared or goes; destroy gives it back.
  void KeepLoadedObject(void* object, void (*destroy)(void*));
  // Every record of every table, the game state and the misc record to their empty state.
  void ResetAllRecords();
  // After a load: fixes up the records, rebuilds every list and the cursors.
  void RelinkAllRecords();
  // After every load and before every autosave.
  void RefreshAllRecords();
  // After a load: the bases and units back on the map.
  void ReattachMapObjects();

 private:
  CWorld();
  void AllocateTables();
  void ReleaseTables();
  // Clear's work. Only used records are reset: a world just made holds records in their
  // empty state, and a world being destroyed destroys them next, each giving back what it
  // holds (its handles and owned objects) as its reset would.
  enum class RecordState { kFresh, kUsed, kGoing };
  void ClearGame(RecordState records);
  // The common start of the two loads: clears, reads the fixed data; the result code, and
  // the manager's fault in *fault when it fails.
  std::int32_t BeginLoad(std::string* fault);
  void ClearLists();
  void RebuildLists();
  void RecomputeCursors();
  // The allocation cursors as a new world has them.
  void ResetCursors();
  bool IsUnwedCandidate(const CBushou* officer, bool wide) const;

  template <class T>
  T* Get(std::int32_t id) const {
    return static_cast<T*>(GetTableView(TableOf(static_cast<const T*>(nullptr))).At(id));
  }

  // One table: its records as world records, and how to reset and free them; where the
  // records lie is in views_ (the current world's views are read by every record lookup).
  struct Table {
    std::vector<CWorldRecord*> records;
    // Resets the table's records, given its array and count.
    void (*reset)(void* records, std::int32_t count) = nullptr;
    // Destroys the table's records and gives their storage back.
    void (*destroy)(RecordTable table, void* records, std::int32_t count) = nullptr;
  };
  template <class T>
  void AllocateTable(RecordTable table);

  // Live lists.
  GameList<CShisetsuObj*> shisetsuObjList_;
  GameList<CBushou*> bushouList_;
  GameList<CBushou*> unwedBushouList_;
  GameList<CSeiryoku*> seiryokuList_;
  GameList<CGundan*> gundanList_;
  GameList<CKyoten*> kyotenList_;
  GameList<CKyotenName*> kyotenNameList_;
  GameList<CKahou*> kahouList_;
  GameList<CKuni*> kuniList_;
  GameList<CKokujin*> kokujinList_;
  GameList<CButai*> butaiList_;

  // Allocation cursors.
  std::int32_t lastShisetsuObj_ = -1;
  std::int32_t lastNewKyoten_ = 90;
  std::int32_t lastButai_[2] = {0, 0};
  std::int32_t scenarioNo_ = -1;
  std::uint32_t designStatsRevision_ = 0;
  std::uint32_t roadNetworkRevision_ = 0;

  std::array<Table, kRecordTableCount> tables_{};
  std::array<RecordTableView, kRecordTableCount> views_{};
  std::vector<CBushou*> bushouPointers_;

  std::unique_ptr<IMeireiRegistry> meireiRegistry_;
  std::unique_ptr<CKoudouLog> koudouLog_;
  std::unique_ptr<CGameState> gameState_;
  std::unique_ptr<CWorldMisc> misc_;
  std::unique_ptr<CTownLayouts> townLayouts_;
  std::unique_ptr<CGundanRemarkBoard> remarkBoard_;
  std::unique_ptr<CTutorial> tutorial_;
  // Why AllocateTables could not build the map graph; empty when it could.
  std::string mapDataFault_;
  mutable std::mutex lastErrorLock_;
  std::string lastErrorText_;
  std::string lastLoadFault_;
  std::unique_ptr<CSaveManager> pendingSave_;
  std::vector<std::unique_ptr<void, void (*)(void*)>> loadedObjects_;
  std::atomic<std::int32_t> pendingSaveResult_{0};
};

// The program's world; null before CWorld::Create and after DestroyWorld. Nearly every step
// of the simulation asks for it, so it is read inline; only the world's holder writes it.
extern CWorld* gCurrentWorld;
inline CWorld* GetWorld() { return gCurrentWorld; }
// Resets the game's UI state, deletes the world and forgets it.
void DestroyWorld();
// When the world exists: resets the game's UI state, clears the world and sets up the save
// folder again.
void ResetWorld();
// Frees the record storage a destroyed world left for the next one (the next world is made
// on fresh storage); for tests and leak checks.
void ReleaseKeptRecordStorage();
// One line naming every table with its record count, for the process log.
std::string DescribeWorldTables(const CWorld& world);
