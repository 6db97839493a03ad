// The single-list selection pages of the wizard commands: one page per kind of game object a
// step asks the player to choose (officers, princesses, treasures, traits, running orders,
// bases). Each is a wizard page holding one multi-column list the command fills with its
// candidates and column tabs; the page greys the command's confirm button (its own, or the
// wizard's Next) while fewer than minSelect rows are chosen, and in the immediate mode reports
// every change of the choice to OnPicked instead. While the owner's step is not open (its
// fades, its questions) the list takes no input, so the choice cannot change.
//
// The base page also feeds the chosen bases to the map's candidate markers every frame and
// brings the first chosen base to rest to the right of the page.
//
// The list control is built when the items come (SetItems), under the tab set the command
// gives, and the officer column context carries the command's number as its list mode while
// the page lives.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/details/info_cards.h"
#include "game/world/columns/column_desc.h"
#include "lib/owinsys/types/geometry.h"

class CInfoCardBase;
class CListCtrlBase;
class CStrategyBaseWizardCmdCtrl;
class button_wrapper;
struct ListDefinition;

namespace strategy_sel {
// The list's flags (the caller's selection rules), and the single-pick flag of the immediate
// mode.
inline constexpr std::int32_t kListFlags = 0x4000;
inline constexpr std::int32_t kImmediateFlag = 0x1;
// The tall page's extra lift.
inline constexpr std::int32_t kTallLift = 10;
// The base page brings the chosen base to rest under this point of the page.
inline constexpr CPoint kCameraRestPoint{574, 205};
inline constexpr std::int32_t kCameraMoveMs = 500;
// The base page's frame.
inline constexpr std::int32_t kCastleFrameKind = 12;

// One member of the family: its toolkit type id, size, list rectangle, the columns its rows
// are shown with and whether its list carries the details and trait-sort buttons.
struct SelPageLayout {
  std::int32_t typeId;
  std::int32_t width;
  std::int32_t height;
  bool tall;
  CRect list;  // x, y, width, height
  column_lookup_fn lookup;
  bool infoButtons;
  // The card beside the list that shows the record under its cursor.
  preview_card card = preview_card::kNone;
};
const SelPageLayout& BushouPage();
const SelPageLayout& BushouTallPage();
const SelPageLayout& HimePage();
const SelPageLayout& KahouPage();
const SelPageLayout& TokuseiPage();
const SelPageLayout& MeireiPage();
const SelPageLayout& CastlePage();
}  // namespace strategy_sel

// The family's one implementation; the six pages give it their layout.
class CStrategySelListPage : public CStrategyWizardPage {
 public:
  // Centred on the screen (the tall page 10 px higher), hidden until Initialize.
  CStrategySelListPage(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                       const strategy_sel::SelPageLayout& layout, std::int32_t maxSelect,
                       std::int32_t minSelect, bool immediate);
  ~CStrategySelListPage() override;

  int32_t GetTypeId() const override { return layout_.typeId; }
  bool IsKindOf(int32_t id) const override {
    return id == layout_.typeId || id == strategy_wizard_page::kTypeId ||
           transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  // The list takes input only while the owner's step is open.
  void Update() override;
  // Greys the confirm button (the owner's Next without one) while fewer than minSelect rows
  // are chosen; nothing in the immediate mode or without an owner.
  void RefreshControls() override;

  // The list rebuilt with the items under the tabs, the rows of `selected` chosen (not in the
  // immediate mode); jump adds the list's jump button.
  void SetItems(const ListDefinition* tabs, std::span<void* const> items,
                std::span<void* const> selected, bool jump);
  // Appends the chosen rows' objects of the list's current page; nothing for null.
  void GetSelection(std::vector<void*>* out) const;
  virtual void OnSelectionChanged();
  virtual void OnListChanged() {}
  void RefreshPage();
  // The immediate mode's report of the choice (derived pages pass it to their command).
  virtual void OnPicked(const std::vector<void*>& selection) { static_cast<void>(selection); }

  void SetConfirmButton(button_wrapper* button) { confirmButton_ = button; }
  CListCtrlBase* GetList() const { return list_; }
  // The card beside the list (null for a page without one).
  CInfoCardBase* GetCard() const { return card_; }
  CStrategyBaseWizardCmdCtrl* GetOwner() const { return owner_; }
  bool IsImmediate() const { return immediate_ != 0; }
  std::int32_t CountChosen() const;

 protected:
  // The page's own confirm button, else the owner's Next bar button.
  button_wrapper* ConfirmButton() const;

 private:
  const strategy_sel::SelPageLayout& layout_;
  CStrategyBaseWizardCmdCtrl* owner_;
  CListCtrlBase* list_ = nullptr;
  CInfoCardBase* card_ = nullptr;
  std::int32_t maxSelect_;
  std::int32_t minSelect_;
  std::int32_t immediate_;
  button_wrapper* confirmButton_ = nullptr;
};

// Officers (the only member with a tall form).
class CStrategySelBushouWidget : public CStrategySelListPage {
 public:
  CStrategySelBushouWidget(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                           std::int32_t maxSelect, std::int32_t minSelect, bool immediate,
                           bool tall);
};

// Princesses.
class CStrategySelHimeWidget : public CStrategySelListPage {
 public:
  CStrategySelHimeWidget(widget* parent, CStrategyBaseWizardCmdCtrl* owner, std::int32_t maxSelect,
                         std::int32_t minSelect, bool immediate);
};

// Treasures.
class CStrategySelKahouWidget : public CStrategySelListPage {
 public:
  CStrategySelKahouWidget(widget* parent, CStrategyBaseWizardCmdCtrl* owner, std::int32_t maxSelect,
                          std::int32_t minSelect, bool immediate);
};

// Traits.
class CStrategySelTokuseiWidget : public CStrategySelListPage {
 public:
  CStrategySelTokuseiWidget(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                            std::int32_t maxSelect, std::int32_t minSelect, bool immediate);
};

// Running orders, on the wider list.
class CStrategySelMeireiWidget : public CStrategySelListPage {
 public:
  CStrategySelMeireiWidget(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                           std::int32_t maxSelect, std::int32_t minSelect, bool immediate);
};

// Bases: a framed 426 x 410 page of its own whose choice the map marks and the camera shows.
class CStrategySelCastleWidget : public CStrategySelListPage {
 public:
  CStrategySelCastleWidget(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                           std::int32_t maxSelect, std::int32_t minSelect);

  void Initialize() override;
  bool HasBackground() override { return false; }
  // The chosen bases become the map's candidate markers, every frame.
  void Update() override;
  // The first chosen base comes to rest under the page's rest point (no immediate report).
  void OnSelectionChanged() override;

 private:
  // The frame's choice, kept so that a frame allocates nothing.
  std::vector<void*> chosen_;
};
