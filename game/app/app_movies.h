// The game's movies: the movie table (34 rows and the twin for single-processor machines),
// their paths under the base data folder, and PlayMovieById, which runs the movie dialog.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int32_t kMovieCount = 34;
// The movie the title opens with.
inline constexpr int32_t kOpeningMovie = 1;
// The playback rectangle's size, centred on the screen.
inline constexpr int32_t kMovieWidth = 1280;
inline constexpr int32_t kMovieHeight = 720;

struct MovieRow {
  const char* file;
  // The movie has no Japanese-voice version: it is read from "MOVIE\" whatever the voice
  // language.
  bool ownPath;
};

// The file names are this project's own.
inline constexpr std::array<MovieRow, kMovieCount> kMovieTable = {{
    {"MV00.wmv", true},  {"MV01.wmv", false}, {"MV02.wmv", false}, {"MV03.wmv", false},
    {"MV04.wmv", false}, {"MV05.wmv", false}, {"MV06.wmv", false}, {"MV07.wmv", false},
    {"MV08.wmv", false}, {"MV09.wmv", false}, {"MV10.wmv", false}, {"MV11.wmv", false},
    {"MV12.wmv", false}, {"MV13.wmv", false}, {"MV14.wmv", false}, {"MV15.wmv", false},
    {"MV16.wmv", false}, {"MV17.wmv", false}, {"MV18.wmv", false}, {"MV19.wmv", false},
    {"MV20.wmv", false}, {"MV21.wmv", false}, {"MV22.wmv", false}, {"MV23.wmv", false},
    {"MV24.wmv", false}, {"MV25.wmv", false}, {"MV26.wmv", false}, {"MV27.wmv", false},
    {"MV28.wmv", false}, {"MV29.wmv", false}, {"MV30.wmv", false}, {"MV31.wmv", false},
    {"MV32.wmv", true},  {"MV33.wmv", true},
}};
// The same movies at a size a single processor decodes in time.
inline constexpr std::array<MovieRow, kMovieCount> kSingleProcessorMovieTable = {{
    {"MV00_S.wmv", true},  {"MV01_S.wmv", false}, {"MV02_S.wmv", false}, {"MV03_S.wmv", false},
    {"MV04_S.wmv", false}, {"MV05_S.wmv", false}, {"MV06_S.wmv", false}, {"MV07_S.wmv", false},
    {"MV08_S.wmv", false}, {"MV09_S.wmv", false}, {"MV10_S.wmv", false}, {"MV11_S.wmv", false},
    {"MV12_S.wmv", false}, {"MV13_S.wmv", false}, {"MV14_S.wmv", false}, {"MV15_S.wmv", false},
    {"MV16_S.wmv", false}, {"MV17_S.wmv", false}, {"MV18_S.wmv", false}, {"MV19_S.wmv", false},
    {"MV20_S.wmv", false}, {"MV21_S.wmv", false}, {"MV22_S.wmv", false}, {"MV23_S.wmv", false},
    {"MV24_S.wmv", false}, {"MV25_S.wmv", false}, {"MV26_S.wmv", false}, {"MV27_S.wmv", false},
    {"MV28_S.wmv", false}, {"MV29_S.wmv", false}, {"MV30_S.wmv", false}, {"MV31_S.wmv", false},
    {"MV32_S.wmv", true},  {"MV33_S.wmv", true},
}};

// The folder of a movie: "MOVIE_JP\" for a movie without its own path while Japanese voices
// are chosen, else "MOVIE\".
const char* MovieFolder(const MovieRow& row, bool japaneseVoices);
// The movie's file under the base data folder (Windows form), by the voice-language option
// and the machine's processor count; empty for an id outside 0..kMovieCount - 1.
std::string GetMoviePath(int32_t movieId);

// Plays a movie through the movie dialog, run modally over a kMovieWidth x kMovieHeight
// rectangle centred on the screen, when the id is 0..kMovieCount - 1, movies are on and the
// window is not minimised; with fade the dialog fades the screen out before and back in
// after. The flag: non-zero on entry lets the player be skipped; on return 1 when it was
// non-zero and the player reports its result, else 0 (left alone when nothing played).
void PlayMovieById(int32_t movieId, uint8_t* flag, bool fade);
inline void PlayMovieDialog(int32_t movieId, uint8_t* flag, bool fade) {
  PlayMovieById(movieId, flag, fade);
}
