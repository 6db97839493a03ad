// The game's movie table and its playback through the movie dialog.
#include "game/app/app_movies.h"
#include "game/save/system_options.h"

#include <string>
#include <thread>

#include "game/app/app_fades.h"
#include "game/app/app_folders.h"
#include "game/save/system_config.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/dialog_seams.h"
#include "game/ui/dialogs/movie_dialog.h"
#include "lib/owinsys/system/process_log.h"

namespace {

const std::array<MovieRow, kMovieCount>& MovieTable() {
  // hardware_concurrency may return 0 when the count is unknown, so only an exact 1 picks the "_S"
  // files; both tables share one id order.
  return std::thread::hardware_concurrency() == 1 ? kSingleProcessorMovieTable : kMovieTable;
}

// The application's movie services with the game's movie table and frame state.
class CGameMovieServices final : public CApplicationMovieServices {
 public:
  std::string GetMoviePath(int32_t movieId) override { return ::GetMoviePath(movieId); }
  void SetFadeBackFlag() override { ::SetFadeBackFlag(); }
};

}  // namespace

const char* MovieFolder(const MovieRow& row, bool japaneseVoices) {
  return japaneseVoices && !row.ownPath ? "MOVIE_JP\\" : "MOVIE\\";
}

std::string GetMoviePath(int32_t movieId) {
  if (movieId < 0 || movieId >= kMovieCount) return std::string();
  const MovieRow& row = MovieTable()[size_t(movieId)];
  const bool japanese =
      CSystemConfig::GetInstance().GetOptions().Get(option_number::kVoiceLanguage) != 0;
  // Id 5 with Japanese voices gives "MOVIE_JP\MV05.wmv", while id 32, which has its own path,
  // stays at "MOVIE\MV32.wmv".
  return MakeBaseDataPath(std::string(MovieFolder(row, japanese)) + row.file);
}

void PlayMovieById(int32_t movieId, uint8_t* flag, bool fade) {
  // A negative id once indexed the table.
  if (movieId < 0 || movieId >= kMovieCount) return;
  if (!CSystemConfig::GetInstance().GetOptions().GetFlag(option_flag::kMovies)) return;
  if (GetDialogSeams().IsMainWindowMinimised()) return;
  const uint8_t entry = flag != nullptr ? *flag : 0;
  const CSize screen = GetUiHost().GetScreenSize();
  // A 1920 x 1080 screen gives left 320 and top 180; one narrower than the movie gives a negative
  // left, 1024 wide making it -128.
  const int32_t left = (screen.cx - kMovieWidth) / 2, top = (screen.cy - kMovieHeight) / 2;
  const plat::win::RECT target{left, top, left + kMovieWidth, top + kMovieHeight};
  CProcessLog& log = CProcessLog::Instance();
  log.Printf("movie %d: %s\n", int(movieId), GetMoviePath(movieId).c_str());
  log.Flush();
  // The game's table answers unless other services are installed (a test's).
  CGameMovieServices services;
  // Installing is also how the current services are found out: whatever comes back non-null is put
  // straight back. The local object must be uninstalled below before it goes out of scope.
  IMovieDialogServices* previous = SetMovieDialogServices(&services);
  if (previous != nullptr) SetMovieDialogServices(previous);
  int32_t result = 0;
  {
    // This scope destroys the dialog while its services are still installed; the result is read
    // out first.
    movie_dialog dialog(movieId, entry, target, fade);
    dialog.DoModal();
    result = dialog.GetPlayerResult();
  }
  if (previous == nullptr) SetMovieDialogServices(nullptr);
  // An entry value of 0 gives 0 whatever the player reports.
  if (flag != nullptr) *flag = entry != 0 && result == 1 ? 1 : 0;
}
