// A wizard command for tests: pages 0..3 (the last one the confirmation page), exit step 4,
// the base's button state. Each page is a plain 788 x 410 page centred on the screen whose
// transition state comes from the test (2 before the confirmation, 3 on it); the steps it
// opened are noted, and its availability and camera mode are the test's. It sets up the HUD's
// progress bar for its five pages when it opens.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"

namespace wizard_test {

class TestWizard : public CStrategyBaseWizardCmdCtrl {
 public:
  static constexpr std::int32_t kConfirmStep = 3;
  static constexpr std::int32_t kExitStep = 4;

  TestWizard(widget* parent, std::int32_t command)
      : CStrategyBaseWizardCmdCtrl(parent, command, -1) {}

  bool CanActivate() override {
    if (!available) SetDisabledReason(reason.c_str());
    return available;
  }
  // The progress bar set up for five pages, then page 0 opened, as commands do.
  void OnActivate() override {
    if (CWizardProgressBar* bar = GetProgressBar()) {
      WizardBarDesc desc;
      desc.captions = {"Base", "Officers", "Term", "Cost"};
      desc.pageCount = 5;
      desc.owner = this;
      desc.fieldMask = fieldMask;
      bar->Setup(desc);
    }
    if (!IsUnavailable()) OpenStepPage(0);
    CStrategyBaseWizardCmdCtrl::OnActivate();
  }
  void OpenStepPage(std::int32_t step) override {
    opened.push_back(step);
    namespace swp = strategy_wizard_page;
    auto* page =
        new CStrategyWizardPage(GetParent(), swp::CentredPageX(), swp::CentredPageY(swp::kHeight),
                                swp::kWidth, swp::kHeight);
    page->SetTransitionState(pageStates[std::size_t(std::clamp(step, 0, kConfirmStep))]);
    page->Initialize();
    SetPage(page);
  }
  // A running program's wizard polls at the start of its update, as every command does, and
  // once its command has ended gives the scene back to command 0; the tests that drive the
  // toolkit frame poll it themselves.
  void Update() override {
    const bool pending = pollsInUpdate && PollState() != 0;
    CStrategyBaseWizardCmdCtrl::Update();
    if (!pollsInUpdate || pending || !IsRunning()) return;
    if (GetStep() == kExitStep || GetStep() == GetFirstStep()) {
      DestroyPage();
      SetStep(0);
      OpenCommandInCurrentScene(0);
    }
  }
  // A page of the test's own as the current page.
  void SetPageForTest(CStrategyWizardPage* page) { SetPage(page); }
  std::int32_t GetConfirmStep() override { return kConfirmStep; }
  std::int32_t GetExitStep() override { return kExitStep; }
  std::int32_t GetCameraMode() override { return cameraMode; }

  bool available = true;
  bool pollsInUpdate = false;
  std::uint32_t fieldMask = 0;
  std::string reason = "no base can take this order";
  std::int32_t cameraMode = -1;
  std::array<std::int32_t, 4> pageStates = {2, 2, 2, 3};
  std::vector<std::int32_t> opened;
};

}  // namespace wizard_test
