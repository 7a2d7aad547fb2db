/*
 * Declares the six pages that CPhotoPropSheet makes itself. Each page builds on CPhotoPropPage and
 * overrides the same two hooks, OnInitDialog for its set-up and OnPhotoChanged for following the
 * photo. The sheet hands a photo to each page it has, shown or not, but calls EnsureInitialised
 * only when a tab is opened, so a page can get a photo before it has been initialised.
 * CPhotoPropPageImage alone overrides OnOK, which the sheet calls for shown pages that were
 * initialised.
 */
#pragma once
// The pages of the photo property sheet that this library makes: general
// details, EXIF data, the image file, rectification trafos, the camera and
// the GeoTIFF geo-reference.

#include "gui/images/properties/CPhotoPropPage.h"
#include "imaging/geotiff/VxGeoTiffData.h"

#include <memory>
#include <string>

class CExifListCtrl;
class CPhotoDetailsCtrl;
class CTagListCtrl;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CPhotoPropPageGeneral : public CPhotoPropPage {
  Q_OBJECT

 public:
  explicit CPhotoPropPageGeneral(QWidget* parent = nullptr);
  CPhotoDetailsCtrl* List() const { return m_pList; }

 protected:
  void OnInitDialog() override;
  void OnPhotoChanged() override;

 private:
  // Has no default value, so the constructor has to set it before List() can be used.
  CPhotoDetailsCtrl* m_pList;
};

class CPhotoPropPageExif : public CPhotoPropPage {
  Q_OBJECT

 public:
  explicit CPhotoPropPageExif(QWidget* parent = nullptr);
  CExifListCtrl* List() const { return m_pList; }

 protected:
  void OnInitDialog() override;
  void OnPhotoChanged() override;

 private:
  CExifListCtrl* m_pList;
};

class CPhotoPropPageImage : public CPhotoPropPage {
  Q_OBJECT

 public:
  explicit CPhotoPropPageImage(QWidget* parent = nullptr);

  // The file chosen with "..." (the dialog's result).
  void SetChosenFile(const std::string& path);
  void OnOK() override;

  const std::string& ChosenFile() const { return m_ChosenFileName; }
  int SelectedPage() const { return m_nSelectedPage; }
  QComboBox* PageCombo() const { return m_pPages; }
  QLineEdit* ResolutionEdit() const { return m_pResolution; }
  QLineEdit* DepthEdit() const { return m_pDepth; }
  QLineEdit* FileEdit() const { return m_pFile; }
  CTagListCtrl* TagList() const { return m_pTags; }

 protected:
  void OnInitDialog() override;
  void OnPhotoChanged() override;

 private:
  void Fill();
  void OnBrowse();
  void OnPageChanged();

  std::string m_ChosenFileName;
  // 0 until a page is set. The combo's entries count pages from 1, and VxImagePageNumber gives 0
  // for a text without a leading number.
  int m_nSelectedPage = 0;
  QLineEdit* m_pFile;
  QComboBox* m_pPages;
  QLineEdit* m_pResolution;
  QLineEdit* m_pDepth;
  CTagListCtrl* m_pTags;
};

class CPhotoPropPageVxsp : public CPhotoPropPage {
  Q_OBJECT

 public:
  explicit CPhotoPropPageVxsp(QWidget* parent = nullptr);
  ~CPhotoPropPageVxsp() override;
  VxVxspTrafo* GetSelectedTrafo() const;
  // 1582: a trafo named after the réseau main transformation.
  void AddReseauTrafo();
  // 1586 "+": a trafo with the photo's camera as distortion camera.
  void AddCameraTrafo();

 protected:
  void OnInitDialog() override;
  void OnPhotoChanged() override;

 private:
  // Owned by this page alone. The sheet makes the page only when VxFindVxspList() finds something,
  // so without it there is no such tab.
  std::unique_ptr<VxVxspListPort> m_pList;
};

class CPhotoPropPageCamera : public CPhotoPropPage {
  Q_OBJECT

 public:
  explicit CPhotoPropPageCamera(QWidget* parent = nullptr);
  QPlainTextEdit* Description() const { return m_pDescription; }
  QWidget* Chart() const { return m_pChart; }

 protected:
  void OnInitDialog() override;
  void OnPhotoChanged() override;

 private:
  void ShowCamera(bool a1a2);

  QPlainTextEdit* m_pDescription;
  QWidget* m_pFrame;
  // Starts as null, unlike the other control pointers here, so a caller of Chart() has to expect
  // null.
  QWidget* m_pChart = nullptr;
};

class CPhotoPropPageGeoTiff : public CPhotoPropPage {
  Q_OBJECT

 public:
  explicit CPhotoPropPageGeoTiff(QWidget* parent = nullptr);
  QPushButton* SaveButton() const { return m_pSave; }
  QPlainTextEdit* Listing() const { return m_pText; }
  // 1796: the ".FTZ" side file beside the image; false when not written.
  bool SaveFtz();

 protected:
  void OnInitDialog() override;
  void OnPhotoChanged() override;

 private:
  void Read();

  VxGeoTiffData m_Data;
  QPlainTextEdit* m_pText;
  QPushButton* m_pSave;
};
