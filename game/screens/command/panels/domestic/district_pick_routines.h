// What the district commands' panels (the district change, the expansion and the
// construction) share on the map and on their officer pages: the two-step map pick (a base of
// the corps, then a district of it), the base a hovered reference stands for, the drawing of a
// base's district sites as pickable or not, the close view of the chosen base, the officers
// at a base by politics and the one-officer page of the officer step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/node_pool.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CBushou;
class CDistrictHighlight;
class CEntityRef;
class CKukaku;
class CKyoten;
class CStrategyBaseWizardCmdCtrl;
class CWizardProgressBar;

// The base of a hovered reference: the base itself, or the base of a base-kind building.
CKyoten* HoveredBaseOf(const CEntityRef& hovered);

// Each valid district site of the base drawn into the highlight (when given): pickable ones
// (the test passes) in the command's look, lit when hovered, the others as sites to build.
// The hovered site when it is pickable, else null.
CKukaku* DrawDistrictPicks(CKyoten& base, const CKukaku* hovered, CDistrictHighlight* highlight,
                           bool (*pickable)(const CKukaku* district, std::string* reason));

// The close view of the chosen base while its district sites are picked: the camera's state
// pushed and the camera focused on the base once, popped again (500 ms) when the pick is over.
class CDistrictCloseView {
 public:
  void Enter(const CKyoten* base);
  void Leave();
  bool IsEntered() const { return entered_; }

 private:
  bool entered_ = false;
};

// The officers chosen on a district command's officer page into its request's list; the first
// one (when any) becomes the bar's target of the step, captioned with his politics.
void TakeDistrictOfficers(const std::vector<CBushou*>& chosen, GameList<CBushou*>* officers,
                          CWizardProgressBar* bar, std::int32_t step, std::int32_t captionMsg);

// The officers at the base (CollectObjectsAt, mode 0), highest politics first; equals keep
// their order.
std::vector<CBushou*> CollectBaseOfficersByPolitics(const CKyoten* base);

// The officer page of a district command's officer step: the base's officers by politics, the
// officer columns told the district and the kind or use it takes; one officer, handed to the
// panel as soon as he is chosen.
class CDistrictOfficerPage final : public CStrategySelBushouWidget {
 public:
  using Choice = std::function<void(const std::vector<CBushou*>&)>;
  CDistrictOfficerPage(widget* parent, CStrategyBaseWizardCmdCtrl* panel, std::int32_t typeId,
                       Choice choose);

  int32_t GetTypeId() const override { return typeId_; }
  bool IsKindOf(int32_t id) const override {
    return id == typeId_ || CStrategySelBushouWidget::IsKindOf(id);
  }
  // The rows once the page is initialized; the chosen officers selected.
  void Fill(CKyoten* base, std::int32_t district, std::int32_t kind,
            const std::vector<CBushou*>& chosen);
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  std::int32_t typeId_;
  Choice choose_;
};

// What a district command's panel answers its map picker.
class IDistrictPickPanel {
 public:
  // The base passes the command's target test; with show a refusal becomes the guide text.
  virtual bool IsPickableBase(const CKyoten* base, bool show) = 0;
  // The base chosen on the base step; null without one.
  virtual CKyoten* GetTargetBase() const = 0;
  // The guide text of a message.
  virtual void ShowGuide(std::int32_t msgId) = 0;
  // The choices of the two steps (each moves the wizard on).
  virtual void SetBase(CKyoten* base) = 0;
  virtual void SetDistrict(std::int32_t index) = 0;

 protected:
  ~IDistrictPickPanel() = default;
};

// The map pick of a district command's steps 0 (a base of the command's corps) and 1 (a
// district of the chosen base); each command draws its own district step.
class CDistrictMapPicker : public CStrategyWizardMapInput {
 public:
  // The base step's guide texts: no base hovered, a pickable base hovered.
  struct BaseGuides {
    std::int32_t pickBase;
    std::int32_t baseHovered;
  };
  // The picker's modes: the base step and the district step.
  static constexpr std::int32_t kBaseMode = 0;
  static constexpr std::int32_t kDistrictMode = 1;

  // A left release picks while the owner's step is open.
  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;
  // What a left release picks, with the pick sound; without a target the refused sound.
  void Click();

 protected:
  // With clearsSubject the base step empties the information host's subject each refresh.
  CDistrictMapPicker(CStrategyBaseWizardCmdCtrl* owner, IDistrictPickPanel* panel,
                     BaseGuides guides, bool clearsSubject);

  IDistrictPickPanel* GetPanel() const { return panel_; }
  // The guide line while no base is hovered.
  virtual void ShowNoBaseGuide() { panel_->ShowGuide(guides_.pickBase); }
  virtual void RefreshDistrictPick() = 0;

 private:
  void RefreshBasePick();

  IDistrictPickPanel* panel_;
  BaseGuides guides_;
  bool clearsSubject_;
};

// The map pick of a command whose district step picks among the chosen base's district sites
// passing a test (DrawDistrictPicks).
class CDistrictSitePicker : public CDistrictMapPicker {
 public:
  struct Sites {
    bool (*pickable)(const CKukaku* district, std::string* reason);
    // The district step's guide texts: no pickable site hovered, a pickable one hovered.
    std::int32_t pickDistrict;
    std::int32_t districtHovered;
    // A hovered site of the base also shows its links and becomes the information host's
    // subject.
    bool showsHovered;
  };

 protected:
  CDistrictSitePicker(CStrategyBaseWizardCmdCtrl* owner, IDistrictPickPanel* panel,
                      BaseGuides guides, bool clearsSubject, Sites sites);

 private:
  void RefreshDistrictPick() override;

  Sites sites_;
};
