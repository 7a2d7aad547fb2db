/*
 * Claims navigation keys ahead of shortcuts and prints the scene. Each print command only supplies
 * a printer; GlPrint does the work from an image of the frame, so the painter never draws on the
 * OpenGL canvas.
 */
#include "opengl/COpenGlView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

COpenGlView::COpenGlView(QWidget* parent) : COpenGlSceneWindow(parent) {}

COpenGlView::~COpenGlView() = default;

bool COpenGlView::event(QEvent* event) {
  // Accepting the override sends the key to keyPressEvent instead of a
  // shortcut.
  if (event->type() == QEvent::ShortcutOverride && IsNavigationKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return COpenGlSceneWindow::event(event);
}

bool COpenGlView::GlPrint(QPrinter& printer) {
  const QImage frame = GlFrameImage();
  if (frame.isNull()) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page = painter.viewport();
  QSize size = frame.size();
  // An 800 x 600 frame on a 4000 x 6000 page becomes 4000 x 3000, placed at the page's top left.
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setViewport(page.x(), page.y(), size.width(), size.height());
  // Window and viewport have the same proportions, so drawing in frame pixels fills the scaled
  // area undistorted.
  painter.setWindow(frame.rect());
  painter.drawImage(0, 0, frame);
  return painter.end();
}

void COpenGlView::OnFilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) GlPrint(printer);
}

void COpenGlView::OnFilePrintDirect() {
  QPrinter printer(QPrinter::HighResolution);
  GlPrint(printer);
}

void COpenGlView::OnFilePrintPreview() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, this);
  // The preview may ask for its page repeatedly; each request takes a new frame image.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                   [this](QPrinter* target) { GlPrint(*target); });
  preview.exec();
}
