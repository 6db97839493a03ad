// CDaimyouCreationCtrl (toolkit type 357): the new-game panel in which the player founds a
// clan of his own in the reserved clan record he picked in the clan choice: a lord and
// retainers among the registered officers, a crest, and an empty castle site on the map for
// his main base. It shows what the clan will start with; decide founds it on the set-up's
// world (an earlier creation in the record is undone first) and records the creation in
// the set-up, whose game start founds it again on the scenario loaded anew.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/screens/startup/startup_base_ctrl.h"
#include "game/world/rules/start/new_daimyou_creation.h"

class CBushou;
class CDaimyouSelectCtrl;
class CInfoRowWidget;
class CMapGraphElement;
class CMapGraphVertex;
class CScenarioSelectCtrl;
class CSeiryoku;
class image_button;
class part_widget;
class picture_widget;

namespace daimyou_creation {
inline constexpr int32_t kTypeId = 357;
inline constexpr uint32_t kButtonFlags = 0x48;  // decide and back
inline constexpr int32_t kButtonCount = 5;
inline constexpr int32_t kMainBaseButton = 0;
inline constexpr int32_t kDaimyouButton = 1;
inline constexpr int32_t kRetainerButton = 2;
inline constexpr int32_t kCrestButton = 3;
inline constexpr int32_t kDeleteButton = 4;
inline constexpr int32_t kInfoRowCount = 10;
inline constexpr int32_t kLordDialogMode = 6;
inline constexpr int32_t kRetainerDialogMode = 7;
// Messages.
inline constexpr int32_t kDecideGuide = 19967;
inline constexpr int32_t kDissolveGuide = 19988;
inline constexpr int32_t kDecideDisabledGuide = 19968;
inline constexpr int32_t kDefaultGuide = 19969;
inline constexpr int32_t kNoSiteGuide = 19970;
inline constexpr int32_t kCandidateGuide = 19971;
inline constexpr int32_t kNotCandidateGuide = 19972;
inline constexpr int32_t kNoLordMessage = 19965;
inline constexpr int32_t kNoRetainerMessage = 19966;
// Shown when the site cannot take a castle: the panel stays open.
inline constexpr int32_t kNoCastleMessage = 19972;
inline constexpr int32_t kPickSound = 35;
inline constexpr int32_t kRefuseSound = 41;
inline constexpr int32_t kCancelSound = 37;
// The site pick's camera.
inline constexpr int32_t kDefaultSiteNode = 140;
inline constexpr int32_t kPickZoomLevel = 3;
inline constexpr int32_t kPickZoomLimit = 4;
inline constexpr int32_t kLeaveZoomLevel = 5;
inline constexpr int32_t kCameraMs = 500;
// The guide bar is hidden for this long as the pick begins and as it ends.
inline constexpr float kGuidePauseSeconds = 0.5f;
inline constexpr int32_t kCursorOverCandidate = 0;
inline constexpr int32_t kCursorDefault = 14;
// The top bar's command state during the site pick and after it.
inline constexpr int32_t kPickTopBarState = 24;
inline constexpr int32_t kSetupTopBarState = 13;
}  // namespace daimyou_creation

class CDaimyouCreationCtrl final : public CStartupBaseCtrl {
 public:
  CDaimyouCreationCtrl(widget* parent, CScenarioSelectCtrl* scenarioCtrl,
                       CDaimyouSelectCtrl* daimyouCtrl);

  int32_t GetTypeId() const override { return daimyou_creation::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == daimyou_creation::kTypeId || CStartupBaseCtrl::IsKindOf(id);
  }
  void Initialize() override;
  // A panel that goes during its site pick leaves the stage's pick switch clear; the map's
  // third display flag goes with the panel.
  void Finalize() override;
  void Update() override;
  // Also the map's hover information back on.
  void Deactivate() override;
  void OnCloseStart() override;
  void OnCloseDone() override;
  // Opens with the fade and takes the choices of an earlier creation in the clan record.
  void Open(bool animate) override;
  void Cancel() override { Cancel(true, false); }

  void RequestNextStep();
  void PrepareFromClan();
  void SetRequest(int32_t value) { request_ = value; }
  int32_t GetRequest() const { return request_; }
  void ResetSelection();
  // The site pick's test of the object under the cursor (a guide text when showGuide).
  bool PickSite(const CMapGraphElement* site, bool showGuide);
  // A left click in the site pick on the hovered site: a candidate becomes the site, anything
  // else is refused (sound 41). False outside the pick.
  bool ChooseHoveredSite();
  // A site chosen and a cancel during the pick end it and give the map the confirmed
  // scenario's province values again.
  bool ChooseSite(const CMapGraphElement* site);
  void Cancel(bool playSound, bool requestNext);
  void OnBack() { Cancel(false, false); }
  bool IsRetainerCandidate(const CBushou* officer) const;

  void OnButton(int32_t index);
  // The site pick begins with the map's province values cleared.
  void OnMainBaseButton();
  void OnDaimyouButton();
  void OnRetainerButton();
  void OnCrestButton();
  void OnDeleteButton();
  void OnDecide();
  void SetSitePickMode(bool on);
  void RefreshButtons();
  void RefreshInfo();

  // The choices (tests and the dialogs' callers set them as the dialogs would).
  void SetLord(CBushou* lord);
  void SetRetainers(std::vector<CBushou*> retainers);
  void SetCrest(int32_t crest) { crest_ = crest; }
  CBushou* GetLord() const { return lord_; }
  const std::vector<CBushou*>& GetRetainers() const { return retainers_; }
  int32_t GetCrest() const { return crest_; }
  const CMapGraphElement* GetSite() const { return site_; }
  CSeiryoku* GetClan() const { return clan_; }
  bool IsSitePick() const { return sitePick_ != 0; }
  const std::vector<CMapGraphVertex*>& Candidates() const { return candidates_; }
  // The creation the choices make (the summary of the chosen site).
  NewDaimyouCreation MakeCreation() const;
  image_button* PanelButton(int32_t index) const { return buttons_[std::size_t(index)]; }
  CInfoRowWidget* InfoRow(int32_t index) const { return infoRows_[std::size_t(index)]; }
  picture_widget* StancePicture() const { return stancePicture_; }
  picture_widget* CrestPicture() const { return crestPicture_; }

 private:
  void BuildSiteCandidates();
  void DrawSiteMarkers();
  void SetGuideMessage(int32_t message);
  // The guide bar hidden during a modal pause of kGuidePauseSeconds; shown again.
  void PauseGuideBar();
  void ShowGuideBar();
  void ShowDecideGuide();
  // The scenario selection's confirmed scenario (none without one) to the map's province
  // values.
  void RestoreScenarioProvinceDisplay();
  // The start year of the set-up's scenario.
  int32_t StartYear() const;
  const std::vector<CSeiryoku*>& ReservedClans() const;
  // The set-up's record of creations gets this creation (or loses the clan's entry).
  void RecordCreation(bool founded);

  CScenarioSelectCtrl* scenarioCtrl_ = nullptr;
  CDaimyouSelectCtrl* daimyouCtrl_ = nullptr;
  part_widget* frame_ = nullptr;
  picture_widget* titlePicture_ = nullptr;
  picture_widget* crestPicture_ = nullptr;
  picture_widget* stancePicture_ = nullptr;
  picture_widget* portrait_ = nullptr;
  framed_text_widget* clanNameLabel_ = nullptr;
  framed_text_widget* lordNameLabel_ = nullptr;
  std::array<image_button*, daimyou_creation::kButtonCount> buttons_{};
  std::array<CInfoRowWidget*, daimyou_creation::kInfoRowCount> infoRows_{};
  int32_t refreshEnabled_ = 0;
  int32_t request_ = 0;
  int32_t sitePick_ = 0;
  const CMapGraphElement* site_ = nullptr;
  CBushou* lord_ = nullptr;
  std::vector<CBushou*> retainers_;
  int32_t crest_ = -1;
  CSeiryoku* clan_ = nullptr;
  std::vector<CMapGraphVertex*> candidates_;
};

// The new-game setup screen's creation panel, over the screen's scenario list and clan choice.
CStartupBaseCtrl* MakeDaimyouCreationPanel(widget* screen);
