#pragma once
// GlPhotoPainter: one photo of the project drawn flat in its image
// coordinates (millimetres in the image plane): the photo as a white plane
// with its outline, the crosses of its réseau with their numbers, the
// residual vectors of the measured crosses, its image measurements or
// measurements with their vectors and scale bars, and its plane
// rectifications. What is drawn and what can be picked follows the mode
// (0 to 6, see SetMode...). The photo plane lies in z = 0, crosses are
// lifted by 0.2.
//
// The painter is no window: a GUI class combines it with an OpenGL control
// or view (they share one scene through the virtual bases) and forwards the
// hooks. Photo windows do not navigate: the painter switches every gated
// navigation operation off. It watches the photo's measurement,
// image-measurement and rectification lists (and the region of the
// rectification being defined) and redraws when they change; when the photo
// is destroyed the painter forgets it.

#include "core/model/VxPoint.h"
#include "opengl/AuxOpenGl.h"
#include "opengl/COpenGl.h"
#include "opengl/COpenGlColor.h"
#include "opengl/COpenGlFont.h"
#include "opengl/GlPhotoPainterNotify.h"

class VxPhoto;
class VxRegion;
class VxReseauFile;
class VxReseaufileList;
class VxVxspTrafo;

class GlPhotoPainter : public virtual COpenGl,
                       public virtual AuxOpenGl,
                       public virtual COpenGlFont,
                       public GlPhotoPainterNotify {
 public:
  enum eMode {
    ModeSelectOneCross = 0,
    ModeSelectReseauCross = 1,
    ModeReseauEditor = 2,
    ModeReseauMeasurement = 3,
    ModeOrientMeasurement = 4,
    ModeVxspPlaneDef = 5,
    ModeMeasurement = 6
  };

  GlPhotoPainter();
  GlPhotoPainter(const GlPhotoPainter&) = delete;
  GlPhotoPainter& operator=(const GlPhotoPainter&) = delete;
  ~GlPhotoPainter() override;

  // Modes. 0 and 1: crosses are picked (1 keeps the last two picked
  // selected); 2: only the plane; 3: réseau measurement with the réseau
  // vectors; 4 and 6: the image measurements or the measurements of the
  // photo with their vectors; 5: the rectification being defined.
  void SetModeSelectOneCross() { m_Mode = ModeSelectOneCross; }
  void SetModeSelectReseauCross() { m_Mode = ModeSelectReseauCross; }
  void SetModeReseauEditor() { m_Mode = ModeReseauEditor; }
  void SetModeReseaumeasurement() { m_Mode = ModeReseauMeasurement; }
  void SetModeOrientMeasurement() { m_Mode = ModeOrientMeasurement; }
  void SetModeMeasurement() { m_Mode = ModeMeasurement; }
  // Mode 5 with the rectification; its region is watched (null: none).
  void SetModeVxspPlaneDef(VxVxspTrafo* trafo);

  void SetNumberCross(int on) { m_NumberCross = on; }
  void SetNumberImo(int on) { m_NumberImo = on; }
  void SetShowVxspPlanes(int on) { m_ShowVxspPlanes = on; }
  void SetVectorLimit(double limit) { m_VectorLimit = limit; }
  double GetVectorLimit() const { return m_VectorLimit; }

  void SetReseauList(VxReseaufileList* list) { m_pReseauList = list; }
  // Shows photo (null: none) and watches its lists; the view is prepared
  // again at the next frame. Returns LoadReseaufile.
  int SetPhoto(VxPhoto* photo);
  // The photo's réseau file from the réseau list: 1 when found; 0 without
  // list, photo or réseau file (then the painter has none).
  int LoadReseaufile();
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  VxReseauFile* GetReseauFile() const { return m_pReseauFile; }

  VxPoint* GetFirstCross() const;
  // The first point of the mode's list: measurements in mode 6, image
  // measurements in mode 4, null otherwise.
  VxPoint* GetFirstMeasure() const;
  VxPoint* FindMeasure(unsigned int id) const;

  // Drawing steps; pick is non-zero in a selection pass.
  void RenderPhotoplane();
  void RenderReseauCross(VxPoint* cross, int pick);
  void RenderReseauCrosses(int pick);
  void RenderReseauVectors(int pick);
  void RenderMeasure(int pick);
  void RenderMeasureVectors(int pick);
  void RenderVxspPlane(VxVxspTrafo* trafo, int pick);
  void RenderVxspPlanes();
  void NumberCrosses();
  void NumberImos();
  // Mode 3: flag bit 0x1 of each cross set while the photo holds its
  // measurement, cleared otherwise.
  void UpdateMeasuredCrosses();
  // Whether the réseau vector of a measurement is drawn: every one with
  // limit 0, else only those longer than the limit.
  bool DrawsReseauVector(const VxPoint& measurement) const;
  // The largest vector components over the list from first and the two
  // vector scales (the longest vector about three cross sizes long).
  void FindMaxVectorSize(const VxPoint* first);
  void CreateMyFonts();

  // Hooks of the scene.
  int GlPreRender(int pick) override;
  int GlRender(int pick) override;
  // What a pick changes, by mode; whether it changed something.
  int GlOnSelect() override;
  int NotifyObserverHdl(void* event) override;

  // The view region and the cross size for the current photo and réseau:
  // the region enlarged by 1.5 % of its smaller side on every side (the
  // 38 x 26 frame without réseau and photo); u only with a réseau file.
  void PrepareRegion(VxRegion& region, double& crossSize) const;

  int m_FontsCreated = 0;
  int m_Mode = ModeMeasurement;
  int m_NumberImo = 0;
  int m_NumberCross = 0;
  int m_ShowVxspPlanes = 0;
  int m_LastPickedName = 0;
  VxReseaufileList* m_pReseauList = nullptr;
  VxPhoto* m_pPhoto = nullptr;
  VxReseauFile* m_pReseauFile = nullptr;
  VxVxspTrafo* m_pVxspTrafo = nullptr;
  int m_Prepared = 0;
  double m_CrossSize = 1.0;
  double m_MarkerSize = 0.2;
  VxPoint m_MaxVector;
  VxPoint m_MaxReduVector;
  double m_VectorScale = 1.0;
  double m_ReduVectorScale = 1.0;
  double m_VectorLimit = 0.0;

  COpenGlColor m_ColorBackground;
  COpenGlColor m_ColorPlane;
  COpenGlColor m_ColorOutline;
  COpenGlColor m_ColorSelectedCross;
  COpenGlColor m_ColorNeutral;
  COpenGlColor m_ColorVector;
  COpenGlColor m_ColorActivePoints;
  COpenGlColor m_ColorActiveLines;
  COpenGlColor m_ColorActiveRegion;
  COpenGlColor m_ColorInactivePoints;
  COpenGlColor m_ColorInactiveRegion;
  COpenGlColor m_ColorInactiveLines;
  COpenGlColor m_ColorFlaggedMeasure;
  COpenGlColor m_ColorPlainMeasure;
  COpenGlColor m_ColorMarkedMeasure;

  double m_ZoomFactor = 1.0;
  double m_MarkerFactor = 1.0;
  unsigned char m_ShowCommentBox = 1;
  unsigned char m_ShowCrosses = 1;
  unsigned char m_ShowCommentText = 1;
  unsigned char m_ShowVectors = 1;
  unsigned char m_ShowReduVectors = 0;
  unsigned char m_ShowVectorScale = 0;
  unsigned char m_ShowReduVectorScale = 0;

 protected:
  int OnObserverEvent(eObserver which, VxNotifyEvent* event) override;

 private:
  // Watches the photo's lists (none for null).
  void WatchPhoto(VxPhoto* photo);
  // The rectangle of the photo plane: the réseau file's photo region or the
  // photo's image-coordinate region; false without either.
  bool PlaneRegion(VxRegion& region) const;
  void RenderCommentText();
  void RenderScaleBar(double length, double scale);
  bool PickSelect(unsigned int name);
  void Number(const VxPoint* first, int all);
};
