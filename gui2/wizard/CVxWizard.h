#pragma once
// CVxWizard: the thin QWizard over VxWizardDriver. It shows the driver's
// buttons and Next caption, calls a page's OnSetActive each time the page
// becomes active (also when it is reached with Back), asks the active page
// before Cancel or the close box close the wizard, and carries out the
// driver's actions: pressing Next, closing with cancel, the unattended
// step.
//
// Pages derive from CVxWizardPage. The library's wizards are modal.

#include "gui2/wizard/VxWizardDriver.h"

#include <QWizard>
#include <QWizardPage>

class QTimer;
class CVxWizard;

class CVxWizardPage : public QWizardPage {
  Q_OBJECT

 public:
  explicit CVxWizardPage(QWidget* parent = nullptr);

  // The page became the active one: set its buttons, start its work.
  virtual void OnSetActive() {}
  // Cancel or the close box: true lets the wizard close. By default the
  // driver answers (false while a worker runs; the stop is then asked for).
  virtual bool OnQueryCancel();
  // Whether the end of a run on this page presses Next.
  virtual bool MovesOnWhenRunEnds() const { return true; }

  CVxWizard* Wizard() const;
  // Next or Finish as the driver offers them (QWizard's own enabling).
  bool isComplete() const override;
};

class CVxWizard : public QWizard {
  Q_OBJECT

 public:
  explicit CVxWizard(QWidget* parent = nullptr);
  ~CVxWizard() override;

  VxWizardDriver& Driver() { return m_Driver; }
  const VxWizardDriver& Driver() const { return m_Driver; }

  // Appends the page (the wizard owns it); its index in the driver.
  int AddPage(CVxWizardPage* page);
  CVxWizardPage* ActivePage() const;

  // The active page's buttons (a sum of VxWizardDriver::Button bits).
  void SetWizardButtons(unsigned buttons);
  // The active page's own caption of Next (empty: the one Next had before).
  void SetNextCaption(const QString& caption);
  // Shows the driver's buttons and caption on the widgets.
  void ApplyButtons();

  // As if the user clicked Next (also when it is disabled: a worker's end
  // presses it on a page that shows no buttons during the run).
  void PressNext();
  // Closes the wizard with cancel, without asking the page.
  void EndWithCancel();
  // Does what the driver answered.
  void Carry(VxWizardDriver::Action action);
  // A page's worker started or ended its run.
  void RunStarted();
  void RunEnded();
  // Unattended: the active page's step after 300 ms.
  void StartUnattendedStep();

 public slots:
  void reject() override;

 private:
  void OnPageChanged(int id);

  VxWizardDriver m_Driver;
  QTimer* m_pStepTimer = nullptr;
  bool m_bForcedClose = false;
};
