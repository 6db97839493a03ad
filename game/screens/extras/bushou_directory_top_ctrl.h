// CBushouDirectoryTopCtrl (toolkit type 382): the officer directory's list screen on the
// start-up screen. It lists the officers of built-in scenario 7 by name (loading that scenario
// when the world holds another), previews the officer under the cursor (face, name and four
// abilities; an unregistered officer shows the placeholder face and empty values), counts the
// registered officers, refines the list by initial letter and opens the detail page of an
// activated row. Its owner (the directory scene) learns when it has closed.
//
// The helpers beside it answer the pictures the directory and its detail page show: the face,
// the twelve variant pictures from the portrait variant table (loaded while a list screen
// exists), and the enlargeable portraits behind the detail page's four buttons.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/startup/startup_base_ctrl.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/officers/bushou_directory.h"

class CBushou;
class CInfoRowWidget;
class CPortraitVariantTable;
class CStartupButton;
class CWorld;
class framed_text_widget;
class picture_widget;

namespace bushou_directory {
inline constexpr int32_t kTypeId = 382;
inline constexpr int32_t kScenario = 7;
// The back button in slot 1.
inline constexpr uint32_t kButtonFlags = 0x40;
inline constexpr int32_t kPanelWidth = 1004;
inline constexpr int32_t kPanelY = 46;
inline constexpr int32_t kBodyHeight = 443;
inline constexpr int32_t kGuideText = 19722;
inline constexpr int32_t kBackGuideText = 17349;
inline constexpr int32_t kRefineGuideText = 19723;
inline constexpr int32_t kResetGuideText = 19724;
inline constexpr int32_t kExplanation = 19578;
// The step the closed screen reports to the start-up scene: back to the menu.
inline constexpr int32_t kClosedRequest = 31;
// Pictures.
inline constexpr int32_t kFrameImage = 30168;
inline constexpr int32_t kInnerFrameImage = 29497;
inline constexpr int32_t kPreviewFrameImage = 31377;
inline constexpr int32_t kBioFrameImage = 31368;
inline constexpr int32_t kTitleImage = 31422;
inline constexpr int32_t kFilterTitleImage = 31423;
inline constexpr int32_t kBoxFrameImage = 29074;
inline constexpr int32_t kUnregisteredFace = 31492;
inline constexpr int32_t kUnregisteredVariant = 31493;
inline constexpr int32_t kMissingVariant = 31494;
inline constexpr int32_t kFirstVariantCaption = 31495;
inline constexpr std::array<int32_t, 4> kTextButtonImages = {31565, 31566, 31567, 31568};
inline constexpr std::array<int32_t, 4> kBackImages = {31023, 31024, 31025, 31026};
// Faces at or above this id are a face's alternative; the directory shows the base face.
inline constexpr int32_t kAlternativeFaceBase = 9500;
inline constexpr int32_t kVariantKinds = 12;
inline constexpr int32_t kPortraitButtons = 4;
// The portrait buttons' band and step: the first visible button takes the rightmost place.
inline constexpr int32_t kPortraitBandX = 180;
inline constexpr int32_t kPortraitBandWidth = 280;
inline constexpr int32_t kPortraitButtonWidth = 60;
inline constexpr int32_t kPortraitButtonStep = 66;
}  // namespace bushou_directory

// The body frame's y in the directory's panel: 10 px above the screen-centred place.
int32_t DirectoryBodyY(CSize screen);

// Initialized, neither finalized nor disabled.
bool IsWidgetRunning(const widget* w);

// The portrait variant table while a list screen holds it; null otherwise.
CPortraitVariantTable* GetKaoVariantTable();
// The registered officer's L-size face (of his base face), else 31492.
int32_t GetDirectoryKaoPicture(const CBushou* officer);
// -1 without a loaded variant table; 31493 for an unregistered officer; the table's picture
// of the kind for the portrait of his S-size face, or 31494 when it has none.
int32_t GetDirectoryVariantPicture(const CBushou* officer, int32_t kind);
// The face whose LL-size picture portrait button k (0..3) enlarges, or -1 when the button is
// hidden (all of them for an unregistered officer).
int32_t GetDirectoryPortraitFace(const CBushou* officer, int32_t button);
// The x of each portrait button for the visible ones (hidden ones keep -1): the first visible
// one rightmost in the band, the next ones 66 px to its left.
std::array<int32_t, bushou_directory::kPortraitButtons> LayOutPortraitButtons(
    const std::array<bool, bushou_directory::kPortraitButtons>& visible);

// What the list screen tells the scene that holds it.
class IBushouDirectoryOwner {
 public:
  // A bottom button of index 0 sets the scene's result before the close.
  virtual void SetDirectoryResult(int32_t result) = 0;
  // The close has completed.
  virtual void OnDirectoryClosed() = 0;
  // The screen is destroyed.
  virtual void ForgetDirectoryControl(widget* control) = 0;

 protected:
  ~IBushouDirectoryOwner() = default;
};

class CBushouDirectoryTopCtrl final : public CStartupBaseCtrl {
 public:
  // Makes sure the world holds the directory's scenario; the default loads scenario 7 and
  // refreshes the portrait assignment when the world holds another one.
  using ScenarioLoader = void (*)(CWorld& world);
  static void LoadDirectoryScenario(CWorld& world);

  CBushouDirectoryTopCtrl(IBushouDirectoryOwner* owner, widget* parent,
                          ScenarioLoader loader = &LoadDirectoryScenario);
  ~CBushouDirectoryTopCtrl() override;

  int32_t GetTypeId() const override { return bushou_directory::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_directory::kTypeId || CStartupBaseCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  // The children take the screen's alpha; the guide bar keeps its own.
  void PostUpdate() override;
  void Open(bool animate) override;
  void OnCloseDone() override;
  int32_t Close(bool playSound) override;

  // The buttons' and the list's actions (also reached by clicks).
  void Refine();
  void Reset();
  // Opens the detail page of the cursor row; nothing without one.
  void ActivateCursorRow();
  // The preview shows the officer (null: empty).
  void ShowPreview(const CBushou* officer);
  // Written by the detail page when it closes.
  void SetReturnFocus(CBushou* officer) { returnFocus_ = officer; }

  const DirectoryList& List() const { return list_; }
  CListCtrl<CBushou>* ListControl() const { return listCtrl_; }
  // The officers of the list control's rows, in display order.
  DirectoryList ShownOfficers() const;
  CInfoRowWidget* CountRow() const { return countRow_; }
  CInfoRowWidget* AbilityRow(int32_t i) const { return abilityRows_[std::size_t(i)]; }
  picture_widget* FacePicture() const { return face_; }
  picture_widget* PlaceholderPicture() const { return placeholder_; }
  framed_text_widget* NameLabel() const { return name_; }
  CStartupButton* RefineButton() const { return refine_; }
  CStartupButton* ResetButton() const { return reset_; }
  const CBushou* Previewed() const { return previewed_; }
  bool IsLeaving() const { return leaving_; }

 private:
  void BuildHeader(widget* panel);
  void BuildBody(widget* panel);
  void RebuildListControl();
  void ShowCount();
  void ConsumeReturnFocus();

  IBushouDirectoryOwner* owner_ = nullptr;
  ScenarioLoader loader_ = nullptr;
  bool leaving_ = false;
  widget* body_ = nullptr;
  picture_widget* face_ = nullptr;
  picture_widget* placeholder_ = nullptr;
  framed_text_widget* name_ = nullptr;
  CStartupButton* refine_ = nullptr;
  CStartupButton* reset_ = nullptr;
  CInfoRowWidget* countRow_ = nullptr;
  std::array<CInfoRowWidget*, 4> abilityRows_{};
  CListCtrl<CBushou>* listCtrl_ = nullptr;
  DirectoryList list_;
  CBushou* returnFocus_ = nullptr;
  const CBushou* previewed_ = nullptr;
  bool activationPending_ = false;
};
