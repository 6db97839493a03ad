// CAiThinkQueue: spreads the AI's think work over the 2-hour game steps. Once per think
// interval (the parameter ALGO_H07_PROGRESS_ALGO_INTERVAL, in days) the queue is filled
// with every computer-run corps; each game step then runs a fixed number of think module
// runs (21 modules per corps, in order), so that every corps is done within the interval.
//
// The 21 think modules are reached through the think-module seam: the program's own table
// (game/ai/think) unless tests install another.
//
// The queue also keeps the analysis of one clan's bases under threat that the modules and
// the planners read (GetClanAnalysis): built on the first question in a game step, served
// again for the same clan at the same game hour, and dropped at the end of every step.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/turn/game_date.h"

#include <cstdint>
#include <vector>

class CArchive;
class CButai;
class CGundan;
class CKyoten;
class CSeiryoku;

// The think modules in the order they run for each corps.
enum class AiThinkModule : std::int32_t {
  Soutaikyaku,     // general retreat
  Tettai,          // withdrawal of units
  Kyuuen,          // relief of threatened bases
  Hyourou,         // provisions for units in the field
  ZensenGeigeki,   // front-line interception
  Koutai,          // pulling back and relieving units
  BoueiYousei,     // defence requests
  BoueiTeisen,     // ceasefire requests while defending
  Geigeki,         // interception
  Hakai,           // destruction raids
  Yakiuchi,        // burning attacks, first form
  Yakiuchi2,       // burning attacks, second form
  Houi,            // sieges
  Rensen,          // follow-up attack after a capture
  RensenKouryaku,  // consecutive capture
  ShienKouryaku,   // supporting capture
  Kouryaku,        // main capture sortie
  Kyougeki,        // pincer attack
  Kyougeki2,       // pincer attack, second form
  // Guards for castle-building sites, and their release (once known as the two passes of
  // the order review).
  ChikujouKeigo,
  ChikujouKeigoKaijo,
};
inline constexpr std::int32_t kAiThinkModuleCount = 21;

class IAiThinkModules {
 public:
  virtual ~IAiThinkModules() = default;
  virtual void Run(AiThinkModule module, CGundan& corps) = 0;
};

IAiThinkModules* GetAiThinkModules();
// Installs the modules (null goes back to the program's own); returns the previous ones.
IAiThinkModules* SetAiThinkModules(IAiThinkModules* modules);

// What a clan's bases face from the army units on the map.
struct AiClanAnalysis {
  // Base of the clan -> the soldier shares of the units counted against it.
  GameMap<CKyoten*, std::int32_t> threatSoldiers;
  // Base of the clan -> its alert level 1..5, only for the bases that need defending.
  GameMap<CKyoten*, std::int32_t> alertBases;
  // One list of threatening units per base of the clan (CSeiryoku::CountKyoten entries);
  // reached through threatUnitsByBase.
  std::vector<GameList<CButai*>> threatUnitLists;
  // Base -> its list in threatUnitLists.
  GameMap<CKyoten*, GameList<CButai*>*> threatUnitsByBase;
  // Counted unit -> its alert level 0..5 against the clan.
  GameMap<CButai*, std::int32_t> unitAlertLevels;
};

// The threat grade of a base of the corps' clan in the clan's analysis: its alert level, 0
// when it is not listed (or the corps has no clan or the base another clan).
std::int32_t BaseThreatGrade(const CGundan* corps, const CKyoten* base,
                             const AiClanAnalysis& analysis);

// A stand-in for the analysis (the clan alert analysis, BuildClanAlertAnalysis) that tests of
// the cache install: fills the analysis of the clan, whose containers come empty and with one
// unit list per base of the clan.
class IAiClanAnalysisBuilder {
 public:
  virtual void BuildClanAnalysis(CSeiryoku& clan, AiClanAnalysis& analysis) = 0;

 protected:
  ~IAiClanAnalysisBuilder() = default;
};
IAiClanAnalysisBuilder* GetAiClanAnalysisBuilder();
// Installs the stand-in (null goes back to the clan alert analysis); returns the previous one.
IAiClanAnalysisBuilder* SetAiClanAnalysisBuilder(IAiClanAnalysisBuilder* builder);

class CAiThinkQueue {
 public:
  // Game steps per day.
  static constexpr std::int32_t kStepsPerDay = 12;

  CAiThinkQueue() { Reset(); }

  // Empties the queue; steps per tick and module index 0; drops the analysis.
  void Reset();
  // At hour 0 of a day that starts a think interval, an empty queue is filled with every
  // valid corps of the world's list except the player's lord corps, in the AI's order of
  // corps (BuildAiCorpsQueue), and the steps per tick become
  // ceil(count × 21 / (12 × interval)).
  void Refill();
  // One game step: the refill test, then steps-per-tick module runs. A corps that is no
  // valid record any more is skipped but still takes its 21 rounds. The analysis is
  // dropped at the end.
  void Step();
  // The clan's analysis, built afresh when the clan or the game hour (the hour count of the
  // current date) differs from the cached one; each out argument that is given receives
  // the address of its container. A null clan has an empty analysis.
  AiClanAnalysis& GetClanAnalysis(
      CSeiryoku* clan, GameMap<CKyoten*, std::int32_t>** threatSoldiers = nullptr,
      GameMap<CKyoten*, std::int32_t>** alertBases = nullptr,
      std::vector<GameList<CButai*>>** threatUnitLists = nullptr,
      GameMap<CKyoten*, GameList<CButai*>*>** threatUnitsByBase = nullptr,
      GameMap<CButai*, std::int32_t>** unitAlertLevels = nullptr);
  // The clan the analysis is cached for (null when none).
  const CSeiryoku* GetAnalysedClan() const { return analysedClan_; }
  // Forgets the cached analysis: no clan, no per-base lists.
  void DropAnalysis();
  // The corps queue (list transfer: count, then the corps ids), steps per tick, module
  // index. True when the archive has counted no error.
  bool Serialize(CArchive& archive);

  GameList<CGundan*> corps;
  std::int32_t stepsPerTick = 0;
  std::int32_t moduleIndex = 0;

 private:
  // Not saved.
  CSeiryoku* analysedClan_ = nullptr;
  CGameDate analysedDate_;
  AiClanAnalysis analysis_;
};

// Runs think module number module (0..20) for the corps; any other number does nothing.
void AiThinkDispatch(CGundan* corps, std::int32_t module);
// The game state's queue: one step's share of think work.
void AiThinkQueueStep();
void AiThinkQueueRefill();
