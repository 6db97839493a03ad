// The program's answers to the start-up flow's seams.
#include "game/app_fades.h"
#include "game/app_movies.h"
#include "game/core/sound/auto_bgm.h"
#include "game/nested_frames.h"
#include "game/startup_flow_seams.h"
#include "game/ui/dialogs/menu_dialog.h"
#include "game/world/sim_presentation.h"

// Forwards the start-up flow's requests to the program's fades, movies, music, menu box and frame
// loop, adapting argument types where the two sides differ.
void CProgramStartupFlow::StartFade(std::int32_t colour, float seconds, bool wait) {
  ::StartFade(colour, seconds, wait);
}

void CProgramStartupFlow::StartFadeIn(std::int32_t colour, float seconds) {
  ::StartFadeIn(colour, seconds, false);
}

// The :: is needed here too, since the plain name would find this method again.
bool CProgramStartupFlow::IsFadeBusy() { return ::IsFadeBusy(); }

void CProgramStartupFlow::PlayMovie(std::int32_t id, std::int32_t& flag, bool fade) {
  // The player takes a byte, the flow holds 32 bits: a flag of 5 goes in as 1, and the byte left
  // after the call is written back over the 5.
  std::uint8_t inOut = flag != 0 ? 1 : 0;
  PlayMovieById(id, &inOut, fade);
  flag = inOut;
}

void CProgramStartupFlow::SetMusicKeeper(bool on) { SetBgmKeeper(on); }
void CProgramStartupFlow::PlayMusic(std::int32_t id) { GetSimPresentation().PlayBgm(id, 0); }
void CProgramStartupFlow::StopMusic() { GetSimPresentation().StopBgm(0, false); }

std::int32_t CProgramStartupFlow::RunMenu(std::span<const char* const> items, bool withReturn) {
  // The box lives only for this call, and DoModal's result is handed back unchanged.
  menu_dialog box(items.data(), static_cast<std::int32_t>(items.size()), -1, -1, withReturn);
  return box.DoModal();
}

void CProgramStartupFlow::PumpLoadingFrame() { RunOneFrame(static_cast<float>(kNestedFrameMs), 0); }

std::int32_t CProgramStartupFlow::RunEditorDialog(startup_flow::EditorCode code) {
  // No dialog is opened: kMenu is answered at once with kLeave, any other code with 0.
  return code == startup_flow::EditorCode::kMenu ? std::int32_t(startup_flow::EditorCode::kLeave)
                                                 : 0;
}

CProgramStartupFlow& GetProgramStartupFlow() {
  static CProgramStartupFlow flow;
  return flow;
}
