#pragma once
// The modeless dialog "Bildbearbeitung" of an image view: a preview of the
// photo, two tab pages of sliders and buttons, and a progress bar. Every
// move is recorded as a command and tried on the preview; the commands
// reach the photo's image only with "Modifikation in das Bild übernehmen"
// or OK. The replay runs on a worker thread against a copy of the photo's
// image while every control but "Abbrechen" is disabled; progress arrives
// as queued signals, and only a complete replay replaces the photo's image
// (on the GUI thread). One dialog per view; it is the view's child, so
// closing the view closes it without applying anything.

#include "core/base/VxWorkerThread.h"
#include "imaging/processing/CImageProcessingHelper.h"

#include <QAbstractButton>
#include <QDialog>

#include <functional>
#include <memory>

class CDlgImgProcPageColor;
class CDlgImgProcPageContrast;
class CTextProgressCtrl;
class CWinPosSize;
class CXTabCtrl;
class QPushButton;
class VxPhoto;

// The preview: the image drawn centred and fitted into the button.
class VxImgProcPreviewButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit VxImgProcPreviewButton(QWidget* parent = nullptr);
  void SetImage(VexaGmImage* image);
  VexaGmImage* Image() const { return m_pImage; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  VexaGmImage* m_pImage = nullptr;
};

class CDlgImageProcessing : public QDialog, public CImageProcessingHelper {
  Q_OBJECT

 public:
  explicit CDlgImageProcessing(QWidget* parent);
  ~CDlgImageProcessing() override;

  // The view's command: the view's open dialog brought to the front, else
  // a new one for the photo.
  static CDlgImageProcessing* OpenFor(QWidget* view, VxPhoto* photo);
  // The view's open dialog, null when none.
  static CDlgImageProcessing* Find(QWidget* view);

  // Creates the controls and shows the dialog.
  bool Create();

  // CImageProcessingHelper.
  GearRect GetPreviewRect() override;
  void OnCommandsChanged() override;
  void OnProgressBegin() override;
  void OnProgressEnd() override;
  void OnProgressStep(int step, int count, int percent) override;

  // The image shown in the preview was changed: repaint it.
  void RefreshPreview();

  // "Bild speichern unter...": the view's save command. Default: the save
  // dialog for the photo's image while the photo is shown in a view.
  void SetSaveImageHandler(std::function<void()> handler) { m_SaveImage = std::move(handler); }

  bool IsReplaying() const { return m_Worker.Joinable(); }
  CDlgImgProcPageContrast* ContrastPage() const { return m_pPageContrast; }
  CDlgImgProcPageColor* ColorPage() const { return m_pPageColor; }
  CTextProgressCtrl* ProgressBar() const { return m_pProgress; }
  VxImgProcPreviewButton* Preview() const { return m_pPreview; }

 signals:
  // The progress message (1 begin, 2 end, 3 step with its figures), sent
  // from the replay's thread and received queued.
  void ProgressMessage(int parameter, int step, int count, int percent);
  // A replay ended (after the photo was updated on success).
  void ReplayFinished(bool applied);

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Cancels a running replay and waits for its worker. A class that overrides
  // ReplayCommand calls it in its own destructor, before its part is gone.
  void StopReplay();

 private:
  void OnProgressMessage(int parameter, int step, int count, int percent);
  void OnResetPreview();
  void OnApplyToImage();
  void OnSaveImageAs();
  // Starts the replay; then, on success, closes (OK) or takes the new image
  // as the preview's source ("übernehmen").
  void StartReplay(bool closeAfter);
  void OnReplayDone(bool ok, bool closeAfter);
  void SetControlsEnabled(bool enable);
  void StorePositionAndClose();
  void ForgetInView();

  std::unique_ptr<CWinPosSize> m_pWinPos;
  CXTabCtrl* m_pTab = nullptr;
  CTextProgressCtrl* m_pProgress = nullptr;
  VxImgProcPreviewButton* m_pPreview = nullptr;
  CDlgImgProcPageContrast* m_pPageContrast = nullptr;
  CDlgImgProcPageColor* m_pPageColor = nullptr;
  QPushButton* m_pCancel = nullptr;
  std::function<void()> m_SaveImage;

  // The replay; its cancel flag stops it at its next report.
  VxWorkerThread m_Worker;
  std::unique_ptr<VexaGmImage> m_pReplayImage;
  bool m_bCloseAfterCancel = false;
  bool m_bClosing = false;
};
