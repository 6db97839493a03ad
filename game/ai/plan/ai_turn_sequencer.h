// CAiTurnSequencer: spreads the month's strategy turns over the frames. A phase scene
// requests a mode; every frame the sequencer then runs one phase of one corps (phase 0,
// then phase 1 of each corps, in the mode's order) until the list is done and it falls
// idle. The strategy screen holds it while it opens and releases it; the phases wait for
// it to fall idle before they move on.
//
// The corps list is taken once, when the request is made: a corps that dies or changes
// clan during the turn is skipped where it stands, so the corps after it neither lose
// their turn nor take it twice.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CGundan;
class CSeiryoku;

class CAiTurnSequencer {
 public:
  // Runs one phase of one corps' turn (AiTurn in the program).
  using Runner = void (*)(CGundan* corps, std::int32_t phase, std::int32_t a, std::int32_t b);

  enum class Request : std::int32_t {
    kNone,
    // The corps of the computer clans.
    kComputerTurns,
    // The computer corps, then the player's whole clan as delegated runs.
    kAllWithDelegatedClan,
    // The player's clan only: its lord corps as the own run, the others as computer runs.
    kPlayerClanTurns,
    // The computer corps, then the player's corps other than the lord corps as computer runs.
    kComputerAndPlayerCorps,
    // The player's clan only, as delegated runs.
    kDelegatedClanTurns,
  };

  explicit CAiTurnSequencer(Runner runner = nullptr);
  virtual ~CAiTurnSequencer() = default;
  CAiTurnSequencer(const CAiTurnSequencer&) = delete;
  CAiTurnSequencer& operator=(const CAiTurnSequencer&) = delete;

  // Each sets its request and takes the corps list when no request is pending; a request
  // made while another is pending is dropped, and one whose list is empty leaves the
  // sequencer idle.
  void RequestComputerTurns() { Start(Request::kComputerTurns); }
  void RequestAllWithDelegatedClan() { Start(Request::kAllWithDelegatedClan); }
  void RequestPlayerClanTurns() { Start(Request::kPlayerClanTurns); }
  void RequestComputerAndPlayerCorps() { Start(Request::kComputerAndPlayerCorps); }
  void RequestDelegatedClanTurns() { Start(Request::kDelegatedClanTurns); }

  // Back to the constructed state: idle, released, no list.
  void Reset();

  void Hold() { hold_ = true; }
  void Release() { hold_ = false; }
  bool IsHeld() const { return hold_; }
  // True when no request is pending (the hold does not count).
  bool IsIdle() const { return request_ == Request::kNone; }
  Request GetRequest() const { return request_; }

  // The next step asks whether a modal window is open: the last step ran a corps of the
  // player's clan.
  bool WaitsOnModal() const { return request_ != Request::kNone && !hold_ && lastWasPlayer_; }
  // One frame of work. Nothing while idle or held, while there is no game state, or while
  // a modal window is open after a step that ran a corps of the player's clan.
  void AiTurnSequencerStep(bool modalOpen);

  // The corps list of a request as the world stands (valid corps only): the computer corps
  // by the clan order, the player's corps in the order they joined his clan.
  static void BuildCorpsList(Request request, GameList<CGundan*>& out);

 private:
  struct Entry {
    CGundan* corps;
    // The corps' clan when the list was taken: a corps no longer of it is skipped.
    CSeiryoku* clan;
  };

  void Start(Request request);
  void FallIdle();

  Runner runner_;
  Request request_ = Request::kNone;
  bool lastWasPlayer_ = false;
  bool hold_ = false;
  std::int32_t position_ = 0;
  std::int32_t phase_ = 0;
  std::vector<Entry> list_;
};

// The conditions of a month phase's start that choose its request. The strategy screen
// and the top bar's full-delegation button keep the last three; until they exist the
// month-cycle scenes pass them clear.
struct AiTurnPhaseStart {
  bool resume = false;
  bool fieldBattle = false;
  bool fullDelegation = false;
  bool strategyStarted = false;
};

// The command phase starts: the computer turns, held at once when the player has a clan
// (the strategy screen releases them); nothing after a resume, during a field battle or in
// full delegation mode.
void RequestCommandPhaseAiTurns(CAiTurnSequencer& sequencer, const AiTurnPhaseStart& start);
// The delegated corps' phase starts: the computer corps with the player's non-lord corps
// during a field battle; the delegated clan in full delegation mode (with the computer
// corps first before the strategy screen has started); else the player's clan, when he
// has one.
void RequestDelegatedPhaseAiTurns(CAiTurnSequencer& sequencer, const AiTurnPhaseStart& start);
