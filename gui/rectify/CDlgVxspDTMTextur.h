#pragma once
// "VXSP CAD Flächen mit Texturen versehen": what the CAD host's texturing
// command makes of the faces selected in the drawing (raster textures from
// rectification planes, faces coloured from the photos, an orthophoto),
// which photos give the textures and what becomes of the planes made for
// them. "Objekte selektieren" ends the dialog with -1: the command lets
// the user select faces and opens it again with the new count. The photo
// selection marks (flag 2) change on the project's photos directly and
// stay changed whatever the result.

#include "core/base/VxStandardNotifier.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

class CPhotoListCtrl;
class CThumbnailCtrl;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class VxPhoto;
class VxPhotoList;

enum eDTMTexturMode : int {
  DTMTexturRaster = 0,     // raster textures from rectification planes
  DTMTexturColor = 1,      // the faces coloured from the images
  DTMTexturOrthoPhoto = 2  // an orthophoto
};

// What the dialog enables for a texture mode and a face count.
struct VxDTMTexturEnabling {
  bool planeGroup = false;  // group 2101, plane radio buttons, overlap edit
  bool colourRadio = true;  // radio 2100, always
  bool ok = false;          // only with faces
};
VxDTMTexturEnabling VxDTMTexturEnable(int textureMode, int faceCount);

// The photos "Alle Bilder selektieren" marks: oriented and digital.
bool VxDTMTexturSelectable(const VxPhoto& photo);

class CDlgVxspDTMTextur : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgVxspDTMTextur(QWidget* parent = nullptr);
  ~CDlgVxspDTMTextur() override;

  // Set before the run.
  VxPhotoList* m_pPhotoList = nullptr;
  int m_nVxspMode = 0;
  int m_nFaceCount = 0;
  int m_eTexturMode = DTMTexturRaster;
  bool m_bHiddenFaces = false;
  bool m_bDistortion = true;
  bool m_bPlaneByDistance = false;
  double m_dPixelOverlap = 0.0;

  // Shows the photo in the thumbnail; null changes nothing.
  void SetActPhoto(VxPhoto* photo);
  int LnkHdlPhotoObserver(void*);
  void EnableControls();
  void OnButtonSelPhoto();
  void OnButtonDeselPhoto();
  void OnButtonSelectobjects();

  // Runs OnInitDialog first.
  int exec() override;
  void OnInitDialog();
  void accept() override;
  void reject() override;
  void done(int result) override;

  QWidget* Control(int id) const;
  QPushButton* OkButton() const { return m_pOk; }
  CPhotoListCtrl* PhotoList() const { return m_pList; }
  CThumbnailCtrl* Thumbnail() const { return m_pThumbnail; }

 private:
  class PhotoObserver : public VxObserver {
   public:
    explicit PhotoObserver(CDlgVxspDTMTextur* dialog) : m_pDialog(dialog) {}

   protected:
    void Notify(VxNotifyEvent*) override { m_pDialog->LnkHdlPhotoObserver(nullptr); }

   private:
    CDlgVxspDTMTextur* m_pDialog;
  };
  void AnnounceChange();

  CWinPosSize m_WinPos;
  PhotoObserver m_Observer;
  bool m_bInit = false;
  QCheckBox* m_pHidden;
  QRadioButton* m_pTexture[3];
  QPushButton* m_pSelectObjects;
  QLabel* m_pFaceCount;
  CPhotoListCtrl* m_pList;
  QPushButton* m_pSelectAll;
  QPushButton* m_pDeselectAll;
  CThumbnailCtrl* m_pThumbnail;
  QGroupBox* m_pPlaneGroup;
  QLineEdit* m_pOverlap;
  QCheckBox* m_pDistortion;
  QCheckBox* m_pByDistance;
  QRadioButton* m_pPlane[3];
  QPushButton* m_pOk;
};

class VxProject;

// Copies the values into the dialog, runs it and copies all but the face
// count back whatever the result: 1 OK, 2 Cancel, -1 "Objekte selektieren".
int DoDlgVxspDTMTextur(VxProject* project, int& planeMode, int faceCount, int& textureMode, bool& hiddenFaces,
                       double& pixelOverlap, bool& distortion, bool& planeByDistance, QWidget* parent = nullptr);
