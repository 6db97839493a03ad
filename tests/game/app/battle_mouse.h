// What the program tests that fight a field battle with the mouse share: the demo data with
// "Demo Battle", the presentation that notes the questions asked and the sounds played, and
// the player's clicks in the battle.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/demo_battle.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/app/nested_frames.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/battle/scene/hud/kaisen_marker_source.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/map/stage/stage_root.h"
#include "game/screens/battle/kaisen_banner_dlg.h"
#include "game/screens/battle/kaisen_tactic_cut_in.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/map/battle_markers.h"
#include "game/world/sim_presentation.h"
#include "platform/win/window.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/game/app/cached_data_folder.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/battle/setup/battle_harness.h"

namespace app_test {

// The offer of a field battle to the player.
inline constexpr std::int32_t kBattleOffer = 19033;
// The first-time help pages every battle's opening shows, one after the other.
inline constexpr std::array<std::int32_t, 2> kBattleOpeningHelpPages = {28, 37};
// The sound of an own battle unit selected with a click.
inline constexpr std::int32_t kSelectSound = 61;
// The new game's seed (in place of the clock's reading).
inline constexpr std::uint32_t kNewGameSeed = 0x5EED;
inline constexpr std::int32_t kFastestSpeed = 3;
// Generous frame limits: a battle to its end; after it, the game goes on within so many.
inline constexpr std::int32_t kBattleFrames = 20000;
inline constexpr std::int32_t kGoOnFrames = 1500;

// The demo data's map with its battle grounds, the start-up data's messages, the demo
// parameter and formula files, the demo scenarios with "Demo Battle" and the cursor files.
inline const std::filesystem::path& DemoBattleDataTemplate() {
  static const CCachedDataFolder folder("demo_battle_data", [](const std::string& at) {
    const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
    return fixtures::WriteUiResourceArchives(at, files) && fixtures::WriteDemoMapData(at, files) &&
           fixtures::WriteDemoMessageData(at) && fixtures::WriteDemoParamFile(at) &&
           fixtures::WriteDemoFormulaFiles(at) && fixtures::WriteDemoScenarioFiles(at) &&
           fixtures::WriteDemoBattleGame(at) && fixtures::WriteAppCursorFiles(at);
  });
  return folder.Path();
}

// The presentation in front of the program's: the questions the rules ask are noted, so that
// the box answerer knows which question its box shows, and the sounds played.
class AskedQuestions final : public CForwardingPresentation {
 public:
  explicit AskedQuestions(ISimPresentation& inner) : CForwardingPresentation(inner) {}
  std::int32_t Ask(std::int32_t msgId, std::span<const MsgArg> args,
                   std::int32_t choices) override {
    asked.push_back(msgId);
    const std::int32_t answer = CForwardingPresentation::Ask(msgId, args, choices);
    answers.push_back(answer);
    answered.push_back(LastQuestionAnswered());
    return answer;
  }
  void PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override {
    sounds.push_back(id);
    CForwardingPresentation::PlaySe(id, parameter, mode);
  }
  std::vector<std::int32_t> sounds;
  std::vector<std::int32_t> asked, answers;
  // Whether each answer came from its box (not from a closing program).
  std::vector<bool> answered;
};

// The nested frames with the message boxes answered in front by clicks, once a box's open fade
// is over: the offer's question box on its yes button, any other question on its no button, a
// help page on its close button, every other box on itself. It notes what the battle showed on
// the way: the help pages closed, the banners, the cut-in's frames and the officers' speeches.
class BattleBoxAnswerer final : public INestedFrameHost {
 public:
  BattleBoxAnswerer(INestedFrameHost& inner, const AskedQuestions& questions)
      : inner_(inner), questions_(questions) {}
  CSceneManager& Scenes() override { return inner_.Scenes(); }
  void RunNestedFrame(double frameMs) override {
    Answer();
    inner_.RunNestedFrame(frameMs);
  }
  void LockMapInput(bool locked) override { inner_.LockMapInput(locked); }
  std::uint64_t NowMs() override { return inner_.NowMs(); }

  // The help pages closed, in order; the clicks on the offer's yes button.
  std::vector<std::int32_t> helpPages;
  std::int32_t offerClicks = 0;
  // The battle's banners by kind, each with the scene's state when it showed, and the frames
  // a cut-in showed.
  std::vector<std::pair<std::int32_t, std::int32_t>> banners;
  std::int32_t cutInFrames = 0;
  // Each officer's speech as it was clicked: its words, the name on its speaker's plate, and
  // with readSpeeches the frame drawn anew then and the rectangle of its words' body on it.
  struct Speech {
    std::string text;
    std::string speaker;
    fixtures::FrameImage frame;
    CRect words;
  };
  std::vector<Speech> speeches;
  bool readSpeeches = false;

 private:
  void Answer() {
    // A banner is noted on the first frame it shows.
    auto* banner = dynamic_cast<CKaisenBannerDlg*>(GetTopModalWindow());
    if (banner != nullptr && !bannerShown_ && banner->Banner() != nullptr)
      banners.emplace_back(banner->Banner()->Kind(), CKaisenScene::Get().GetState());
    bannerShown_ = banner != nullptr;
    if (dynamic_cast<CKaisenTacticCutIn*>(GetTopModalWindow()) != nullptr) ++cutInFrames;
    auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
    auto* help = dynamic_cast<CImageHelpDlg*>(GetTopModalWindow());
    if (help != nullptr) {
      // A first-time help page: a click on its close button.
      if (++age_ % kAnswerFrame == 0) {
        PostClickAtCentre(*help->GetCloseButton());
        helpPages.push_back(help->GetPage());
      }
    } else if (box == nullptr || box->IsClosing()) {
      age_ = 0;
    } else if (++age_ % kAnswerFrame == 0) {
      const GnrcButton* choices = box->GetChoiceBar();
      if (dynamic_cast<question_box*>(box) != nullptr && choices != nullptr) {
        const bool offer = !questions_.asked.empty() && questions_.asked.back() == kBattleOffer;
        if (const image_button* button = choices->GetButton(offer ? 0 : 1)) {
          PostClickAtCentre(*button);
          offerClicks += offer ? 1 : 0;
        }
      } else {
        if (const auto* speech = dynamic_cast<const officer_speech_box*>(box))
          speeches.push_back(SpeechOf(*speech));
        PostClickAtCentre(*box);
      }
    }
  }

  Speech SpeechOf(const officer_speech_box& box) const {
    Speech speech{box.GetBody()->GetBody()->GetText(),
                  box.GetBody()->GetPlate()->GetNamePlate()->GetNameLabel()->GetText(),
                  {},
                  {}};
    if (readSpeeches) {
      speech.frame = ReadRootStageFrame(false, true);
      const widget* body = box.GetBody()->GetBody();
      const CPoint at = body->GetAbsolutePosition();
      speech.words = CRect(at.x, at.y, at.x + body->width, at.y + body->height);
    }
    return speech;
  }

  static constexpr std::int32_t kAnswerFrame = 12;
  INestedFrameHost& inner_;
  const AskedQuestions& questions_;
  std::int32_t age_ = 0;
  bool bannerShown_ = false;
};

// The player's commands in the battle, given with the mouse as a player gives them, each a few
// posted messages apart: his unit selected, a tactic of one of its squads used from the own
// tray, an enemy made the command target and attacked with the target tray's button, and the
// unit sent most of the way toward its nearest enemy with a click on the ground. Before each
// command the own unit is selected again when the command before let it go. Drawn, the marker
// layer ticks, and a unit near the battle camera's target shows a marker: the own unit,
// pointed at on its marker and clicked, is selected (sound 61), its marker shows the
// selected-unit panel and the own tray the unit with its squads' buttons; a click on an
// enemy's marker makes it the command target (state 4, the target tray shows it). Without a
// marker the units are clicked on their blocks; while no tray has offered a tactic, an enemy
// that shows neither way after a few tries is closed in on with a move first.
class BattleMouse {
 public:
  enum class Step { kSelect, kTactic, kAdvance, kTarget, kAttack, kDone };

  BattleMouse(const AskedQuestions& questions, const CKaisenOrderRecorder& orders)
      : questions_(questions), recorded_(orders) {}

  void Frame() {
    if (step_ == Step::kDone) return;
    const std::int32_t t = frame_++;
    if (t == 0 && !Aim()) {
      frame_ = 0;
      return;
    }
    // A marker is pointed at with the pointer coming from elsewhere (its hover lights the
    // unit).
    if (t == kAsideFrame && onMarker_) Post(win::WM_MOUSEMOVE, 0, kAside);
    if (t == kMoveFrame) Post(win::WM_MOUSEMOVE, 0, at_);
    if (t == kPressFrame) Post(win::WM_LBUTTONDOWN, win::MK_LBUTTON, at_);
    if (t == kReleaseFrame) Post(win::WM_LBUTTONUP, 0, at_);
    // A button's command is posted at its click.
    if (t == kCheckFrame ||
        (t == kReleaseFrame + 2 && (step_ == Step::kAttack || step_ == Step::kTactic))) {
      Check();
      frame_ = 0;
    }
  }
  bool Done() const { return step_ == Step::kDone; }
  Step At() const { return step_; }
  // The player's recorded orders of a kind.
  std::int32_t OrdersOf(KaisenCommandKind kind) const {
    return std::int32_t(std::count_if(recorded_.Orders().begin(), recorded_.Orders().end(),
                                      [kind](const KaisenRecordedOrder& order) {
                                        return order.command.kind == std::uint8_t(kind);
                                      }));
  }

  // What the clicks did.
  bool selected = false, ringShown = false, trayShown = false;
  std::int32_t selectSounds = 0, advances = 0;
  bool tacticUsed = false, targeted = false, targetTrayShown = false, ordered = false;

 private:
  static constexpr std::int32_t kAsideFrame = 1, kMoveFrame = 6, kPressFrame = 12,
                                kReleaseFrame = 18, kCheckFrame = 30;
  // Attempts at an enemy before the own unit closes in on it once more.
  static constexpr std::int32_t kTargetAttempts = 4;
  // Where the pointer waits before it points at a marker: the middle of the top edge.
  static constexpr CPoint kAside{640, 8};

  // The command the player gives next, his unit selected first when it is not: a tactic while
  // none has been used and the own tray offers one, else a move to close in, else the attack,
  // else a move while none has been made; once all have been given, none.
  void Next() {
    if (tacticUsed && advances > 0 && ordered) {
      step_ = Step::kDone;
      return;
    }
    const SelectionController& controller = GetSelectionController();
    if (own_ == nullptr || controller.GetState() != SelectionController::kTarget ||
        controller.GetSelectedUnit() != own_) {
      step_ = Step::kSelect;
      return;
    }
    CPoint button;
    if (!tacticUsed && ButtonAt(GetKaisenHudPanel().Tray(kaisen_marker::kOwnTray), button))
      step_ = Step::kTactic;
    else if (closeIn_ || (ordered && advances == 0))
      step_ = Step::kAdvance;
    else if (!ordered)
      step_ = Step::kTarget;
    else
      step_ = Step::kDone;
    closeIn_ = false;
  }
  // Where the step clicks; false while there is nothing to click yet.
  bool Aim() {
    CKaisenHudPanel& hud = GetKaisenHudPanel();
    onMarker_ = false;
    switch (step_) {
      case Step::kSelect:
        own_ = UnitInPlay(0);
        sounds_ = Count(kSelectSound);
        if (own_ == nullptr) return false;
        onMarker_ = MarkerAt(*own_, at_);
        return onMarker_ || BlockPoint(*own_, at_) || GroundPoint(own_->position, at_);
      case Step::kTactic:
        orders_ = Records();
        if (ButtonAt(hud.Tray(kaisen_marker::kOwnTray), at_)) return true;
        Next();
        return false;
      case Step::kAdvance: {
        orders_ = Records();
        const CKaisenButai* enemy =
            own_ != nullptr ? battle_test::harness_detail::HarnessNearestEnemy(*own_) : nullptr;
        if (enemy == nullptr) return false;
        return GroundPoint({own_->position.x + (enemy->position.x - own_->position.x) * 4 / 5,
                            own_->position.y + (enemy->position.y - own_->position.y) * 4 / 5},
                           at_);
      }
      case Step::kTarget:
        // An enemy unit on its marker, else on a block shown on the screen.
        for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
          if (node->payload->side == 1 && battle_test::IsUnitInPlay(*node->payload) &&
              MarkerAt(*node->payload, at_)) {
            enemy_ = node->payload;
            onMarker_ = true;
            return true;
          }
        for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
          if (node->payload->side == 1 && battle_test::IsUnitInPlay(*node->payload) &&
              BlockPoint(*node->payload, at_)) {
            enemy_ = node->payload;
            return true;
          }
        // No enemy shows on the screen yet: the own unit closes in once more.
        if (++targetAttempts_ >= kTargetAttempts) {
          targetAttempts_ = 0;
          closeIn_ = !tacticUsed;
          Next();
        }
        return false;
      case Step::kAttack:
        orders_ = Records();
        return ButtonAt(hud.Tray(kaisen_marker::kTargetTray), at_);
      case Step::kDone:
        return false;
    }
    return false;
  }
  void Check() {
    const SelectionController& controller = GetSelectionController();
    CKaisenHudPanel& hud = GetKaisenHudPanel();
    switch (step_) {
      case Step::kSelect: {
        if (controller.GetState() != SelectionController::kTarget ||
            controller.GetSelectedUnit() != own_)
          return;
        selectSounds = std::max(selectSounds, Count(kSelectSound) - sounds_);
        // Selected on its marker, the unit keeps its marker (the selected unit's reaches
        // farther) and the own tray shows the unit.
        if (onMarker_ && !trayShown) {
          CPoint marker;
          ringShown = MarkerAt(*own_, marker);
          const battle_cmd_tray* tray = hud.Tray(kaisen_marker::kOwnTray);
          trayShown = tray != nullptr && !tray->HasState(widget_state::kHidden) &&
                      tray->GetUnit() == own_ && tray->ShownButtons() > 0;
        }
        selected = true;
        Next();
        return;
      }
      case Step::kTactic:
        tacticUsed = Records() > orders_;
        Next();
        return;
      case Step::kAdvance:
        if (Records() > orders_) ++advances;
        Next();
        return;
      case Step::kTarget: {
        if (controller.GetState() != SelectionController::kAttackTarget) {
          // The click gave an order to the ground, or let the selection go.
          if (controller.GetState() == SelectionController::kIdle) Next();
          return;
        }
        targeted = true;
        const battle_cmd_tray* tray = hud.Tray(kaisen_marker::kTargetTray);
        targetTrayShown =
            tray != nullptr && !tray->HasState(widget_state::kHidden) && tray->GetUnit() == enemy_;
        step_ = Step::kAttack;
        return;
      }
      case Step::kAttack:
        ordered =
            ordered || (Records() > orders_ && controller.GetState() == SelectionController::kIdle);
        Next();
        return;
      case Step::kDone:
        return;
    }
  }
  std::int32_t Count(std::int32_t sound) const {
    return std::int32_t(std::count(questions_.sounds.begin(), questions_.sounds.end(), sound));
  }
  std::size_t Records() const { return recorded_.Orders().size(); }
  // The side's first unit in play.
  static const CKaisenButai* UnitInPlay(std::int32_t side) {
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
      if (node->payload->side == side && battle_test::IsUnitInPlay(*node->payload))
        return node->payload;
    return nullptr;
  }
  // The screen point of the unit's first shown block's lead figure; false off the screen.
  static bool BlockPoint(const CKaisenButai& unit, CPoint& at) {
    for (const CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s)) {
      const CKaisenFigure* lead = s->IsVisible() ? s->GetLeadFigure() : nullptr;
      if (lead != nullptr &&
          OnScreen(Vector4{lead->world.x, lead->world.y, lead->world.z, 1.0f}, at))
        return true;
    }
    return false;
  }
  // Where a battle point shows on the ground; false off the screen.
  static bool GroundPoint(battle_math::IntVec point, CPoint& at) {
    return OnScreen(GetUnitManager().TerrainPoint(point), at);
  }
  static bool OnScreen(const Vector4& world, CPoint& at) {
    const CSize screen = GetUiHost().GetScreenSize();
    const auto [x, y] =
        obgl::testing::ProjectToFrame(GetStageRoot()->GetCamera().viewProjectionMatrix, world,
                                      std::uint32_t(screen.cx), std::uint32_t(screen.cy));
    at = CPoint(std::int32_t(std::lround(x)), std::int32_t(std::lround(y)));
    return at.x >= 0 && at.y >= 0 && at.x < screen.cx && at.y < screen.cy;
  }
  // The middle of the unit's marker; false while the marker layer shows none for it.
  static bool MarkerAt(const CKaisenButai& unit, CPoint& at) {
    const battle_marker_button* marker = GetKaisenHudPanel().Layer().FindMarker(&unit);
    if (marker == nullptr || marker->HasState(widget_state::kHidden)) return false;
    at = CentreOf(*marker);
    return true;
  }
  // The tray's first enabled button while the tray shows.
  static bool ButtonAt(const battle_cmd_tray* tray, CPoint& at) {
    if (tray == nullptr || tray->HasState(widget_state::kHidden)) return false;
    for (std::int32_t i = 0; i < tray->ShownButtons(); ++i)
      if (const battle_cmd_button* button = tray->GetButton(i); button->IsEnabled()) {
        at = CentreOf(*button);
        return true;
      }
    return false;
  }
  static void Post(std::uint32_t message, win::WPARAM keys, CPoint at) {
    win::PostMessage(od3d_app::GetInstance()->GetWindow(), message, keys,
                     win::LPARAM(std::uint32_t(at.y) << 16 | std::uint32_t(at.x)));
  }

  const AskedQuestions& questions_;
  const CKaisenOrderRecorder& recorded_;
  Step step_ = Step::kSelect;
  std::int32_t frame_ = 0;
  CPoint at_{0, 0};
  bool onMarker_ = false;
  const CKaisenButai* own_ = nullptr;
  const CKaisenButai* enemy_ = nullptr;
  std::int32_t sounds_ = 0;
  std::int32_t targetAttempts_ = 0;
  // The enemy did not show: the next command is a move closer.
  bool closeIn_ = false;
  std::size_t orders_ = 0;
};

// What the clicks of a battle fought to its end did. Always: the own unit selected with a
// click (sound 61). Drawn, where the markers and trays show: selected on its marker (the
// marker kept, the own tray with the unit), a tactic used from the own tray, a move on the
// ground, an enemy made the command target (the target tray with it) and attacked with the
// target tray's button, each an order of its kind in the record.
inline void ExpectFoughtWithTheMouse(const BattleMouse& mouse, bool drawn) {
  EXPECT_TRUE(mouse.selected);
  EXPECT_GE(mouse.selectSounds, 1);
  if (!drawn) return;
  EXPECT_TRUE(mouse.ringShown);
  EXPECT_TRUE(mouse.trayShown);
  EXPECT_TRUE(mouse.tacticUsed);
  EXPECT_GE(mouse.OrdersOf(KaisenCommandKind::kUseTactic), 1);
  EXPECT_GE(mouse.advances, 1);
  EXPECT_TRUE(mouse.targeted);
  EXPECT_TRUE(mouse.targetTrayShown);
  EXPECT_TRUE(mouse.ordered);
  EXPECT_GE(mouse.OrdersOf(KaisenCommandKind::kAddWaypoint), 1);
  EXPECT_TRUE(mouse.Done()) << "the clicks stopped at step " << int(mouse.At());
}

}  // namespace app_test
