/*
 * Puts the host's questions to the user through Qt's own dialogs and translates in both
 * directions. Text goes in through qt as UTF-8; buttons, paths and dialog results come back as the
 * host's values, with an empty optional or kCancel when the user backs out. RunModal gets its
 * dialog from the factories registered per model class instead of knowing the views itself. The
 * wait cursor is the only state that outlasts a call: mWaiting counts how often it was set, and
 * the destructor uses that count.
 */
#include "cadhost/ui/CCadHostUi.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "cadhost/editor/DialogModel.h"
#include "cadhost/ui/CadDialogViews.h"

namespace cadhost {

namespace {

// The length is passed along because a string_view need not end in a zero.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QMessageBox::StandardButtons buttonsOf(HostUi::Buttons buttons) {
  switch (buttons) {
    case HostUi::Buttons::Ok: return QMessageBox::Ok;
    case HostUi::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case HostUi::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case HostUi::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case HostUi::Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case HostUi::Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

// The box's escape answer where it has one, else its first button.
HostUi::Answer answerOf(QMessageBox::StandardButton button, HostUi::Buttons buttons) {
  switch (button) {
    case QMessageBox::Ok: return HostUi::kOk;
    case QMessageBox::Cancel: return HostUi::kCancel;
    case QMessageBox::Yes: return HostUi::kYes;
    case QMessageBox::No: return HostUi::kNo;
    case QMessageBox::Retry: return HostUi::kRetry;
    case QMessageBox::Abort: return HostUi::kAbort;
    case QMessageBox::Ignore: return HostUi::kIgnore;
    default: break;
  }
  // Reached for a value that none of the cases above names, such as NoButton. The three sets with
  // a Cancel button share the default.
  switch (buttons) {
    case HostUi::Buttons::Ok: return HostUi::kOk;
    case HostUi::Buttons::YesNo: return HostUi::kNo;
    case HostUi::Buttons::AbortRetryIgnore: return HostUi::kAbort;
    default: return HostUi::kCancel;
  }
}

std::optional<std::string> chosen(const QString& path) {
  // Qt's file dialogs return an empty path when the user cancels.
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

}  // namespace

// Override cursors form a stack shared by the whole application, so the ones still set here would
// stay after this object is gone. Two calls with true and one with false leave mWaiting at 1, and
// one cursor is restored.
CCadHostUi::~CCadHostUi() {
  while (mWaiting > 0) {
    QApplication::restoreOverrideCursor();
    --mWaiting;
  }
}

void CCadHostUi::Alert(std::string_view text) {
  QMessageBox::warning(mParent, QString::fromLatin1(kCaption), qt(text));
}

HostUi::Answer CCadHostUi::MessageBox(std::string_view text, std::string_view caption, Buttons buttons) {
  const QMessageBox::StandardButton pressed = QMessageBox::question(
      mParent, caption.empty() ? QString::fromLatin1(kCaption) : qt(caption), qt(text), buttonsOf(buttons));
  return answerOf(pressed, buttons);
}

std::optional<std::string> CCadHostUi::ChooseFile(const FileChoice& choice) {
  const QString title = qt(choice.title), folder = qt(choice.initialPath), filter = qt(choice.filter);
  return chosen(choice.save ? QFileDialog::getSaveFileName(mParent, title, folder, filter)
                            : QFileDialog::getOpenFileName(mParent, title, folder, filter));
}

std::optional<std::string> CCadHostUi::ChooseFolder(std::string_view title, std::string_view initialFolder) {
  return chosen(QFileDialog::getExistingDirectory(mParent, qt(title), qt(initialFolder)));
}

int CCadHostUi::RunModal(DialogModel& model) {
  const DialogViewFactory factory = dialogViewFor(model.className());
  std::unique_ptr<QDialog> view = factory ? factory(model, mParent) : nullptr;
  // Also catches a factory that returned no view. The caller gets the same answer as for a
  // cancelled dialog.
  if (!view) {
    Alert("Für den Dialog \"" + model.className() + "\" gibt es keine Ansicht.");
    return kCancel;
  }
  view->setModal(true);
  const int result = view->exec();
  // QDialog's Accepted and Rejected are the host's OK and Cancel; other
  // values a view ends with (done(n)) pass as they are.
  if (result == QDialog::Accepted) return kOk;
  if (result == QDialog::Rejected) return kCancel;
  return result;
}

void CCadHostUi::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++mWaiting;
  } else if (mWaiting > 0) {
    // Without the count, a surplus call with false would take away an override cursor that other
    // code had set.
    QApplication::restoreOverrideCursor();
    --mWaiting;
  }
}

void CCadHostUi::Beep() { QApplication::beep(); }

}  // namespace cadhost
