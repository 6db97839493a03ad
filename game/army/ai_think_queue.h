// CAiThinkQueue: spreads the AI's think work over the 2-hour game steps. Once per think
// interval (the parameter ALGO_H07_PROGRESS_ALGO_INTERVAL, in days) the queue is filled
// with every computer-run corps; each game step then runs a fixed number of think module
// runs (21 modules per corps, in order), so that every corps is done within the interval.
//
// The 21 think modules themselves are reached through the think-module seam; without one
// installed a round runs nothing but still advances the queue.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CArchive;
class CGundan;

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
  OrderReview,     // review of the corps' running orders
  OrderReview2,    // the same, second pass
};
inline constexpr std::int32_t kAiThinkModuleCount = 21;

class IAiThinkModules {
 public:
  virtual ~IAiThinkModules() = default;
  virtual void Run(AiThinkModule module, CGundan& corps) = 0;
};

IAiThinkModules* GetAiThinkModules();
// Installs the modules (null removes them); returns the previous ones.
IAiThinkModules* SetAiThinkModules(IAiThinkModules* modules);

class CAiThinkQueue {
 public:
  // Game steps per day.
  static constexpr std::int32_t kStepsPerDay = 12;

  CAiThinkQueue() { Reset(); }

  // Empties the queue; steps per tick and module index 0.
  void Reset();
  // At hour 0 of a day that starts a think interval, an empty queue is filled with every
  // valid corps of the world's list except the player's lord corps, and the steps per
  // tick become ceil(count × 21 / (12 × interval)).
  void Refill();
  // One game step: the refill test, then steps-per-tick module runs. A corps that is no
  // valid record any more is skipped but still takes its 21 rounds.
  void Step();
  // The corps queue (list transfer: count, then the corps ids), steps per tick, module
  // index. True when the archive has counted no error.
  bool Serialize(CArchive& archive);

  GameList<CGundan*> corps;
  std::int32_t stepsPerTick = 0;
  std::int32_t moduleIndex = 0;
};

// Runs think module number module (0..20) for the corps; any other number does nothing.
void AiThinkDispatch(CGundan* corps, std::int32_t module);
// The game state's queue: one step's share of think work.
void AiThinkQueueStep();
void AiThinkQueueRefill();
