#pragma once
// A page of the photo property sheet, and what the sheet gets from other
// parts of the program: pages made by factories registered under their
// class names ("CPhotoPropPageImo", "CPhotoPropPageManipulation",
// "COrthoPhotoPropPage"), the rectification trafo list ("CVxspListCtrl")
// and the camera dialogs and chart of the camera page.
//
// A page initialises itself the first time it is shown; before that
// SetPhoto only stores the photo.

#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VxCamera;
class VxPhoto;
class VxRegion;
class VxVxspTrafo;
class VxVxspTrafoList;

class CPhotoPropPage : public QWidget {
  Q_OBJECT

 public:
  CPhotoPropPage(int dialogId, const QString& caption, QWidget* parent = nullptr);
  ~CPhotoPropPage() override;

  // Stores the photo; an initialised page shows it at once.
  void SetPhoto(VxPhoto* photo);
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  bool IsInitialised() const { return m_bInitialised; }
  // Runs OnInitDialog once.
  void EnsureInitialised();
  const QString& Caption() const { return m_Caption; }
  // The sheet's OK, for initialised pages.
  virtual void OnOK() {}

 protected:
  virtual void OnInitDialog() {}
  // The photo changed after initialisation.
  virtual void OnPhotoChanged() {}

 private:
  VxPhoto* m_pPhoto = nullptr;
  bool m_bInitialised = false;
  QString m_Caption;
};

// Factories of pages of other parts of the program, by class name.
using VxPhotoPropPageFactory = std::function<std::unique_ptr<CPhotoPropPage>()>;
// A null factory removes the entry.
void VxRegisterPhotoPropPage(const std::string& className, VxPhotoPropPageFactory factory);
VxPhotoPropPageFactory VxFindPhotoPropPage(const std::string& className);

// The list of a photo's rectification trafos on the rectification page.
class VxVxspListPort {
 public:
  virtual ~VxVxspListPort() = default;
  virtual QWidget* Widget() = 0;
  // Shows the list and follows its additions and removals; null: nothing.
  virtual void SetTrafoList(VxVxspTrafoList* list) = 0;
  // The last selected trafo, null when none.
  virtual VxVxspTrafo* GetLastSelectedTrafo() const = 0;
};
using VxVxspListFactory = std::function<std::unique_ptr<VxVxspListPort>(QWidget* parent)>;
// Under the name "CVxspListCtrl"; without it the rectification page is not shown.
void VxRegisterVxspList(VxVxspListFactory factory);
VxVxspListFactory VxFindVxspList();

// What the camera page uses of the camera GUI. The defaults choose no
// camera, describe a camera by its name and show no chart.
class VxCameraPageServices {
 public:
  virtual ~VxCameraPageServices();
  // The camera selection dialog; the chosen camera, null when none.
  virtual const VxCamera* SelectCamera(QWidget* parent);
  // The text of the camera description field.
  virtual QString CameraDescription(const VxCamera& camera);
  // The distortion chart placed in parent; null without one.
  virtual QWidget* CreateChart(QWidget* parent);
  // Replaces the chart's curve (red, under the name; axes "Radius" and
  // "Verzeichnung"), fitted to its points; no points removes it.
  virtual void ShowCurve(QWidget* chart, const QString& name, const std::vector<QPointF>& points);
  // The region of the project's réseau file for the photo, if any.
  virtual std::optional<VxRegion> ReseauRegion(const VxPhoto& photo);
  // "Grafik...": the distortion dialog for the photo's camera and réseau.
  virtual void ShowDistortionDialog(VxPhoto& photo, QWidget* parent);
  // There is a distortion dialog to show; "Grafik..." is greyed without.
  virtual bool HasDistortionDialog() const;
};
// Null restores the defaults. The caller keeps the object alive.
void VxSetCameraPageServices(VxCameraPageServices* services);
VxCameraPageServices& VxGetCameraPageServices();
