#pragma once
// The folder browser: a folder dialog with an initial folder, an optional
// root (only that folder and what lies below it can be chosen), a title,
// and an optional status line that shows what SelChanged returns.
//
// The dialog is Qt's own (not the desktop's), so that the root and the
// status line work on every desktop.

#include <QString>

class QWidget;

class CDirDialog {
 public:
  CDirDialog() = default;
  CDirDialog(const CDirDialog&) = delete;
  CDirDialog& operator=(const CDirDialog&) = delete;
  virtual ~CDirDialog() = default;

  // 1 when a folder was chosen (its path in m_strPath), 0 when the user
  // cancelled or the root does not exist.
  int DoBrowse(QWidget* owner = nullptr);

  // Called with each newly selected folder; statusText is shown in the
  // status line when m_bStatus is set. 0 disables the OK button.
  virtual int SelChanged(const QString& path, QString& statusText);

  QString m_strWindowTitle;  // the dialog's caption (Qt's own when empty)
  QString m_strPath;         // the chosen folder after a successful browse
  QString m_strInitDir;      // the root; empty: the whole file system
  QString m_strSelDir;       // the initially selected folder
  QString m_strTitle;        // the text above the folder list; "Open" when empty
  int m_iImageIndex = 0;     // there are no system images here: always 0
  int m_bStatus = 0;         // nonzero: show the status line
};
