// CTextureCache: the application's image catalogue with the portraits that live outside
// the resource archives. A picture of a present downloadable face is read from its content
// file's pack (one texture set per face, shared by its five sizes), an edited portrait from
// its block in the user's slot file (one texture set per picture); every other id, and a
// downloadable face that is not present, is the base catalogue's. The sets are read into
// game-heap buffers and kept until UnloadImage or Clear.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "game/ui/resources/image_catalogue.h"

class CTextureCache final : public image_catalogue {
 public:
  CTextureCache() = default;
  ~CTextureCache() override;

  int32_t Lookup(uint32_t id, obgl::CDX9TexContext** set, int32_t* textureIndex,
                 CRect* rect) override;
  // A loaded downloadable or edited picture lets its texture go (a face's set once none of
  // its sizes is held) and takes one usage back; the next Lookup reads it again. Other ids
  // go to the base catalogue.
  void UnloadImage(uint32_t id) override;
  // Also every portrait texture.
  void Clear() override;

  // Reads a downloadable or edited picture when it is not loaded: kImageOk, or kImageFail
  // for an id outside the catalogue or of neither kind, a face that is not present, or a
  // file that is missing, damaged or shorter than the picture's block (not read again until
  // UnloadImage of the id).
  int32_t LoadTexture(uint32_t id);
  // The texture set of a picture, loading it when absent; null when it cannot be had.
  obgl::CDX9TexContext* GetCachedTexture(uint32_t id);
  // Whether a downloadable or edited picture's texture is loaded now.
  bool IsTextureLoaded(uint32_t id) const;

  // The five standard rectangles (48 x 48, 96 x 82, 204 x 120, 240 x 240, 422 x 600) of
  // every downloadable face 7100..7499 the content scan found; start-up runs it after the
  // scan, a new game again.
  void RegisterDlcFaceTextures();

  // The face states the portrait placeholders ask: -1 when the downloadable face is not
  // present (else its owner as the scan gives it), and whether an edited portrait of a
  // custom face exists.
  static int32_t GetDlcFaceState(int32_t face);
  static bool HasEditedPortrait(int32_t face);

  // Times a content file or slot file was read for a texture.
  uint32_t TextureReads() const { return textureReads_; }

 private:
  struct face_set {
    obgl::CDX9TexContext* set = nullptr;
    std::array<image_entry, 5> entries{};  // by band (LL, L, M, S, SS)
    uint8_t held = 0;                      // bit per band looked up since the load
  };
  int32_t LoadFaceSet(int32_t face, face_set** out);
  int32_t LoadEditedPortrait(uint32_t id, obgl::CDX9TexContext** out);

  std::unordered_map<int32_t, face_set> faces_;
  std::unordered_map<uint32_t, obgl::CDX9TexContext*> edited_;
  // Files that could not be read are not read again every frame; UnloadImage of one of
  // their ids (the portrait editor wrote the file anew) or Clear forgets them.
  std::unordered_set<int32_t> failedFaces_;
  std::unordered_set<uint32_t> failedEdited_;
  uint32_t textureReads_ = 0;
};

// The application's catalogue as its texture cache; null while the catalogue is none or
// another kind.
CTextureCache* GetTextureCache();
// GetTextureCache()->GetCachedTexture, null without a cache.
obgl::CDX9TexContext* GetCachedTexture(int32_t id);
