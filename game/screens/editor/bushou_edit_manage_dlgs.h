// The officer editor's delete and switch screens. Delete lists the player's own registered
// officers with the special and content officers (shown, marked, never deleted), asks, warns
// when a chosen officer is another one's father or relative, and deletes. Switch lists every
// registered officer and unlocked special officer with its active mark and switches one or
// all; each switch goes to the store at once and Back undoes them all.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/screens/editor/bushou_edit_widgets.h"
#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/ui/lists/list_ctrl.h"

class CBushou;
class CEditBushouStore;
class image_button;

namespace bushou_edit_manage {
inline constexpr int32_t kDeleteTypeId = 426;
inline constexpr int32_t kSwitchTypeId = 425;
}  // namespace bushou_edit_manage

// The editor's officer list: the "Basic" and "Character" tabs over the officers; limit 1 makes
// a list that chooses one row, a larger one a list of ticked rows, 0 a read-only list.
CListCtrl<CBushou>* MakeEditOfficerList(widget* parent, const layout_rect& rect, int32_t limit,
                                        const std::vector<CBushou*>& officers, int32_t tab);
// Drops a list (it goes at the next update); its tab, for the next one.
template <class T>
int32_t DropEditList(CListCtrl<T>*& list) {
  if (list == nullptr) return 0;
  const int32_t tab = list->GetCurrentTab();
  list->SetHidden(true);
  list->SetRemovePending(true);
  list = nullptr;
  return tab;
}
// The list screens' 1004 x 443 frame centred a little above the middle, with the inner panel
// (none for a negative picture).
widget* MakeEditListFrame(widget* dialog, const layout_rect& inner, int32_t innerImage);
// The command button (its pictures, index 0) and Back (index 1) side by side under the frame.
std::pair<image_button*, image_button*> MakeEditListButtons(widget* dialog,
                                                            const std::array<int32_t, 4>& command);

class CBushouEditSakujoDlg final : public fade_dialog_base {
 public:
  explicit CBushouEditSakujoDlg(CEditBushouStore* store);

  int32_t GetTypeId() const override { return bushou_edit_manage::kDeleteTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_manage::kDeleteTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;

  bool IsChanged() const { return changed_; }
  CListCtrl<CBushou>* List() const { return list_; }
  image_button* GetDeleteButton() const { return delete_; }
  image_button* GetBackButton() const { return back_; }
  const CBushouEditGuidePanel& GuidePanel() const { return guide_; }
  const CEditStoreUsage& Usage() const { return usage_; }
  const std::vector<CBushou*>& FixedOfficers() const { return fixed_; }

 private:
  void RebuildList();
  // The ticked own officers; the fixed rows never count.
  std::vector<CBushou*> SelectedOwn() const;
  void OnDelete();

  CBushouEditGuidePanel guide_;
  CEditBushouStore* store_;
  CEditStoreUsage usage_;
  widget* frame_ = nullptr;
  CListCtrl<CBushou>* list_ = nullptr;
  std::vector<CBushou*> own_;
  std::vector<CBushou*> fixed_;
  image_button* delete_ = nullptr;
  image_button* back_ = nullptr;
  bool hover_ = false;
  bool changed_ = false;
};

class CBushouEditKirikaeDlg final : public fade_dialog_base {
 public:
  explicit CBushouEditKirikaeDlg(CEditBushouStore* store);

  int32_t GetTypeId() const override { return bushou_edit_manage::kSwitchTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_manage::kSwitchTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnCancel() override;

  // Switches the officers to the opposite of the first one's state (nothing when the store
  // refuses); the list is rebuilt.
  void SwitchOfficers(const std::vector<CBushou*>& officers);
  // All on while any is off, else all off.
  void OnSwitchAll();

  bool IsModified() const { return modified_; }
  std::size_t GetChangedCount() const { return opening_.size(); }
  CListCtrl<CBushou>* List() const { return list_; }
  const std::vector<CBushou*>& Officers() const { return officers_; }
  image_button* GetDecideButton() const { return decide_; }
  image_button* GetBackButton() const { return back_; }
  image_button* GetSwitchAllButton() const { return switch_all_; }
  const CEditStoreUsage& Usage() const { return usage_; }

 private:
  void RebuildList();
  // Net changes: an officer switched back to his opening state leaves the list.
  void RecordChange(CBushou* officer, bool before);
  void RevertChanges();
  void OnListSelect();

  CBushouEditGuidePanel guide_;
  CEditBushouStore* store_;
  CEditStoreUsage usage_;
  widget* frame_ = nullptr;
  CListCtrl<CBushou>* list_ = nullptr;
  std::vector<CBushou*> officers_;
  // The switched officers and their states at opening.
  std::map<CBushou*, bool> opening_;
  image_button* decide_ = nullptr;
  image_button* back_ = nullptr;
  image_button* switch_all_ = nullptr;
  CBushou* pending_ = nullptr;
  int32_t tab_ = 0;
  bool modified_ = false;
  bool guide_shown_ = false;
};
