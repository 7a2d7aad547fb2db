#pragma once
// "Kamera Verzeichnungskurven": the radial distortion of every camera of
// the measuring object's camera list as a curve over the radius, one graph
// per camera in its own colour under the camera's name. Each opening builds
// the chart anew from the current cameras; the dialog keeps no results.
// CDlgCameraGraphWrapper is the handle other modules show it through.

#include <QColor>
#include <QDialog>

#include <memory>

class CGraphWnd;
class QFrame;
class VxCamera;
class VxMeasureGUI;
class VxProject;

class CDlgCameraGraph : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgCameraGraph(QWidget* parent = nullptr);
  ~CDlgCameraGraph() override;
  void SetMeasure(VxMeasureGUI* measure) { m_pMeasure = measure; }
  VxMeasureGUI* GetMeasure() const { return m_pMeasure; }
  // Builds the chart (done by exec).
  void OnInitDialog();
  int exec() override;
  CGraphWnd* GetChart() const { return m_pChart; }

  // The curve colour of the camera at position n of the list.
  static QColor CurveColour(int n);
  // Half the diagonal of the region of the project's first photo with the
  // camera's id (its réseau file's region, else its image-coordinate
  // region); 20 without such a photo.
  static double CurveRadius(VxProject* project, const VxCamera& camera);

 private:
  QFrame* m_pFrame;
  CGraphWnd* m_pChart = nullptr;
  VxMeasureGUI* m_pMeasure = nullptr;
};

class CDlgCameraGraphWrapper {
 public:
  CDlgCameraGraphWrapper();
  virtual ~CDlgCameraGraphWrapper();
  // A copy gets a dialog of its own when it first needs one.
  CDlgCameraGraphWrapper(const CDlgCameraGraphWrapper&);
  CDlgCameraGraphWrapper& operator=(const CDlgCameraGraphWrapper&);

  // The dialog, made when there is none yet.
  CDlgCameraGraph* Instance();
  void SetMeasure(VxMeasureGUI* measure);
  int DoModal();

 private:
  std::unique_ptr<CDlgCameraGraph> m_pDialog;
};
