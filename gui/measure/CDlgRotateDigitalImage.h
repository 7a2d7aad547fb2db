#pragma once
// "Digitales Bild rotieren": four previews of the photo turned by 0 to 3
// quarter turns; a click turns the photo to that rotation. The arrows go to
// the previous or next photo of the project. OK keeps the rotations made;
// Cancel turns the current photo back to the rotation it had when the
// dialog came to it (photos left earlier keep theirs).

#include "gui/measure/VxRotatePhoto.h"

#include <QDialog>

#include <memory>

class CWinPosSize;
class QLabel;
class QToolButton;
class VxPhoto;

class CDlgRotateDigitalImage : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgRotateDigitalImage(VxPhoto* photo, QWidget* parent = nullptr);
  ~CDlgRotateDigitalImage() override;

  VxPhoto* GetPhoto() const { return m_Rotate.GetPhoto(); }
  QToolButton* ImageButton(int rotation) const { return m_pImages[rotation]; }
  QToolButton* PreviousButton() const { return m_pPrevious; }
  QToolButton* NextButton() const { return m_pNext; }
  // The rotation whose marker shows; -1 when none.
  int MarkedRotation() const;
  QString PhotoText() const;

 protected:
  void done(int result) override;

 private:
  void OnImage(int rotation);
  void OnStep(bool forward);
  void Refresh();

  VxRotatePhoto m_Rotate;
  QToolButton* m_pImages[4] = {};
  QLabel* m_pMarkers[4] = {};
  QLabel* m_pPhotoText = nullptr;
  QToolButton* m_pPrevious = nullptr;
  QToolButton* m_pNext = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};

// Runs the dialog modally for photo; nothing for none. The dialog's result.
int VxRunRotateDigitalImage(VxPhoto* photo);
