// CDistrictHighlight: how the district commands show a base's districts on the map. Each
// district's polygon is outlined and filled in a colour that says what it offers, a textured
// marker stands over it, the chosen district pulses and the links between districts are bars.
// Every request becomes figures of the frame's figure list; the highlight holds only its
// texture, loaded on first use.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9TexContext;
}  // namespace obgl
class CKukaku;
class CKyoten;
class CKyotenCell;
class CMapFigureList;

inline constexpr std::uint32_t kHighlightTextureFile = 322;
// The pulse ring's frame; frames 3 and 8 are the unbuilt district's markers.
inline constexpr std::int32_t kHighlightPulseFrame = 4;
inline constexpr std::int32_t kHighlightUnbuiltFrame = 3;
inline constexpr std::int32_t kHighlightUnbuiltSiteFrame = 8;

// The colours of the highlight (red, green, blue, alpha in 0..1); yellow is 8-bit sRGB
// (236, 236, 0) turned linear.
struct DistrictHighlightColours {
  static Vector4 White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static Vector4 Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static Vector4 Yellow();
  static Vector4 Shadow() { return {0.2f, 0.2f, 0.2f, 150.0f / 255.0f}; }
  static Vector4 LinkBar() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static Vector4 LinkEdge() { return {0.5f, 0.5f, 0.5f, 0.6f}; }
};

// The class of a base cell: its signed class byte, 3 for any value outside 0..2 and for no
// cell.
std::int32_t DistrictCellClass(const CKyotenCell* cell);
// The district's site is a resource site (kinds 66..74) that is shown.
bool IsShownResourceSite(const CKukaku& district);
// The marker frame of a district on a cell of that class: the class, plus 5 on a shown
// resource site.
std::int32_t DistrictMarkerFrame(const CKukaku& district, std::int32_t cellClass);
// Whether a frame obtained that way shows a marker (3 and 8 do not).
constexpr bool IsShownDistrictFrame(std::int32_t frame) { return frame != 3 && frame != 8; }

class CDistrictHighlight {
 public:
  // The figures go into the figure list; by default the map's one.
  explicit CDistrictHighlight(obgl::CDX9GraphicsDevice* device);
  CDistrictHighlight(obgl::CDX9GraphicsDevice* device, CMapFigureList& figures);
  ~CDistrictHighlight();
  CDistrictHighlight(const CDistrictHighlight&) = delete;
  CDistrictHighlight& operator=(const CDistrictHighlight&) = delete;

  // A district that does not offer the command: built, a black outline and, with a cell, its
  // marker; not built, a black outline and a shadow multiplied over it, with the site marker
  // (frame 8) on a shown resource site.
  void ShowForBuild(const CKukaku& district, const CKyotenCell* cell);
  // A district that offers the command, by style: 0 plain (white fill, white outline on cell
  // classes 0..2, yellow on 3), 1 under the pointer (yellow), 2 chosen (yellow outline and
  // white fill blinking, then the pulse), 3 current (yellow, then the pulse); every style
  // ends with the district's marker.
  void ShowForCommand(const CKukaku& district, const CKyotenCell* cell, std::int32_t style);
  // A target district: style 0 white, 1 yellow (others neither); then, not built, its
  // unbuilt marker (frame 8 on a shown resource site, else 3).
  void ShowForTarget(const CKukaku& district, std::int32_t style);
  // Bars to each valid district of the base that the district links to, their unbuilt
  // markers, then the district's own unbuilt marker.
  void ShowLinks(const CKukaku& district, const CKyoten& base);

  // The pulsing ring over the district, on a one-second cycle.
  void AddPulse(const CKukaku& district);
  // A marker of the frame over the district's centre; frames 5..7 are twice as wide.
  void AddMarker(const CKukaku& district, std::int32_t frame);

  // Texture 322 from the resource archives; false when it does not load.
  bool LoadTexture();
  obgl::CDX9TexContext* Texture() const { return texture_; }

 private:
  void AddOutlineAndFill(const CKukaku& district, const Vector4& outline, const Vector4& fill);
  void AddUnbuiltMarker(const CKukaku& district);
  void AddLinkBars(const Vector4& from, const Vector4& to);
  void SetDownLight();

  obgl::CDX9GraphicsDevice* device_;
  CMapFigureList& figures_;
  Matrix44 flat_;
  obgl::CDX9TexContext* texture_ = nullptr;
};
