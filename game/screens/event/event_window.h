// CH07EventWindow: plays one story event modally. The event's lines (up to 256) each may
// change the background picture, bring officer portraits on and off, name the speaker, show
// a text and run up to three actions (music, sounds, curtains, waits, the presentation mode,
// the end). The cinematic mode (0) draws the map stage between the letterbox bars with large
// portraits; the windowed mode (1) a 720 x 400 picture over the dimmed map. The player steps
// lines with a click, Enter or key 0x2B; "Skip" (or Control held) fast-forwards; "Log" opens
// the event log. Halfway through, the quest manager applies its pending base actions. Every
// way out (the end action, a line count reached without one, an event without lines, a
// closing program) fades out where it can and restores the capture widget, the music and the
// volumes.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "game/map/view/event_scene.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/world/quest/event_file.h"

class CMapEffect;
class continue_indicator;
class fill_element;
class frame_element;
class image_button;
class image_element;
class text_element;
class CEventLetterbox;
class CEventPicturePanel;
class CEventPortraitPanel;

// What the window asks of the sound manager, the scene flow's music keeper and the map's
// effects. The program's answers are the default; a test records.
class CEventWindowServices {
 public:
  virtual ~CEventWindowServices() = default;
  virtual std::int32_t CurrentMusic();
  virtual void PlayMusic(std::int32_t music, std::int32_t fadeMs);
  virtual void FadeOutMusic(std::int32_t fadeMs);
  virtual void StopEffects();
  virtual void StopVoices();
  virtual void SetMusicVolume(std::int32_t volume);
  virtual void SetEffectsVolume(std::int32_t volume);
  virtual void SetMusicKeeper(bool on);
  // The quest manager's pending base actions, halfway through the event.
  virtual void ApplyPendingBaseActions();
  // An event picture's stage effect at the map's origin on the picture layer; null when
  // none starts.
  virtual CMapEffect* StartStageEffect(std::int32_t effect, const void* key);
  virtual void StopStageEffect(CMapEffect* effect);
};
// Installs the services (null: the program's); returns the previous ones.
CEventWindowServices* SetEventWindowServices(CEventWindowServices* services);
CEventWindowServices& GetEventWindowServices();

// The event window the stage pass shows now; null when none plays.
class CH07EventWindow;
CH07EventWindow* GetRunningEventWindow();
bool IsEventWindowOpen();

class CH07EventWindow final : public dialog_base, public IEventPictureWindow {
 public:
  static constexpr std::int32_t kFadeMs = 1800;
  static constexpr std::int32_t kHalfFadeMs = 900;
  static constexpr std::int32_t kMaxStepMs = 67;
  static constexpr std::int32_t kAdvanceSound = 62;
  static constexpr std::int32_t kMusicFadeMs = 2000;
  static constexpr std::int32_t kAdvanceKey = 0x2B;
  static constexpr std::int32_t kEnterKey = 0x0D;
  static constexpr std::int32_t kControlKey = 0x11;
  static constexpr std::int32_t kSkipButton = 0;
  static constexpr std::int32_t kLogButton = 1;
  // The system option of the auto-advance wait.
  static constexpr std::int32_t kAutoAdvanceOption = 2;
  enum Done : std::int32_t {
    kPictureOut,
    kLeftOut,
    kRightOut,
    kPictureIn,
    kLeftIn,
    kRightIn,
    kAdvance,
    kWaitDone,
    kToBlackDone,
    kFromBlackDone,
    kDoneCount,
  };

  explicit CH07EventWindow(std::int32_t event);
  ~CH07EventWindow() override;

  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void Draw() override;
  int32_t OnTimer(int32_t timerId, uint32_t count) override;
  void OnLButtonUp(const input_event& event) override;
  void OnKeyDown(const input_event& event) override;
  void OnKeyUp(const input_event& event) override;
  // 0 in every case; nothing is shown for a number of 1024 or above or an event that does
  // not load.
  int32_t DoModal() override;
  // DoModal's first step: reads the event; false when it cannot be shown.
  bool Load();

  // IEventPictureWindow, for the stage pass.
  bool IsVisible() const override { return IsStageVisible(); }
  std::int32_t Mode() const override { return mode_ == 1 ? 1 : 0; }
  void DrawWindow() override { DrawBackgroundPicture(); }
  std::array<float, 4> Rect() const override;
  void DrawBackgroundPicture();

  bool IsStageVisible() const;
  bool ArePortraitsVisible() const;
  bool IsFading() const;
  bool IsFadingIn() const { return fadeIn_ > 0; }
  bool IsEnding() const { return fadeOut_ > 0 || (fadeOut_ == 0 && ending_); }
  bool IsBusy() const;
  bool IsWindowed() const { return mode_ == 1; }
  bool IsCinematic() const { return mode_ == 0; }
  static bool IsValidEventNumber(std::int32_t n) { return n >= 0 && n < 1024; }
  static bool IsContentEventNumber(std::int32_t n) { return n >= 900 && n <= 999; }

  void SetSkipMode(bool on);
  void ToggleSkipMode() { SetSkipMode(!skip_); }
  bool IsSkipMode() const { return skip_; }
  void OpenLog();

  // What the log and the tests read.
  std::int32_t GetCurrentLine() const { return line_; }
  std::int32_t GetLineCount() const { return lineCount_; }
  const CEventLine& GetLine(std::int32_t i) const { return event_.lines[std::size_t(i)]; }
  bool IsLineShown() const { return lineShown_; }
  bool IsDone(std::int32_t flag) const { return done_[std::size_t(flag)]; }
  std::int32_t GetMode() const { return mode_; }
  std::int32_t GetAutoAdvanceWait() const { return autoWait_; }
  std::int32_t GetShownLeft() const { return shownLeft_; }
  std::int32_t GetShownRight() const { return shownRight_; }
  std::int32_t GetShownPicture() const { return shownPicture_; }
  CEventPicturePanel* GetPicturePanel() const { return picture_.get(); }
  CEventPortraitPanel* GetPortrait(std::int32_t side) const {
    return side == 0 ? left_.get() : right_.get();
  }
  CEventLetterbox* GetLetterbox() const { return letterbox_.get(); }
  text_element* GetTextLabel() const { return text_.get(); }
  text_element* GetNameLabel() const { return name_.get(); }
  image_button* GetButton(std::int32_t i) const { return buttons_[std::size_t(i)]; }
  continue_indicator* GetCursor() const { return cursor_; }
  fill_element* GetBlackOverlay() const { return black_.get(); }

 private:
  void Advance();
  void HideTransition();
  void ShowLine();
  void RunAction(const EventAction& action);
  void ShowPortrait(CEventPortraitPanel& panel, std::int32_t officer, std::int32_t& shown,
                    bool speaks, bool centred, std::int32_t sign, Done in);
  void StopStageEffect();
  void ApplyFadeIn(std::int32_t t);
  void ApplyFadeOut(std::int32_t t);
  void ApplyBlack(std::int32_t t);
  void SetBlur(float blur);
  void PlayerAdvance();
  void OnButton(std::int32_t index);
  void StartFadeOut();
  void StepPanels();
  void StepCountdowns(std::int32_t elapsed);
  bool AllDone(bool exceptAdvance) const;
  std::int32_t FacePicture(std::int32_t officer) const;

  std::int32_t number_;
  EventFile event_{};
  widget* savedCapture_ = nullptr;
  std::int32_t savedMusic_ = -1;
  std::unique_ptr<CEventPicturePanel> picture_;
  std::unique_ptr<CEventPortraitPanel> left_;
  std::unique_ptr<CEventPortraitPanel> right_;
  std::unique_ptr<CEventLetterbox> letterbox_;
  std::unique_ptr<frame_element> textFrame_;
  std::unique_ptr<text_element> text_;
  std::unique_ptr<image_element> plate_;
  std::unique_ptr<text_element> name_;
  std::unique_ptr<fill_element> black_;
  std::unique_ptr<fill_element> dim_;
  std::unique_ptr<image_element> frameOrnament_;
  continue_indicator* cursor_ = nullptr;
  std::int32_t cursorTimer_ = -1;
  std::int32_t advanceTimer_ = -1;
  std::int32_t autoWait_ = INT_MAX;
  std::int32_t autoCount_ = 0;
  std::array<image_button*, 2> buttons_{};
  bool clicked_ = false;
  std::int32_t line_ = 0;
  std::int32_t lineCount_ = 0;
  std::array<bool, kDoneCount> done_{};
  bool lineShown_ = false;
  bool started_ = false;
  bool ending_ = false;
  std::int32_t mode_ = -1;
  std::int32_t shownPicture_ = -1;
  std::int32_t shownLeft_ = -1;
  std::int32_t shownRight_ = -1;
  std::uint32_t lastTime_ = 0;
  std::int32_t fadeIn_ = kFadeMs;
  std::int32_t fadeOut_ = 0;
  std::int32_t wait_ = 0;
  std::int32_t nameSlide_ = 0;
  std::int32_t nameSlideOffset_ = 0;
  layout_rect plateRect_{};
  layout_rect nameRect_{};
  std::int32_t toBlack_ = 0;
  std::int32_t fromBlack_ = 0;
  std::int32_t blurTransition_ = 0;
  bool portraitsVisible_ = false;
  bool skip_ = false;
  bool logOpen_ = false;
  bool backing_ = false;
  bool noStage_ = false;
  CMapEffect* stageEffect_ = nullptr;
};
