// CImageHelpDlg: one help page, step by step: the step's title and text and its one or two
// pictures (an arrow between two), the step counter, previous and next buttons and the close
// button. ShowHelpPage opens a page from the help lists and marks it read; the first-time
// help (game/save/first_time_help.h) asks the presentation, which opens it the same way.
#pragma once

#include <array>
#include <cstdint>

#include "game/save/help_pages.h"
#include "game/ui/dialogs/dialog_base.h"
#include "lib/owinsys/types/geometry.h"

class image_button;
class picture_widget;
class text_widget;

// The parts of the dialog, in the order of its layout table.
enum class image_help_part : std::int32_t {
  kBackground,
  kTextFrame,
  kCounterFrame,
  kSeparator,
  kSinglePicture,
  kUpperPicture,
  kLowerPicture,
  kArrow,
  kTitle,
  kHeading,
  kText,
  kStepNumber,
  kStepSlash,
  kStepCount,
  kPrevious,
  kNext,
  kCount,
};

class CImageHelpDlg final : public dialog_base {
 public:
  static constexpr CSize kBoxSize{964, 580};
  // The width the text is wrapped to, at font size 18.
  static constexpr std::int32_t kTextWrapWidth = 564;

  explicit CImageHelpDlg(std::int32_t page);

  // Builds the parts from the layout table and shows step 1.
  void Initialize() override;
  void Finalize() override;

  std::int32_t GetPage() const { return page_; }
  std::int32_t GetStep() const { return step_; }
  std::int32_t GetStepCount() const { return steps_.count; }
  // The step shown; null for a page without steps.
  const HelpPageStep* GetShownStep() const;
  // The content box on the screen.
  CRect GetBoxRect() const;
  widget* GetPart(image_help_part part) const { return parts_[std::size_t(part)]; }
  image_button* GetPreviousButton() const;
  image_button* GetNextButton() const;
  image_button* GetCloseButton() const { return close_; }
  picture_widget* GetPicture(image_help_part part) const;
  text_widget* GetLabel(image_help_part part) const;

  // The buttons' shared handler: 0 previous, 1 next, 2 close.
  void OnButton(std::int32_t index);

 private:
  // The texts, pictures, arrow and the step buttons of the current step.
  void ShowStep();

  std::int32_t page_;
  HelpPageStepList steps_;
  std::int32_t step_ = 0;
  widget* box_ = nullptr;
  std::array<widget*, std::size_t(image_help_part::kCount)> parts_{};
  image_button* close_ = nullptr;
};

// The page alone, modally (no read bit).
void ShowHelpPageModal(std::int32_t page);
// The page modally with its opener (when given) disabled meanwhile (neither drawn nor hit, its
// own hide and show not run): the presentation's answer to the first-time help.
void ShowHelpPageOver(std::int32_t page, widget* owner);
// From a help list: the page shown over its opener and marked read; 1, or 0 for a page
// without steps (nothing opens).
std::int32_t ShowHelpPage(std::int32_t page, widget* owner);
