// CCategoryDataListDlg: the full-screen browser of the bases, officers or army units of one
// subject (a clan, a base, a unit or a caller's list of units). At its list level the
// category's multi-tab list control fills the dialog; choosing a record opens the detail
// level, a narrow list of the same records beside the detail panel of the record under its
// cursor. Going back restores the list level on the row order, tab and scroll position the
// player left, so a sort survives the level changes. The HUD's trays open it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "game/ui/dialogs/message_box.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

class CBushou;
class CButai;
class CDetailsInfoHost;
class CMapObject;
class CSeiryoku;
class CWorldRecord;
class column_list_widget;
class frame_widget;
class image_button;
class picture_widget;
template <class T>
class CListCtrl;

// The record kinds the dialog lists.
namespace data_category {
inline constexpr int32_t kBases = 0;
inline constexpr int32_t kOfficers = 1;
inline constexpr int32_t kUnits = 2;
}  // namespace data_category

// Whose records the dialog lists: exactly one member is set. The unit and officer lists are
// the caller's; the officers keep the caller's order (the base panel's, by leadership).
struct category_subject {
  CSeiryoku* clan = nullptr;
  CMapObject* object = nullptr;
  CButai* unit = nullptr;
  std::vector<CButai*> units{};
  std::vector<CBushou*> officers{};
};

// What a category lists with: its column table, its tabs, its title picture and the details
// kind of one record. A category outside 0..2 has no title (-1) and no tabs.
struct category_view {
  column_lookup_fn lookup = nullptr;
  const ListDefinition* tabs = nullptr;
  int32_t title_image = -1;
  int32_t details_kind = -1;
};
// Units use the second tab set while a field battle is active.
category_view GetCategoryView(int32_t category, bool fieldBattleActive);

// The subject's records of the category in the category's default order (stable): a clan's
// bases of every corps or officers, a base's own officers or itself, the active unit or the
// caller's units; the caller's officers in the caller's order. A subject that fails its test
// gives none.
std::vector<void*> GatherCategoryRecords(int32_t category, const category_subject& subject);

class CCategoryDataListDlg final : public message_box {
 public:
  static constexpr CSize kSize{1004, 574};
  static constexpr uint32_t kListLevelMask = 0x80;
  static constexpr uint32_t kDetailLevelMask = 0x08;
  static constexpr int32_t kBackChoiceDetail = 3;
  static constexpr int32_t kBackChoiceList = 7;

  CCategoryDataListDlg(int32_t category, CSeiryoku* clan);
  CCategoryDataListDlg(int32_t category, CMapObject* object);
  CCategoryDataListDlg(int32_t category, CButai* unit);
  CCategoryDataListDlg(int32_t category, std::span<CButai* const> units);
  CCategoryDataListDlg(int32_t category, std::span<CBushou* const> officers);
  ~CCategoryDataListDlg() override;

  // Builds the frame, the pictures, the bar and the sort button, then enters the list level.
  void Initialize() override;
  // At the detail level the narrow list's cursor record goes to the detail panel.
  void Update() override;
  // With option 43: sound 37 at the detail level, 35 at the list level, then GoBack.
  void OnCancel() override;
  // Bar buttons 3 and 7 go back; the others do nothing.
  void OnChoice(int32_t index) override;
  void StartOpenTransition() override;
  void StartCloseTransition() override;
  // Run: under an open modal window with the game view's HUD-hide flag set, the HUD is hidden,
  // the flag cleared and the window disabled for the dialog's time; all of it is put back.
  int32_t DoModal() override;

  // Up a level, or closed with 1 from the list level (not while the box is closing).
  void GoBack();
  void OnSortButton();

  int32_t GetLevel() const { return level_; }
  int32_t GetCategory() const { return category_; }
  CListCtrl<void>* GetListCtrl() const { return list_ctrl_; }
  column_list_widget* GetDetailList() const { return detail_list_; }
  CDetailsInfoHost* GetHost() const { return host_.get(); }
  image_button* GetSortButton() const { return sort_button_; }
  frame_widget* GetInnerFrame() const { return inner_frame_; }
  picture_widget* GetTitlePicture() const { return title_picture_; }
  int32_t GetSavedScroll() const { return saved_scroll_; }
  int32_t GetSavedTab() const { return saved_tab_; }

 private:
  explicit CCategoryDataListDlg(int32_t category);

  std::vector<void*> FillRecords() const;
  void EnterListLevel();
  void EnterDetailLevel(void* record);
  void Relayout();
  void OnChooseRecord();
  void OnDetailSelect();
  void CaptureOrder(column_list_widget* list);
  std::vector<void*>& OrderList();
  const category_view& View() const { return view_; }

  int32_t level_ = -1;
  int32_t category_ = -1;
  category_subject subject_;
  category_view view_;
  frame_widget* frame_ = nullptr;
  frame_widget* inner_frame_ = nullptr;
  picture_widget* title_picture_ = nullptr;
  picture_widget* separator_ = nullptr;
  CListCtrl<void>* list_ctrl_ = nullptr;
  column_list_widget* detail_list_ = nullptr;
  std::unique_ptr<CDetailsInfoHost> host_;
  image_button* sort_button_ = nullptr;
  int32_t saved_scroll_ = 0;
  int32_t saved_tab_ = 0;
  // The row order once the player chose a record, by category: it then replaces the subject
  // as the source of every rebuild.
  std::vector<void*> order_bases_;
  std::vector<void*> order_officers_;
  std::vector<void*> order_units_;
};

// The trays' opening: a clan, a base or a unit record as its subject, run to its end.
// Another kind of record, or null, opens nothing.
void OpenCategoryDataList(CWorldRecord* subject, int32_t category);
