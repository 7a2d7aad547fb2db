#pragma once
// The settings sheet "VEXAMETRIC 10": seven pages over one working copy of
// the settings (Allgemein, Messschranken, Bilder, Orientierung,
// Manipulation, CAD, Farben), OK and Abbrechen, and "Rücksetzen" (1600),
// which sets the current page back to its defaults. Nothing becomes live
// before AcceptSettings, except what the project pages do at once.
//
// Modal; GUI thread.

#include "gui/framework/CVexaSettings.h"

#include <QDialog>
#include <QString>

#include <vector>

class CVexaPropertyPage;
class QPushButton;
class QTabWidget;
class VxProject;

class CDlgSettings : public QDialog {
  Q_OBJECT

 public:
  CDlgSettings(const QString& caption, QWidget* parent = nullptr, unsigned int firstPage = 0);
  ~CDlgSettings() override;

  // The working copy; set its project (SetProject) before the sheet runs.
  CVexaSettings& Settings() { return m_Settings; }
  QTabWidget* Tabs() const { return m_pTabs; }
  CVexaPropertyPage* Page(int index) const;
  CVexaPropertyPage* ActivePage() const;
  int PageCount() const { return static_cast<int>(m_Pages.size()); }
  // Null when the sheet made none.
  QPushButton* DefaultButton() const { return m_pDefaultButton; }

  // "Rücksetzen": the current page's defaults.
  void OnButtonDefault();
  void SetDefaultButtonEnabled(bool enable);
  // The copy into the registry and the live settings; the debug log follows
  // its setting.
  void AcceptSettings();

  // Set by the CAD plug-ins: the sheet runs inside the drawing program,
  // where the reset button may only take the gap between Help and Cancel.
  static void SetCadHost(bool cadHost);
  static bool IsCadHost();

  // Runs the sheet on a project (null: none); on OK the settings are
  // accepted. True when accepted.
  static bool Run(VxProject* project);

 public slots:
  void accept() override;
  // Cancel: the pages take back what they changed in the project at once.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AddPages();
  void OnInitDialog();
  void OnPageChanged(int index);
  void PlaceDefaultButton();

  CVexaSettings m_Settings;
  QTabWidget* m_pTabs = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  QPushButton* m_pDefaultButton = nullptr;
  std::vector<CVexaPropertyPage*> m_Pages;
  unsigned int m_nFirstPage = 0;
  int m_nActive = -1;
  bool m_bInitialised = false;
};
