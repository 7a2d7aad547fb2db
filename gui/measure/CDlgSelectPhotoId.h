#pragma once
// "Bildnummer bestimmen": the photo number under which an image file enters
// the project. Shows the file's name and a number from 1 to 32767; refuses
// a number that another photo of the project already has. Cancel gives 0.

#include <QDialog>
#include <QString>

#include <memory>

class CWinPosSize;
class QLabel;
class QPushButton;
class QSpinBox;
class VxProject;

class CDlgSelectPhotoId : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgSelectPhotoId(QWidget* parent = nullptr);
  ~CDlgSelectPhotoId() override;

  // Set before the dialog is shown.
  void SetProject(VxProject* project) { m_pProject = project; }
  void SetPhotoId(unsigned int id);
  void SetFileName(const QString& file);

  unsigned int GetPhotoId() const { return m_nPhotoId; }
  int exec() override;

  QSpinBox* NumberSpin() const { return m_pNumber; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }
  QString FileText() const;

 protected:
  void done(int result) override;

 private:
  void OnOk();
  void OnCancel();

  VxProject* m_pProject = nullptr;
  QString m_strFile;
  unsigned int m_nPhotoId = 1;
  bool m_bInitialized = false;
  QLabel* m_pFile = nullptr;
  QSpinBox* m_pNumber = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};

// Asks for the number of a photo made from file (modal, parent the
// application's main window); the chosen number, 0 when cancelled.
unsigned int VxRunSelectPhotoId(VxProject* project, unsigned int proposed, const QString& file);
