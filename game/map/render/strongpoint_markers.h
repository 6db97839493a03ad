// The strategy map's marks of defences and works: CStrongpointPieces stands one piece of kind
// 105 for every strongpoint of a map node, and up to two of kind 159 while a strongpoint
// order works there, in the gaps between the roads that leave the node (never in the gap
// towards its base); each piece carries a small banner whose column tells whose node it is.
// CRoadWorksMarkers stands one marker of kind 160 beside every road under construction.
// Both are ordinary elements of the scenery pool; the two members only remember which
// elements belong to which node or road.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CBannerStripBatch;
class CMapSceneryPool;
class CRoadLayer;
class CTerrainHeightField;

inline constexpr std::uint16_t kStrongpointPieceKind = 105;
inline constexpr std::uint16_t kStrongpointWorksKind = 159;
inline constexpr std::uint16_t kRoadWorksMarkerKind = 160;
// How far from the node's centre a piece stands, how far beside the road a marker.
inline constexpr float kStrongpointPieceDistance = 0.75f;
// The banner on a piece: its offset in the piece's frame and its scale.
inline constexpr float kStrongpointBannerRise = 0.25f;
inline constexpr float kStrongpointBannerBack = -0.25f;
inline constexpr float kStrongpointBannerScale = 0.0048f;
// The trait whose officer raises two works pieces instead of one.
inline constexpr std::int32_t kStrongpointWorksTrait = 23;
// The order kinds that the marks follow: the strongpoint order and the road order.
inline constexpr std::int32_t kStrongpointOrderKind = 0;
inline constexpr std::int32_t kRoadWorksOrderKind = 9;
// The banner relations of a node's owner: the player, a clan with an agreement, another.
inline constexpr std::int32_t kStrongpointOwnerPlayer = 0;
inline constexpr std::int32_t kStrongpointOwnerAgreement = 1;
inline constexpr std::int32_t kStrongpointOwnerOther = 2;

// What the marks stand in and on: the pool they are elements of, the ground they stand on
// (height 0 without one) and the road layer whose road polylines the markers stand beside
// (beside the road's own point without one).
struct StrongpointMarkerLinks {
  CMapSceneryPool* pool = nullptr;
  const CTerrainHeightField* terrain = nullptr;
  const CRoadLayer* roads = nullptr;
};

class CStrongpointPieces {
 public:
  explicit CStrongpointPieces(const StrongpointMarkerLinks& links) : links_(links) {}

  // Takes the node's pieces away and stands them anew; with countOrders the strongpoint
  // orders working at the node add their works pieces. Nothing for an id no graph node has.
  void RebuildNode(std::int32_t nodeId, bool countOrders);
  // The node waits for the end of the field battle.
  void QueuePending(std::int32_t nodeId) { pending_.push_back(nodeId); }
  // Every waiting node rebuilt in order (with its orders), then the list emptied.
  void RebuildPending();
  // Every node with strongpoints, then every node a strongpoint order works at that has none.
  void RebuildAll();
  // Every listed piece taken out of the pool; the map emptied.
  void RemoveAll();
  // The map and the waiting list forgotten without touching the pool, which was placed
  // afresh and holds none of the pieces any more.
  void Reset();
  // The banners of every piece into the batch, by the relation of the node's owner.
  void DrawOwnerStrips(CBannerStripBatch& batch) const;

  // The pool elements of each node, by map node id.
  const std::map<std::int32_t, std::vector<std::int32_t>>& Pieces() const { return pieces_; }
  const std::vector<std::int32_t>& Pending() const { return pending_; }

 private:
  void RemoveListed(std::vector<std::int32_t>& elements);

  StrongpointMarkerLinks links_;
  std::map<std::int32_t, std::vector<std::int32_t>> pieces_;
  std::vector<std::int32_t> pending_;
};

class CRoadWorksMarkers {
 public:
  explicit CRoadWorksMarkers(const StrongpointMarkerLinks& links) : links_(links) {}

  // Stands the road's marker beside it, unless the road has one already.
  void AddMarker(std::int32_t roadId);
  // The road's marker out of the pool and the map; nothing when it has none.
  void RemoveMarker(std::int32_t roadId);
  // AddMarker for the road of every running road order.
  void AddMarkersForRunningOrders();
  // Every marker out of the pool; the map emptied.
  void RemoveAll();
  // The map forgotten without touching the pool, which was placed afresh.
  void Reset() { markers_.clear(); }
  // The pool element of the road's marker; null when it has none.
  const std::int32_t* Find(std::int32_t roadId) const;

  // The pool element of each road's marker, by road id.
  const std::map<std::int32_t, std::int32_t>& Markers() const { return markers_; }

 private:
  StrongpointMarkerLinks links_;
  std::map<std::int32_t, std::int32_t> markers_;
};
