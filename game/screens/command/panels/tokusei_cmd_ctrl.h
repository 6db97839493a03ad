// CStrategyTokuseiCmdCtrl (command 38, toolkit type 316): trait teaching. The player picks a
// trait of his clan's stock (step 0), an officer of the clan who can learn it (step 1) and
// confirms (step 2); the officer learns the trait and the clan's stock of it drops by one. An
// officer without room gives one of his traits up: the trait the new one replaces when there
// is one, else the one the player chooses in the trait list dialog. Execute-and-continue
// starts again at step 0 while the command stays available.
//
// The panel keeps its request, its check before the teaching and the teaching itself
// overridable, so that a command built on it can replace them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/command/personnel/tokusei_teaching.h"
#include "game/screens/command/panels/personnel_wizard.h"

class CTokusei;
struct CListSelectParams;

namespace tokusei_cmd {
inline constexpr std::int32_t kCommand = 38;
inline constexpr std::int32_t kTypeId = 316;
inline constexpr std::int32_t kTraitPageType = 314;
inline constexpr std::int32_t kOfficerPageType = 313;
inline constexpr std::int32_t kSheetType = 315;
inline constexpr std::int32_t kConfirmStep = 2;
inline constexpr std::int32_t kExitStep = 3;
// The bar's icon, and the button state of the confirmation sheet (execute, back, execute
// and continue).
inline constexpr std::int32_t kBarIcon = 29139;
inline constexpr std::int32_t kSheetButtonState = 8;
// The pages' guide texts and the bar's captions of a chosen trait (its tier) and officer
// (his trait count).
inline constexpr std::int32_t kTraitGuide = 18648;
inline constexpr std::int32_t kOfficerGuide = 18647;
inline constexpr std::int32_t kTraitCaption = 17352;
inline constexpr std::int32_t kOfficerCaption = 17351;
// The question before a chosen trait is given up, and the dialog that chooses one.
inline constexpr std::int32_t kGiveUpQuestion = 18776;
inline constexpr std::int32_t kChooseAdvice = 16485;
inline constexpr std::int32_t kChoosePicture = 29210;
inline constexpr std::int32_t kChooseTitle = 18777;
inline constexpr std::int32_t kChooseConfirm = 17319;
// The trait lists' tabs ("Main", "Effect") and the officer list's layout.
inline constexpr std::int32_t kTraitTabs = 2;
inline constexpr std::int32_t kOfficerLayout = 30;

// The sheet's values: the officer's traits now and after, the clan's stock now and after,
// the trait given up ("-" for none); empty while nothing is chosen.
enum SheetLabel : std::size_t {
  kTraitsNow = 3,
  kTraitsAfter = 4,
  kStockNow = 5,
  kStockAfter = 6,
  kDeletedTrait = 7,
};
}  // namespace tokusei_cmd

class CStrategyTokuseiCmdCtrl : public CPersonnelWizardCmdCtrl {
 public:
  // The trait list dialog: the chosen trait, or null when it is closed without a choice (the
  // modal trait selection unless another is set).
  using TraitDialog = std::function<const CTokusei*(const CListSelectParams&)>;

  explicit CStrategyTokuseiCmdCtrl(widget* parent);

  void OnActivate() override;
  std::int32_t GetConfirmStep() override { return tokusei_cmd::kConfirmStep; }
  std::int32_t GetExitStep() override { return tokusei_cmd::kExitStep; }
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  void OnNext() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;

  // The step results: the chosen trait (step 0) and officer (step 1).
  virtual void SetTrait(const GameList<const CTokusei*>& traits);
  virtual void SetOfficers(const GameList<CBushou*>& officers);
  const TokuseiRequest& GetRequest() const { return request_; }
  // Exactly one trait and one officer.
  bool IsComplete() const;

  // True when the teaching may go ahead now: the officer has room or gives up a trait the
  // player agreed to; otherwise the trait list dialog asks which trait he gives up.
  virtual bool VerifyTokuseiTeaching();
  void ChooseTokuseiToDelete();
  void SetTraitDialog(TraitDialog dialog) { traitDialog_ = std::move(dialog); }

 protected:
  CStrategyTokuseiCmdCtrl(widget* parent, std::int32_t command, std::int32_t typeId);

  CommandRefusal CheckAvailable() override;
  void ClearRequest() override;
  // The teaching of the request.
  virtual void ApplyRequest();
  // The step builders: the pages of steps 0 and 1 and the confirmation sheet (built, not yet
  // initialized).
  virtual void ShowFirstStep();
  virtual void ShowSecondStep();
  virtual CPersonnelSheet* MakeSheet();
  // A one-choice page of the traits or of the officers (sorted by id, then ability sum, then
  // status), the request's choice marked, with the step's list layout and guide text.
  void ShowTraitChoice(const std::vector<const CTokusei*>& traits, std::int32_t tabs,
                       std::int32_t guideMsgId);
  void ShowOfficerChoice(GameList<CBushou*> officers, std::int32_t layout, std::int32_t guideMsgId);
  std::int32_t ShownStep() const { return shownStep_; }

  TokuseiRequest request_;

 private:
  void RefreshSheet();

  // The trait chosen when step 0 was last entered.
  const CTokusei* previousTrait_ = nullptr;
  // The step whose page is shown.
  std::int32_t shownStep_ = -1;
  TraitDialog traitDialog_;
};
