// CMovieViewingDlg: the gallery's movie viewer. Thumbnail buttons for the game's 32 movies,
// two rows of six at a time under a scroll bar; a watched movie shows its thumbnail and title
// and plays when clicked (the music faded out meanwhile), one not yet watched shows the lock
// picture and question marks and cannot be chosen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CStartupGuideBar;
class picture_widget;
class scrollbar;

// One movie of the viewer: the movie player's id, its thumbnail picture and its title's
// message.
struct MovieListEntry {
  std::int32_t movie;
  std::int32_t thumbnail;
  std::int32_t title;
};

inline constexpr std::array<MovieListEntry, 32> kMovieList = {{
    {2, 31589, 19760},  {26, 31613, 19892}, {6, 31590, 19761},  {22, 31591, 19762},
    {4, 31592, 19763},  {5, 31593, 19764},  {7, 31594, 19765},  {23, 31595, 19766},
    {24, 31611, 19890}, {11, 31596, 19767}, {13, 31597, 19768}, {12, 31598, 19769},
    {9, 31599, 19770},  {19, 31600, 19771}, {25, 31612, 19891}, {10, 31601, 19772},
    {18, 31602, 19773}, {17, 31603, 19774}, {32, 31619, 19898}, {15, 31604, 19775},
    {21, 31605, 19776}, {14, 31606, 19777}, {20, 31607, 19778}, {16, 31608, 19779},
    {27, 31614, 19893}, {29, 31616, 19895}, {28, 31615, 19894}, {30, 31617, 19896},
    {31, 31618, 19897}, {33, 31620, 19899}, {8, 31609, 19780},  {3, 31610, 19781},
}};

namespace movie_viewer {
inline constexpr std::int32_t kButtons = 12;
inline constexpr std::int32_t kColumns = 6;
inline constexpr std::int32_t kRowStep = 170;
inline constexpr std::int32_t kLockImage = 31621;
inline constexpr const char* kLockedLabel = "??????????????? ???????????????";
inline constexpr std::int32_t kGuide = 19758;
inline constexpr std::int32_t kLockedGuide = 19759;
// The Back button's index among the buttons.
inline constexpr std::int32_t kBackIndex = 12;
// The music fades out and back over this long around a movie.
inline constexpr std::int32_t kMusicFadeMs = 1000;
// The scroll bar: its length, its range's top and its page.
inline constexpr std::int32_t kScrollLength = 316;
inline constexpr std::int32_t kScrollMax = 996;
inline constexpr std::int32_t kScrollPage = 316;
}  // namespace movie_viewer

// What the viewer asks of the program: the movie dialog, and the volumes around it.
struct MovieViewerServices {
  // Plays a movie; flag: in, non-zero lets the player skip it (a watched movie); fade: the
  // screen fades out before and back in after.
  std::function<void(std::int32_t movie, std::uint8_t* flag, bool fade)> play;
  std::function<void(std::int32_t volume, std::int32_t fadeMs)> setMusicVolume;
  std::function<void(std::int32_t volume)> setEffectsVolume;
};
// The volumes go to the sound manager; play stays for the caller to fill.
MovieViewerServices SoundManagerMovieViewerServices();

// A movie's button: the state pictures with the thumbnail picture over them at (5, 5).
class CMovieViewingButton final : public image_button {
 public:
  CMovieViewingButton(widget* parent, std::int32_t x, std::int32_t y, std::int32_t index);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override { return id == -1 || image_button::IsKindOf(id); }
  void Initialize() override;

  void SetThumbnail(std::int32_t image);
  std::int32_t GetThumbnail() const { return thumbnail_; }
  picture_widget* Thumbnail() const { return picture_; }

 private:
  std::int32_t thumbnail_ = -1;
  picture_widget* picture_ = nullptr;
};

class CMovieViewingDlg final : public fade_dialog_base {
 public:
  explicit CMovieViewingDlg(MovieViewerServices services);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnMouseWheel(const input_event& event) override;

  // The entries of the buttons from the scroll bar's position.
  void Fill();
  // Plays entry n of the list when it has been watched.
  void PlayEntry(std::int32_t entry);

  CMovieViewingButton* Button(std::int32_t i) const { return buttons_[std::size_t(i)]; }
  image_button* BackButton() const { return back_; }
  scrollbar* ScrollBar() const { return scroll_; }
  CStartupGuideBar* Guide() const { return guide_; }
  std::int32_t GetFirstRow() const { return firstRow_; }

 private:
  void OnClick(std::int32_t index);
  void OnEnter(std::int32_t index);
  void ShowGuide(std::int32_t message);

  MovieViewerServices services_;
  widget* frame_ = nullptr;
  std::array<CMovieViewingButton*, movie_viewer::kButtons> buttons_{};
  image_button* back_ = nullptr;
  CStartupGuideBar* guide_ = nullptr;
  scrollbar* scroll_ = nullptr;
  std::int32_t firstRow_ = 0;
  std::int32_t scrollPos_ = 0;
  bool guideShown_ = false;
  bool built_ = false;
};
