#pragma once
// The open and save dialogs of image files (Qt's own dialog, the same on
// every desktop). The filters come from the image library's formats: the
// open dialog offers all readable formats at once and then each readable
// format (filter k + 1 is readable format k); the save dialog offers each
// writeable format (filter k is writeable format k). In the save dialog the
// chosen filter decides the format, its extension completes a name typed
// without one, changing the filter changes the extension shown, and saving
// onto an existing file asks first ("Nein" keeps the dialog open). The
// filter first chosen is the one of the proposed name's extension.

#include "imaging/VexaGmImageFormat.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

class CImageFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  // open: an open dialog (several files may be chosen), else a save dialog.
  // defaultExtension (without a dot) completes a name typed without one.
  CImageFileDialog(int open, const QString& defaultExtension, const QString& fileName, QWidget* parent = nullptr);
  ~CImageFileDialog() override;

  // Runs the dialog; QDialog::Accepted when the user chose a file.
  int DoModal();
  // Appends the chosen files' full paths; returns their number.
  int GetOpenFileNames(QStringList& out) const;
  // The chosen path; a name without an extension gets the chosen format's.
  QString GetSaveFileName() const;
  // The chosen format of a save dialog; null for an open dialog or none.
  const VexaGmImageFormat* GetImageInfo() const { return m_pFormat; }

  // The file name check of the dialog's accept button.
  void accept() override;

 protected:
  // The chosen format: the writeable format of the chosen filter.
  void SetImageFileInfo();
  // A new filter: the extension of the name shown follows it.
  void OnTypeChange();
  // Chooses the writeable format named like the extension (case ignored);
  // nothing when there is none.
  void SelectFilterOfExtension(const QString& suffix);

 private:
  QString CompleteExtension(const QString& path) const;

  const VexaGmImageFormat* m_pFormat = nullptr;
  int m_Open = 0;
};
