// The presentation seam of the simulation and its headless recorder.
#include "game/world/sim_presentation.h"

#include "game/save/archive.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <cstdio>
#include <cstring>

namespace {

ISimPresentation*& Installed() {
  static ISimPresentation* presentation = nullptr;
  return presentation;
}

}  // namespace

const char* CRecordingPresentation::GetMsg(std::int32_t msgId, const MsgArg* args,
                                           std::int32_t count) {
  messages.push_back({msgId, std::vector<MsgArg>(args, args + (count > 0 ? count : 0))});
  char* buffer = GetScratchText();
  std::size_t used =
      static_cast<std::size_t>(std::snprintf(buffer, TextBufferRing::kChars, "msg %d", msgId));
  for (std::int32_t i = 0; i < count && used < TextBufferRing::kChars; ++i) {
    const MsgArg& a = args[i];
    int n = 0;
    if (a.kind == MsgArg::Kind::Number) {
      n = std::snprintf(buffer + used, TextBufferRing::kChars - used, " %d", a.number);
    } else if (a.kind == MsgArg::Kind::Text && a.text != nullptr) {
      n = std::snprintf(buffer + used, TextBufferRing::kChars - used, " %s", a.text);
    }
    if (n > 0) used += static_cast<std::size_t>(n);
  }
  return buffer;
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
  actionLog.clear();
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
