// The presentation seam of the simulation: what the rules show or play (message texts,
// sound effects, system voices, an officer's message box). The UI and the sound manager
// install the real implementation at start-up; without one the headless recorder below
// answers, so that the simulation runs with nothing on screen. The action log is world
// state, not presentation: the rules post to it through records/action_log.h.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/map_point.h"
#include "game/world/entity_ref.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CArchive;
class CBushou;
class CButai;
class CGaikouProposal;
class CKaidou;
class CKyoten;
class CTokusei;
class CMapObject;
class CSeiryoku;
class CKaisenObject;
class CKaisenSubUnit;
class CShisetsuObj;
// A part of the UI's screens, passed through (never touched) by the simulation: the opener of
// a help page, which the page's show request disables meanwhile.
class widget;

// One argument of a message lookup: it fills the next argument slot of its kind (officer,
// clan, map object, number, text) of the message data's lookup.
struct MsgArg {
  enum class Kind : std::int32_t { Bushou, Seiryoku, MapObject, Number, Text };
  Kind kind = Kind::Number;
  const void* record = nullptr;
  std::int32_t number = 0;
  const char* text = nullptr;

  static MsgArg Of(const CBushou* b) { return {Kind::Bushou, b, 0, nullptr}; }
  static MsgArg Of(const CSeiryoku* s) { return {Kind::Seiryoku, s, 0, nullptr}; }
  static MsgArg Of(const CMapObject* o) { return {Kind::MapObject, o, 0, nullptr}; }
  static MsgArg Number(std::int32_t n) { return {Kind::Number, nullptr, n, nullptr}; }
  static MsgArg Text(const char* t) { return {Kind::Text, nullptr, 0, t}; }
};

// The panels a timed wait hides while it runs and shows again after it: the screen panel
// of toolkit type 206 (WaitModal) and the main HUD (ModalPause).
enum class SimPanel : std::int32_t { kWaitScreen206, kMainHud };

// The message lookup of an argument list: the calling thread's argument slots filled from
// the arguments in order, then message msgId of the message data (CMsgData) expanded with
// them, in a scratch text buffer. An argument its kind refuses sets the message error flag.
const char* GetMsgOfArgs(std::int32_t msgId, const MsgArg* args, std::int32_t count);

// ---- The officer choice steps and the disposition confirmation
// The variants of the full-screen officer choice. What the choice leads to (employment and
// its refusals, role marks, the successor's questions) is applied by the rule that asks,
// after the answer.
enum class OfficerChoiceVariant : std::int32_t {
  kPlain,      // a plain pick, e.g. the officers to execute
  kEmploy,     // officers to employ: those who would refuse the clan are named and dropped
  kSubject,    // officers handed over to a corps
  kSuccessor,  // the successor of a dead lord, one of the candidates
  kUnit,       // a new unit's officers: a commander and members
};

// How one officer choice step is set up.
struct OfficerChoiceRequest {
  OfficerChoiceVariant variant = OfficerChoiceVariant::kPlain;
  std::int32_t headerPicture = -1;  // picture of the wizard step
  std::int32_t promptText = -1;     // message of the guidance text
  std::int32_t selectLimit = 0;     // the most officers selectable; 0 for every candidate
  std::int32_t minSelection = 0;    // confirming needs at least this many
  bool singleChoice = false;        // selecting one officer confirms at once
  bool backAllowed = false;         // the step can be left without a choice
  std::int32_t backQuestion = -1;   // message asked before going back; -1 for none
  const CSeiryoku* clan = nullptr;  // the clan the officers go to (employ, subject, successor)
};

// The answer of an officer choice: confirmed with the selected officers in list order, or
// left with back (no officers).
struct OfficerChoice {
  bool confirmed = false;
  std::vector<CBushou*> officers;
};

// One before/after row of a disposition confirmation.
struct DispositionCount {
  std::int32_t before;
  std::int32_t after;
};

// The rows of the confirmation that ends a disposition of officers (employed, executed,
// released) and what the screen says with it.
struct DispositionConfirmation {
  enum class Kind : std::int32_t {
    kTreasures,  // rows employed, released and the clan's treasures
    kTraits,     // rows employed, executed, released and the clan's traits
  };
  Kind kind = Kind::kTreasures;
  std::int32_t employed = 0;
  std::int32_t executed = 0;  // kTraits only
  std::int32_t released = 0;
  DispositionCount last{0, 0};  // the treasures or the traits, before and after
  std::int32_t headerPicture = -1;
  const CBushou* speaker = nullptr;  // the officer who says the message
  std::int32_t messageText = -1;     // message spoken, with the speaker and his lord
  std::int32_t backQuestion = -1;    // message asked before going back; -1 for none
};

// A point of the 3D world: x, y (height), z and w = 1.
struct WorldPoint {
  float x = -1.0f;
  float y = -1.0f;
  float z = -1.0f;
  float w = 1.0f;

  bool operator==(const WorldPoint&) const = default;
};

// The treatment question's mode for a captured clan lord, and its accepting answer (every
// other answer declines).
inline constexpr std::int32_t kOfficerTreatmentCaptured = 3;
inline constexpr std::int32_t kOfficerTreatmentAccepted = 1;

class ISimPresentation {
 public:
  // Message msgId expanded with up to five arguments, in a scratch text buffer; every
  // presentation answers with GetMsgOfArgs.
  virtual const char* GetMsg(std::int32_t msgId, const MsgArg* args, std::int32_t count) = 0;
  // Sound effect id 0..215 with a parameter and a repeat mode (3 = always).
  virtual void PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) = 0;
  // System voice n of the sound manager's voice player.
  virtual void PlaySystemVoice(std::int32_t n) = 0;
  // The officer's modal message box with a text at a map point.
  virtual void ShowBushouMessageAt(const char* text, const CBushou* bushou,
                                   const MapPoint* point) = 0;
  // Starts map effect id at a fine-grid point inside the map, without a direction, when
  // the point is visible on the map.
  virtual void PlayMapEffect(std::int32_t effectId, MapPoint finePoint) = 0;
  // A packed colour after the display's tone correction; unchanged while no graphics
  // device exists.
  virtual std::uint32_t PackArgbToned(std::uint32_t argb) = 0;

  // ---- announcements of the map events (a presentation that shows none ignores them)
  // Music track id, faded in over fadeMs; stopping fades the current track out, and with
  // alsoSounds stops the playing sound effects too.
  virtual void PlayBgm(std::int32_t id, std::int32_t fadeMs) {
    static_cast<void>(id);
    static_cast<void>(fadeMs);
  }
  virtual void StopBgm(std::int32_t fadeMs, bool alsoSounds) {
    static_cast<void>(fadeMs);
    static_cast<void>(alsoSounds);
  }
  // The full-screen message of an officer with an event picture.
  virtual void ShowBushouEventMessage(const char* text, const CBushou* bushou,
                                      std::int32_t picture) {
    static_cast<void>(text);
    static_cast<void>(bushou);
    static_cast<void>(picture);
  }
  // A modal message window of the style (a message id that sets its frame and title).
  virtual void ShowMessageList(const char* text, std::int32_t style) {
    static_cast<void>(text);
    static_cast<void>(style);
  }
  // The help page of the first-time help (first_time_help.h, which asks only for an unread
  // page and marks it read): shown modally with the owner (null from the rules) disabled
  // meanwhile.
  virtual void ShowFirstTimeHelp(std::int32_t page, widget* owner) {
    static_cast<void>(page);
    static_cast<void>(owner);
  }
  // A movie of the movie list, and an event scene, each played to its end.
  virtual void PlayMovie(std::int32_t movie) { static_cast<void>(movie); }
  virtual void PlayEventScene(std::int32_t scene) { static_cast<void>(scene); }
  // A voice of the officer: voice -1 is his own voice choice.
  virtual void PlayBushouVoice(const CBushou* bushou, std::int32_t voice) {
    static_cast<void>(bushou);
    static_cast<void>(voice);
  }
  // Line `line` of the officer's voice heard from a world point.
  virtual void PlayBushouVoiceAt(const CBushou* bushou, std::int32_t line, const WorldPoint& at) {
    static_cast<void>(bushou);
    static_cast<void>(line);
    static_cast<void>(at);
  }
  // Line 0..5 of the second system voice pack.
  virtual void PlaySystemVoice2(std::int32_t line) { static_cast<void>(line); }

  // The quest banner of a changed quest: kind 1 started, 2 accomplished, 3 failed.
  virtual void ShowQuestNotice(std::int32_t quest, std::int32_t kind) {
    static_cast<void>(quest);
    static_cast<void>(kind);
  }

  // ---- map notices of the month-start turn (a presentation that shows none ignores them;
  // headless, the waits and effects are over at once)
  // The map camera stops its move and starts a move of that length to the zoom level.
  virtual void StartMapCameraZoom(std::int32_t level, std::int32_t length) {
    static_cast<void>(level);
    static_cast<void>(length);
  }
  // The map camera moves to the map object, waiting for the move.
  virtual void FocusMapCamera(const CMapObject* object) { static_cast<void>(object); }
  // A modal pause of that many seconds, running nested frames.
  virtual void WaitSeconds(float seconds) { static_cast<void>(seconds); }
  // A message with a picture (the dialogs' picture message).
  virtual void ShowPictureMessage(const char* text, std::int32_t picture) {
    static_cast<void>(text);
    static_cast<void>(picture);
  }
  // The command effect of the kind over a map object.
  virtual void ShowMapObjectEffect(const CMapObject* object, std::int32_t kind) {
    static_cast<void>(object);
    static_cast<void>(kind);
  }
  // The map effect over each base (at the centre of its province's area, else at its own
  // map point), played three times with the HUD's input blocked, each time until the last
  // effect has finished.
  virtual void PlayKyotenEffects(std::int32_t effect, std::span<CKyoten* const> bases) {
    static_cast<void>(effect);
    static_cast<void>(bases);
  }
  // The HUD shows the current values again.
  virtual void RefreshHud() {}
  // A plain message box with the text (no speaking officer).
  virtual void ShowMessage(const char* text) { static_cast<void>(text); }
  // Line n of the merchant's voice file (greetings and farewells of the trade command).
  virtual void MerchantVoice(std::int32_t line) { static_cast<void>(line); }
  // The HUD's object tray forgets the object: the slot that holds it is cleared and hidden.
  virtual void RemoveFromObjectTray(const CMapObject* object) { static_cast<void>(object); }
  // The user interface's list of map objects takes the army unit in, or lets it go.
  virtual void RegisterUiMapObject(const CMapObject* unit) { static_cast<void>(unit); }
  virtual void UnregisterUiMapObject(const CMapObject* unit) { static_cast<void>(unit); }
  // A sound effect kept on a channel so that it can be stopped later: the channel, or -1
  // when none plays it.
  virtual std::int32_t PlaySeOnChannel(std::int32_t id, std::int32_t parameter, std::int32_t mode) {
    PlaySe(id, parameter, mode);
    return -1;
  }
  // Stops the sound of a channel with a fade of that many milliseconds.
  virtual void StopSeChannel(std::int32_t channel, std::int32_t fadeMs) {
    static_cast<void>(channel);
    static_cast<void>(fadeMs);
  }

  // ---- strategy-screen and map-view refreshes the rules ask for (a presentation without
  // those screens ignores them)
  // The screen-side request kinds; `record` is the base, road or building concerned and
  // `value` the request's number (a map node, a display mode, an on/off flag).
  enum class ViewRequest : std::int32_t {
    kRefreshStrategyScreen,  // the strategy screen, when it exists, shows the world again
    kRefreshGameView,        // the game view redraws its placed buildings
    kRefreshStageNode,       // the stage redraws the map node `value`
    kRefreshKyotenDisplay,   // the map shows the base `record` with its main building again
    kSetMapDisplayMode,      // the map renderer shows display mode `value` (0 or 1)
    kShowRoadWork,           // the stage marks the road `record` as worked on (`value` 1) or not
    kRedrawRoad,             // the stage draws the road `record` again (its mark changed)
    kRefreshKyotenList,      // the base list screen, when it is open, lists the bases again
    kCloseForEnding,         // the diplomacy replies close, the HUD parts of mask `value` and
                             // the information panels hide: the strategy screen freezes
    kSetCommandTarget,       // the current scene's command context takes the unit `record` as
                             // its target (a war council panel there is told of it)
    kCloseCommandPanel,      // the game view closes the command panel it has open
  };
  virtual void RequestView(ViewRequest kind, const void* record, std::int32_t value) {
    static_cast<void>(kind);
    static_cast<void>(record);
    static_cast<void>(value);
  }
  // The road layer of the strategy map draws the road closed or open, with its grade (-1:
  // no grade drawn); the commit shows the states drawn since the last one.
  virtual void DrawRoadState(const CKaidou* road, bool closed, std::int32_t grade) {
    static_cast<void>(road);
    static_cast<void>(closed);
    static_cast<void>(grade);
  }
  virtual void CommitRoadLayer() {}

  // ---- the HUD and the screen at the tutorial's steps (a presentation without a HUD
  // ignores them)
  // The HUD's speed top bar shows the tutorial's instruction text.
  virtual void ShowTutorialText(const char* text) { static_cast<void>(text); }
  // The HUD's command menu asks the tutorial again which of its controls it allows.
  virtual void RefreshCommandMenu() {}
  // Every sound-effect channel and both sound streams fall to volume 0.
  virtual void SilenceSounds() {}
  // The HUD's hover and tooltip pop-ups close and every HUD part shows the current values.
  virtual void CloseHudPopups() {}
  // A new game's last step: the portraits of the downloadable faces get their standard sizes
  // in the application's texture store.
  virtual void RegisterDlcFaceTextures() {}
  // A fade of the whole screen to a palette colour over that many seconds, waited for.
  virtual void FadeOutScreen(std::int32_t paletteColour, float seconds) {
    static_cast<void>(paletteColour);
    static_cast<void>(seconds);
  }

  // ---- player questions (a presentation that asks nobody picks nothing and confirms)
  // The officer selection dialog over the candidates under a title and a prompt text: the
  // indices of the officers the player picks.
  virtual std::vector<std::int32_t> SelectOfficers(std::span<CBushou* const> candidates,
                                                   std::int32_t titleText,
                                                   std::int32_t promptText) {
    static_cast<void>(candidates);
    static_cast<void>(titleText);
    static_cast<void>(promptText);
    return {};
  }
  // The confirmation dialog over the chosen officers with a question: true to accept.
  virtual bool ConfirmOfficers(std::span<CBushou* const> chosen, const char* question,
                               std::int32_t titleText, std::int32_t promptText) {
    static_cast<void>(chosen);
    static_cast<void>(question);
    static_cast<void>(titleText);
    static_cast<void>(promptText);
    return true;
  }

  // The officer choice step over the candidates with the preselected officers selected at
  // the start. A presentation that asks nobody confirms the preselected candidates.
  virtual OfficerChoice ChooseOfficers(const OfficerChoiceRequest& request,
                                       std::span<CBushou* const> candidates,
                                       std::span<CBushou* const> preselected);
  // The confirmation of a disposition: true to confirm, false to go back. A presentation
  // that asks nobody confirms.
  virtual bool ConfirmDisposition(const DispositionConfirmation& confirmation) {
    static_cast<void>(confirmation);
    return true;
  }

  // The maiden dialog: the player decides about a maiden tied to his clan who came of age.
  // Answers the chosen index, 0 meaning she becomes an officer. A presentation that asks
  // nobody answers 0.
  virtual std::int32_t ShowHimeChoiceDialog(const CBushou* maiden) {
    static_cast<void>(maiden);
    return 0;
  }

  // The treatment question about an officer whose fate is decided, in a mode of the
  // treatment dialog (kOfficerTreatmentCaptured for a captured clan lord): the chosen answer,
  // kOfficerTreatmentAccepted when the player accepts. A presentation that asks nobody
  // accepts.
  virtual std::int32_t AskOfficerTreatment(CBushou* officer, std::int32_t mode) {
    static_cast<void>(officer);
    static_cast<void>(mode);
    return kOfficerTreatmentAccepted;
  }

  // The accept question of a started top-level quest: true when the player takes it on.
  virtual bool AskAcceptQuest(std::int32_t quest) {
    static_cast<void>(quest);
    return true;
  }

  // The alliance continuation dialog of the ally and the player's clan: the term chosen,
  // 0..2 (6, 12 or 24 months), or -1 when it is closed without a choice. A presentation that
  // asks nobody answers -1.
  virtual std::int32_t ChooseAllianceTerm(const CSeiryoku* ally, const CSeiryoku* clan) {
    static_cast<void>(ally);
    static_cast<void>(clan);
    return -1;
  }

  // The reply to a computer clan's diplomatic proposal or request (reply dialog kind 0..13 of
  // GetGaikouReplyDialogKind; the proposal record as the rules filled it): true to accept. By
  // default the generic question kGaikouReplyQuestionBase - kind with the proposer and the
  // receiver, so a script answers it as that question.
  virtual bool AskGaikouReply(std::int32_t kind, CSeiryoku* proposer, CSeiryoku* receiver,
                              const CGaikouProposal* proposal);
  // The court's reply to the player (mode 0 the player's own petition, 1 a recommendation of
  // the clan, 2 a title offer), brought by the speaker, about the trait: true to accept. By
  // default the generic question kCourtReplyQuestionBase - mode with the clan, the speaker and
  // the trait's name, so a script answers it as that question.
  virtual bool AskCourtReply(std::int32_t mode, CSeiryoku* clan, CBushou* speaker,
                             const CTokusei* trait);

  // The uprising question at one of the player's bases: persuade (0) or repress (1), shown
  // with the officer responsible and the soldiers repression would leave. By default the
  // generic question of the uprising message (the officer, the lord of the base's clan) with
  // two choices, so a script answers it as that question.
  virtual std::int32_t AskTreatUprising(const CKyoten* base, const CBushou* officer,
                                        std::int32_t soldiersAfterRepression);

  // The trait an officer at his traits' limit gives up for a new one: the index of the
  // chosen trait, or -1 for none. By default the generic question of message 18777 with the
  // traits' names as its choices, so a script answers it as that question.
  virtual std::int32_t ChooseTraitToGiveUp(std::span<const CTokusei* const> traits);
  static constexpr std::int32_t kGiveUpTraitQuestionMsg = 18777;

  // ---- the one generic question
  // Asks the player message msgId expanded with the arguments. With choices 0 it is a yes/no
  // question: 1 yes, 0 no. With choices n >= 1 it offers n choices: 0..n-1, or -1 for none.
  // A presentation that asks nobody answers yes, or none.
  virtual std::int32_t Ask(std::int32_t msgId, std::span<const MsgArg> args, std::int32_t choices) {
    static_cast<void>(msgId);
    static_cast<void>(args);
    return choices == 0 ? 1 : -1;
  }

  // ---- the question of a ready text
  // Asks the player a yes/no question whose text is already made, spoken by the officer
  // (none: a question without a speaker): true for yes. A presentation that asks nobody
  // answers yes, as for the generic question.
  virtual bool AskTextYesNo(const char* text, const CBushou* speaker) {
    static_cast<void>(text);
    static_cast<void>(speaker);
    return true;
  }

  // Whether the last yes/no question (the generic one or the one of a ready text) was
  // answered by someone: the player on a box, or the script of a headless run. False when
  // nobody answered it (a script that lacked it, a box the closing program ended), so that a
  // rule that asks again after a no can tell a refusal from a silence. A presentation that
  // asks nobody answers false: its yes is nobody's.
  virtual bool LastQuestionAnswered() { return false; }

  // The number entry dialog: an amount from minimum to maximum, starting at initial; -1
  // when the player cancels. A presentation that asks nobody takes the initial value.
  virtual std::int32_t AskNumber(std::int32_t minimum, std::int32_t maximum, std::int32_t initial) {
    static_cast<void>(minimum);
    static_cast<void>(maximum);
    return initial;
  }

  // ---- panels of the timed waits
  // Hides the panel when it is shown: true when it was (the caller shows it again later).
  virtual bool HidePanel(SimPanel panel) {
    static_cast<void>(panel);
    return false;
  }
  virtual void ShowPanel(SimPanel panel) { static_cast<void>(panel); }

 protected:
  ~ISimPresentation() = default;
};

// A presentation that hands every request to another one: the base of the program's layers
// that answer a few requests themselves (the sound) and pass the rest on, so that what they
// do not answer reaches the presentation behind them exactly as without them.
class CForwardingPresentation : public ISimPresentation {
 public:
  explicit CForwardingPresentation(ISimPresentation& inner) : inner_(&inner) {}

  const char* GetMsg(std::int32_t msgId, const MsgArg* args, std::int32_t count) override {
    return inner_->GetMsg(msgId, args, count);
  }
  void PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override {
    inner_->PlaySe(id, parameter, mode);
  }
  void PlaySystemVoice(std::int32_t n) override { inner_->PlaySystemVoice(n); }
  void ShowBushouMessageAt(const char* text, const CBushou* bushou,
                           const MapPoint* point) override {
    inner_->ShowBushouMessageAt(text, bushou, point);
  }
  void PlayMapEffect(std::int32_t effectId, MapPoint finePoint) override {
    inner_->PlayMapEffect(effectId, finePoint);
  }
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return inner_->PackArgbToned(argb); }
  void PlayBgm(std::int32_t id, std::int32_t fadeMs) override { inner_->PlayBgm(id, fadeMs); }
  void StopBgm(std::int32_t fadeMs, bool alsoSounds) override {
    inner_->StopBgm(fadeMs, alsoSounds);
  }
  void ShowBushouEventMessage(const char* text, const CBushou* bushou,
                              std::int32_t picture) override {
    inner_->ShowBushouEventMessage(text, bushou, picture);
  }
  void ShowMessageList(const char* text, std::int32_t style) override {
    inner_->ShowMessageList(text, style);
  }
  void ShowFirstTimeHelp(std::int32_t page, widget* owner) override {
    inner_->ShowFirstTimeHelp(page, owner);
  }
  void PlayMovie(std::int32_t movie) override { inner_->PlayMovie(movie); }
  void PlayEventScene(std::int32_t scene) override { inner_->PlayEventScene(scene); }
  void PlayBushouVoice(const CBushou* bushou, std::int32_t voice) override {
    inner_->PlayBushouVoice(bushou, voice);
  }
  void PlayBushouVoiceAt(const CBushou* bushou, std::int32_t line, const WorldPoint& at) override {
    inner_->PlayBushouVoiceAt(bushou, line, at);
  }
  void PlaySystemVoice2(std::int32_t line) override { inner_->PlaySystemVoice2(line); }
  void ShowQuestNotice(std::int32_t quest, std::int32_t kind) override {
    inner_->ShowQuestNotice(quest, kind);
  }
  void StartMapCameraZoom(std::int32_t level, std::int32_t length) override {
    inner_->StartMapCameraZoom(level, length);
  }
  void FocusMapCamera(const CMapObject* object) override { inner_->FocusMapCamera(object); }
  void WaitSeconds(float seconds) override { inner_->WaitSeconds(seconds); }
  void ShowPictureMessage(const char* text, std::int32_t picture) override {
    inner_->ShowPictureMessage(text, picture);
  }
  void ShowMapObjectEffect(const CMapObject* object, std::int32_t kind) override {
    inner_->ShowMapObjectEffect(object, kind);
  }
  void PlayKyotenEffects(std::int32_t effect, std::span<CKyoten* const> bases) override {
    inner_->PlayKyotenEffects(effect, bases);
  }
  void RefreshHud() override { inner_->RefreshHud(); }
  void ShowMessage(const char* text) override { inner_->ShowMessage(text); }
  void MerchantVoice(std::int32_t line) override { inner_->MerchantVoice(line); }
  void RemoveFromObjectTray(const CMapObject* object) override {
    inner_->RemoveFromObjectTray(object);
  }
  void RegisterUiMapObject(const CMapObject* unit) override { inner_->RegisterUiMapObject(unit); }
  void UnregisterUiMapObject(const CMapObject* unit) override {
    inner_->UnregisterUiMapObject(unit);
  }
  std::int32_t PlaySeOnChannel(std::int32_t id, std::int32_t parameter,
                               std::int32_t mode) override {
    return inner_->PlaySeOnChannel(id, parameter, mode);
  }
  void StopSeChannel(std::int32_t channel, std::int32_t fadeMs) override {
    inner_->StopSeChannel(channel, fadeMs);
  }
  void RequestView(ViewRequest kind, const void* record, std::int32_t value) override {
    inner_->RequestView(kind, record, value);
  }
  void DrawRoadState(const CKaidou* road, bool closed, std::int32_t grade) override {
    inner_->DrawRoadState(road, closed, grade);
  }
  void CommitRoadLayer() override { inner_->CommitRoadLayer(); }
  void ShowTutorialText(const char* text) override { inner_->ShowTutorialText(text); }
  void RefreshCommandMenu() override { inner_->RefreshCommandMenu(); }
  void SilenceSounds() override { inner_->SilenceSounds(); }
  void CloseHudPopups() override { inner_->CloseHudPopups(); }
  void RegisterDlcFaceTextures() override { inner_->RegisterDlcFaceTextures(); }
  void FadeOutScreen(std::int32_t paletteColour, float seconds) override {
    inner_->FadeOutScreen(paletteColour, seconds);
  }
  std::vector<std::int32_t> SelectOfficers(std::span<CBushou* const> candidates,
                                           std::int32_t titleText,
                                           std::int32_t promptText) override {
    return inner_->SelectOfficers(candidates, titleText, promptText);
  }
  bool ConfirmOfficers(std::span<CBushou* const> chosen, const char* question,
                       std::int32_t titleText, std::int32_t promptText) override {
    return inner_->ConfirmOfficers(chosen, question, titleText, promptText);
  }
  OfficerChoice ChooseOfficers(const OfficerChoiceRequest& request,
                               std::span<CBushou* const> candidates,
                               std::span<CBushou* const> preselected) override {
    return inner_->ChooseOfficers(request, candidates, preselected);
  }
  bool ConfirmDisposition(const DispositionConfirmation& confirmation) override {
    return inner_->ConfirmDisposition(confirmation);
  }
  std::int32_t ShowHimeChoiceDialog(const CBushou* maiden) override {
    return inner_->ShowHimeChoiceDialog(maiden);
  }
  std::int32_t AskOfficerTreatment(CBushou* officer, std::int32_t mode) override {
    return inner_->AskOfficerTreatment(officer, mode);
  }
  bool AskAcceptQuest(std::int32_t quest) override { return inner_->AskAcceptQuest(quest); }
  std::int32_t ChooseAllianceTerm(const CSeiryoku* ally, const CSeiryoku* clan) override {
    return inner_->ChooseAllianceTerm(ally, clan);
  }
  bool AskGaikouReply(std::int32_t kind, CSeiryoku* proposer, CSeiryoku* receiver,
                      const CGaikouProposal* proposal) override {
    return inner_->AskGaikouReply(kind, proposer, receiver, proposal);
  }
  bool AskCourtReply(std::int32_t mode, CSeiryoku* clan, CBushou* speaker,
                     const CTokusei* trait) override {
    return inner_->AskCourtReply(mode, clan, speaker, trait);
  }
  std::int32_t Ask(std::int32_t msgId, std::span<const MsgArg> args,
                   std::int32_t choices) override {
    return inner_->Ask(msgId, args, choices);
  }
  bool AskTextYesNo(const char* text, const CBushou* speaker) override {
    return inner_->AskTextYesNo(text, speaker);
  }
  bool LastQuestionAnswered() override { return inner_->LastQuestionAnswered(); }
  std::int32_t AskTreatUprising(const CKyoten* base, const CBushou* officer,
                                std::int32_t soldiersAfterRepression) override {
    return inner_->AskTreatUprising(base, officer, soldiersAfterRepression);
  }
  std::int32_t ChooseTraitToGiveUp(std::span<const CTokusei* const> traits) override {
    return inner_->ChooseTraitToGiveUp(traits);
  }
  std::int32_t AskNumber(std::int32_t minimum, std::int32_t maximum,
                         std::int32_t initial) override {
    return inner_->AskNumber(minimum, maximum, initial);
  }
  bool HidePanel(SimPanel panel) override { return inner_->HidePanel(panel); }
  void ShowPanel(SimPanel panel) override { inner_->ShowPanel(panel); }

  ISimPresentation& Inner() { return *inner_; }

 private:
  friend void RemoveSimPresentationLayer(CForwardingPresentation& layer);
  ISimPresentation* inner_;
};

// The headless presentation: records every request in order; message texts come from the
// message data (GetMsgOfArgs).
class CRecordingPresentation final : public ISimPresentation {
 public:
  struct Message {
    std::int32_t msgId;
    std::vector<MsgArg> args;
  };
  struct Sound {
    std::int32_t id, parameter, mode;
  };
  struct MessageBox {
    std::string text;
    const CBushou* bushou;
    bool hasPoint;
    MapPoint point;
  };

  const char* GetMsg(std::int32_t msgId, const MsgArg* args, std::int32_t count) override;
  void PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override {
    sounds.push_back({id, parameter, mode});
  }
  void PlaySystemVoice(std::int32_t n) override { voices.push_back(n); }
  void ShowBushouMessageAt(const char* text, const CBushou* bushou, const MapPoint* point) override;
  // Records the text and answers it unchanged.
  void PlayMapEffect(std::int32_t effectId, MapPoint finePoint) override {
    effects.push_back({effectId, finePoint});
  }
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return argb; }
  void PlayBgm(std::int32_t id, std::int32_t fadeMs) override { music.push_back({id, fadeMs}); }
  void StopBgm(std::int32_t fadeMs, bool alsoSounds) override {
    music.push_back({alsoSounds ? kStopMusicAndSounds : kStopMusic, fadeMs});
  }
  void ShowBushouEventMessage(const char* text, const CBushou* bushou,
                              std::int32_t picture) override;
  void ShowMessageList(const char* text, std::int32_t style) override {
    messageLists.push_back({text != nullptr ? text : "", style});
  }
  void ShowFirstTimeHelp(std::int32_t page, widget*) override { helpPages.push_back(page); }
  void PlayMovie(std::int32_t movie) override { movies.push_back(movie); }
  void PlayEventScene(std::int32_t scene) override { eventScenes.push_back(scene); }
  void PlayBushouVoice(const CBushou* bushou, std::int32_t voice) override {
    bushouVoices.push_back({bushou, voice});
  }
  void PlayBushouVoiceAt(const CBushou* bushou, std::int32_t line, const WorldPoint& at) override {
    bushouVoicesAt.push_back({bushou, line, at});
  }
  void PlaySystemVoice2(std::int32_t line) override { systemVoices2.push_back(line); }
  void StartMapCameraZoom(std::int32_t level, std::int32_t length) override {
    cameraZooms.push_back({level, length});
  }
  void WaitSeconds(float seconds) override { waits.push_back(seconds); }
  void FocusMapCamera(const CMapObject* object) override { cameraFocus.push_back(object); }
  void ShowPictureMessage(const char* text, std::int32_t picture) override {
    pictureMessages.push_back({text != nullptr ? text : "", picture});
  }
  void ShowMapObjectEffect(const CMapObject* object, std::int32_t kind) override {
    objectEffects.push_back({object, kind});
  }
  void PlayKyotenEffects(std::int32_t effect, std::span<CKyoten* const> bases) override {
    kyotenEffects.push_back({effect, {bases.begin(), bases.end()}});
  }
  void RefreshHud() override { ++hudRefreshes; }
  void ShowQuestNotice(std::int32_t quest, std::int32_t kind) override {
    questNotices.push_back({quest, kind});
  }
  // Scripted answer: the next queued answer (accept when the queue is empty); every quest
  // asked about is recorded.
  bool AskAcceptQuest(std::int32_t quest) override {
    acceptQuestions.push_back(quest);
    if (acceptAnswers.empty()) return true;
    const bool answer = acceptAnswers.front();
    acceptAnswers.pop_front();
    return answer;
  }
  void ShowMessage(const char* text) override {
    plainMessages.emplace_back(text != nullptr ? text : "");
  }
  void MerchantVoice(std::int32_t line) override { merchantVoices.push_back(line); }
  void RemoveFromObjectTray(const CMapObject* object) override { trayRemovals.push_back(object); }
  // The channel is the sound's index in `sounds`.
  std::int32_t PlaySeOnChannel(std::int32_t id, std::int32_t parameter,
                               std::int32_t mode) override {
    sounds.push_back({id, parameter, mode});
    return static_cast<std::int32_t>(sounds.size()) - 1;
  }
  void StopSeChannel(std::int32_t channel, std::int32_t fadeMs) override {
    stoppedChannels.push_back({channel, fadeMs});
  }
  void RequestView(ViewRequest kind, const void* record, std::int32_t value) override {
    viewRequests.push_back({kind, record, value});
  }
  void DrawRoadState(const CKaidou* road, bool closed, std::int32_t grade) override {
    roadStates.push_back({road, closed, grade});
  }
  void CommitRoadLayer() override { ++roadLayerCommits; }
  void ShowTutorialText(const char* text) override {
    tutorialTexts.emplace_back(text != nullptr ? text : "");
  }
  void RefreshCommandMenu() override { ++commandMenuRefreshes; }
  void SilenceSounds() override { ++soundSilences; }
  void CloseHudPopups() override { ++hudPopupCloses; }
  void RegisterDlcFaceTextures() override { ++dlcFaceTextureRegistrations; }
  void FadeOutScreen(std::int32_t paletteColour, float seconds) override {
    screenFades.push_back({paletteColour, seconds});
  }
  // Scripted answers: the next queued selection (none when the queue is empty) and the next
  // queued confirmation (yes when empty); every question is recorded.
  std::vector<std::int32_t> SelectOfficers(std::span<CBushou* const> candidates,
                                           std::int32_t titleText,
                                           std::int32_t promptText) override;
  bool ConfirmOfficers(std::span<CBushou* const> chosen, const char* question,
                       std::int32_t titleText, std::int32_t promptText) override;
  // Scripted answers: the next queued choice (the preselected candidates confirmed when the
  // queue is empty), kept to the request's limits, and the next queued disposition answer
  // (yes when empty); every request is recorded.
  OfficerChoice ChooseOfficers(const OfficerChoiceRequest& request,
                               std::span<CBushou* const> candidates,
                               std::span<CBushou* const> preselected) override;
  bool ConfirmDisposition(const DispositionConfirmation& confirmation) override;
  // Scripted answer: the next queued treatment answer (accepted when the queue is empty);
  // every question is recorded with its officer and mode.
  std::int32_t AskOfficerTreatment(CBushou* officer, std::int32_t mode) override;
  // Scripted answer: the next queued maiden choice (0 when the queue is empty); every
  // maiden asked about is recorded.
  std::int32_t ShowHimeChoiceDialog(const CBushou* maiden) override;
  // Scripted answer: the next queued alliance term (-1, none, when the queue is empty);
  // every dialog is recorded with its two clans.
  std::int32_t ChooseAllianceTerm(const CSeiryoku* ally, const CSeiryoku* clan) override;
  // The generic question answers from questionScript: the first entry of the message id
  // with answers left gives its answer; else the first kAnyQuestion entry with answers left,
  // whose answer 1 is yes or the first choice and 0 no or none. A question without such an
  // entry (unscripted, or asked more often than scripted) or with a scripted answer outside
  // the question's range is a script failure: it is listed in questionFailures and answered
  // no (or none).
  std::int32_t Ask(std::int32_t msgId, std::span<const MsgArg> args, std::int32_t choices) override;
  // The number entry answers the next scripted amount (kept within minimum..maximum; -1
  // cancels). An entry without a scripted amount is a script failure, listed in
  // questionFailures and answered as cancelled. Every entry is recorded.
  std::int32_t AskNumber(std::int32_t minimum, std::int32_t maximum, std::int32_t initial) override;
  // The message id of a script entry that answers every question (yes/no: 1 or 0) which has
  // no entry of its own.
  static constexpr std::int32_t kAnyQuestion = -1;
  // Scripts `times` answers to the question of a message id, after those scripted before.
  void ScriptAnswer(std::int32_t msgId, std::int32_t answer, std::int32_t times = 1) {
    questionScript.push_back({msgId, answer, times});
  }
  // The ready-text question answers as the generic yes/no question does, from
  // textQuestionScript: the first entry of the same text with answers left; else the first
  // kAnyQuestion entry of questionScript with answers left. A question without such an
  // entry, or with a scripted answer other than 0 and 1, is a script failure: it is listed
  // in questionFailures and answered no. Every question is recorded in textQuestions.
  bool AskTextYesNo(const char* text, const CBushou* speaker) override;
  // Scripts `times` answers (1 yes, 0 no) to the ready-text question of that text, after
  // those scripted before.
  void ScriptTextAnswer(std::string text, std::int32_t answer, std::int32_t times = 1) {
    textQuestionScript.push_back({std::move(text), answer, times});
  }
  // False after a question that was a script failure.
  bool LastQuestionAnswered() override { return lastQuestionAnswered_; }
  // Panels in shownPanels hide (and leave the list) and show again (and return to it);
  // every hide and show is recorded.
  bool HidePanel(SimPanel panel) override;
  void ShowPanel(SimPanel panel) override;
  void Clear();

  std::vector<Message> messages;
  std::vector<Sound> sounds;
  std::vector<std::int32_t> voices;
  std::vector<MessageBox> messageBoxes;
  struct Effect {
    std::int32_t id;
    MapPoint finePoint;
  };
  std::vector<Effect> effects;
  // Music requests in order: a track, or a stop (kStopMusic, kStopMusicAndSounds).
  static constexpr std::int32_t kStopMusic = -1;
  static constexpr std::int32_t kStopMusicAndSounds = -2;
  struct Music {
    std::int32_t id, fadeMs;
  };
  std::vector<Music> music;
  struct EventMessage {
    std::string text;
    const CBushou* bushou;
    std::int32_t picture;
  };
  std::vector<EventMessage> eventMessages;
  struct MessageList {
    std::string text;
    std::int32_t style;
  };
  std::vector<MessageList> messageLists;
  std::vector<std::int32_t> helpPages;
  std::vector<std::int32_t> movies;
  std::vector<std::int32_t> eventScenes;
  struct BushouVoice {
    const CBushou* bushou;
    std::int32_t voice;
  };
  std::vector<BushouVoice> bushouVoices;
  struct BushouVoiceAt {
    const CBushou* bushou;
    std::int32_t line;
    WorldPoint at;
  };
  std::vector<BushouVoiceAt> bushouVoicesAt;
  std::vector<std::int32_t> systemVoices2;
  struct CameraZoom {
    std::int32_t level, length;
  };
  std::vector<CameraZoom> cameraZooms;
  std::vector<float> waits;
  std::vector<const CMapObject*> cameraFocus;
  struct PictureMessage {
    std::string text;
    std::int32_t picture;
  };
  std::vector<PictureMessage> pictureMessages;
  struct ObjectEffect {
    const CMapObject* object;
    std::int32_t kind;
  };
  std::vector<ObjectEffect> objectEffects;
  struct KyotenEffects {
    std::int32_t effect;
    std::vector<CKyoten*> bases;
  };
  std::vector<KyotenEffects> kyotenEffects;
  std::int32_t hudRefreshes = 0;
  std::vector<std::string> plainMessages;
  struct QuestNotice {
    std::int32_t quest, kind;
    bool operator==(const QuestNotice&) const = default;
  };
  std::vector<QuestNotice> questNotices;
  std::vector<std::int32_t> acceptQuestions;
  std::deque<bool> acceptAnswers;
  std::vector<std::int32_t> merchantVoices;
  std::vector<const CMapObject*> trayRemovals;
  struct StoppedChannel {
    std::int32_t channel, fadeMs;
  };
  std::vector<StoppedChannel> stoppedChannels;
  struct ViewRequestEntry {
    ViewRequest kind;
    const void* record;
    std::int32_t value;
  };
  std::vector<ViewRequestEntry> viewRequests;
  struct RoadState {
    const CKaidou* road;
    bool closed;
    std::int32_t grade;
  };
  std::vector<RoadState> roadStates;
  std::int32_t roadLayerCommits = 0;
  std::vector<std::string> tutorialTexts;
  std::int32_t commandMenuRefreshes = 0;
  std::int32_t dlcFaceTextureRegistrations = 0;
  std::int32_t soundSilences = 0;
  std::int32_t hudPopupCloses = 0;
  struct ScreenFade {
    std::int32_t paletteColour;
    float seconds;
  };
  std::vector<ScreenFade> screenFades;
  struct OfficerQuestion {
    bool confirmation;
    std::vector<CBushou*> officers;
    std::int32_t titleText, promptText;
  };
  std::vector<OfficerQuestion> officerQuestions;
  std::deque<std::vector<std::int32_t>> scriptedSelections;
  std::deque<bool> scriptedConfirmations;
  struct TreatmentQuestion {
    const CBushou* officer;
    std::int32_t mode;
  };
  std::vector<TreatmentQuestion> treatmentQuestions;
  std::deque<std::int32_t> scriptedTreatments;
  // One scripted officer choice: confirmed with the candidates of these indices (out of
  // range and repeated ones are ignored), or back.
  struct ScriptedOfficerChoice {
    bool confirmed = true;
    std::vector<std::int32_t> indices;
  };
  std::deque<ScriptedOfficerChoice> scriptedChoices;
  struct OfficerChoiceQuestion {
    OfficerChoiceRequest request;
    std::vector<CBushou*> candidates;
    std::vector<CBushou*> preselected;
    OfficerChoice answer;
  };
  std::vector<OfficerChoiceQuestion> officerChoices;
  std::deque<bool> scriptedDispositionAnswers;
  std::deque<std::int32_t> scriptedHimeChoices;
  std::vector<const CBushou*> himeChoiceDialogs;
  std::deque<std::int32_t> scriptedAllianceTerms;
  struct AllianceTermDialog {
    const CSeiryoku* ally;
    const CSeiryoku* clan;
  };
  std::vector<AllianceTermDialog> allianceTermDialogs;
  std::vector<DispositionConfirmation> dispositionConfirmations;

  struct ScriptedAnswer {
    std::int32_t msgId;
    std::int32_t answer;
    std::int32_t times;  // answers left
  };
  std::vector<ScriptedAnswer> questionScript;
  struct Question {
    std::int32_t msgId;
    std::vector<MsgArg> args;
    std::int32_t choices;
    std::int32_t answer;
  };
  std::vector<Question> questions;
  std::deque<std::int32_t> scriptedNumbers;
  struct NumberEntry {
    std::int32_t minimum, maximum, initial, answer;
  };
  std::vector<NumberEntry> numberEntries;
  // One line per failed question, naming the message id and what went wrong.
  std::vector<std::string> questionFailures;
  struct ScriptedTextAnswer {
    std::string text;
    std::int32_t answer;
    std::int32_t times;  // answers left
  };
  std::vector<ScriptedTextAnswer> textQuestionScript;
  struct TextQuestion {
    std::string text;
    const CBushou* speaker;
    bool answer;
  };
  std::vector<TextQuestion> textQuestions;

  struct PanelEvent {
    SimPanel panel;
    bool shown;
  };
  std::vector<SimPanel> shownPanels;
  std::vector<PanelEvent> panelEvents;

 private:
  // The arguments as recorded: a text argument points into recordedTexts_, since the
  // caller's text may be a temporary that is gone once the call returns.
  std::vector<MsgArg> RecordArgs(std::span<const MsgArg> args);

  std::deque<std::string> recordedTexts_;  // a deque keeps earlier texts in place
  bool lastQuestionAnswered_ = false;
};

// The installed presentation; the process-wide recorder while none is installed.
ISimPresentation& GetSimPresentation();
// Installs a presentation (null restores the recorder); returns the previous one.
ISimPresentation* SetSimPresentation(ISimPresentation* presentation);
// The process-wide headless recorder.
CRecordingPresentation& GetHeadlessPresentation();
// Takes a layer out of the installed chain, wherever it lies in it: a layer installed over it
// forwards to what it forwarded to, so that the layer can go (its owner removes it) while the
// others stay. The recorder is installed again when the chain ends up empty.
void RemoveSimPresentationLayer(CForwardingPresentation& layer);

// ---- Scene requests ----------------------------------------------------------------------
// The scene flow as the rules see it: the month-start turn pops its scene, a lord's death
// pushes the game-over scene with its follow-on flags as argument bytes, the ending changes
// to its closing scene giving it a clan id, the hand-over ends the command phase; and the
// scene manager's section of a save. The application installs its scene manager at
// start-up; without it the recorder below answers.
class ISimSceneRequests {
 public:
  // Queues a push of the scene of the type over the current one and hands it the argument
  // bytes; nothing for a type without a scene.
  virtual void PushScene(std::int32_t type, std::span<const std::uint8_t> arguments) = 0;
  // Queues the pop of the current scene.
  virtual void PopScene() = 0;
  // Drops the queued requests and queues a change to the scene of the type (the stack is
  // cleared, then the scene pushed), handing it the argument bytes.
  virtual void ChangeScene(std::int32_t type, std::span<const std::uint8_t> arguments) = 0;
  // Ends the command phase as the player's end-of-phase request does: the phase passes over
  // the steps still waiting (the player's commands) and runs its closing step. Nothing
  // outside the command phase.
  virtual void EndCommandPhase() = 0;
  // Writes or reads the scene manager's section of a save; true when the archive counted no
  // error.
  virtual bool SerializeSceneSection(CArchive& archive) = 0;
  // The type of the current scene (-1 while there is none), and whether a modal window is
  // open over it; the recorder has no scenes and no windows.
  virtual std::int32_t GetCurrentSceneKind() { return -1; }
  virtual bool IsModalOpen() { return false; }
  // Whether a scene request waits to be carried out (the HUD takes no command meanwhile).
  virtual bool HasQueuedRequests() { return false; }

 protected:
  ~ISimSceneRequests() = default;
};

// The headless scene requests: records every request in order. Its section is the one of
// a manager without scenes: an empty stack and no requests (two int32 zeros); reading
// accepts only that.
class CRecordingSceneRequests final : public ISimSceneRequests {
 public:
  enum class Kind { Push, Pop, Change, EndCommandPhase };
  struct Request {
    Kind kind;
    std::int32_t type;  // -1 for a pop and the end of the command phase
    std::vector<std::uint8_t> arguments;
  };

  void PushScene(std::int32_t type, std::span<const std::uint8_t> arguments) override {
    requests.push_back({Kind::Push, type, {arguments.begin(), arguments.end()}});
  }
  void PopScene() override { requests.push_back({Kind::Pop, -1, {}}); }
  void ChangeScene(std::int32_t type, std::span<const std::uint8_t> arguments) override {
    requests.push_back({Kind::Change, type, {arguments.begin(), arguments.end()}});
  }
  void EndCommandPhase() override { requests.push_back({Kind::EndCommandPhase, -1, {}}); }
  bool SerializeSceneSection(CArchive& archive) override;

  std::vector<Request> requests;
};

// The installed scene requests; the process-wide recorder while none is installed.
ISimSceneRequests& GetSimSceneRequests();
// Installs scene requests (null restores the recorder); returns the previous ones.
ISimSceneRequests* SetSimSceneRequests(ISimSceneRequests* requests);
// The process-wide headless recorder of scene requests.
CRecordingSceneRequests& GetHeadlessSceneRequests();

// ---- The strategy map's view -------------------------------------------------------------
// What the map objects ask of the 3D map: world positions, the stage's visibility, the main
// view's camera, the models of placed buildings and army units, and the map's effect,
// sound and voice players. The map view installs its implementation at start-up; without
// it the recorder below answers, showing nothing unless a test says so.

// A placed building's map model: its box (four floats) and its position in the world.
struct BuildingModelInfo {
  float box[4] = {-1.0f, -1.0f, -1.0f, 1.0f};
  WorldPoint position;
};

class ISimMapView {
 public:
  // The world position of a map point (map units) with the exact terrain height.
  virtual WorldPoint MapPointToWorld(MapPoint point) = 0;
  // The map cell (in cells) is marked visible in the stage's visibility bitmap.
  virtual bool IsMapCellVisible(MapPoint cell) = 0;
  // The distance from the main view's camera to a world point.
  virtual float GetCameraDistance(const WorldPoint& point) = 0;
  // The main view's camera target in the camera's coordinates (x and z are read); false
  // while there is no view.
  virtual bool GetCameraTarget(WorldPoint& target) = 0;
  // The building's map model when it is present.
  virtual bool GetBuildingModel(const CShisetsuObj* building, BuildingModelInfo& out) = 0;
  // An army unit's display object: shown and not hidden; the camera distance it keeps; its
  // position (false without a display object).
  virtual bool IsButaiDisplayed(const CMapObject* unit) = 0;
  // Whether the unit's display object carries bit 3 of its flags, which makes its
  // destruction show map effect 80 instead of 98; false without a display object.
  virtual bool HasButaiDisplayFlag3(const CMapObject* unit) {
    static_cast<void>(unit);
    return false;
  }
  virtual float GetButaiCameraDistance(const CMapObject* unit) = 0;
  virtual bool GetButaiDisplayPosition(const CMapObject* unit, WorldPoint& out) = 0;
  // A map effect at a world point, turned toward a horizontal unit direction (x, z) when
  // one is given, else in the identity orientation, drawn at the scale (1 is its own size).
  virtual void PlayEffect(std::int32_t effect, const WorldPoint& at, const float* direction,
                          float scale) = 0;
  // A sound of the map's sound player at a world point; friendly when the player's clan
  // is not hostile to its source.
  virtual void PlaySound(std::int32_t sound, const WorldPoint& at, bool friendly) = 0;
  virtual void PlayPositionalSound(std::int32_t sound, const WorldPoint& at) = 0;
  // The stage lets ambient positional sounds play now; a view without a stage lets none.
  virtual bool CanPlayAmbientSounds() { return false; }
  // The voice player of the map events, handed the line a voice cue chose: an officer's
  // voice heard from a world point, or with a null officer (and no point) a system voice.
  virtual void PlayVoice(const CBushou* officer, std::int32_t line, const WorldPoint* at) = 0;
  // Moves the main view's camera target to the point over ms milliseconds.
  virtual void MoveCameraTarget(const WorldPoint& target, std::int32_t ms) {
    static_cast<void>(target);
    static_cast<void>(ms);
  }
  // The army unit the stage draws highlighted while a question about it is open (null:
  // none).
  virtual void SetHighlightedButai(const CMapObject* unit) { static_cast<void>(unit); }
  // An army unit's display object in the map's object display: created, destroyed, or placed
  // anew (its placed and visible bits cleared first). A view without a stage keeps none.
  virtual void CreateButaiDisplay(const CMapObject* unit) { static_cast<void>(unit); }
  virtual void DestroyButaiDisplay(const CMapObject* unit) { static_cast<void>(unit); }
  virtual void PlaceButaiDisplayAnew(const CMapObject* unit) { static_cast<void>(unit); }
  // An army unit set out: its display object plays a launch cry and, for the next 32 game
  // steps, may show the trait (its index and tier; -1 for none) unless a higher tier's is
  // pending. What looks random is drawn from the stage's own stream.
  virtual void ShowButaiSetOut(const CMapObject* unit, std::int32_t trait, std::int32_t tier) {
    static_cast<void>(unit);
    static_cast<void>(trait);
    static_cast<void>(tier);
  }
  // The rules' world refresh ran: the plates over the map are built again from the refreshed
  // world, so that none stands for an object the refresh took away.
  virtual void RebuildMapPlates() {}

 protected:
  ~ISimMapView() = default;
};

// The headless map view: world points are (x, 0, y, 1) of the map point, the camera stands
// at `camera` and sees the cells in `visibleCells` (every cell with `allVisible`), building
// models and unit displays are those listed, and every effect, sound and voice is recorded.
class CRecordingMapView final : public ISimMapView {
 public:
  WorldPoint MapPointToWorld(MapPoint point) override;
  bool IsMapCellVisible(MapPoint cell) override;
  float GetCameraDistance(const WorldPoint& point) override;
  bool GetCameraTarget(WorldPoint& target) override;
  bool GetBuildingModel(const CShisetsuObj* building, BuildingModelInfo& out) override;
  bool IsButaiDisplayed(const CMapObject* unit) override;
  bool HasButaiDisplayFlag3(const CMapObject* unit) override {
    return std::find(flag3Displays.begin(), flag3Displays.end(), unit) != flag3Displays.end();
  }
  float GetButaiCameraDistance(const CMapObject* unit) override;
  bool GetButaiDisplayPosition(const CMapObject* unit, WorldPoint& out) override;
  void PlayEffect(std::int32_t effect, const WorldPoint& at, const float* direction,
                  float scale) override;
  void PlaySound(std::int32_t sound, const WorldPoint& at, bool friendly) override;
  void PlayPositionalSound(std::int32_t sound, const WorldPoint& at) override;
  void PlayVoice(const CBushou* officer, std::int32_t line, const WorldPoint* at) override;
  bool CanPlayAmbientSounds() override { return ambientSoundsOn; }
  // The camera target becomes the point at once; the move is recorded.
  void MoveCameraTarget(const WorldPoint& target, std::int32_t ms) override {
    cameraMoves.push_back({target, ms});
    cameraTarget = target;
    hasCameraTarget = true;
  }
  void SetHighlightedButai(const CMapObject* unit) override { highlights.push_back(unit); }
  void ShowButaiSetOut(const CMapObject* unit, std::int32_t trait, std::int32_t tier) override {
    setOuts.push_back({unit, trait, tier});
  }
  void RebuildMapPlates() override { ++plateRebuilds; }
  // Back to the state at start: nothing visible, no camera target, nothing recorded.
  void Clear();

  struct UnitDisplay {
    const CMapObject* unit;
    bool shown;
    float cameraDistance;
    WorldPoint position;
  };
  struct Played {
    std::int32_t id;
    WorldPoint at;
    bool hasDirection;
    float direction[2];
    bool friendly;
    float scale = 1.0f;  // effects only
  };
  struct Voice {
    const CBushou* officer;
    std::int32_t line;
    bool hasPoint;
    WorldPoint at;
  };

  WorldPoint camera{0.0f, 0.0f, 0.0f, 1.0f};
  bool allVisible = false;
  bool ambientSoundsOn = false;
  std::vector<MapPoint> visibleCells;
  bool hasCameraTarget = false;
  WorldPoint cameraTarget;
  std::vector<std::pair<const CShisetsuObj*, BuildingModelInfo>> buildingModels;
  std::vector<UnitDisplay> unitDisplays;
  // The units whose display object carries flag bit 3.
  std::vector<const CMapObject*> flag3Displays;
  std::vector<Played> effects;
  std::vector<Played> sounds;
  std::vector<Played> positionalSounds;
  std::vector<Voice> voices;
  struct CameraMove {
    WorldPoint target;
    std::int32_t ms;
  };
  std::vector<CameraMove> cameraMoves;
  std::vector<const CMapObject*> highlights;
  struct SetOut {
    const CMapObject* unit;
    std::int32_t trait;
    std::int32_t tier;
  };
  std::vector<SetOut> setOuts;
  std::int32_t plateRebuilds = 0;
};

// The installed map view; the process-wide recorder while none is installed.
ISimMapView& GetSimMapView();
// Installs a map view (null restores the recorder); returns the previous one.
ISimMapView* SetSimMapView(ISimMapView* view);
// The process-wide headless map view.
CRecordingMapView& GetHeadlessMapView();

// ---- The field battle's view -------------------------------------------------------------
// What the battle's units, sub-units and figures ask of the battle's 3D view: effects they
// start, move and release by handle, positional sounds they keep by handle, and the length
// of the fall motions. The battle view installs its implementation; without it the recorder
// below answers. Nothing the simulation decides reads these answers except through the
// visibility that the view itself sets, so a headless battle and a shown one stay alike.

// A running effect or sound of the battle view; 0 is none.
using BattleViewHandle = std::uint32_t;

class ISimBattleView {
 public:
  // Starts effect `effect` with the transform (row-vector convention, row 3 the
  // translation); 0 when none could start.
  virtual BattleViewHandle PlayEffect(std::int32_t effect, const Matrix44& transform) = 0;
  // A one-shot effect at a world point; it needs no handle.
  virtual void PlayEffectAtPoint(std::int32_t effect, const WorldPoint& at) = 0;
  // Moves a running effect to a new transform.
  virtual void MoveEffect(BattleViewHandle effect, const Matrix44& transform) = 0;
  // The effect has played to its end.
  virtual bool IsEffectFinished(BattleViewHandle effect) = 0;
  virtual std::int32_t EffectId(BattleViewHandle effect) = 0;
  // Stops the effect and gives its handle back.
  virtual void ReleaseEffect(BattleViewHandle effect) = 0;

  // Starts positional sound `sound` at a world point; 0 when it cannot start.
  virtual BattleViewHandle StartSound(std::int32_t sound, const WorldPoint& at) = 0;
  virtual bool IsSoundPlaying(BattleViewHandle sound) = 0;
  virtual void MoveSound(BattleViewHandle sound, const WorldPoint& at) = 0;
  // Stops the sound and gives its handle back.
  virtual void StopSound(BattleViewHandle sound) = 0;

  // The length in milliseconds of the fall motion of the officer model or of the others.
  virtual std::uint32_t FallLengthMs(bool officerModel) = 0;

  // ---- the units' effects, tactics and panic
  // Starts battle sound cue `cue` unless it runs: 141..143 for the tactics' types, 145 for
  // a panic.
  virtual void StartEffectCue(std::int32_t cue) = 0;
  // The tactic's announcement over the block (sub-unit id) of the officer who uses it.
  virtual void ShowTacticName(std::uint16_t block, std::int32_t tacticId) = 0;
  // A unit fell into panic: the alert at its lead figure, naming its leader.
  virtual void RaisePanicAlert(const WorldPoint& at, std::int32_t leaderId) = 0;
  // The panic message over the unit's leader block with the officer's portrait.
  virtual void ShowPanicMessage(std::uint16_t block, const std::string& text,
                                std::int32_t officerId) = 0;

  // ---- the units' defeat, side switch and status
  // The defeat alert for the officer (by id) at a world point.
  virtual void RaiseDefeatAlert(const WorldPoint& at, std::int32_t officerId) = 0;
  // The battle's officer message window: a text with the speaker's portrait.
  virtual void PostOfficerMessage(const WorldPoint& at, const CBushou* speaker,
                                  const char* text) = 0;
  // A number floating over a world point in the colour of side 0 or of the other side.
  virtual void ShowCasualtyNumber(std::int32_t number, const WorldPoint& at, bool side0) = 0;
  // The officer's face entry of the battle screen with its colour class, the leader mark
  // and whether he commands his side.
  virtual void RefreshOfficerFace(const CBushou* officer, std::int32_t colourClass, bool leaderMark,
                                  bool commander) = 0;
  // A modal window is open over the battle.
  virtual bool IsModalWindowOpen() = 0;
  // The camera's distance from its target in world units.
  virtual float CameraDistance() = 0;

  // ---- the units' update and combat
  // The alert of a unit revealed or under attack, at a world point with its officer's id.
  virtual void RaiseUnitAlert(std::int32_t officerId, const WorldPoint& at, const char* text) = 0;
  // The mini map's marker (6, 7 or 8) at a world point.
  virtual void SetMiniMapMarker(const WorldPoint& at, std::int32_t marker) = 0;
  // An officer's speech balloon: the one open for the officer takes the text, else a free
  // one of the 64; nothing without text or officer.
  virtual void ShowSpeechBalloon(const char* text, const CBushou* officer,
                                 const CMapObject* armyUnit) = 0;

  // ---- the battle's setup and camera
  // The battle camera controller: made at placement (0 when none can be had), put back to
  // its start, aimed at a world point with a yaw (radians), given the strategy camera's
  // state back in a continued battle, and deleted at the end of the battle.
  virtual BattleViewHandle CreateBattleCamera() = 0;
  virtual void ResetBattleCamera(BattleViewHandle camera) = 0;
  virtual void AimBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw) = 0;
  virtual void RestoreBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw,
                                   double pitch, float distance) = 0;
  virtual void DeleteBattleCamera(BattleViewHandle camera) = 0;
  // The HUD's battle-tutorial flag.
  virtual void SetBattleTutorialFlag(bool on) = 0;
  // Starts the selection controller over the placed battle with the camera's aim point;
  // false when it cannot start, which fails the set-up.
  virtual bool StartBattleSelection(const WorldPoint& aim) = 0;

  // ---- the battle's course: ambient sound, lighting drift, arrivals and the end
  // Starts battle sound cue `cue` looping (138 battle noise, 147 rain, 148 marching); 0 when
  // the cue player has no free node.
  virtual BattleViewHandle StartLoopingCue(std::int32_t cue) = 0;
  virtual bool IsCuePlaying(BattleViewHandle cue) = 0;
  // The cue a running node plays (0 for none).
  virtual std::int32_t CueId(BattleViewHandle cue) = 0;
  // Stops the cue and gives its node back.
  virtual void StopCue(BattleViewHandle cue) = 0;
  // The selection controller forgets the battle's picks, marks and command mode (the end of
  // a battle and its opening).
  virtual void ClearBattleSelection() = 0;
  // The battle's teardown: the selection controller gives back the lists it took from the
  // battle allocator at the start.
  virtual void StopBattleSelection() = 0;
  // The end of a battle: the battle's display objects go, then its screen effect and
  // display node.
  virtual void ReleaseBattleDisplayObjects() = 0;
  virtual void ReleaseBattleScreenEffects() = 0;
  // The strategy command screen's enable flag: placement clears it, the end raises it.
  virtual void SetCommandScreenEnabled(bool enabled) = 0;

  // ---- siege structures
  // One missile of a tower's, a castle core's or a gunner's volley from `from` toward `aim`
  // moved by entry `groundOffset` (0..31; none when negative) of the view's ground-offset
  // table, flying at `size` units a second under the arc coefficient `speed`; the view drops
  // it when neither end is in sight.
  virtual void LaunchMissile(const WorldPoint& from, const WorldPoint& aim,
                             std::int32_t groundOffset, float size, float speed) = 0;

  // ---- the setup block and the opening
  // The battle-start dialog, shown modally over the opening.
  virtual void ShowBattleStartDialog() = 0;
  // The officer's battle voice, variant 0 or 1, at a world point; false when none plays.
  virtual bool PlayBattleVoice(const CBushou* officer, std::int32_t variant,
                               const WorldPoint& at) = 0;

  // ---- outcome and cut-ins
  // The aftermath's show at a base: map effect `effect` at a world point when the camera is
  // within `range` of it, a positional one-shot sound there, and a floating number there
  // when the camera is within `range`.
  virtual void PlayMapEffectInRange(std::int32_t effect, const WorldPoint& at, float range) = 0;
  virtual void PlaySoundAt(std::int32_t sound, const WorldPoint& at) = 0;
  virtual void ShowNumberPopup(std::int32_t number, const WorldPoint& at, float range) = 0;
  // A cut-in opens: the battle's floating number popups go.
  virtual void ClearNumberPopups() = 0;
  // The display mode byte of the block's display object is set; answers the former value
  // (0 when the block shows no display object).
  virtual std::uint8_t SetBlockDisplayMode(const CKaisenSubUnit* block, std::uint8_t mode) = 0;
  // A voice line of the officer from voice set 0..2 at a world point.
  virtual void PlayCutInVoice(const CBushou* officer, std::int32_t voiceSet,
                              const WorldPoint& at) = 0;
  // The cut-in dialog, modal over the battle camera, for an entry of kind 0 (officer event),
  // 1 or 2 (message): the block it is about, the officer named and the text.
  virtual void RunCutInDialog(std::int32_t kind, const CKaisenSubUnit* block,
                              const CBushou* officer, const char* text,
                              BattleViewHandle camera) = 0;

  // ---- the army unit commands
  // The strategy map's picking controller: its mode (0 idle; 2 or 3 while a picked target
  // is confirmed) and the kind (0 move, 1 attack) of the command that started it.
  virtual std::int32_t PickingMode() = 0;
  virtual std::int32_t PickingKind() = 0;
  virtual bool IsPickingActive() = 0;
  virtual void StartPicking(CButai* unit, std::int32_t kind) = 0;
  virtual void CancelPicking() = 0;
  // The picked target (empty for none) and its vias, at most 8.
  virtual void ReadPicked(CEntityRef& target, std::vector<CEntityRef>& vias) = 0;
  virtual void EndPicking(CButai* unit) = 0;
  // The game view's group-order state, its selection list and the refresh of the selection.
  virtual bool IsGroupOrderOn() = 0;
  virtual std::vector<CButai*> SelectedUnits() = 0;
  virtual void RefreshSelection() = 0;
  // The number of the command in force in the scene's command context; the unit list panel
  // of command 63 forgets a unit.
  virtual std::int32_t CurrentCommandNumber() = 0;
  virtual void ForgetUnitOfCommand63(CButai* unit) = 0;
  // The current scene's command target is cleared.
  virtual void ClearCommandTarget() = 0;

  // ---- the scene's transitions
  // The field-battle scene's way between the strategy map and a battle: the strategy camera
  // of the game view (states 0-3, 7 and 9) and the battle camera the unit manager holds
  // (states 4-6, 10 and 11), the HUD's switches and its refresh-pending word, the stage's
  // transition words, the banner and the officer question box.
  enum class SceneCamera : std::int32_t { kStrategy = 0, kBattle = 1 };
  // What the scene keeps of a camera's state block between a battle's deployment and its
  // teardown; the strategy camera's is also the deployment area handed to the battle.
  struct SceneCameraState {
    double yaw = 0.0;
    double pitch = 0.0;
    float distance = 0.0f;
    WorldPoint target{0.0f, 0.0f, 0.0f, 1.0f};
    bool operator==(const SceneCameraState&) const = default;
  };
  // The HUD's switches of the battle: `value` is the show or on flag (0 or 1), or the part
  // mask where the switch takes one (the group switch takes the mask in bits 8 and up).
  enum class HudSwitch : std::int32_t {
    kRefreshParts,          // mask: every HUD part of the mask refreshes
    kUpdateParts,           // mask: the per-part update
    kPart4Disabled,         // on: the command part disabled
    kSpeedBar,              // show
    kSpeedBarBattleMode,    // on
    kBuildBattleTrays,      // the two battle trays and the battle HUD panel are built
    kDismantleBattlePanel,  // the battle HUD panel goes
    kCommandButtons,        // show: the battle panel's command-button rows
    kBattleTrays,           // show
    kBattlePanel,           // show: the battle HUD panel
    kBattleGroup,           // show | mask << 8: rows (bit 1), trays (bit 0), parts 1 and 7
    kRemoveBattleParts,     // the HUD takes its battle parts away
    kRefreshCommandMenu,    // force
    kRefreshBattleTray,     // the battle tray shows the battle step
    kResetCommandRows,      // both command-button rows of the battle panel reset
    kMapMarkersSuspended,   // on: the strategy map's marker layer
    kMiniMapBattle,         // on: the mini map's battle word
    kDetachNumberPopups,    // every floating number popup goes
    kHideDiplomacyReplies,  // the open diplomacy reply windows hide
  };

  // The camera's position and distance; false without the camera.
  virtual bool GetSceneCamera(SceneCamera camera, WorldPoint& position, float& distance) = 0;
  virtual void StopSceneCameraMove(SceneCamera camera) = 0;
  // A flight to the point over `ms`; a distance below 0 keeps the present one.
  virtual void MoveSceneCamera(SceneCamera camera, const WorldPoint& target, std::int32_t ms,
                               float distance) = 0;
  virtual void ZoomSceneCamera(SceneCamera camera, float distance, std::int32_t ms) = 0;
  // The distance at once, without a move.
  virtual void SetSceneCameraDistance(SceneCamera camera, float distance) = 0;
  virtual bool IsSceneCameraMoving(SceneCamera camera) = 0;
  // The running move's progress, elapsed over its length (1 when none runs).
  virtual float SceneCameraMoveProgress(SceneCamera camera) = 0;
  virtual SceneCameraState CopySceneCameraState(SceneCamera camera) = 0;
  virtual void RestoreSceneCameraState(SceneCamera camera, const SceneCameraState& state) = 0;
  // The distance of the camera's zoom level in its present mode.
  virtual float SceneCameraZoomLevelDistance(SceneCamera camera, std::int32_t level) = 0;
  // The strategy camera back to a saved view over `ms`, in a modal wait.
  virtual void RestoreMapCameraModal(std::int32_t ms, float distance,
                                     const WorldPoint& position) = 0;

  virtual void SwitchHud(HudSwitch which, std::uint32_t value) = 0;
  virtual bool IsHudRefreshPending() = 0;
  virtual void RequestHudRefresh() = 0;
  // The stage's battle-transition word; its fade word and, in the running states, its
  // battle-terrain word (the battle's ground drawn instead of the map's).
  virtual void SetBattleTransition(bool raised) = 0;
  virtual void SetSceneFade(float fade) = 0;
  virtual void SetBattleTerrainShown(bool shown) = 0;
  // The strategy display's marked unit is cleared.
  virtual void ClearMarkedUnit() = 0;
  // The modal battle banner box: style 1 when side 0 won, 2 otherwise.
  virtual void ShowKaisenBanner(std::int32_t style) = 0;
  // The battle's officer question box (question 1..3) with the speaker's portrait; while it
  // is open `whileOpen` runs every 100 ms. True when the player answers yes.
  virtual bool AskKaisenQuestion(const CBushou* speaker, std::int32_t question,
                                 const std::function<void()>& whileOpen) = 0;
  // A battle sound at the listener's place (27 a cut-in, 127 a victory).
  virtual void PlaySoundAtListener(std::int32_t sound) = 0;
  // The scene's update begins a frame: a view counts the frames of its waits here.
  virtual void BeginSceneFrame() = 0;

  // ---- the scene's veils and ambience (drawn frames only)
  // A square facing the camera in front of its eye, submitted `submissions` times to the
  // overlay list: the white veil over the camera's flights into and out of a battle, the
  // black one of an event's fade. Colour ARGB.
  struct SceneVeil {
    std::array<WorldPoint, 4> corners{};
    WorldPoint normal{0.0f, 0.0f, 1.0f, 0.0f};
    std::uint32_t colour = 0;
    std::int32_t submissions = 0;
  };
  virtual void DrawSceneVeil(const SceneVeil& veil) = 0;
  // A game scene is current (the ambient effect plays only then), and the zoom level of a
  // scene camera.
  virtual bool IsGameSceneCurrent() = 0;
  virtual std::int32_t SceneCameraZoomLevel(SceneCamera camera) = 0;

  // ---- the battle's view update (drawn frames only; nothing here is read by a rule)
  // The battle camera once a frame: its continuous zoom level, its distance, its target,
  // whether it moves, the milliseconds left of its screen effect and its distance band;
  // `valid` is false without a battle camera.
  struct BattleCameraValues {
    bool valid = false;
    float zoomLevel = 0.0f;
    float distance = 0.0f;
    WorldPoint target{0.0f, 0.0f, 0.0f, 1.0f};
    bool moving = false;
    std::int32_t effectCountdownMs = 0;
    // The camera's distance band: the figures' box instances lie within it.
    float bandNear = 0.0f;
    float bandFar = 1.0e30f;
  };
  virtual BattleCameraValues ReadBattleCamera() = 0;
  // The camera holds its target at the anchor the unit manager saved.
  virtual void AnchorBattleCamera(const WorldPoint& target) = 0;
  // The camera's own step of the frame (its glide toward its follow point).
  virtual void StepBattleCamera() = 0;
  // The pointer in normalised screen coordinates (-1..1 left to right, bottom to top);
  // false when there is none.
  virtual bool BattleCursor(float& x, float& y) = 0;

  // One instance of a soldier figure's drawing: its body or one of its pieces, with what
  // the batching chooses its model by (model class, pose, animation offset, weapon look,
  // flags) and the instance's place, facing and colour.
  enum class BattleFigurePart : std::uint8_t { kBody, kDetail, kDetailOverlay, kWeapon };
  struct BattleFigureDraw {
    BattleFigurePart part = BattleFigurePart::kBody;
    std::uint8_t modelClass = 0;
    std::uint8_t pose = 0;
    std::uint8_t weaponLook = 0;
    std::uint8_t facingIndex = 0;
    std::uint8_t animationOffset = 0;
    std::uint8_t variant = 0;
    // The figure's flags as drawn: 0x4 fell down, 0x20 officer mark, 0x40 animated on its
    // own, 0x80 its look's lowest bit, 0x800 detailed.
    std::uint16_t flags = 0;
    std::uint16_t phase = 0;
    // Row-vector transform: a body animated on its own through the model scale, the rest
    // turned to the facing and moved to the point.
    Matrix44 world{};
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  };
  // A frame's figure instances: nothing is drawn while last frame's are pending; the batches
  // are emptied, every instance counted, the batches laid out, every instance drawn.
  virtual bool BattleFiguresPending() = 0;
  virtual void ClearBattleFigures() = 0;
  virtual void CountBattleFigure(const BattleFigureDraw& draw) = 0;
  virtual void LayOutBattleFigures() = 0;
  virtual void DrawBattleFigure(const BattleFigureDraw& draw) = 0;
  // The figure models' clocks at the battle clock's seconds (each model adds its phase
  // offset), and the shared frame timers' step.
  virtual void SetBattleModelClock(float seconds) = 0;
  virtual void StepBattleFrameTimers(std::uint32_t ms) = 0;
  // The missiles: updated for the frame with the camera's near and far flags and distance,
  // their drawing prepared; drawn after the figures.
  virtual void UpdateBattleMissiles(bool nearZoom, bool farZoom, float cameraDistance) = 0;
  virtual void DrawBattleMissiles() = 0;

  // ---- the selection controller's frame and what the view update reads of it
  virtual void UpdateBattleSelection() = 0;
  virtual void DrawBattleSelection() = 0;
  // The hovered and the chosen battle object, the range selection's mode (0 none, 1 armed,
  // 2 dragging, 4 a group) and its units inside the dragged rectangle and of the group, as
  // masks of unit indices.
  struct BattleSelectionView {
    const CKaisenObject* hovered = nullptr;
    const CKaisenObject* chosen = nullptr;
    std::int32_t rangeMode = 0;
    std::uint32_t draggedUnits = 0;
    std::uint32_t groupUnits = 0;
  };
  virtual BattleSelectionView ReadBattleSelection() = 0;

 protected:
  ~ISimBattleView() = default;
};

// The headless battle view: every call is recorded; effects and sounds get handles 1, 2, ...
// and run until they are released or stopped, unless a test lists an effect as finished;
// the fall motions last kFallMs.
class CRecordingBattleView : public ISimBattleView {
 public:
  static constexpr std::uint32_t kFallMs = 1000;

  BattleViewHandle PlayEffect(std::int32_t effect, const Matrix44& transform) override;
  void PlayEffectAtPoint(std::int32_t effect, const WorldPoint& at) override;
  void MoveEffect(BattleViewHandle effect, const Matrix44& transform) override;
  bool IsEffectFinished(BattleViewHandle effect) override;
  std::int32_t EffectId(BattleViewHandle effect) override;
  void ReleaseEffect(BattleViewHandle effect) override;
  BattleViewHandle StartSound(std::int32_t sound, const WorldPoint& at) override;
  bool IsSoundPlaying(BattleViewHandle sound) override;
  void MoveSound(BattleViewHandle sound, const WorldPoint& at) override;
  void StopSound(BattleViewHandle sound) override;
  std::uint32_t FallLengthMs(bool officerModel) override {
    static_cast<void>(officerModel);
    return kFallMs;
  }

  // ---- the units' effects, tactics and panic
  void StartEffectCue(std::int32_t cue) override { effectCues.push_back(cue); }
  void ShowTacticName(std::uint16_t block, std::int32_t tacticId) override {
    tacticNames.push_back({block, tacticId});
  }
  void RaisePanicAlert(const WorldPoint& at, std::int32_t leaderId) override {
    panicAlerts.emplace_back(at, leaderId);
  }
  void ShowPanicMessage(std::uint16_t block, const std::string& text,
                        std::int32_t officerId) override {
    panicMessages.push_back({block, text, officerId});
  }
  struct TacticName {
    std::uint16_t block;
    std::int32_t tacticId;
  };
  struct PanicMessage {
    std::uint16_t block;
    std::string text;
    std::int32_t officerId;
  };
  std::vector<std::int32_t> effectCues;
  std::vector<TacticName> tacticNames;
  std::vector<std::pair<WorldPoint, std::int32_t>> panicAlerts;
  std::vector<PanicMessage> panicMessages;

  // ---- the units' defeat, side switch and status
  void RaiseDefeatAlert(const WorldPoint& at, std::int32_t officerId) override;
  void PostOfficerMessage(const WorldPoint& at, const CBushou* speaker, const char* text) override;
  void ShowCasualtyNumber(std::int32_t number, const WorldPoint& at, bool side0) override;
  void RefreshOfficerFace(const CBushou* officer, std::int32_t colourClass, bool leaderMark,
                          bool commander) override;
  bool IsModalWindowOpen() override { return modalOpen; }
  float CameraDistance() override { return cameraDistance; }
  struct DefeatAlert {
    WorldPoint at;
    std::int32_t officerId;
  };
  struct OfficerMessage {
    WorldPoint at;
    const CBushou* speaker;
    std::string text;
  };
  struct CasualtyNumber {
    std::int32_t number;
    WorldPoint at;
    bool side0;
  };
  struct OfficerFace {
    const CBushou* officer;
    std::int32_t colourClass;
    bool leaderMark;
    bool commander;
  };
  std::vector<DefeatAlert> defeatAlerts;
  std::vector<OfficerMessage> officerMessages;
  std::vector<CasualtyNumber> casualtyNumbers;
  std::vector<OfficerFace> officerFaces;
  bool modalOpen = false;        // what a test sets
  float cameraDistance = 10.0f;  // likewise

  // ---- the units' update and combat
  static constexpr std::size_t kSpeechBalloons = 64;
  void RaiseUnitAlert(std::int32_t officerId, const WorldPoint& at, const char* text) override;
  void SetMiniMapMarker(const WorldPoint& at, std::int32_t marker) override;
  void ShowSpeechBalloon(const char* text, const CBushou* officer,
                         const CMapObject* armyUnit) override;
  struct Alert {
    std::int32_t officerId;
    WorldPoint at;
    std::string text;
  };
  struct Marker {
    WorldPoint at;
    std::int32_t marker;
  };
  struct Balloon {
    std::string text;
    const CBushou* officer;
  };
  std::vector<Alert> unitAlerts;
  std::vector<Marker> miniMapMarkers;
  // The open balloons, one per officer (at most 64), and every line shown in order.
  std::vector<Balloon> balloons;
  std::vector<Balloon> spokenLines;

  // ---- the battle's setup and camera
  BattleViewHandle CreateBattleCamera() override;
  void ResetBattleCamera(BattleViewHandle camera) override;
  void AimBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw) override;
  void RestoreBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw,
                           double pitch, float distance) override;
  void DeleteBattleCamera(BattleViewHandle camera) override;
  void SetBattleTutorialFlag(bool on) override { battleTutorialFlag = on; }
  bool StartBattleSelection(const WorldPoint& aim) override;
  struct CameraAim {
    BattleViewHandle camera;
    WorldPoint target;
    double yaw;
  };
  // The live camera (0 none), how many were made, reset and deleted, every aim and restore.
  BattleViewHandle battleCamera = 0;
  std::int32_t camerasCreated = 0;
  std::int32_t cameraResets = 0;
  std::int32_t camerasDeleted = 0;
  std::vector<CameraAim> cameraAims;
  std::vector<CameraAim> cameraRestores;
  bool battleTutorialFlag = false;
  std::vector<WorldPoint> selectionStarts;
  // What a test sets: the selection refuses to start, no camera can be made.
  bool refuseSelection = false;
  bool refuseCamera = false;

  // ---- the battle's course: ambient sound, lighting drift, arrivals and the end
  BattleViewHandle StartLoopingCue(std::int32_t cue) override;
  bool IsCuePlaying(BattleViewHandle cue) override;
  std::int32_t CueId(BattleViewHandle cue) override;
  void StopCue(BattleViewHandle cue) override;
  void ClearBattleSelection() override { ++selectionClears; }
  void StopBattleSelection() override { ++selectionStops; }
  void ReleaseBattleDisplayObjects() override { ++displayObjectReleases; }
  void ReleaseBattleScreenEffects() override { ++screenEffectReleases; }
  void SetCommandScreenEnabled(bool enabled) override { commandScreenEnabled = enabled; }
  // A test clears cueNodesFree to make the cue player refuse (the cues are listed below).
  bool cueNodesFree = true;
  std::uint32_t selectionClears = 0;
  std::uint32_t selectionStops = 0;
  std::uint32_t displayObjectReleases = 0;
  std::uint32_t screenEffectReleases = 0;
  bool commandScreenEnabled = true;

  // ---- siege structures
  void LaunchMissile(const WorldPoint& from, const WorldPoint& aim, std::int32_t groundOffset,
                     float size, float speed) override {
    missiles.push_back({from, aim, groundOffset, size, speed});
  }
  struct Missile {
    WorldPoint from;
    WorldPoint aim;
    std::int32_t groundOffset;
    float size;
    float speed;
  };
  std::vector<Missile> missiles;

  // ---- the setup block and the opening
  void ShowBattleStartDialog() override { ++battleStartDialogs; }
  bool PlayBattleVoice(const CBushou* officer, std::int32_t variant, const WorldPoint& at) override;
  struct BattleVoice {
    const CBushou* officer;
    std::int32_t variant;
    WorldPoint at;
  };
  std::int32_t battleStartDialogs = 0;
  std::vector<BattleVoice> battleVoices;
  bool voiceAnswer = true;  // what a test sets

  // ---- outcome and cut-ins
  // The dialog closes at once; display modes start at 0.
  void PlayMapEffectInRange(std::int32_t effect, const WorldPoint& at, float range) override {
    rangedEffects.push_back({effect, at, range});
  }
  void PlaySoundAt(std::int32_t sound, const WorldPoint& at) override {
    pointSounds.emplace_back(sound, at);
  }
  void ShowNumberPopup(std::int32_t number, const WorldPoint& at, float range) override {
    numberPopups.push_back({number, at, range});
  }
  void ClearNumberPopups() override { ++numberPopupClears; }
  std::uint8_t SetBlockDisplayMode(const CKaisenSubUnit* block, std::uint8_t mode) override;
  void PlayCutInVoice(const CBushou* officer, std::int32_t voiceSet,
                      const WorldPoint& at) override {
    cutInVoices.push_back({officer, voiceSet, at});
  }
  void RunCutInDialog(std::int32_t kind, const CKaisenSubUnit* block, const CBushou* officer,
                      const char* text, BattleViewHandle camera) override;
  struct RangedEffect {
    std::int32_t effect;
    WorldPoint at;
    float range;
  };
  struct NumberPopup {
    std::int32_t number;
    WorldPoint at;
    float range;
  };
  struct CutInVoice {
    const CBushou* officer;
    std::int32_t voiceSet;
    WorldPoint at;
  };
  struct CutInDialog {
    std::int32_t kind;
    const CKaisenSubUnit* block;
    const CBushou* officer;
    std::string text;
    BattleViewHandle camera;
    // The block's display mode while the dialog showed.
    std::uint8_t displayMode;
  };
  std::vector<RangedEffect> rangedEffects;
  std::vector<std::pair<std::int32_t, WorldPoint>> pointSounds;
  std::vector<NumberPopup> numberPopups;
  std::uint32_t numberPopupClears = 0;
  std::vector<std::pair<const CKaisenSubUnit*, std::uint8_t>> displayModes;
  std::vector<CutInVoice> cutInVoices;
  std::vector<CutInDialog> cutInDialogs;
  // What a test sets: runs while a dialog shows.
  std::function<void()> whileCutIn;

  // ---- the army unit commands
  // Picking answers what a test sets; StartPicking makes it active with mode 1, Cancel and
  // End make it idle.
  std::int32_t PickingMode() override { return pickingMode; }
  std::int32_t PickingKind() override { return pickingKind; }
  bool IsPickingActive() override { return pickingActive; }
  void StartPicking(CButai* unit, std::int32_t kind) override;
  void CancelPicking() override;
  void ReadPicked(CEntityRef& target, std::vector<CEntityRef>& vias) override;
  void EndPicking(CButai* unit) override;
  bool IsGroupOrderOn() override { return groupOrderOn; }
  std::vector<CButai*> SelectedUnits() override { return selection; }
  void RefreshSelection() override { ++selectionRefreshes; }
  std::int32_t CurrentCommandNumber() override { return commandNumber; }
  void ForgetUnitOfCommand63(CButai* unit) override { forgottenUnits.push_back(unit); }
  void ClearCommandTarget() override { ++commandTargetClears; }
  std::int32_t pickingMode = 0;
  std::int32_t pickingKind = 0;
  bool pickingActive = false;
  CEntityRef pickedTarget;
  std::vector<CEntityRef> pickedVias;
  bool groupOrderOn = false;
  std::vector<CButai*> selection;
  std::int32_t commandNumber = 0;
  std::vector<std::pair<CButai*, std::int32_t>> startedPickings;
  std::vector<CButai*> endedPickings;
  std::vector<CButai*> forgottenUnits;
  std::uint32_t cancelledPickings = 0;
  std::uint32_t selectionRefreshes = 0;
  std::uint32_t commandTargetClears = 0;

  // ---- the scene's transitions
  // Two cameras that arrive at once, or after `cameraMoveFrames` scene frames; a requested
  // HUD refresh stays pending for `hudRefreshFrames` scene frames; the question box runs its
  // timer `questionTicks` times and answers `questionAnswer`.
  bool GetSceneCamera(SceneCamera camera, WorldPoint& position, float& distance) override;
  void StopSceneCameraMove(SceneCamera camera) override;
  void MoveSceneCamera(SceneCamera camera, const WorldPoint& target, std::int32_t ms,
                       float distance) override;
  void ZoomSceneCamera(SceneCamera camera, float distance, std::int32_t ms) override;
  void SetSceneCameraDistance(SceneCamera camera, float distance) override;
  bool IsSceneCameraMoving(SceneCamera camera) override;
  float SceneCameraMoveProgress(SceneCamera camera) override;
  SceneCameraState CopySceneCameraState(SceneCamera camera) override;
  void RestoreSceneCameraState(SceneCamera camera, const SceneCameraState& state) override;
  float SceneCameraZoomLevelDistance(SceneCamera camera, std::int32_t level) override;
  void RestoreMapCameraModal(std::int32_t ms, float distance, const WorldPoint& position) override;
  void SwitchHud(HudSwitch which, std::uint32_t value) override {
    hudSwitches.push_back({which, value});
  }
  bool IsHudRefreshPending() override { return hudPendingFrames > 0; }
  void RequestHudRefresh() override;
  void SetBattleTransition(bool raised) override { transitionRaised = raised; }
  void SetSceneFade(float fade) override { sceneFade = fade; }
  void SetBattleTerrainShown(bool shown) override { battleTerrainShown = shown; }
  void ClearMarkedUnit() override { ++markedUnitClears; }
  void ShowKaisenBanner(std::int32_t style) override { banners.push_back(style); }
  bool AskKaisenQuestion(const CBushou* speaker, std::int32_t question,
                         const std::function<void()>& whileOpen) override;
  void PlaySoundAtListener(std::int32_t sound) override { listenerSounds.push_back(sound); }
  void BeginSceneFrame() override;

  // ---- the scene's veils and ambience
  void DrawSceneVeil(const SceneVeil& veil) override { veils.push_back(veil); }
  bool IsGameSceneCurrent() override { return gameSceneCurrent; }
  std::int32_t SceneCameraZoomLevel(SceneCamera camera) override;
  std::vector<SceneVeil> veils;
  bool gameSceneCurrent = true;  // what a test sets
  // The level of each camera's distance on the model's zoom levels; a test may set one.
  std::array<std::int32_t, 2> zoomLevelOverride{-1, -1};

  // ---- the battle's view update: the camera a test sets, the instances counted and drawn
  BattleCameraValues ReadBattleCamera() override;
  void AnchorBattleCamera(const WorldPoint& target) override { cameraAnchors.push_back(target); }
  void StepBattleCamera() override { ++cameraSteps; }
  bool BattleCursor(float& x, float& y) override;
  bool BattleFiguresPending() override { return figuresPending; }
  void ClearBattleFigures() override;
  void CountBattleFigure(const BattleFigureDraw& draw) override { figuresCounted.push_back(draw); }
  void LayOutBattleFigures() override { ++figureLayouts; }
  void DrawBattleFigure(const BattleFigureDraw& draw) override { figuresDrawn.push_back(draw); }
  void SetBattleModelClock(float seconds) override { modelClocks.push_back(seconds); }
  void StepBattleFrameTimers(std::uint32_t ms) override { frameTimerSteps.push_back(ms); }
  void UpdateBattleMissiles(bool nearZoom, bool farZoom, float cameraDistance) override {
    missileFrames.push_back({nearZoom, farZoom, cameraDistance});
  }
  void DrawBattleMissiles() override { ++missileDraws; }
  void UpdateBattleSelection() override { ++selectionUpdates; }
  void DrawBattleSelection() override { ++selectionDraws; }
  BattleSelectionView ReadBattleSelection() override { return selectionView; }
  struct MissileFrame {
    bool nearZoom;
    bool farZoom;
    float cameraDistance;
  };
  // What a test sets: the battle camera's values (its validity follows the live camera
  // unless `cameraValues.valid` is set), the pointer, pending instances and the selection.
  BattleCameraValues cameraValues{};
  bool cursorShown = false;
  float cursorX = 0.0f;
  float cursorY = 0.0f;
  bool figuresPending = false;
  BattleSelectionView selectionView{};
  // What the view update did.
  std::vector<WorldPoint> cameraAnchors;
  std::int32_t cameraSteps = 0;
  std::int32_t figureClears = 0;
  std::int32_t figureLayouts = 0;
  std::vector<BattleFigureDraw> figuresCounted;
  std::vector<BattleFigureDraw> figuresDrawn;
  std::vector<float> modelClocks;
  std::vector<std::uint32_t> frameTimerSteps;
  std::vector<MissileFrame> missileFrames;
  std::int32_t missileDraws = 0;
  std::int32_t selectionUpdates = 0;
  std::int32_t selectionDraws = 0;

  enum class CameraOp : std::int32_t { kStop, kMove, kZoom, kSetDistance, kRestore, kModal };
  struct CameraCall {
    SceneCamera camera;
    CameraOp op;
    WorldPoint target;
    float distance;
    std::int32_t ms;
  };
  struct SceneCameraModel {
    WorldPoint position{0.0f, 0.0f, 0.0f, 1.0f};
    float distance = 24.0f;
    double yaw = 0.0;
    double pitch = 0.0;
    std::int32_t framesLeft = 0;  // of the running move
    std::int32_t frames = 0;      // its length
    // Zoom levels 0..5.
    std::array<float, 6> zoomLevels{12.0f, 20.0f, 40.0f, 80.0f, 140.0f, 200.0f};
  };
  struct HudSwitchCall {
    HudSwitch which;
    std::uint32_t value;
  };
  struct Question {
    const CBushou* speaker;
    std::int32_t question;
  };
  SceneCameraModel& Camera(SceneCamera camera) {
    return sceneCameras[static_cast<std::size_t>(camera)];
  }
  std::array<SceneCameraModel, 2> sceneCameras{};
  std::vector<CameraCall> cameraCalls;
  std::vector<HudSwitchCall> hudSwitches;
  std::int32_t hudRefreshRequests = 0;
  std::int32_t hudPendingFrames = 0;
  std::vector<std::int32_t> banners;
  std::vector<Question> questions;
  std::vector<std::int32_t> listenerSounds;
  bool transitionRaised = false;
  float sceneFade = 0.0f;
  bool battleTerrainShown = false;
  std::int32_t markedUnitClears = 0;
  std::int32_t sceneFrames = 0;
  // What a test sets.
  std::int32_t cameraMoveFrames = 0;
  std::int32_t hudRefreshFrames = 0;
  std::int32_t questionTicks = 0;
  bool questionAnswer = false;

  // Back to the state at start: nothing running, nothing recorded.
  void Clear();

  struct Running {
    BattleViewHandle handle;
    std::int32_t id;
    WorldPoint at;  // where it started or was last moved to
    bool running;
  };
  std::vector<Running> effects;
  std::vector<Running> sounds;
  // Every looping cue started, with whether it still plays.
  std::vector<Running> cues;
  std::vector<std::pair<std::int32_t, WorldPoint>> oneShotEffects;
  // Effects a test lets finish.
  std::vector<BattleViewHandle> finishedEffects;
  std::uint32_t effectMoves = 0;
  std::uint32_t soundMoves = 0;

 private:
  Running* Find(std::vector<Running>& list, BattleViewHandle handle);
  BattleViewHandle nextHandle_ = 1;
};

// The installed battle view; the process-wide recorder while none is installed.
ISimBattleView& GetSimBattleView();
// Installs a battle view (null restores the recorder); returns the previous one.
ISimBattleView* SetSimBattleView(ISimBattleView* view);
// The process-wide headless battle view.
CRecordingBattleView& GetHeadlessBattleView();
