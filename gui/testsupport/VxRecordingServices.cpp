/*
 * Stands in for the services behind the image windows, so that a test can read what was asked of
 * them and choose the answers. Each constructor installs its object and keeps the pointer it
 * displaced, which the destructor installs again. In between, calls append text lines to the
 * object's own list, and public fields set by the test decide results. The lists are separate, so
 * they show no order between calls to different services.
 */
#include "gui/testsupport/VxRecordingServices.h"

#include "core/geometry/VxMatrix.h"
#include "core/model/VxPhoto.h"

#include <cstdio>

namespace {
std::string Format(const char* format, auto... values) {
  char text[200];
  // At most 199 characters are kept; a longer line is cut, not overrun.
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Lets a call without a photo be recorded too; its line then reads the same as for a photo with id
// 0.
unsigned PhotoId(const VxPhoto* photo) { return photo ? photo->GetId() : 0u; }
}  // namespace

// ---- command facade

VxRecordingCommandFacade::VxRecordingCommandFacade() : m_pPrevious(VxSetCommandFacade(this)) {}
// Objects of the same kind must end in reverse order of construction, or a pointer to a destroyed
// one is put back.
VxRecordingCommandFacade::~VxRecordingCommandFacade() { VxSetCommandFacade(m_pPrevious); }

void VxRecordingCommandFacade::SwitchVxProjectIntoMeasure(VxFrameworkDocument* doc) {
  calls.push_back(Format("Switch doc %p", static_cast<void*>(doc)));
}

void VxRecordingCommandFacade::SwitchVxProjectIntoMeasure(VxProject* project) {
  calls.push_back(Format("Switch project %p", static_cast<void*>(project)));
}

void VxRecordingCommandFacade::ExecutePhotoRotate(VxPhoto* photo) {
  calls.push_back(Format("Rotate %u", PhotoId(photo)));
}

void VxRecordingCommandFacade::Execute(VxFacadeCommand command) { calls.push_back(VxFacadeName(command)); }

// The question mark keeps queries apart from Execute lines in the shared list. With allowed left
// empty every test is refused; Execute itself does not look at allowed.
bool VxRecordingCommandFacade::CanExecute(VxFacadeTest test) const {
  calls.push_back(std::string("? ") + VxFacadeName(test));
  return allowed.contains(test);
}

// ---- context menu

VxRecordingImagePopupMenu::VxRecordingImagePopupMenu() : m_pPrevious(VxSetImagePopupMenu(this)) {}
VxRecordingImagePopupMenu::~VxRecordingImagePopupMenu() { VxSetImagePopupMenu(m_pPrevious); }

void VxRecordingImagePopupMenu::Show(const ImagePopupMenuInfo& info, int x, int y, CImageViewBase* view, unsigned) {
  // At 10, 20 with 150 percent, a static magnifier and no photo this gives "Menu 10 20 150 1 0".
  calls.push_back(
      Format("Menu %d %d %d %d %u", x, y, info.zoomPercent, int(info.magnifierStatic), PhotoId(info.photo)));
  // Runs inside Show, after the line is stored, so whatever the handler triggers is recorded
  // behind the menu line.
  if (onShow) onShow(view);
}

// ---- printer

VxRecordingImagePrinter::VxRecordingImagePrinter() : m_pPrevious(VxSetImagePrinter(this)) {}
VxRecordingImagePrinter::~VxRecordingImagePrinter() { VxSetImagePrinter(m_pPrevious); }

void VxRecordingImagePrinter::SetView(CImageViewBase* v) {
  view = v;
  calls.push_back("View");
}
void VxRecordingImagePrinter::SetProject(VxProject* project) {
  calls.push_back(Format("Project %p", static_cast<void*>(project)));
}
void VxRecordingImagePrinter::SetMode(int mode) { calls.push_back(Format("Mode %d", mode)); }
void VxRecordingImagePrinter::SetPhoto(VxPhoto* photo) { calls.push_back(Format("Photo %u", PhotoId(photo))); }

bool VxRecordingImagePrinter::PreparePrinting(VxPrintInfo& info) {
  calls.push_back("Prepare");
  // The page range is filled in even when prepare is false and the answer refuses the print.
  info.minPage = 1;
  info.maxPage = pages;
  return prepare;
}

void VxRecordingImagePrinter::BeginPrinting(QPainter&) { calls.push_back("Begin"); }
void VxRecordingImagePrinter::PrintPage(QPainter&, VxPrintInfo& info) {
  calls.push_back(Format("Page %d", info.currentPage));
}

// ---- réseau cross finder

VxFakeReseauCrossFinder::VxFakeReseauCrossFinder() : m_pPrevious(VxSetReseauCrossFinder(this)) {}
VxFakeReseauCrossFinder::~VxFakeReseauCrossFinder() { VxSetReseauCrossFinder(m_pPrevious); }

int VxFakeReseauCrossFinder::FindReseauCrossCenter(const VexaGmImage&, double x, double y, double* cx, double* cy,
                                                   int n) {
  calls.push_back(Format("Find %g %g %d", x, y, n));
  // The search is already recorded here, so misses show up in calls too; on a miss *cx and *cy
  // keep the caller's values.
  if (!found) return -1;
  *cx = centreX;
  *cy = centreY;
  return 0;
}

// ---- CAD superimposition

VxRecordingCadDrawer::VxRecordingCadDrawer() : m_pPrevious(VxSetCadSuperimpositionDrawer(this)) {}
VxRecordingCadDrawer::~VxRecordingCadDrawer() { VxSetCadSuperimpositionDrawer(m_pPrevious); }

void VxRecordingCadDrawer::Draw(VxOverlayPainter& painter, const VxMatrix& m, VxPhoto& photo) {
  calls.push_back(Format("CAD %u %g", photo.GetId(), m.GetElemZeroIndex(0, 0)));
  // Hands on the caller's painter, so figures drawn by the hook land among the caller's own.
  if (onDraw) onDraw(painter);
}

// ---- target scan dialog

VxFakeTargetScanDialog::VxFakeTargetScanDialog() : m_pPrevious(VxSetTargetScanDialog(this)) {}
VxFakeTargetScanDialog::~VxFakeTargetScanDialog() { VxSetTargetScanDialog(m_pPrevious); }

void VxFakeTargetScanDialog::ShowReport(const VxTargetScanReport& report) {
  calls.push_back(Format("Report %d", int(report.circles.size())));
}

void VxFakeTargetScanDialog::Dlg() { calls.push_back("Dlg"); }
