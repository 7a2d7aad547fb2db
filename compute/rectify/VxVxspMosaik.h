#pragma once
// VxVxspMosaik: the planes of a rectified image, in drawing order. The first
// plane is the top plane: an image is drawn from the last plane to the first,
// so earlier planes cover later ones. The mosaic keeps the extent of its
// planes' borders (minimum and maximum x, y, z) in whatever coordinates the
// borders currently hold (mosaic units, or output pixels once the output
// matrices are built).
//
// The mosaic owns its planes; copies copy the extent and every plane.

#include "core/base/TVxListHeader.h"
#include "core/model/VxPoint.h"
#include "core/model/VxRectPlane.h"

class VxVxspMosaik : public TVxListHeader<VxRectPlane> {
 public:
  VxVxspMosaik() = default;
  VxVxspMosaik(const VxVxspMosaik& other);
  VxVxspMosaik& operator=(const VxVxspMosaik& other);
  ~VxVxspMosaik() override;

  // Extent = the plane border's extent.
  void InitMinMax(VxRectPlane* plane);
  // Extent grown componentwise by the plane border's extent.
  void UpdateMinMax(VxRectPlane* plane);
  // Extent of all planes' borders; false (extent unchanged) without planes.
  bool UpdateAllMinMax();

  VxPoint& GetMin() { return m_Min; }
  VxPoint& GetMax() { return m_Max; }
  const VxPoint& GetMin() const { return m_Min; }
  const VxPoint& GetMax() const { return m_Max; }
  double Width() const { return m_Max.X - m_Min.X; }
  double Height() const { return m_Max.Y - m_Min.Y; }

  // The first plane whose border holds the point; null when none does.
  VxRectPlane* GetPlane(VxPoint& point) const;
  // The first plane with these photo and trafo ids (0 for a missing photo or
  // trafo); null when none.
  VxRectPlane* FindPlane(unsigned int photoId, unsigned int trafoId) const;

  // Order operations; each returns the plane moved (null when nothing moved).
  // One place towards the front, the first plane to the end (null: the
  // first plane).
  VxRectPlane* UpPlane(VxRectPlane* plane);
  // One place towards the end, the last plane to the front (null: the last
  // plane).
  VxRectPlane* DownPlane(VxRectPlane* plane);
  // To the front / to the end; nothing for null.
  VxRectPlane* TopPlane(VxRectPlane* plane);
  VxRectPlane* BottomPlane(VxRectPlane* plane);

 private:
  VxPoint m_Min;
  VxPoint m_Max;
};
