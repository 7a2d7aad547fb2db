/*
 * Shows one photo of a document's project and ties the window to that photo. The photo is looked
 * up by descriptor at each use, and its image, zoom, stored place and caption are reached from it.
 * OnInitialUpdate hangs a link object on the photo's "gui" attribute, through which other code
 * finds, redraws or closes the window; the destructor takes it off again and deletes the photo's
 * image attribute. Painting first applies the stored place once, then lets the base draw the image
 * and call DrawOverlays. Printing sets up the shared image printer and then runs FilePrint.
 */
#include "gui/images/CImageView.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/common/VxFrameworkDocument.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/images/CMagnifier.h"
#include "gui/images/VxCadSuperimpositionDrawer.h"
#include "gui/images/VxCommandFacade.h"
#include "gui/images/VxImagePrinter.h"
#include "gui/images/VxSavePhotoImage.h"
#include "gui/images/overlays/QtOverlayPainter.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/images/overlays/VxPhotoOverlays.h"
#include "gui/images/properties/CPhotoPropSheet.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace {

// The photo's link to its view, owned by the photo's "gui" attribute; it
// answers nothing once the view is gone.
class VxImageViewLink : public VxPhotoViewLink, public VxRepaintableView {
 public:
  explicit VxImageViewLink(CImageView* view) : m_pView(view) {}
  CImageView* View() const { return m_pView; }
  VxProject* GetProject() const override { return m_pView ? m_pView->GetProject() : nullptr; }
  void CloseView() override {
    if (!m_pView) return;
    // Closing the MDI frame instead of the bare view lets the frame's own close handling store the
    // photo's place.
    if (QWidget* frame = qobject_cast<QMdiSubWindow*>(m_pView->parentWidget()))
      frame->close();
    else
      m_pView->close();
  }
  bool RegenImageView() override {
    if (!m_pView) return false;
    m_pView->RegenerateDisplay();
    return true;
  }
  void SetWindowPosition() override {
    if (m_pView) m_pView->SetWindowPosition();
  }
  bool SetAsMagnifierParent(VxPhoto* photo) override {
    if (!m_pView) return false;
    if (CMagnifier* magnifier = CImageViewBase::GetMagnifier()) magnifier->SetAsParent(m_pView, photo);
    m_pView->setFocus();
    return true;
  }
  bool FlashWindow() override {
    if (!m_pView) return false;
    QWidget* frame = m_pView->parentWidget() ? m_pView->parentWidget() : m_pView.data();
    frame->raise();
    frame->activateWindow();
    return true;
  }
  void PhotoWillBeDeleted(VxPhoto* photo) override { CImageViewBase::MagnifierPhotoWillBeDeleted(photo); }
  void ForgetProcessingDialog() override {
    if (m_pView) m_pView->SetImageProcessingDialog(nullptr);
  }
  void InvalidateView() override {
    if (m_pView) m_pView->viewport()->update();
  }

 private:
  QPointer<CImageView> m_pView;
};

QString ToQString(const String& text) { return QString::fromUtf8(static_cast<const char*>(text)); }

}  // namespace

CImageView::CImageView(VxFrameworkDocument* doc, const VxPhotoDesc& photo, QWidget* parent)
    : CImageViewBase(parent), m_pDocument(doc), m_PhotoDesc(photo) {}

CImageView::~CImageView() {
  // The magnifier and the photo let go of the window and its image.
  MagnifierPhotoWillBeDeleted(nullptr);
  // The lookup goes through m_pDocument, a plain pointer, so the document has to outlive the view.
  if (VxPhoto* photo = GetPhoto()) {
    if (VxAttributeGUI* gui = VxAttributeGUI::Find(photo)) {
      auto* link = dynamic_cast<VxImageViewLink*>(gui->GetImageView());
      // A newer view may have put its own link on the photo; that one stays.
      if (link && link->View() == this) gui->SetImageView(nullptr);
    }
    VxAttributeImage::Delete(photo);
  }
}

CImageView* CImageView::FromPhoto(const VxPhoto* photo) {
  VxAttributeGUI* gui = photo ? VxAttributeGUI::Find(photo) : nullptr;
  auto* link = gui ? dynamic_cast<VxImageViewLink*>(gui->GetImageView()) : nullptr;
  return link ? link->View() : nullptr;
}

VxProject* CImageView::GetProject() const { return m_pDocument ? m_pDocument->GetProject() : nullptr; }

// The photo is looked up again on each call, so the view keeps no pointer to a photo that may be
// deleted.
VxPhoto* CImageView::GetPhoto() const {
  VxProject* project = GetProject();
  return project ? project->FindPhoto(m_PhotoDesc) : nullptr;
}

VxAttributeImage* CImageView::TestAttributeImage() const {
  VxPhoto* photo = GetPhoto();
  return photo ? VxAttributeImage::Find(photo) : nullptr;
}

VxAttributeImage* CImageView::GetAttributeImage() {
  VxPhoto* photo = GetPhoto();
  // Other photo types leave before FindOrAdd, so they get no image attribute from here.
  if (!photo || photo->GetPhototype() != Digital) return nullptr;
  VxAttributeImage* image = VxAttributeImage::FindOrAdd(photo);
  return image && image->IsValid() ? image : nullptr;
}

VexaGmImage* CImageView::GetImage(bool load) {
  VxAttributeImage* attribute = load ? GetAttributeImage() : TestAttributeImage();
  if (!attribute || !attribute->IsValid()) return nullptr;
  VexaGmImage* image = attribute->GetImage();
  return image && image->isValid() ? image : nullptr;
}

double CImageView::GetScreenScale() {
  VxPhoto* photo = GetPhoto();
  if (!photo) return 100.0;
  // 0 means that no zoom was stored for the photo; the general setting then decides.
  if (photo->GetScreenScale() != 0) return photo->GetScreenScale();
  return sVxGeneralVexaSettings.Get().m_dInitialZoom;
}

bool CImageView::HasOwnScreenScale() {
  VxPhoto* photo = GetPhoto();
  return photo && photo->GetScreenScale() != 0;
}

void CImageView::OnInitialUpdate() {
  if (VxPhoto* photo = GetPhoto()) {
    auto link = std::make_unique<VxImageViewLink>(this);
    if (VxAttributeGUI* gui = VxAttributeGUI::Find(photo))
      gui->SetImageView(std::move(link));
    else
      photo->AddAttribute(new VxAttributeGUI(std::move(link)));
  }
  CImageViewBase::OnInitialUpdate();
  // The frame may have been painted between show and this call, which would have cleared the flag.
  m_bPositionPending = true;
  UpdateCaption();
}

void CImageView::UpdateCaption() {
  VxPhoto* photo = GetPhoto();
  if (!photo) return;
  const QString caption = ToQString(VxPhotoGuiString(photo, true));
  QWidget* frame = Frame() ? Frame() : this;
  // Runs after every paint, so the title is set only when it differs.
  if (frame->windowTitle() != caption) frame->setWindowTitle(caption);
}

void CImageView::SetWindowPosition() {
  VxPhoto* photo = GetPhoto();
  QWidget* frame = Frame();
  if (!photo || !frame) return;
  const VxPosition position = photo->GetScreenPos();
  // A 0 in either coordinate counts as no stored place: (0, 200) leaves the frame where it is.
  if (position.X == 0 || position.Y == 0) return;
  // Stored in the MDI area's coordinates; the 45-pixel rule keeps a place
  // from another screen layout reachable.
  QRect place(QPoint(int(position.X), int(position.Y)), frame->size());
  if (QWidget* area = frame->parentWidget()) {
    const QRect inside = VxWpsCheckRect(place, {area->rect()});
    place.moveTopLeft(inside.topLeft());
  }
  frame->move(place.topLeft());
}

void CImageView::paintEvent(QPaintEvent* event) {
  if (m_bPositionPending) {
    // Applied at the first paint after OnInitialUpdate and then not again, so later paints leave a
    // frame the user has dragged alone.
    SetWindowPosition();
    m_bPositionPending = false;
  }
  CImageViewBase::paintEvent(event);
  UpdateCaption();
}

void CImageView::DrawOverlays(QPainter& painter) {
  VxPhoto* photo = GetPhoto();
  VexaGmImage* image = GetImage(false);
  if (!photo || !image) return;
  QtOverlayPainter overlay(painter);
  VxPhotoOverlayOptions options;
  VxUseRegisteredCadDrawer(options);
  // A negative start id becomes 0 before the conversion; -1 would otherwise turn into a huge
  // unsigned number. Without a facade or current project the option keeps its default.
  if (VxProject* project = VxGetCommandFacade() ? VxGetCommandFacade()->GetCurrentVexaProject() : nullptr)
    options.noLabelFromId = unsigned(std::max(0, project->GetProjectSettings().m_nAutoOrientStartId));
  const QPoint scroll = ScrollPosition();
  const int level = GetZoomLevel();
  if (photo->IsZoriPanorama()) {
    // Each tile photo through its offset, clipped to its own region.
    auto* pano = static_cast<VxZarerUruzPano*>(photo);
    VxProject* project = GetProject();
    // Level 1 gives the factor 2, level -2 gives 0.25.
    const double z = std::ldexp(1.0, level);
    const VxIdTable2D& ids = pano->GetPhotoIdTable();
    const int columns = ids.GetColumns();
    const int count = columns * ids.GetRows();
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < count; ++i) {
      VxMatrix offset(identity, 3, 3);
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (!pano->CalcOffset(i, offset, true) || !pano->GetPixelRegion(i, x1, y1, x2, y2)) continue;
      // The id table is walked row by row: with 4 columns, i = 6 is column 2, row 1. A tile whose
      // photo is not found in the project is skipped.
      VxPhoto* tile = project ? project->FindPhoto(ids.Get(i % columns, i / columns)) : nullptr;
      if (!tile) continue;
      // Zooms a panorama point and takes off the scroll: at z = 0.5 and a horizontal scroll of 30,
      // x = 100 lands at client x = 20.
      const double s[9] = {z, 0, -double(scroll.x()), 0, z, -double(scroll.y()), 0, 0, 1};
      const double f[9] = {1, 0, 0, 0, -1, 0, 0, 0, 1};
      // Read from right to left: the tile's y axis is flipped, the offset moves the point into the
      // panorama, and the last step brings it into the viewport.
      const VxMatrix m = VxMatrix(s, 3, 3) * offset * VxMatrix(f, 3, 3);
      painter.save();
      painter.setClipRect(QRect(QPoint(int(x1 * z) - scroll.x(), int(y1 * z) - scroll.y()),
                                QPoint(int(x2 * z) - scroll.x(), int(y2 * z) - scroll.y())));
      DrawPhotoAttributes(overlay, tile, m, options);
      painter.restore();
    }
    return;
  }
  DrawPhotoAttributes(overlay, photo, VxOverlayMatrix(level, image->Height(), scroll.x(), scroll.y()), options);
}

bool CImageView::DoSaveImage() {
  if (!VxSavePhotoImage(TestAttributeImage(), this)) return false;
  // The photo names another file now: a change of the project to be saved.
  if (VxProject* project = GetProject()) {
    project->GetPhotoList()->NotifyChanged(GetPhoto(), nullptr);
    project->SetDirty(true);
  }
  return true;
}

bool CImageView::DoPreparePrinting(QPrinter& printer, VxPrintInfo& info) {
  printer.setFromTo(info.minPage, info.maxPage);
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(info.minPage, info.maxPage);
  return dialog.exec() == QDialog::Accepted;
}

void CImageView::FilePrint() {
  VxImagePrinter* printer = VxGetImagePrinter();
  if (!printer) return;
  VxPrintInfo info;
  // PreparePrinting fills in the page range; an empty one, last below first, ends here.
  if (!printer->PreparePrinting(info) || info.maxPage < info.minPage) return;
  QPrinter own(QPrinter::HighResolution);
  const bool direct = info.directPrinter != nullptr;
  QPrinter& device = direct ? *info.directPrinter : own;
  if (!direct && !DoPreparePrinting(device, info)) return;
  QPainter painter;
  if (!painter.begin(&device)) return;
  // Read after the dialog, since the user can change paper and orientation there.
  const QRect page = device.pageLayout().paintRectPixels(device.resolution());
  info.pageWidth = page.width();
  info.pageHeight = page.height();
  printer->BeginPrinting(painter);
  // Qt reports 0 for both ends when no range is set, which selects the full range. With pages 1 to
  // 5 offered and 2 to 3 chosen, the loop prints 2 and 3.
  const int first = !direct && device.fromPage() > 0 ? device.fromPage() : info.minPage;
  const int last = !direct && device.toPage() > 0 ? device.toPage() : info.maxPage;
  for (int n = first; n <= last; ++n) {
    // The painter already stands on the first page; a call there would put out a blank sheet.
    if (n > first) device.newPage();
    info.currentPage = n;
    printer->PrintPage(painter, info);
  }
  painter.end();
}

bool CImageView::OnCommand(int id) {
  VxImagePrinter* printer = VxGetImagePrinter();
  switch (id) {
    case kProperties:
      if (VxPhoto* photo = GetPhoto()) {
        CPhotoPropSheet sheet(photo, nullptr, ePhotoPropGeneral);
        sheet.exec();
      }
      return true;
    case kPrintOverview:
    case kPrintOverviewRectified:
      if (printer) {
        // The printer is shared, so view, project and mode are set each time before FilePrint
        // works with it.
        printer->SetView(this);
        printer->SetProject(GetProject());
        printer->SetMode(id == kPrintOverview ? VxImagePrinter::kOverview : VxImagePrinter::kOverviewRectified);
        FilePrint();
      }
      // True even without a printer: the command is known, and the frame must not try it as well.
      return true;
    case kPrint:
      if (printer) {
        printer->SetView(this);
        printer->SetProject(GetProject());
        printer->SetPhoto(GetPhoto());
        FilePrint();
      }
      return true;
    case kSaveAs: DoSaveImage(); return true;
    default: return CImageViewBase::OnCommand(id);
  }
}
