#pragma once
// "VEXAMETRIC 10 Objekte exportieren": a wizard that writes parts of the
// project into files of their own. The start page chooses the mode; Next
// goes straight to the page of the mode, Back returns to the start page;
// Finish on a page writes its file. A file that cannot be written is
// reported and the page stays open with its name. The mode is kept between
// runs, also after Cancel.
#include "gui/export/VxExportWizardModes.h"
#include "gui/export/VxPointExportTokenSequenz.h"

#include <QString>
#include <QWizard>
#include <QWizardPage>

class CCoordListCtrl;
class CPhotoListCtrl;
class CVxPointExportRichEditCtrl;
class CDlgVexaExportWizzard;
class QLineEdit;
class QRadioButton;
class VxProject;

// The all/selected choice, the file name field and its browse button that
// every export page has.
class CPropPageExportBase : public QWizardPage {
  Q_OBJECT

 public:
  CPropPageExportBase(CDlgVexaExportWizzard* wizard, const QString& extension);
  int nextId() const override { return -1; }
  bool validatePage() override;

  QLineEdit* GetFileField() const { return m_pFileField; }
  QRadioButton* GetAllButton() const { return m_pAll; }
  QRadioButton* GetSelectedButton() const { return m_pSelected; }
  QString m_FileName;
  int m_bAll = 1;

 protected:
  // Adds the radio buttons and the file row below the page's own controls.
  void AddCommonControls(const char* allText, const char* selectedText, const char* fileId, const char* browseId);
  void initializePage() override;
  // Writes the file; false with the reason when it could not be written.
  virtual bool Write(QString& reason) = 0;
  VxProject* Project() const;

  CDlgVexaExportWizzard* m_pWizard;
  QString m_Extension;
  QRadioButton* m_pAll = nullptr;
  QRadioButton* m_pSelected = nullptr;
  QLineEdit* m_pFileField = nullptr;
};

class CPropPageExportStart : public QWizardPage {
  Q_OBJECT

 public:
  explicit CPropPageExportStart(CDlgVexaExportWizzard* wizard);
  int nextId() const override;
  void initializePage() override;
  QRadioButton* GetChoice(int id) const;

 private:
  CDlgVexaExportWizzard* m_pWizard;
};

class CPropPageExportIMO : public CPropPageExportBase {
  Q_OBJECT

 public:
  explicit CPropPageExportIMO(CDlgVexaExportWizzard* wizard);

 protected:
  void initializePage() override;
  bool Write(QString& reason) override;

 private:
  CCoordListCtrl* m_pList = nullptr;
};

class CPropPageExportAOR : public CPropPageExportBase {
  Q_OBJECT

 public:
  explicit CPropPageExportAOR(CDlgVexaExportWizzard* wizard);

 protected:
  void initializePage() override;
  bool Write(QString& reason) override;

 private:
  CPhotoListCtrl* m_pList = nullptr;
};

class CPropPageExportCoo : public CPropPageExportBase {
  Q_OBJECT

 public:
  explicit CPropPageExportCoo(CDlgVexaExportWizzard* wizard);
  VxPointExportTokenSequenz m_Sequenz;
  CVxPointExportRichEditCtrl* GetField() const { return m_pField; }
  // The button "Liste mit allen Bezeichnern...": the format dialog over a
  // copy of the page's sequence.
  void OnDefineFormat();

 protected:
  void initializePage() override;
  bool Write(QString& reason) override;

 private:
  CCoordListCtrl* m_pList = nullptr;
  CVxPointExportRichEditCtrl* m_pField = nullptr;
};

class CPropPageExportPointCloud : public CPropPageExportBase {
  Q_OBJECT

 public:
  explicit CPropPageExportPointCloud(CDlgVexaExportWizzard* wizard);
  QWidget* GetCloudList() const { return m_pList; }

 protected:
  void initializePage() override;
  bool Write(QString& reason) override;

 private:
  QWidget* m_pList = nullptr;
};

class CDlgVexaExportWizzard : public QWizard {
  Q_OBJECT

 public:
  enum { kStartPage = 0, kImoPage = 1, kAorPage = 2, kCooPage = 3, kPointCloudPage = 4 };
  CDlgVexaExportWizzard(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
  ~CDlgVexaExportWizzard() override;

  // Not owned; set before the run.
  VxProject* m_pProject = nullptr;
  int m_nMode = VxExportModeImo;

  CPropPageExportStart* m_pStart;
  CPropPageExportIMO* m_pImo;
  CPropPageExportAOR* m_pAor;
  CPropPageExportCoo* m_pCoo;
  CPropPageExportPointCloud* m_pPointCloud;

 private:
  void AddPages();
};

// Runs the wizard modally over the project; true after Finish.
bool DoDlgVexaExportWizzard(VxProject* project, QWidget* parent = nullptr);
