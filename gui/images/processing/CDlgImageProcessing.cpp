/*
 * Runs the image processing dialog: edits are tried on a small preview and recorded as commands,
 * which a worker thread later replays on a full copy of the photo's image. StartReplay makes the
 * copy and starts the worker, and OnReplayDone, back on the GUI thread, commits the result or
 * discards it. Progress crosses the threads as a queued signal. While a replay runs, closing is
 * turned into a cancel request and completed once the worker has finished.
 */
#include "gui/images/processing/CDlgImageProcessing.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxGUIModule.h"
#include "gui/images/VxImageDisplay.h"
#include "gui/images/VxSavePhotoImage.h"
#include "gui/images/processing/CDlgImgProcPages.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "mfcutil/progress/CTextProgressCtrl.h"
#include "mfcutil/resources/VxMessageSink.h"
#include "mfcutil/tabs/CXTabCtrl.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

VxImgProcPreviewButton::VxImgProcPreviewButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("1602"));
  setMinimumSize(160, 160);
  setFocusPolicy(Qt::NoFocus);
}

// The pointer is kept and read again at each paint, so the image must stay alive until another one
// is set.
void VxImgProcPreviewButton::SetImage(VexaGmImage* image) {
  m_pImage = image;
  update();
}

void VxImgProcPreviewButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  if (m_pImage != nullptr && m_pImage->isValid()) {
    // The preview's pixels change in place: its display copy is made anew.
    VxImageDisplay::CreateDIB(*m_pImage);
    VxImageDisplay::Draw(*m_pImage, &painter, rect(), true, true);
  }
}

CDlgImageProcessing::CDlgImageProcessing(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("947"));
  setWindowTitle(QStringLiteral("Bildbearbeitung"));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  m_pWinPos = std::make_unique<CWinPosSize>(this, "CDlgImageProcessing");
  // The signal is emitted on the replay's thread, but widgets may be touched only on the GUI
  // thread; the queued connection moves the call there.
  connect(this, &CDlgImageProcessing::ProgressMessage, this, &CDlgImageProcessing::OnProgressMessage,
          Qt::QueuedConnection);
}

CDlgImageProcessing::~CDlgImageProcessing() {
  // The view went while a replay ran: stop it and apply nothing.
  StopReplay();
}

void CDlgImageProcessing::StopReplay() {
  // The cancel request comes first; otherwise Join would block until the whole replay had run. The
  // worker uses this dialog's members, so it must have ended before they are destroyed.
  m_Worker.RequestCancel();
  m_Worker.Join();
}

CDlgImageProcessing* CDlgImageProcessing::Find(QWidget* view) {
  if (view == nullptr) return nullptr;
  for (CDlgImageProcessing* dialog : view->findChildren<CDlgImageProcessing*>(Qt::FindDirectChildrenOnly))
    if (!dialog->m_bClosing) return dialog;
  return nullptr;
}

CDlgImageProcessing* CDlgImageProcessing::OpenFor(QWidget* view, VxPhoto* photo) {
  // A view has one open dialog at a time. When one is found it is only brought to the front, and
  // the photo passed in is not used.
  if (CDlgImageProcessing* open = Find(view)) {
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* dialog = new CDlgImageProcessing(view);
  dialog->SetPhoto(photo);
  dialog->Create();
  return dialog;
}

bool CDlgImageProcessing::Create() {
  CResourceDll resources(VxGUIModule());
  auto* preview = new QGroupBox(QStringLiteral("Voransicht"), this);
  auto* previewLayout = new QVBoxLayout(preview);
  m_pPreview = new VxImgProcPreviewButton(preview);
  auto* reset = new QPushButton(QStringLiteral("Voransicht zurücksetzen"), preview);
  reset->setObjectName(QStringLiteral("1596"));
  previewLayout->addWidget(m_pPreview, 1);
  previewLayout->addWidget(reset);

  m_pTab = new CXTabCtrl(this);
  m_pTab->setObjectName(QStringLiteral("1920"));
  m_pPageContrast = new CDlgImgProcPageContrast(this);
  m_pTab->AddTab(m_pPageContrast, LoadResString(952));
  m_pPageColor = new CDlgImgProcPageColor(this);
  m_pTab->AddTab(m_pPageColor, LoadResString(1245));

  auto* apply = new QPushButton(QStringLiteral("Modifikation in das Bild übernehmen"), this);
  apply->setObjectName(QStringLiteral("1921"));
  auto* saveAs = new QPushButton(QStringLiteral("Bild speichern unter..."), this);
  saveAs->setObjectName(QStringLiteral("1922"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  m_pProgress = new CTextProgressCtrl(this);
  m_pProgress->setObjectName(QStringLiteral("2209"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(preview, 0, 0, 2, 1);
  grid->addWidget(m_pTab, 0, 1, 1, 2);
  auto* actions = new QHBoxLayout;
  actions->addWidget(apply);
  actions->addWidget(saveAs);
  actions->addStretch();
  actions->addWidget(ok);
  actions->addWidget(m_pCancel);
  grid->addLayout(actions, 1, 1, 1, 2);
  grid->addWidget(m_pProgress, 2, 0, 1, 3);

  connect(reset, &QPushButton::clicked, this, &CDlgImageProcessing::OnResetPreview);
  connect(apply, &QPushButton::clicked, this, &CDlgImageProcessing::OnApplyToImage);
  connect(saveAs, &QPushButton::clicked, this, &CDlgImageProcessing::OnSaveImageAs);
  connect(ok, &QPushButton::clicked, this, &CDlgImageProcessing::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &CDlgImageProcessing::reject);

  // Opening: the stored place, the pages, the preview, no progress bar.
  m_pWinPos->WpsRestoreInfo();
  m_pWinPos->WpsSetPosition();
  m_pPageContrast->Init();
  m_pPageColor->Init();
  adjustSize();
  // CreatePreview has to come before RefreshPreview, which hands the finished preview image to the
  // button.
  CreatePreview();
  RefreshPreview();
  m_pProgress->hide();
  show();
  return true;
}

GearRect CDlgImageProcessing::GetPreviewRect() {
  if (m_pPreview == nullptr) return GearRect();
  const QRect r(m_pPreview->mapToGlobal(QPoint(0, 0)), m_pPreview->size());
  // Right and bottom are computed from the size because QRect::right() is one less than left plus
  // width: left 100 and width 160 give 260 here, not 259.
  return GearRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void CDlgImageProcessing::OnCommandsChanged() {
  if (m_pPageContrast) m_pPageContrast->TakeValuesFromCommands();
  if (m_pPageColor) m_pPageColor->TakeValuesFromCommands();
}

// These three run on the replay's thread: they only send.
void CDlgImageProcessing::OnProgressBegin() { emit ProgressMessage(1, 0, 0, 0); }
void CDlgImageProcessing::OnProgressEnd() { emit ProgressMessage(2, 0, 0, 0); }
// The leading number is the value that OnProgressMessage casts back to VxImgProcProgress.
void CDlgImageProcessing::OnProgressStep(int step, int count, int percent) {
  emit ProgressMessage(3, step, count, percent);
}

void CDlgImageProcessing::OnProgressMessage(int parameter, int step, int count, int percent) {
  if (m_pProgress == nullptr) return;
  switch (static_cast<VxImgProcProgress>(parameter)) {
    case VxImgProcProgress::Begin:
      m_pProgress->SetRange(0, 100);
      m_pProgress->SetShowText(true);
      // The same bar serves each replay, so position and text of the previous run are reset before
      // it is shown.
      m_pProgress->SetPos(0);
      m_pProgress->SetWindowText(QString());
      m_pProgress->show();
      break;
    case VxImgProcProgress::End: m_pProgress->hide(); break;
    case VxImgProcProgress::Step:
      m_pProgress->SetWindowText(VxImgProcProgressText(step, count, percent));
      m_pProgress->SetPos(percent);
      break;
  }
}

void CDlgImageProcessing::RefreshPreview() {
  if (m_pPreview) m_pPreview->SetImage(GetPreviewImage());
}

void CDlgImageProcessing::OnResetPreview() {
  ResetPreview();
  RefreshPreview();
  // The recorded commands are dropped together with the preview's changes; otherwise a later
  // replay would still apply edits that the preview no longer shows.
  ClearCommands();
}

void CDlgImageProcessing::OnApplyToImage() { StartReplay(false); }

void CDlgImageProcessing::OnSaveImageAs() {
  // An installed save function replaces the built-in saving entirely. Without it, saving needs an
  // image view and an image attribute, and otherwise nothing happens.
  if (m_SaveImage) {
    m_SaveImage();
    return;
  }
  VxAttributeGUI* gui = VxAttributeGUI::Find(GetPhoto());
  if (gui == nullptr || gui->GetImageView() == nullptr) return;
  if (VxAttributeImage* image = VxAttributeImage::Find(GetPhoto())) VxSavePhotoImage(image, this);
}

void CDlgImageProcessing::SetControlsEnabled(bool enable) {
  // Disabling the direct children also disables what lies inside them, such as the tab pages.
  // Cancel stays usable, so that a running replay can be stopped.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != m_pCancel && child != m_pProgress) child->setEnabled(enable);
}

void CDlgImageProcessing::StartReplay(bool closeAfter) {
  // One replay at a time: a second request would replace the image copy that the worker is using.
  if (IsReplaying()) return;
  const VxAttributeImage* attribute = VxAttributeImage::Find(GetPhoto());
  if (GetCommands().empty() || attribute == nullptr || attribute->GetImage() == nullptr) {
    // Nothing to replay: the photo stays as it is.
    if (closeAfter) StorePositionAndClose();
    return;
  }
  // The worker gets its own copy; the photo's image is not touched there.
  m_pReplayImage = std::make_unique<VexaGmImage>(*attribute->GetImage());
  SetControlsEnabled(false);
  m_Worker.Start([this, closeAfter] {
    const bool ok = ReplayCommands(*m_pReplayImage, *m_pReplayImage, &m_Worker.CancelFlag());
    // The result is posted to the GUI thread with the dialog as context, so Qt drops the call if
    // the dialog is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, ok, closeAfter] { OnReplayDone(ok, closeAfter); }, Qt::QueuedConnection);
  });
}

void CDlgImageProcessing::OnReplayDone(bool ok, bool closeAfter) {
  // Joining first makes sure that the worker is finished with the image before it is moved out.
  m_Worker.Join();
  std::unique_ptr<VexaGmImage> result = std::move(m_pReplayImage);
  SetControlsEnabled(true);
  // Cancellation is tested before the result, so a cancelled replay shows no error message. A
  // request that arrives after the replay succeeded but before this call still discards the image.
  if (m_Worker.CancelRequested()) {
    emit ReplayFinished(false);
    if (m_bCloseAfterCancel) StorePositionAndClose();
    return;
  }
  if (!ok) {
    VxShowMessage(QString::fromStdString(GetLastError()));
    emit ReplayFinished(false);
    return;
  }
  // The image stays owned here and is freed when the method returns.
  CommitReplay(result.get());
  emit ReplayFinished(true);
  if (closeAfter) {
    StorePositionAndClose();
    return;
  }
  // Editing goes on from the new state.
  ReleaseImages();
  CreatePreview();
  RefreshPreview();
}

void CDlgImageProcessing::accept() { StartReplay(true); }

void CDlgImageProcessing::reject() {
  if (IsReplaying()) {
    // The replay stops at its next report; the dialog closes then.
    m_bCloseAfterCancel = true;
    m_Worker.RequestCancel();
    return;
  }
  StorePositionAndClose();
}

void CDlgImageProcessing::closeEvent(QCloseEvent* event) {
  if (IsReplaying()) {
    // Ignoring the event keeps the dialog alive during the replay, and reject then takes the same
    // cancel path as the button.
    event->ignore();
    reject();
    return;
  }
  m_bClosing = true;
  ForgetInView();
  QDialog::closeEvent(event);
}

void CDlgImageProcessing::StorePositionAndClose() {
  m_pWinPos->WpsSaveInfo();
  m_bClosing = true;
  ForgetInView();
  // OK and Cancel both end here with Rejected, so the dialog's result does not tell whether the
  // image changed; ReplayFinished does.
  QDialog::done(QDialog::Rejected);
  close();
}

// Makes the view drop its reference to this dialog. It can run twice for one close, from
// closeEvent and from StorePositionAndClose.
void CDlgImageProcessing::ForgetInView() {
  VxAttributeGUI* gui = VxAttributeGUI::Find(GetPhoto());
  if (gui != nullptr && gui->GetImageView() != nullptr) gui->GetImageView()->ForgetProcessingDialog();
}
