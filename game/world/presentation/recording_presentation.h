// The headless answer of the presentation seam: a recorder of every request, answering
// questions from a script.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "game/world/presentation/presentation.h"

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

// The process-wide headless recorder.
CRecordingPresentation& GetHeadlessPresentation();
