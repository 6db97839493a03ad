// CSelectKaihatsuWidget (toolkit type 228): the development panel's base page, 552 x 303 in
// the frame 30168, opened near the click on a base of the corps. Its seven buttons act at
// once: "Change" opens the officer page, "Relieve" clears the development officer, the three
// kind buttons start or cancel the kind (lit while it runs), OK keeps what changed since the
// page opened and Cancel undoes it. Each button's hover text explains why it is disabled.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/command/domestic/development_orders.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CKyoten;
class CInfoRowWidget;
class CStrategyKaihatsuCmdCtrl;
class framed_text_widget;
class gauge_widget;
class image_button;
class picture_widget;

namespace kaihatsu_page {
inline constexpr std::int32_t kTypeId = 228;
inline constexpr std::int32_t kWidth = 552;
inline constexpr std::int32_t kHeight = 303;
inline constexpr std::int32_t kFrameImage = 30168;
// The buttons by id.
enum Button : std::int32_t {
  kChange = 0,
  kRelieve = 1,
  kAgriculture = 2,
  kCrafts = 3,
  kConscripts = 4,
  kOk = 5,
  kCancel = 6,
};
inline constexpr std::int32_t kButtonCount = 7;
// The kind of a kind button (0..2), -1 for the others.
constexpr std::int32_t KindOfButton(std::int32_t button) {
  return button >= kAgriculture && button <= kConscripts ? button - kAgriculture : -1;
}
// The hover texts of "Change" and "Relieve": enabled, disabled.
inline constexpr std::int32_t kChangeHover = 19071;
inline constexpr std::int32_t kChangeDisabledHover = 19072;
inline constexpr std::int32_t kRelieveHover = 19074;
inline constexpr std::int32_t kRelieveDisabledHover = 19081;
// The first-time help page of the conscripts button.
inline constexpr std::int32_t kConscriptsHelpPage = 5;
inline constexpr std::int32_t kCancelSound = 37;
// The arrow between a kind's level and its projected level.
inline constexpr std::int32_t kGainArrowImage = 30924;
// The text styles of a projected figure: a kind that runs or a shown gain, a kind that does
// not run, and a conscription level held down to the agriculture level.
inline constexpr std::int32_t kRunningStyle = 125;
inline constexpr std::int32_t kIdleStyle = 44;
inline constexpr std::int32_t kCappedConscriptsStyle = 2;

// The base's levels after a month's development under its development officer, each kind's
// gain cut to the room below its cap.
std::array<std::int32_t, 3> ProjectKaihatsuLevels(const CKyoten* base);
// What the projected levels yield: over the member bases of the base's corps that can take
// domestic work, the autumn rice (with the clan's harvest growth) and the gold income (the
// player's lord corps with its relation income), and the base's soldier capacity.
struct KaihatsuYield {
  std::int32_t rice = 0;
  std::int32_t gold = 0;
  std::int32_t soldiers = 0;
};
KaihatsuYield ProjectKaihatsuYield(const CKyoten* base);

// The value labels.
enum Value : std::size_t {
  kBaseName,
  kWorkers,
  kCost,
  kAgricultureLevel,
  kCraftsLevel,
  kConscriptsLevel,
  // The level a month's development under the officer reaches; empty without a gain.
  kAgricultureProjected,
  kCraftsProjected,
  kConscriptsProjected,
};
}  // namespace kaihatsu_page

class CSelectKaihatsuWidget final : public CStrategyWizardPage {
 public:
  // At (x, y) on the parent (the screen), hidden until Initialize; the opening state of
  // the base is taken now.
  CSelectKaihatsuWidget(widget* parent, CStrategyKaihatsuCmdCtrl* panel, CKyoten* base,
                        std::int32_t x, std::int32_t y);

  int32_t GetTypeId() const override { return kaihatsu_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaihatsu_page::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  // The frame, labels and buttons; then refreshed. No background and no guide line of its
  // own: the panel's guide text goes to the progress bar.
  void Initialize() override;
  bool HasBackground() override { return false; }
  bool HasGuideBar() const override { return false; }
  void OnRButtonUp(const input_event& event) override;

  // Button i pressed (as a click on it does).
  void Press(std::int32_t button);
  void RefreshButtons();
  void RefreshInfo();

  CKyoten* GetBase() const { return opened_.base; }
  const KaihatsuPageState& GetOpened() const { return opened_; }
  image_button* Button(std::int32_t i) const { return buttons_.at(std::size_t(i)); }
  // The message id a hover over the button shows (-1 none).
  std::int32_t HoverMsg(std::int32_t button) const;
  const char* ValueText(std::size_t i) const;
  // The kind's gain arrow is shown (a month's development would raise the level).
  bool IsGainShown(std::int32_t kind) const;
  // The value label's text style (-1 for no such label).
  std::int32_t ValueStyle(std::size_t i) const;
  // The development officer's rows (name, politics); the rice, gold and soldier projection
  // rows (by kind), the kinds' gauges, the crest.
  CInfoRowWidget* OfficerRow(std::int32_t i) const { return officerRows_.at(std::size_t(i)); }
  CInfoRowWidget* ProjectionRow(std::int32_t kind) const {
    return projections_.at(std::size_t(kind));
  }
  gauge_widget* Gauge(std::int32_t kind) const { return gauges_.at(std::size_t(kind)); }
  picture_widget* Crest() const { return crest_; }

 private:
  void Hover(std::int32_t button, bool on);

  CStrategyKaihatsuCmdCtrl* panel_;
  KaihatsuPageState opened_;
  std::array<image_button*, kaihatsu_page::kButtonCount> buttons_{};
  // The disabled text of each button, then its enabled text (-1 none).
  std::array<std::int32_t, 2 * kaihatsu_page::kButtonCount> hoverMsgs_{};
  std::vector<framed_text_widget*> values_;
  std::array<picture_widget*, 3> gainArrows_{};
  std::array<CInfoRowWidget*, 2> officerRows_{};
  std::array<CInfoRowWidget*, 3> projections_{};
  std::array<gauge_widget*, 3> gauges_{};
  picture_widget* crest_ = nullptr;
};
