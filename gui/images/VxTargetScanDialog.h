#pragma once
// The automatic target measurement dialog of the measurement GUI as the
// magnifier sees it: while it is open, a resting magnifier measures the
// target under its position with the dialog's settings and hands the
// dialog the scanner's report to show; a double click on the static
// magnifier opens it. The measurement GUI registers its dialog at start-up;
// without one no target is scanned.

struct VxTargetScanReport;
struct VxTargetScanSettings;

class VxTargetScanDialog {
 public:
  virtual ~VxTargetScanDialog();
  // The dialog is open.
  virtual bool IsDlgRunning() const = 0;
  virtual VxTargetScanSettings GetSettings() const = 0;
  // The report of the last scan (clip, drawing lists, figures).
  virtual void ShowReport(const VxTargetScanReport& report) = 0;
  // Opens the dialog (created and shown when needed).
  virtual void Dlg() = 0;
};

// The registered dialog, null when none.
VxTargetScanDialog* VxGetTargetScanDialog();
// Registers dialog (null: none); returns the previous one.
VxTargetScanDialog* VxSetTargetScanDialog(VxTargetScanDialog* dialog);
