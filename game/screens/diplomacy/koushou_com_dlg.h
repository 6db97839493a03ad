// koushou_com_dlg: the negotiation reply dialog. A computer clan's proposal or request is put
// to the player for yes or no (or only for acknowledgement): both lords with portraits,
// crests and names, the counterpart's friendship now and after the agreement, the text of the
// kind by the counterpart's attitude, and the kind's details page. The map button leaves the
// dialog for the strategy map (map view) until the return button, or a right release on the
// map with option 43, brings it back. Only the answer buttons close it; the answer is applied
// by the rules that asked (ResolveGaikouProposal, ApplyGaikouOutcome).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/screens/map_input_forwarding.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/world/clans/gaikou_proposal.h"

class CCommandOptionWidget;
class CHentouEngunWidget;
class CHentouKanyuuWidget;
class CKoushouDoumeiInfoWidget;
class CKoushouEngumiInfoWidget;
class CKoushouJuuzokuInfoWidget;
class CMapObject;
class CSeiryoku;
class CShinyouHintIcon;
class framed_text_widget;
class image_button;
class koushou_com_dlg;
class koushou_doumei_page;
class koushou_engumi_page;
class koushou_juuzoku_page;
class koushou_shinjuu_page;
class koushou_teisen_page;
class part_widget;
class picture_widget;

namespace koushou_com {
inline constexpr std::int32_t kWidth = 768;
inline constexpr std::int32_t kHeight = 564;
// The row of answer buttons lies this far below the dialog's top.
inline constexpr std::int32_t kButtonRowY = 516;
inline constexpr std::int32_t kButtonWidth = 104;
inline constexpr std::int32_t kButtonHeight = 48;
inline constexpr std::int32_t kButtonStep = 108;
// The sounds of a new pick on the map and of the map's right release.
inline constexpr std::int32_t kPickSound = 39;
inline constexpr std::int32_t kReturnSound = 37;
}  // namespace koushou_com

// The map view's panel of the game view: a left release takes the object under the cursor, a
// right release with option 43 brings the dialog back.
class koushou_map_panel final : public CGameViewSubPanel {
 public:
  explicit koushou_map_panel(koushou_com_dlg& owner) : owner_(owner) {}
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  CMapObject* GetPicked() const { return picked_; }

 private:
  koushou_com_dlg& owner_;
  CMapObject* picked_ = nullptr;
};

class koushou_com_dlg final : public CMapInputForwardingDlg<dialog_base> {
 public:
  enum Button : std::size_t { kAccept, kRefuse, kAcknowledge, kReturn, kButtonCount };
  enum Label : std::size_t {
    kFriendship,
    kFriendshipAfter,
    kPlayerName,
    kOtherName,
    kText,
    kObjective,
    kLabelCount
  };
  enum Picture : std::size_t {
    kPlayerCrest,
    kOtherCrest,
    kPlayerFace,
    kOtherFace,
    kMarker,
    kSeparator,
    kTitle,
    kPictureCount
  };
  enum class Page : std::size_t {
    kKanyuu,
    kDoumei,
    kEngumi,
    kTieDoumei,
    kTieEngumi,
    kTieJuuzoku,
    kEngun,
    kTeisen,
    kShinjuu,
    kJuuzoku,
    kNone
  };

  koushou_com_dlg();
  ~koushou_com_dlg() override;

  int32_t GetTypeId() const override { return 193; }
  bool IsKindOf(int32_t id) const override { return id == 193 || dialog_base::IsKindOf(id); }

  // Keeps the clans, the kind and a copy of the proposal; kind 6 is always a notice. Returns
  // the kind.
  std::int32_t Setup(CSeiryoku* computer, CSeiryoku* player, std::int32_t kind,
                     const CGaikouProposal* proposal, bool noticeOnly);
  void Initialize() override;
  void Finalize() override;
  // A pending return runs alone in its frame; in map view the map updates first.
  void Update() override;
  int32_t DoModal() override;
  // The right release never cancels: on the map it is the map panel's.
  void OnRButtonUp(const input_event& event) override;
  // Backspace does not cancel either.
  void OnKeyDown(const input_event& event) override;

  void EnterMapView(CMapObject* at);
  void LeaveMapView();
  bool IsMapView() const { return mapView_; }
  bool IsNoticeOnly() const { return noticeOnly_; }
  std::int32_t GetKind() const { return kind_; }
  CSeiryoku* GetCounterpart() const;

  CCommandOptionWidget* GetButton(Button b) const { return buttons_[b]; }
  image_button* GetMapButton() const { return mapButton_; }
  framed_text_widget* GetLabel(Label l) const { return labels_[l]; }
  picture_widget* GetPicture(Picture p) const { return pictures_[p]; }
  widget* GetMainPanel() const { return main_; }
  widget* GetPage(Page page) const;
  // The page shown, kNone when none is.
  Page GetShownPage() const;
  koushou_doumei_page* GetDoumeiPage() const { return doumei_; }
  koushou_engumi_page* GetEngumiPage() const { return engumi_; }
  CHentouEngunWidget* GetEngunPage() const { return engun_; }
  CHentouKanyuuWidget* GetKanyuuPage() const { return kanyuu_; }

 protected:
  bool IsOnMap() const override { return mapView_; }

 private:
  void BuildButtons();
  void BuildPages();
  void OnAnswer(std::int32_t answer);
  void RefreshInfo();
  void RefreshPortraits();
  void ShowKindPage();
  void RefreshAll();
  void SetHudForMap(bool show);

  std::int32_t kind_ = -1;
  CSeiryoku* computer_ = nullptr;
  CSeiryoku* player_ = nullptr;
  CGaikouProposal proposal_{};
  bool noticeOnly_ = false;
  bool mapView_ = false;
  bool returnRequested_ = false;
  widget* main_ = nullptr;
  widget* buttonRow_ = nullptr;
  std::array<CCommandOptionWidget*, kButtonCount> buttons_{};
  std::array<framed_text_widget*, kLabelCount> labels_{};
  std::array<picture_widget*, kPictureCount> pictures_{};
  image_button* mapButton_ = nullptr;
  CShinyouHintIcon* hint_ = nullptr;
  CHentouKanyuuWidget* kanyuu_ = nullptr;
  koushou_doumei_page* doumei_ = nullptr;
  koushou_engumi_page* engumi_ = nullptr;
  CKoushouDoumeiInfoWidget* tieDoumei_ = nullptr;
  CKoushouEngumiInfoWidget* tieEngumi_ = nullptr;
  CKoushouJuuzokuInfoWidget* tieJuuzoku_ = nullptr;
  CHentouEngunWidget* engun_ = nullptr;
  koushou_teisen_page* teisen_ = nullptr;
  koushou_shinjuu_page* shinjuu_ = nullptr;
  koushou_juuzoku_page* juuzoku_ = nullptr;
  std::unique_ptr<koushou_map_panel> mapPanel_;
  CGameViewSubPanel* savedPanel_ = nullptr;
};

// The reply of the player to the computer clan's matter of the dialog kind: 1 accepts (or
// acknowledges), 0 refuses.
std::int32_t RunKoushouComDlg(CSeiryoku* computer, CSeiryoku* player, std::int32_t kind,
                              const CGaikouProposal* proposal, bool noticeOnly);
