#pragma once
// "CCD Grösse für unbekannte Digitale Kamera": the sensor size of a digital
// camera that the digital camera file does not know, for the photo that
// VxCreateDigicamEntry found. The sensor comes from a list of common
// formats or is typed in mm; the pixel sizes follow in µm. OK leaves the
// entry for the caller to add; Cancel adds nothing.

#include "gui/measure/camera/VxCreateDigicamEntry.h"

#include <QDialog>
#include <QString>

#include <memory>

class CWinPosSize;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VxProject;

class CDlgUserDigicamReseau : public QDialog {
  Q_OBJECT

 public:
  struct SensorFormat {
    const char* name;
    double width;   // mm
    double height;  // mm
  };
  // The formats of the "CCD:" list after its empty first entry.
  static const SensorFormat* SensorFormats(int* count);

  CDlgUserDigicamReseau(const VxCreateDigicamEntry& entry, QWidget* parent = nullptr);
  ~CDlgUserDigicamReseau() override;

  // The entry with the sizes chosen here.
  const VxCreateDigicamEntry& GetEntry() const { return m_Entry; }

  QComboBox* FormatCombo() const { return m_pFormat; }
  QDoubleSpinBox* WidthEdit() const { return m_pWidth; }
  QDoubleSpinBox* HeightEdit() const { return m_pHeight; }
  QLineEdit* PixelWidthField() const { return m_pPixelX; }
  QLineEdit* PixelHeightField() const { return m_pPixelY; }
  QPushButton* SuggestButton() const { return m_pSuggest; }
  QPushButton* OkButton() const { return m_pOk; }
  QString PhotoText() const;

 protected:
  void done(int result) override;

 private:
  void OnFormat(int index);
  void OnWidth(double mm);
  void OnHeight(double mm);
  void OnSuggest();
  void ShowSizes();
  void ShowPixelSizes();

  VxCreateDigicamEntry m_Entry;
  QLabel* m_pThumb = nullptr;
  QLabel* m_pPhotoText = nullptr;
  QComboBox* m_pFormat = nullptr;
  QDoubleSpinBox* m_pWidth = nullptr;
  QDoubleSpinBox* m_pHeight = nullptr;
  QLineEdit* m_pPixelX = nullptr;
  QLineEdit* m_pPixelY = nullptr;
  QPushButton* m_pSuggest = nullptr;
  QPushButton* m_pOk = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};

// Whether the project has a digital photo without réseau description.
bool VxHasPhotoWithoutDigicamReseau(VxProject* project);
// Runs the dialog for that photo (modal, owner parent) and on OK adds the
// description and loads the thumbnails again; true on OK.
bool VxRunUserDigicamReseau(VxProject* project, QWidget* parent);
// The same without waiting for the answer (the project window's form after
// its thumbnails are loaded): the dialog opens modal over parent, which
// owns it, and OK adds the description then. Nothing in unattended runs or
// while the dialog is open already; the dialog when it opened.
CDlgUserDigicamReseau* VxOpenUserDigicamReseau(VxProject* project, QWidget* parent);
