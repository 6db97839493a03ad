// The presentation seam of the simulation and its headless recorder.
#include "game/world/sim_presentation.h"

#include "game/resource/get_msg.h"
#include "game/save/archive.h"

namespace {

ISimPresentation*& Installed() {
  static ISimPresentation* presentation = nullptr;
  return presentation;
}

}  // namespace

const char* GetMsgOfArgs(std::int32_t msgId, const MsgArg* args, std::int32_t count) {
  ResetMsgArgs();
  MsgArgFiller filler;
  for (std::int32_t i = 0; i < count; ++i) {
    const MsgArg& arg = args[i];
    switch (arg.kind) {
      case MsgArg::Kind::Bushou:
        filler.Add(static_cast<const CBushou*>(arg.record));
        break;
      case MsgArg::Kind::Seiryoku:
        filler.Add(static_cast<const CSeiryoku*>(arg.record));
        break;
      case MsgArg::Kind::MapObject:
        filler.Add(static_cast<const CMapObject*>(arg.record));
        break;
      case MsgArg::Kind::Number:
        filler.Add(arg.number);
        break;
      case MsgArg::Kind::Text:
        filler.Add(arg.text);
        break;
    }
  }
  return CMsgData::Instance().GetText(msgId);
}

const char* CRecordingPresentation::GetMsg(std::int32_t msgId, const MsgArg* args,
                                           std::int32_t count) {
  count = count > 0 ? count : 0;
  messages.push_back({msgId, std::vector<MsgArg>(args, args + count)});
  return GetMsgOfArgs(msgId, args, count);
}

void CRecordingPresentation::ShowBushouMessageAt(const char* text, const CBushou* bushou,
                                                 const MapPoint* point) {
  messageBoxes.push_back({text != nullptr ? text : "", bushou, point != nullptr,
                          point != nullptr ? *point : MapPoint{}});
}

void CRecordingPresentation::Clear() {
  messages.clear();
  sounds.clear();
  voices.clear();
  messageBoxes.clear();
  effects.clear();
  plainTexts.clear();
}

const char* CRecordingPresentation::ToPlainVowelText(const char* text) {
  plainTexts.emplace_back(text != nullptr ? text : "");
  return plainTexts.back().c_str();
}

CRecordingPresentation& GetHeadlessPresentation() {
  static CRecordingPresentation recorder;
  return recorder;
}

ISimPresentation& GetSimPresentation() {
  ISimPresentation* p = Installed();
  return p != nullptr ? *p : GetHeadlessPresentation();
}

ISimPresentation* SetSimPresentation(ISimPresentation* presentation) {
  ISimPresentation* previous = Installed();
  Installed() = presentation;
  return previous;
}

// ---- Scene requests ----------------------------------------------------------------------

namespace {

ISimSceneRequests*& InstalledSceneRequests() {
  static ISimSceneRequests* requests = nullptr;
  return requests;
}

}  // namespace

bool CRecordingSceneRequests::SerializeSceneSection(CArchive& archive) {
  std::int32_t scenes = 0;
  std::int32_t pending = 0;
  archive.Transfer(scenes);
  if (archive.IsLoading() && archive.IsHealthy() && scenes != 0) archive.CountError();
  if (archive.IsHealthy()) archive.Transfer(pending);
  if (archive.IsLoading() && archive.IsHealthy() && pending != 0) archive.CountError();
  return archive.IsHealthy();
}

CRecordingSceneRequests& GetHeadlessSceneRequests() {
  static CRecordingSceneRequests recorder;
  return recorder;
}

ISimSceneRequests& GetSimSceneRequests() {
  ISimSceneRequests* r = InstalledSceneRequests();
  return r != nullptr ? *r : GetHeadlessSceneRequests();
}

ISimSceneRequests* SetSimSceneRequests(ISimSceneRequests* requests) {
  ISimSceneRequests* previous = InstalledSceneRequests();
  InstalledSceneRequests() = requests;
  return previous;
}
