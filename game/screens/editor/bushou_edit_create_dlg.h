// CBushouEditCreateDlg: the screen on which the player creates and changes registered
// officers. It lists the store's officers (led by the new-officer row while the store has
// room) with the unlocked special officers, who are shown but cannot be chosen, and the two
// usage counts. Deciding a row opens the sheet on that officer, or on a blank record for the
// new-officer row; the sheet's OK writes the officer into the store (a new one registered and
// active). `changed` tells the opener that the store must be saved.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/screens/editor/bushou_edit_widgets.h"
#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/ui/lists/list_ctrl.h"

class CBushou;
class CEditBushouStore;
class image_button;

namespace bushou_edit_create {
inline constexpr int32_t kTypeId = 417;
}  // namespace bushou_edit_create

class CBushouEditCreateDlg final : public fade_dialog_base {
 public:
  explicit CBushouEditCreateDlg(CEditBushouStore* store);

  int32_t GetTypeId() const override { return bushou_edit_create::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_create::kTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnCancel() override;

  // Opens the sheet on the officer of a row (the new-officer row: a new officer).
  virtual void OnDecide(CBushou* item);

  bool IsChanged() const { return changed_; }
  CListCtrl<CBushou>* List() const { return list_; }
  image_button* GetBackButton() const { return back_; }
  const CEditStoreUsage& Usage() const { return usage_; }
  const CBushouEditGuidePanel& GuidePanel() const { return guide_; }
  // The rows' officers of the current page, in their order.
  std::vector<CBushou*> ListedOfficers() const;

 private:
  void RebuildList();
  void OnListSelect();
  void OnBack();

  CBushouEditGuidePanel guide_;
  CEditBushouStore* store_;
  CEditStoreUsage usage_;
  widget* frame_ = nullptr;
  CListCtrl<CBushou>* list_ = nullptr;
  std::vector<CBushou*> kept_;
  std::vector<CBushou*> specials_;
  int32_t kept_tab_ = 0;
  image_button* back_ = nullptr;
  CBushou* pending_ = nullptr;
  bool changed_ = false;
  bool guide_shown_ = false;
};
