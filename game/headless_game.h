// CHeadlessGame: the game without a window, for multi-month tests, the soak and a headless
// program. It runs the program's scene manager with the game's scenes on the platform's
// manual test clock, one 16 ms step per frame; GetTimeMs reads it through the engine
// system's counter (the runner makes the engine system when none exists). Nested
// frames (the waits, long steps) draw through it and move the clock as well. It starts from
// a loaded scenario (with the player's clan, or none for watch mode), from a save slot, or
// through the new-game seam; it steps frames up to a date and saves and loads slots
// through the world's save manager.
//
// Questions go to the headless presentation's answer script: a question the script does
// not answer (or answers out of range) fails the run, and every later call then fails
// with the same error.
//
// When the application has a window (a test's, on the null window driver), the nested
// frames also take its messages and run the widget frame, so that a presentation that
// answers on the message boxes is answered by input posted to that window.
//
// A game recorded elsewhere (the running program's, or another headless one) plays again from
// a HeadlessGameRecord: the player's strategic actions are given between frames on their
// dates through the calls the map's panels make, and his battle orders are posted at their
// ticks from the battle step hook, the one place the field-battle scene steps a battle.
//
// The world itself (CWorld::Create, the save manager, the scenario folder) is the caller's;
// only one headless game exists at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/app/nested_frames.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/save/new_game_rules.h"
#include "game/scenes/play_begin.h"
#include "game/world/entity_ref.h"
#include "game/world/turn/game_date.h"

namespace obgl {
class CDX9System;
}
class CBushou;
class CMapManagerBlock;

using HeadlessLordShuffle = PlayLordShuffle;

// A place on the map as the move order's pick names it: a base (its id), a network element (its
// id) or an army (its commander's id), as CEntityRef::GetIndex gives them.
struct HeadlessPlace {
  EntityKind kind = EntityKind::Empty;
  std::int32_t id = -1;
  static HeadlessPlace Of(const CEntityRef& ref) { return {ref.GetKind(), ref.GetIndex()}; }
  friend bool operator==(const HeadlessPlace&, const HeadlessPlace&) = default;
};

// One strategic action of the player, as data: what he gave on which game date.
struct HeadlessPlayerAction {
  enum class Kind : std::uint8_t {
    // The base panel's action button on its sortie page: ExecuteSortieMenuItem(base, the
    // panel's officers, 0). The army the first officer leads is the one sent out; with
    // `soldiers` above 0 it must have taken that many.
    kSortie,
    // The army panel's move order and its map pick: the move command (ButaiCommand::kMove)
    // in a command slot for the army the first officer leads, the pick answering the
    // destination and the stops on the way.
    kMove,
    // The trade page's execute button for the player's lord corps, on its buy-supplies tab:
    // `amount` rice bought as CStrategyBaibaiCmdCtrl::Trade buys it (never more than the
    // market offers or the corps' gold pays). No officers.
    kBuySupplies,
    // The masterless-officer command's execute button: HireRonin of the officers (each a
    // candidate of the player's lord corps) into that corps, whose gold must pay them.
    kHireRonin,
    // The truce command's execute button: `clan` (a candidate at war with the player's
    // clan) picked by its lord's place, then `mediator` (a clan the command lets mediate)
    // the same way; ExecuteTeisen concludes it. No officers.
    kTruce,
    // The diplomacy budget command's confirmation: the first officer (a free general of the
    // lord corps) sent to work on `clan`'s friendship, picked by its lord's place.
    kDiplomacyEnvoy,
    // The negotiation command's execute button for an alliance: `clan` picked by its lord's
    // place, the alliance kind and the term `amount` (0..2) chosen in its dialog, the
    // confirmation's questions asked. No officers.
    kProposeAlliance,
  };
  Kind kind = Kind::kSortie;
  // The date (to the 2-hour step) of the frame the action took effect on, and the month
  // stepper's frame count then: a step spans several frames, and an action given on a later
  // frame of it meets a world those frames have moved (the engagements' ticks, the marked
  // objects' refreshes). -1: the step's first frame in the running month.
  CGameDate date;
  std::int32_t frame = -1;
  std::int32_t base = -1;
  std::vector<std::int32_t> officers;
  std::int32_t soldiers = 0;
  std::int32_t amount = 0;
  std::int32_t clan = -1;
  std::int32_t mediator = -1;
  HeadlessPlace destination;
  std::vector<HeadlessPlace> vias;
};

// A game as data that a test fills from what it recorded of a game (the program's or a
// headless one), so that a headless game can be given the same start and play it again: the
// scenario and the player's clan, the new game's rules, the answers to the questions, the
// player's strategic actions in date order and his orders in each field battle the game
// fights, in the order the battles are fought (each as CKaisenOrderRecorder kept them). The
// system configuration (the sortie share, the game speed, the first-time help already read,
// in the options in force and in the stored ones) is the caller's, and must be as the recorded
// game had it.
struct HeadlessGameRecord {
  std::int32_t scenario = 0;
  std::int32_t playerClan = 0;
  NewGameRules rules;
  // (message id, answer), scripted in order on the headless presentation.
  std::vector<std::pair<std::int32_t, std::int32_t>> answers;
  std::vector<HeadlessPlayerAction> actions;
  std::vector<std::vector<KaisenRecordedOrder>> battles;
};

// What PlayRecord leaves.
struct HeadlessReplayResult {
  // CWorldFileManager::SerializeWorld's bytes at the end; empty when the run failed.
  std::vector<std::uint8_t> save;
  std::string error;
  // The field battles begun, and the recorded orders that were not posted at their tick (the
  // battle had passed it, or ended before it).
  std::size_t battles = 0;
  std::size_t missedOrders = 0;
};

class CHeadlessGame final : private INestedFrameHost {
 public:
  static constexpr std::uint64_t kFrameMs = 16;
  // A clan id of StartFromScenario: no player's clan, the game watches.
  static constexpr std::int32_t kWatchMode = kWatchModeClan;

  // Switches the process clock to the manual test clock at 0, installs the simulation's
  // seams from the seam table as the program does (the scene manager as its scene requests
  // among them) and itself as the nested-frame host, brings up the quest engine of the
  // scenario folder unless one runs, the map's managers in their headless form unless a
  // stage has them up and the field-battle scene (CKaisenScene::Initialize) unless a stage
  // brought it up, clears the headless presentation's records and script, and builds the
  // scene table.
  CHeadlessGame();
  // Shuts the scene manager down and takes back everything it installed.
  ~CHeadlessGame();
  CHeadlessGame(const CHeadlessGame&) = delete;
  CHeadlessGame& operator=(const CHeadlessGame&) = delete;

  // ---- starting
  // The start menu's new-game path: loads scenario n, begins the new game (BeginNewGame: the
  // lord shuffle when one is given, the registered officers, the player's clan or kWatchMode,
  // StartNewGame seeded from the runner's clock, ...) and starts the month cycle at the phase
  // selector. A clan without a lord corps (corps slot 0) cannot be played. The lord to
  // start with (an officer id of the clan) becomes its lord first, as the new-game
  // confirmation's change of lord makes him. The new-game rules, when given, are put in force
  // as the setup's settings and difficulty pages put them; the set-up's new daimyou, when
  // given, are founded as the loading scene founds them.
  bool StartFromScenario(std::int32_t scenario, std::int32_t playerClan,
                         const HeadlessLordShuffle* shuffle = nullptr,
                         std::int32_t startLord = kClanLordStarts,
                         const NewGameRules* rules = nullptr,
                         const NewDaimyouCreations* creations = nullptr);
  // Loads the save of a slot, begins the loaded game (BeginLoadedGame) and restores its scene
  // stack (the phase selector when the save holds none).
  bool StartFromSave(std::int32_t slot);

  // ---- frames
  // One frame: the scene manager's update, then the drawing; the clock moves 16 ms. False
  // (with the error) when the run has failed.
  bool RunFrame();
  bool RunFrames(std::int64_t frames);
  // Frames until the game's date is at or past the date; false when maxFrames pass first.
  bool RunUntilDate(const CGameDate& date, std::int64_t maxFrames);

  // ---- the field battle
  // Attaches the second battle thinker on side 0, so that the battles fought from here on
  // have both sides under the battle AI (tests and the soak; no program path offers it). The
  // game detaches it again when it goes.
  void SetSecondBattleThinker(bool on);
  bool HasSecondBattleThinker() const;
  // The hook that runs just before each step of a field battle the game fights, with the
  // command queue's clock at the step's tick (the field-battle scene's step observer; the
  // program steps its battles the same way and has none). An empty hook takes it away; the
  // game takes it away when it goes.
  void SetBattleStepHook(std::function<void()> hook);

  // ---- the player's strategic actions
  // Carries the action out now, through the calls the base and army panels make; false (with
  // the error, which fails the run) when it cannot be given as recorded.
  bool PerformAction(const HeadlessPlayerAction& action);

  // ---- playing a record
  // Plays the record on this game, which has not started, until the date: starts the
  // scenario with the rules and the answers, carries each action out on the first frame of
  // the running month at its moment (its date, and from its stepper frame count on when it
  // has one; any later date) between two frames, where the program takes the player's input,
  // and posts each battle's orders at their ticks from the battle step hook (which it takes
  // away again); then gives the world's saved bytes. maxFrames bounds the run.
  HeadlessReplayResult PlayRecord(const HeadlessGameRecord& record, const CGameDate& until,
                                  std::int64_t maxFrames);

  // ---- saves
  // Saves the running game into a slot through the world's save manager.
  bool SaveSlot(std::int32_t slot, const std::string& comment = {});
  // The world's saved bytes (CWorldFileManager::SerializeWorld), as a save's body holds them;
  // empty, with the error, when the archive fails.
  std::vector<std::uint8_t> SerializeWorld();

  // The first failure; empty while the run is healthy.
  const std::string& GetError() const { return error_; }
  bool Failed() const { return !error_.empty(); }
  std::int64_t GetFrameCount() const { return frames_; }
  // Frames drawn, the nested ones included.
  std::int64_t GetDrawCount() const { return draws_; }
  // The current date, the zero date without a game.
  CGameDate GetDate() const;
  // The type of the current scene; -1 without one.
  std::int32_t GetCurrentSceneType() const;
  // The running month's stepper frame count (HeadlessPlayerAction::frame); -1 outside it.
  std::int32_t GetMonthFrame() const;
  CSceneManager& Scenes() override;

 private:
  void PumpInput() override;
  void DrawFrame() override;
  std::uint64_t NowMs() override;
  bool Fail(const std::string& error);
  // A question failure of the headless script fails the run.
  bool CheckScript();
  // Whether the recorded action is due now (PlayRecord).
  bool IsDue(const HeadlessPlayerAction& action) const;
  // The trade and hiring actions of PerformAction, for the player's lord corps, and the
  // truce of his clan.
  bool BuySupplies(const HeadlessPlayerAction& action, const std::string& at);
  bool HireRonin(const std::vector<CBushou*>& officers, const std::string& at);
  bool Truce(const HeadlessPlayerAction& action, const std::string& at);
  bool SendEnvoy(const HeadlessPlayerAction& action, CBushou* envoy, const std::string& at);
  bool ProposeAlliance(const HeadlessPlayerAction& action, const std::string& at);

  // The engine system whose counter GetTimeMs reads (a reference to the existing one when
  // there is one), built in this block.
  struct BlockFree {
    void operator()(std::uint8_t* block) const;
  };
  std::unique_ptr<std::uint8_t, BlockFree> systemBlock_;
  // The map's managers in their headless form when no stage brought them up, with the
  // program's scene managers when none were installed.
  std::unique_ptr<CMapManagerBlock> mapManagers_;
  bool ownsSceneManagers_ = false;
  bool ownsKaisenScene_ = false;
  obgl::CDX9System* system_ = nullptr;
  INestedFrameHost* previousHost_ = nullptr;
  bool ownsDisplayMode_ = false;
  bool ownsQuestEngine_ = false;
  bool setSecondThinker_ = false;
  bool setStepHook_ = false;
  std::string error_;
  std::int64_t frames_ = 0;
  std::int64_t draws_ = 0;
};
