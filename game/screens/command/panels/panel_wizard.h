// CStrategyPanelWizardCmdCtrl: the plan most command panels follow on the wizard base, in
// three steps and an end:
//
//   step 0  a target on the map (the command's map picker);
//   step 1  the officers who carry the command out, on an officer list page;
//   step 2  the confirmation page, opened only once the player has let every development
//           officer among the chosen go (else back to step 1);
//   3       done, -1 after quitting: the page goes, the request is cleared and the scene
//           gives the map back to command 0.
//
// "Execute" carries the request out and ends the wizard; "execute and continue" carries it
// out, then, while the command stays available, starts the next one at step 0, otherwise the
// advice officer speaks the reason and the wizard quits. A derived command supplies its
// target step, its confirmation page, its request and its execution.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CBushou;
class framed_text_widget;

namespace panel_wizard {
inline constexpr std::int32_t kTargetStep = 0;
inline constexpr std::int32_t kOfficerStep = 1;
inline constexpr std::int32_t kConfirmStep = 2;
inline constexpr std::int32_t kDoneStep = 3;
inline constexpr std::int32_t kQuitStep = -1;
// The confirmation page's button state, and the same with "execute and continue".
inline constexpr std::int32_t kConfirmButtons = 7;
inline constexpr std::int32_t kConfirmAndContinueButtons = 8;
// The pick's sounds and the mouse cursor's shapes while a map step runs.
inline constexpr std::int32_t kPickedSound = 61;
inline constexpr std::int32_t kRefusedSound = 41;
inline constexpr std::int32_t kSoundMode = 3;
inline constexpr std::int32_t kCursorNothingPicked = 14;
inline constexpr std::int32_t kCursorPicked = 0;
// The advice officer's stock line for a wizard with steps left empty.
inline constexpr std::int32_t kIncompleteStockLine = 5;
}  // namespace panel_wizard

class CStrategyPanelWizardCmdCtrl : public CStrategyBaseWizardCmdCtrl {
 public:
  using CStrategyBaseWizardCmdCtrl::CStrategyBaseWizardCmdCtrl;

  // The panel protocol's poll, the command's frame, and the close of a finished wizard.
  void Update() override;
  // The base's activation, then the map step (the base hides the information panels the pick
  // needs).
  void OnActivate() override;
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  // On the officer step: the officers chosen on the page (none: nothing happens).
  void OnNext() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  std::int32_t GetConfirmStep() override { return panel_wizard::kConfirmStep; }
  std::int32_t GetExitStep() override { return panel_wizard::kDoneStep; }
  std::int32_t GetFirstStep() override { return panel_wizard::kQuitStep; }

  // Step 1's result: the officers (the first leads); the wizard moves on.
  virtual void SetOfficers(const GameList<CBushou*>& officers) = 0;

 protected:
  // Every frame of a running wizard after the poll; false ends the frame there.
  virtual bool OnWizardFrame() { return true; }
  // The map step opens (the base step's own work before the pick starts).
  virtual void OpenTargetStep() = 0;
  // The officer page, when the request has its target and no page is open.
  virtual void OpenOfficerStep() = 0;
  virtual void OpenConfirmPage() = 0;
  virtual const GameList<CBushou*>& RequestOfficers() const = 0;
  // Carries the request out.
  virtual void Execute() = 0;
  // After "execute and continue": the request cleared, the command's availability tested
  // again (its refusal, if any).
  virtual CommandRefusal PrepareNext() = 0;
  // The progress bar's figures for the next command.
  virtual void RefreshBarForNext() {}
  virtual void ClearRequest() = 0;

  // The officer page over the candidates (the chosen ones marked), at most maxSelect, with
  // the officer list layout and the guide text.
  void OpenOfficerPage(const GameList<CBushou*>& candidates, std::int32_t maxSelect,
                       std::int32_t listLayout, std::int32_t guideMsg);
  // The advice officer speaks the reason and the wizard quits.
  void Quit(const std::string& reason);
  void Speak(const std::string& text);
};

// An officer page whose pick (one officer, reported at once) goes to the panel's SetOfficers.
class CPanelBushouPickPage : public CStrategySelBushouWidget {
 public:
  CPanelBushouPickPage(widget* parent, CStrategyPanelWizardCmdCtrl* panel);

  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyPanelWizardCmdCtrl* panel_;
};

// A confirmation page's fixed parts, arrows and value labels, as the constexpr tables beside
// each page give them.
struct PanelPageLayout {
  std::span<const dialog_part> parts;
  std::span<const AnimatedPictureLayout> arrows;
  std::span<const PanelValueLabel> values;
};

// The confirmation page of the commands that show labor, gold and term in three bands (values:
// labor now and after, gold now and after, the term).
const PanelPageLayout& LaborGoldTermPageLayout();

// The confirmation page of a panel: 788 x 410 centred, the advisor strip at its top, its
// layout built when it is initialized and filled at once (Fill).
class CStrategyPanelConfirmPage : public CStrategyWizardSpeakerPage {
 public:
  CStrategyPanelConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                            const PanelPageLayout& layout);

  void Initialize() override;
  // The values and the advice from the owner's request.
  virtual void Fill() = 0;

  // What value label i of the layout shows.
  const char* ValueText(std::size_t i) const;

 protected:
  // The page's own widgets (faces, crests, names, icons), built after the layout's frame and
  // dividers: the page draws its children in the order they were made, and the frame, made
  // later, would cover them.
  virtual void BuildOwnWidgets() {}
  void SetValue(std::size_t i, const char* text);
  // The advice of the corps' best officer: nothing without one; the stock line 5 while the
  // progress bar misses a step's entry; else the message (none for -1) with (speaker, lord,
  // extra...).
  void Advise(std::int32_t msgId, std::initializer_list<MsgArg> extra = {});
  CStrategyBaseWizardCmdCtrl* Owner() const { return owner_; }

 private:
  CStrategyBaseWizardCmdCtrl* owner_;
  const PanelPageLayout& layout_;
  std::vector<framed_text_widget*> values_;
};
