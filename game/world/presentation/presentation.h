// The presentation seam of the simulation: what the rules show or play (message texts,
// sound effects, system voices, an officer's message box). The UI and the sound manager
// install the real implementation at start-up; without one the headless recorder
// (recording_presentation.h) answers, so that the simulation runs with nothing on screen. The
// action log is world state, not presentation: the rules post to it through
// records/action_log.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/core/map_point.h"
#include "game/world/presentation/officer_choice.h"
#include "game/world/presentation/presentation_types.h"

class CBushou;
class CGaikouProposal;
class CKaidou;
class CKyoten;
class CMapObject;
class CSeiryoku;
class CTokusei;
// A part of the UI's screens, passed through (never touched) by the simulation: the opener of
// a help page, which the page's show request disables meanwhile.
class widget;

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

// The installed presentation; the process-wide recorder while none is installed.
ISimPresentation& GetSimPresentation();
// Installs a presentation (null restores the recorder); returns the previous one.
ISimPresentation* SetSimPresentation(ISimPresentation* presentation);
