#pragma once
// GlCoordPainter: the three-dimensional scene of a project in an OpenGL
// window: the object points of a point list, a second point list, accuracy
// ellipsoids, displacement vectors and normals, the camera stations of the
// oriented photos (boxes, or their thumbnails), lines to their GPS
// positions, the single-image measurement planes, point clouds, the box of
// the points with its dimensions and an axis symbol. It picks and edits
// points too.
//
// The painter owns none of the lists it shows: the project hands them over
// by pointer, the painter observes them and redraws when they change. When a
// shown list is destroyed the painter forgets it (never draws from it) and
// redraws. Window classes combine it with an OpenGL control or view; both
// share one scene through the virtual bases, and the window forwards its key
// handler (GlDoUserKey) to the painter.
//
// Every pass draws object coordinates minus the scene centre, computed in
// double, so survey coordinates far from the origin draw as sharply as
// local ones. Points, photos and cloud points with a coordinate that is not
// finite are left out of sizes, box, centre, drawing, picking and labels.
//
// Point clouds are drawn from buffer objects (GlCloudBuffers). While a
// frame's cloud part takes longer than kGlPartBudget, the next frames draw
// only every (step + 1)-th point, with the step chosen from the measured
// time; GlPrepareFullRender brings every point back (the window calls it
// before every frame that is not drawn for navigation).

#include <QTimer>

#include <memory>

#include "core/base/Link.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/model/VxPointList.h"
#include "opengl/AuxOpenGl.h"
#include "opengl/COpenGl.h"
#include "opengl/COpenGlColor.h"
#include "opengl/COpenGlFont.h"
#include "opengl/GlCloudBuffers.h"
#include "opengl/GlCoordPainterNotify.h"
#include "opengl/GlCoordPainterSettings.h"
#include "opengl/GlPickNames.h"
#include "opengl/VxItemDisplay.h"

class CGlKeyParam;
class COpenGlMatrixd;
class VxFilter;
class VxMatrix;
class VxPhoto;
class VxPhotoList;
class VxPlane;
class VxPlaneList;
class VxPoint;
class VxPointCloud;
class VxPointCloudContainer;
class VxSpheron;
class VxSpheronList;

class GlCoordPainter : public virtual COpenGl,
                       public virtual AuxOpenGl,
                       public virtual COpenGlFont,
                       public GlCoordPainterNotify {
 public:
  GlCoordPainter();
  GlCoordPainter(const GlCoordPainter&) = delete;
  GlCoordPainter& operator=(const GlCoordPainter&) = delete;
  ~GlCoordPainter() override;

  // Redraws; returns 1.
  int NotifyObserverHdl(void* event) override;
  // Point, second point, camera and panorama markers 5 % larger (smaller),
  // GL points one pixel larger (smaller), within 1 to 4 pixels. No redraw.
  void IncreaseObjectSizes() override;
  void DecreaseObjectSizes() override;

  // Hooks for subclasses; the base does nothing and returns 0 (the click
  // hooks call the owner's links).
  // Adds the subclass's own objects to the scene box and centre.
  virtual int AddAdditionalRenderBoundingBox();
  virtual int RenderMeshes(int mode);
  virtual int CanRenderMeshes();
  virtual int DeleteSelectedMeshes();
  virtual int HasDeletedMeshes();
  virtual void UndeleteMeshes();
  virtual void DeselectMeshes();
  virtual int RenderCAD(int mode);
  // A non-zero result announces the object's change to the list's other
  // observers.
  virtual int OnCooClicked(VxPoint* point);
  virtual int OnSipClicked(VxPlane* plane);
  virtual int OnPhotoClicked(VxPhoto* photo);
  // Shows or hides the photo thumbnails of the camera stations.
  virtual void LoadTextures();
  // The counter-clockwise quarter turns that bring a photo's thumbnail,
  // turned with the photo's view by rotation quarter turns, back into
  // the camera's frame, in which its station shows it: the station then
  // shows the picture as the photo's view does.
  static int ThumbnailQuarterTurns(int rotation) { return (4 - (rotation & 3)) & 3; }
  // Lets the user choose the false colours; false here.
  virtual bool DlgSelectFalseColorMode();

  // The frame cycle (the window's context current).
  void GlPrepareFullRender() override;
  int GlPreRender(int mode) override;
  int GlRender(int mode) override;
  int HasUndoData() override;
  // What a pick hit: points and photos toggle (a rectangle only selects);
  // with Ctrl held in the click the hit becomes the rotation centre.
  int GlOnSelect() override;
  int GlDeselect() override;

  // Shown lists. Setting one does not redraw; the list's next change does.
  void SetCooList(VxPointList* list);
  VxPointList* GetCooList() const { return m_pCooList; }
  void SetCooList2(VxPointList* list);
  VxPointList* GetCooList2() const { return m_pCooList2; }
  void SetSipList(VxPlaneList* list);
  VxPlaneList* GetSipList() const { return m_pSipList; }
  void SetAorList(VxPhotoList* list);
  VxPhotoList* GetAorList() const { return m_pAorList; }
  void SetSpheronList(VxSpheronList* list);
  VxSpheronList* GetSpheronList() const { return m_pSpheronList; }
  void SetPointCloud(VxPointCloudContainer* container);
  VxPointCloudContainer* GetPointCloud() const { return m_pPointCloud; }

  // Filters (owned from now on; null shows everything); each redraws.
  void SetCooFilter(VxFilter* filter);
  void SetCoo2Filter(VxFilter* filter);
  void SetAorFilter(VxFilter* filter);
  void SetSipFilter(VxFilter* filter);

  // The elements of a list that pass its filter; null at the end, without
  // the list, or for a null element.
  VxPoint* FirstCoo() const;
  VxPoint* NextCoo(const VxPoint* point) const;
  VxPoint* FirstCoo2() const;
  VxPoint* NextCoo2(const VxPoint* point) const;
  VxPlane* FirstSip() const;
  VxPlane* NextSip(const VxPlane* plane) const;
  VxPhoto* FirstPhoto() const;
  VxPhoto* NextPhoto(const VxPhoto* photo) const;
  VxSpheron* FirstSpheron() const;
  VxSpheron* NextSpheron(const VxSpheron* spheron) const;

  // Display blocks, for callers to change any field.
  VxItemDisplay& GetCoordDisplay() { return m_Display[GlCoordPainterSettings::Coord]; }
  VxItemDisplay& GetCoordDisplay2() { return m_Display[GlCoordPainterSettings::Coord2]; }
  VxItemDisplay& GetVectorDisplay() { return m_Display[GlCoordPainterSettings::Vector]; }
  VxItemDisplay& GetAorDisplay() { return m_Display[GlCoordPainterSettings::Aor]; }
  VxItemDisplay& GetSipDisplay() { return m_Display[GlCoordPainterSettings::Sip]; }
  VxItemDisplay& GetSpheronDisplay() { return m_Display[GlCoordPainterSettings::Spheron]; }

  // Switches; toggles set 1 when the field is 0 and 0 otherwise.
  void NumberCoord(int on) { GetCoordDisplay().m_Number = on; }
  int IsNumberCoord() { return GetCoordDisplay().m_Number; }
  void ToggleNumberCoord() { Toggle(GetCoordDisplay().m_Number); }
  void NumberAor(int on) { GetAorDisplay().m_Number = on; }
  int IsNumberAor() { return GetAorDisplay().m_Number; }
  void ToggleNumberAor() { Toggle(GetAorDisplay().m_Number); }
  void DisplayOnlySelAor(int on) { GetAorDisplay().m_OnlySelected = on; }
  int IsDisplayOnlySelAor() { return GetAorDisplay().m_OnlySelected; }
  void ToggleDisplayOnlySelAor() { Toggle(GetAorDisplay().m_OnlySelected); }
  void SetShowVectors(int on) { GetVectorDisplay().m_Show = on; }
  int IsShowVectors() { return GetVectorDisplay().m_Show; }
  void ToggleShowVectors() { Toggle(GetVectorDisplay().m_Show); }
  bool IsShowBoundingBox() const { return m_ShowBoundingBox; }
  void ToggleBoundingBox() { m_ShowBoundingBox = !m_ShowBoundingBox; }
  void SetShowNormVectors(bool on) { m_ShowNormVectors = on; }
  bool IsShowNormVectors() const { return m_ShowNormVectors; }
  void ToggleMeshDisplayVertex() { m_MeshVertices = !m_MeshVertices; }
  void ToggleMeshDisplayPolygons() { m_MeshPolygons = !m_MeshPolygons; }
  void ToggleMeshDisplayFaces() { m_MeshFaces = !m_MeshFaces; }
  bool IsMeshDisplayVertex() const { return m_MeshVertices; }
  bool IsMeshDisplayPolygons() const { return m_MeshPolygons; }
  bool IsMeshDisplayFaces() const { return m_MeshFaces; }
  // The number of thumbnail textures held; non-zero while shown.
  int IsShowThumbnailTextures() { return GetTextureManager().NbrTextures(); }

  // The look: six blocks, the view and whether thumbnails are shown. A
  // stored look takes effect at the first frame only.
  void GetDisplaySettings(GlCoordPainterSettings* settings);
  void SetDisplaySettings(const GlCoordPainterSettings& settings);

  // Scene box and centre from clouds, points and camera stations, and the
  // marker sizes from the closest consecutive points.
  void CalcBoundingBoxCenterAndObjectSizes();

  // The passes (mode 0 drawing, non-zero selection); each returns 1.
  int RenderCoo(int mode);
  int RenderCoo2(int mode);
  int RenderVector(int mode);
  int RenderAor(int mode);
  int RenderBoundingBox(int mode);
  int RenderSip(int mode);
  int RenderPointClouds(int mode);
  // The corners of the plane's piece in box into the X, Y, Z of the four
  // points (other fields untouched); nothing for a null plane or a zero
  // normal. Returns 1.
  int CalcSipPlanePoints(const VxPlane* plane, VxPoint& p1, VxPoint& p2, VxPoint& p3, VxPoint& p4,
                         const VxBoundingBox3d& box);

  // Colour mode of the points (coordinate block): 0 normal, 1 true colour,
  // 2 false colour. None of these redraws.
  bool IsCooTrueColor() const { return ColorMode() == 1; }
  bool IsCooFalseColor() const { return ColorMode() == 2; }
  void ToggleCooTrueColor();
  // From false colours back to normal; otherwise asks the hook.
  void ToggleCooFalseColor();
  void SetCooFalseColor() { SetColorMode(2); }
  void ResetCooFalseColor() { SetColorMode(0); }
  void ResetSetCooTrueColor() { SetColorMode(0); }

  // False colours of the filtered points (kept in their camera-id field)
  // on the ramp from (smallest value) to (largest). Nothing redraws.
  void CalcFalseColorVector(unsigned long from, unsigned long to);
  void CalcFalseColorNbrImo(unsigned long from, unsigned long to);
  void CalcFalseColorDistPoint(unsigned int id, unsigned long from, unsigned long to);
  void CalcFalseColorDistPlane(unsigned int id, unsigned long from, unsigned long to);
  // axis 1 X, 2 Y, 3 Z; any other axis gives every point the first entry.
  void CalcFalseColorDistXYZ(int axis, unsigned long from, unsigned long to);

  // Pick names for selection passes of subclasses (GlPickNames).
  unsigned int GetGetCoordListName(unsigned int id) { return m_PickNames.CoordListName(id); }
  unsigned int GlGetCoordList2Name(unsigned int id) { return m_PickNames.CoordList2Name(id); }
  unsigned int GlGetPhotoName(unsigned int id) { return m_PickNames.PhotoName(id); }
  bool IsCoordListName(unsigned int n) const { return m_PickNames.IsCoordListName(n); }
  unsigned int GetCoordListId(unsigned int n) const { return m_PickNames.CoordListId(n); }
  bool IsCoordList2Name(unsigned int n) const { return m_PickNames.IsCoordList2Name(n); }
  unsigned int GetCoordList2Id(unsigned int n) const { return m_PickNames.CoordList2Id(n); }
  bool IsPhotoName(unsigned int n) const { return m_PickNames.IsPhotoName(n); }
  unsigned int GetPhotoId(unsigned int n) const { return m_PickNames.PhotoId(n); }
  GlPickNames& GetPickNames() { return m_PickNames; }

  // Point editing: the selection mask (bits 0 to 2) of the filtered
  // points set, cleared or inverted, with one list notification.
  void SelectAllCooListCoords();
  void DeselectCooListCoords();
  void InvertCooListSelection();
  // Moves the selected points (and those inside a running pick volume) to
  // the undo list, deletes the selected cloud points and meshes, and
  // resets the scene box.
  void DeleteSelectPoint();
  // Every deleted point back at the end of the list; clouds and meshes
  // restore theirs.
  void UndeleteSelectedPoints();
  const VxPointList& GetUndoList() const { return m_UndoList; }

  // The painter's keys: Ctrl+Z restores (Ctrl swallows every key), Delete
  // deletes, 6 and 7 change the object sizes, 8 recomputes box and sizes.
  // 1 when the key was handled. Nothing redraws by itself.
  int GlDoUserKey(CGlKeyParam* param);

  // Cloud buffers are rebuilt by themselves on changes the painter sees;
  // code that changes cloud points without notifying calls this.
  void InvalidateCloudBuffers() { m_CloudBuffers.MarkAll(); }
  const GlCloudBuffers& GetCloudBuffers() const { return m_CloudBuffers; }
  int GetCloudDecimation() const { return m_CloudDecimation; }
  void SetCloudDecimation(int step) { m_CloudDecimation = step < 0 ? 0 : step; }
  int GetEllipseSegments() const { return m_EllipseSegments; }
  void SetEllipseSegments(int segments);
  const VxBoundingBox3d& GetPointsBox() const { return m_PointsBox; }
  // The owner's timer (for windows that animate the scene).
  QTimer& GetTimer() { return m_Timer; }

  // Colours.
  COpenGlColor m_ColorLabel;
  COpenGlColor m_ColorPoint;
  COpenGlColor m_ColorSelected;
  COpenGlColor m_ColorPoint2;
  COpenGlColor m_ColorVector;
  COpenGlColor m_ColorCamera;
  COpenGlColor m_ColorPlane;
  COpenGlColor m_ColorSpare;
  COpenGlColor m_ColorBox;
  COpenGlColor m_ColorBoxLabel;
  // Clear colours in the normal colour mode and in true or false colours.
  static COpenGlColor m_ColorBackGround;
  static COpenGlColor m_ColorBackGroundTrueColor;

  // Set by the owner: a point, photo or plane was clicked.
  Link m_LnkCooClicked;
  Link m_LnkPhotoClicked;
  Link m_LnkSipClicked;

 protected:
  int OnObserverEvent(eObserver which, VxNotifyEvent* event) override;

 private:
  // Whether an object has coordinates that can be drawn.
  static bool IsDrawable(const VxPoint& point);
  static bool IsDrawable(const VxPhoto& photo);
  static void Toggle(int& field) { field = field == 0 ? 1 : 0; }
  int ColorMode() const { return m_Display[GlCoordPainterSettings::Coord].m_ColorMode; }
  void SetColorMode(int mode) { m_Display[GlCoordPainterSettings::Coord].m_ColorMode = mode; }
  void ApplyStoredSettings();
  void SetClearColour();
  void RenderAxisSymbol();
  // Places an object at (x, y, z) minus the scene centre.
  void PlaceCentred(double x, double y, double z);
  VxPoint3d Centre() const { return m_CenterPoint.Point(); }
  // Labels of the point pass.
  void RenderCooLabels(bool skipGlPoints);
  void RenderGlPoints(const std::vector<const VxPoint*>& points, int& selected);
  void RenderNormals();
  void RenderGpsLines();
  void RenderPointVectors();
  // P x the photo's exterior orientation, P the translation by minus the
  // scene centre.
  COpenGlMatrixd StationMatrix(const VxPhoto& photo) const;
  bool ShowsStation(const VxPhoto& photo) const;
  void RenderAorLabels();
  // The false colours of the filtered points by value(point), on the scale
  // range.
  template <class Value>
  void ApplyFalseColors(unsigned long from, unsigned long to, double range, Value value);
  void ReleaseClouds(bool contextCurrent);
  void ForgetList(eObserver which);

  QTimer m_Timer;
  VxPointList* m_pCooList = nullptr;
  VxPointList m_UndoList;
  VxPointList* m_pCooList2 = nullptr;
  VxPlaneList* m_pSipList = nullptr;
  VxPhotoList* m_pAorList = nullptr;
  VxSpheronList* m_pSpheronList = nullptr;
  VxPointCloudContainer* m_pPointCloud = nullptr;
  GlPickNames m_PickNames;
  VxItemDisplay m_Display[GlCoordPainterSettings::BlockCount];
  int m_FirstFrame = 0;
  VxBoundingBox3d m_PointsBox;
  std::unique_ptr<VxFilter> m_pCooFilter;
  std::unique_ptr<VxFilter> m_pCoo2Filter;
  std::unique_ptr<VxFilter> m_pAorFilter;
  std::unique_ptr<VxFilter> m_pSipFilter;
  std::unique_ptr<VxFilter> m_pSpheronFilter;
  GlCoordPainterSettings m_Settings;
  double m_MaxDx = 0.0;
  double m_MaxDy = 0.0;
  double m_MaxDz = 0.0;
  bool m_NegativeVectors = false;
  int m_EllipseSegments = 12;
  int m_CloudDecimation = 0;
  bool m_ShowBoundingBox = false;
  bool m_ShowNormVectors = false;
  bool m_MeshVertices = false;
  bool m_MeshPolygons = false;
  bool m_MeshFaces = true;
  GlCloudBuffers m_CloudBuffers;
  int m_CloudReleaseHook = 0;
};
