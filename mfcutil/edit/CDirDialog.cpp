/*
 * Runs a folder dialog for CDirDialog and hands the accepted folder back in m_strPath. DoBrowse
 * settles the root and the start folder, then runs a VxFolderBrowser, whose Selected passes
 * selections to SelChanged and keeps the answer in m_nAllowed for the button and for accept. The
 * root is kept in two ways: VxRootFilter hides rows outside it, and Entered and accept turn back
 * paths that lead out of it.
 */
#include "mfcutil/edit/CDirDialog.h"

#include "mfcutil/edit/VxFolderRules.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QUrl>

namespace {

// Shows the root, what lies below it and the folders on the way to it.
class VxRootFilter : public QSortFilterProxyModel {
 public:
  VxRootFilter(QString root, QObject* parent) : QSortFilterProxyModel(parent), m_Root(std::move(root)) {}

 protected:
  // Folders above the root have to pass too, since a rejected row takes its whole subtree with it.
  // With root /a/b, the row /a passes by the second test, /a/b/c by the first and /a/x by neither.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    const QString path = files->filePath(files->index(row, 0, parent));
    return VxIsInFolder(path, m_Root) || VxIsInFolder(m_Root, path);
  }

 private:
  QString m_Root;
};

// The dialog: keeps to the root, reports each selection to the owner's
// SelChanged and refuses OK while it returned 0.
class VxFolderBrowser : public QFileDialog {
 public:
  VxFolderBrowser(CDirDialog& owner, QWidget* parent, QString root)
      : QFileDialog(parent), m_Owner(owner), m_Root(std::move(root)) {
    // Set first, because the proxy model, the sidebar and the grid layout used below belong to
    // Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    setLabelText(QFileDialog::LookIn, owner.m_strTitle.isEmpty() ? QStringLiteral("Open") : owner.m_strTitle);
    if (!owner.m_strWindowTitle.isEmpty()) setWindowTitle(owner.m_strWindowTitle);
    if (!m_Root.isEmpty()) {
      setProxyModel(new VxRootFilter(m_Root, this));
      setSidebarUrls({QUrl::fromLocalFile(m_Root)});
      setHistory({});
    }
    if (owner.m_bStatus) {
      m_pStatus = new QLabel(this);
      m_pStatus->setObjectName(QStringLiteral("VxStatusLine"));
      // Row rowCount() is the first one below the existing grid; the column span of -1 runs to its
      // right edge.
      if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(m_pStatus, grid->rowCount(), 0, 1, -1);
    }
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { Selected(path); });
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) { Entered(folder); });
  }

  // Opens with folder selected (the root when it lies outside the root).
  void SelectInitial(const QString& folder) {
    const QString start = folder.isEmpty() || (!m_Root.isEmpty() && !VxIsInFolder(folder, m_Root)) ? QString() : folder;
    if (!start.isEmpty()) {
      selectFile(start);
      // Reported directly, so that SelChanged has set the button and the status line before the
      // user does anything.
      Selected(start);
    } else {
      const QString here = m_Root.isEmpty() ? QDir::currentPath() : m_Root;
      setDirectory(here);
      Selected(here);
    }
  }

  void accept() override {
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) return;
    if (!m_Root.isEmpty() && !VxIsInFolder(chosen.first(), m_Root)) {
      setDirectory(m_Root);
      return;
    }
    // A disabled button does not stop calls that reach accept by another way, so the last answer
    // counts here as well.
    if (m_nAllowed == 0) return;
    QFileDialog::accept();
  }

 private:
  void Entered(const QString& folder) {
    if (!m_Root.isEmpty() && !VxIsInFolder(folder, m_Root)) {
      setDirectory(m_Root);  // enters the root, which reports itself
      return;
    }
    Selected(folder);
  }

  void Selected(const QString& path) {
    // Starts empty for each selection: a SelChanged that leaves it alone clears the status line.
    QString status;
    m_nAllowed = m_Owner.SelChanged(QDir::cleanPath(path), status);
    if (m_pStatus != nullptr) m_pStatus->setText(status);
    // The dialog updates its button after this signal; ours comes last.
    QTimer::singleShot(0, this, [this] { EnableOk(); });
    EnableOk();
  }

  // Finds the button by its role, so its caption and language do not matter.
  void EnableOk() {
    if (auto* buttons = findChild<QDialogButtonBox*>())
      for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->setEnabled(m_nAllowed != 0);
  }

  // Must outlive the dialog; DoBrowse ensures this by keeping the browser on its own stack.
  CDirDialog& m_Owner;
  QString m_Root;
  QLabel* m_pStatus = nullptr;
  int m_nAllowed = 1;
};

}  // namespace

int CDirDialog::SelChanged(const QString& /*path*/, QString& /*statusText*/) { return 1; }

int CDirDialog::DoBrowse(QWidget* owner) {
  const QString initial = VxTrimInitialFolder(m_strSelDir);
  QString root;
  if (!m_strInitDir.isEmpty()) {
    const QFileInfo info(m_strInitDir);
    // A root that is not an existing folder ends here with 0, before a dialog appears; m_strPath
    // keeps its old value.
    if (!info.isDir()) return 0;
    // Made absolute because VxIsInFolder compares plain text, and the paths from the file model
    // are absolute.
    root = QDir::cleanPath(info.absoluteFilePath());
  }
  VxFolderBrowser browser(*this, owner, root);
  browser.SelectInitial(initial);
  if (browser.exec() != QDialog::Accepted) return 0;
  const QStringList chosen = browser.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return 0;
  m_strPath = QDir::cleanPath(chosen.first());
  m_iImageIndex = 0;
  return 1;
}
