/*
 * Wraps QFileDialog for choosing image files, with filters taken from the image library. For
 * saving, the selected filter determines m_pFormat, which supplies a missing extension and renames
 * the shown file when the type changes; for opening, the format stays null. accept settles the
 * format before it checks for an existing file, so the question concerns the name that
 * GetSaveFileName returns.
 */
#include "gui/images/CImageFileDialog.h"

#include "gui/common/VxGUIModule.h"
#include "imaging/VexaGmImage.h"
#include "mfcutil/resources/VxMessageSink.h"

#include <QFileInfo>

namespace {

QStringList Filters(bool open) {
  QStringList filters;
  for (const std::string& filter : VexaGmImage::MakeFilterList(open)) filters << QString::fromStdString(filter);
  return filters;
}

}  // namespace

CImageFileDialog::CImageFileDialog(int open, const QString& defaultExtension, const QString& fileName, QWidget* parent)
    : QFileDialog(parent), m_Open(open) {
  setOption(QFileDialog::DontUseNativeDialog);
  setNameFilters(Filters(open != 0));
  if (open != 0) {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
  } else {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The dialog asks itself, with the system's own question.
    setOption(QFileDialog::DontConfirmOverwrite);
  }
  if (!defaultExtension.isEmpty()) setDefaultSuffix(defaultExtension);
  if (!fileName.isEmpty()) selectFile(fileName);
  // Follows selectFile, so that the type matches the proposed name. The signal is connected only
  // afterwards, which keeps this initial choice from renaming the file.
  if (open == 0) SelectFilterOfExtension(QFileInfo(fileName).suffix());
  connect(this, &QFileDialog::filterSelected, this, &CImageFileDialog::OnTypeChange);
}

CImageFileDialog::~CImageFileDialog() = default;

int CImageFileDialog::DoModal() {
  const int result = exec();
  if (result == QDialog::Accepted) SetImageFileInfo();
  return result;
}

int CImageFileDialog::GetOpenFileNames(QStringList& out) const {
  const QStringList files = selectedFiles();
  // Appends to the caller's list without clearing it; the result counts only the files added here.
  out << files;
  return int(files.size());
}

QString CImageFileDialog::GetSaveFileName() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : CompleteExtension(files.first());
}

QString CImageFileDialog::CompleteExtension(const QString& path) const {
  // With the format "tif", "scan" becomes "scan.tif". "scan.v2" stays as it is, because "v2"
  // already counts as a suffix.
  if (m_pFormat == nullptr || path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + "." + QString::fromStdString(m_pFormat->name);
}

void CImageFileDialog::SetImageFileInfo() {
  m_pFormat = nullptr;
  if (m_Open != 0) return;
  // The filter's position serves as the format index, so the save filters must keep the order of
  // the library's write formats.
  const qsizetype filter = nameFilters().indexOf(selectedNameFilter());
  if (filter >= 0) m_pFormat = VexaGmImage::GetWriteFormatByIndex(int(filter));
}

void CImageFileDialog::accept() {
  SetImageFileInfo();
  if (m_Open == 0) {
    const QFileInfo target(GetSaveFileName());
    // Answering no returns without accepting, so the dialog stays open for another name.
    if (target.exists() && !target.isDir() && !VxAskYesNo(VxGUIModule().String(793))) return;
  }
  QFileDialog::accept();
}

void CImageFileDialog::SelectFilterOfExtension(const QString& suffix) {
  // The comparison is made in lower case, so "TIF" finds "tif". An unknown suffix leaves the
  // filter unchanged.
  const std::string wanted = suffix.toLower().toStdString();
  if (wanted.empty()) return;
  for (const VexaGmImageFormat& format : VexaGmImage::GetWriteableVexaGmImageFormats()) {
    if (format.name != wanted) continue;
    selectNameFilter(nameFilters().value(format.index));
    m_pFormat = &format;
    return;
  }
}

void CImageFileDialog::OnTypeChange() {
  if (m_Open != 0) return;
  SetImageFileInfo();
  const QStringList files = selectedFiles();
  if (m_pFormat == nullptr || files.isEmpty()) return;
  const QFileInfo shown(files.first());
  // A directory can be the current selection when no file name is entered; it must not be renamed.
  if (shown.fileName().isEmpty() || shown.isDir()) return;
  QString name = shown.fileName();
  const QString suffix = shown.suffix();
  // Removes only the last suffix and its dot: "scan.v1.tif" loses four characters and becomes
  // "scan.v1.png" for the format "png".
  if (!suffix.isEmpty()) name.chop(suffix.size() + 1);
  selectFile(name + "." + QString::fromStdString(m_pFormat->name));
}
