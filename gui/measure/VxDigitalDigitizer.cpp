/*
 * Turns clicks, commands and automatic target finds into measurements of the base digitizer.
 * Clicks come from the magnifier through SinkAdapter into SendClick, which either stores a
 * suggestion symbol on the photo, snaps to one, or passes the point on to VxDigitizer::Send2D.
 * MeasureSignaledPoints feeds its finds into the same SendClick, so they follow the same snapping
 * rules. DigitizerCommand distributes the remaining work: turning photos, the magnifier and the
 * measure cross, whose state is the pair m_bCross and m_nCrossPhotoId.
 */
#include "gui/measure/VxDigitalDigitizer.h"
#include "gui/measure/VxReseauCrossSearch.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/base/VxLogger.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/images/CImageViewBase.h"
#include "gui/images/CMagnifier.h"
#include "gui/images/VxTargetScanDialog.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/measure/CDlgToolTargetscanner.h"
#include "gui/measure/VxMeasureDrawStyles.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "match/targets/scanner/VxTargetScanner.h"

#include <cmath>

namespace {

// One opener shared by the whole class; as a function-local static it exists from first use,
// whatever the start-up order. It is empty until SetPhotoWindowOpener is called, so test it before
// calling.
VxDigitalDigitizer::PhotoWindowOpener& Opener() {
  static VxDigitalDigitizer::PhotoWindowOpener opener;
  return opener;
}

// The zoom the photo's window shows (percent): its own, else the setting
// with which a window first shows a photo.
double ScreenScaleOf(const VxPhoto& photo) {
  if (photo.GetScreenScale() != 0) return photo.GetScreenScale();
  return sVxGeneralVexaSettings.Get().m_dInitialZoom;
}

// The key code of a target measured automatically ('0').
constexpr int kTargetKey = 48;

}  // namespace

VxDigitalDigitizer::VxDigitalDigitizer(VxVirtualDigitizer* owner) : VxDigitizer(owner, CapsScreen) {
  VxDigitizer::StartDigitizer();
}

VxDigitalDigitizer::~VxDigitalDigitizer() {
  // m_Sink dies with this object, so a global sink pointer still aimed at it must be cleared. A
  // sink set by someone else stays.
  if (VxGetDigitizerSink() == &m_Sink) VxSetDigitizerSink(nullptr);
}

void VxDigitalDigitizer::SetPhotoWindowOpener(PhotoWindowOpener opener) { Opener() = std::move(opener); }

CMagnifier* VxDigitalDigitizer::GetMagnifier() { return CImageViewBase::GetMagnifier(); }

// ---------------------------------------------------------------------------
// Digitizer operations

void VxDigitalDigitizer::StopDigitizer() {
  CMagnifier* magnifier = GetMagnifier();
  if (!magnifier) return;
  magnifier->StopMagnifier();
  VxDigitizer::StopDigitizer();
}

void VxDigitalDigitizer::NotifyDigitizerEnabledChanged() {
  VxNotifyEvent event(eVxNotifyChanged, this, this);
  NotifyObservers(&event);
}

void VxDigitalDigitizer::ShowPhoto(unsigned int photoId) {
  VxPhoto* photo = FindPhoto(photoId, false);
  if (!photo) return;
  if (Opener()) Opener()(photo);
  // The photo is assigned to this digitizer even when no opener is set or the opener returns
  // false.
  photo->SetDigitizer(GetId());
}

VxAttributeImage* VxDigitalDigitizer::GetAttributeImage(unsigned int photoId) const {
  VxPhoto* photo = FindPhoto(photoId, true);
  return photo && photo->IsDigital() ? VxAttributeImage::Find(photo) : nullptr;
}

VexaGmImage* VxDigitalDigitizer::GetImage(unsigned int photoId) const {
  VxAttributeImage* attribute = GetAttributeImage(photoId);
  return attribute && attribute->IsValid() ? attribute->GetImage() : nullptr;
}

VxAttributeThumbnail* VxDigitalDigitizer::GetAttributeThumbnail(unsigned int photoId) const {
  VxPhoto* photo = FindPhoto(photoId, true);
  return photo && photo->IsDigital() ? VxAttributeThumbnail::Find(photo) : nullptr;
}

// Shown means here that a valid image is loaded; the window itself is not asked.
bool VxDigitalDigitizer::IsPhotoShown(unsigned int photoId) { return GetImage(photoId) != nullptr; }

bool VxDigitalDigitizer::MeasurePhotoSize(unsigned int photoId) {
  const VexaGmImage* image = GetImage(photoId);
  if (!image) return false;
  const int rows = image->Height();
  const int columns = image->Width();
  // With y upwards these are the upper left and lower right corner pixels: an image of 4000 x 3000
  // sends (0, 2999) and (3999, 0).
  VxDigitizer::Send2D(VxPoint(0, 0.0, rows - 1.0), 0);
  VxDigitizer::Send2D(VxPoint(0, columns - 1.0, 0.0), 0);
  return true;
}

bool VxDigitalDigitizer::RotatePhoto(unsigned int photoId, int rotation) {
  VxAttributeImage* image = GetAttributeImage(photoId);
  VxPhoto* photo = FindPhoto(photoId, true);
  if (!image || !image->IsValid() || !photo || photo->IsZoriPanorama()) return false;
  // The loaded image lies turned by the picture rotation; both rotation
  // fields follow the turn.
  const int turns = ((rotation - photo->GetDigPictRot()) % 4 + 4) % 4;
  // The turn is relative to the present rotation, so turns must be computed before SetDigPictRot
  // overwrites it. Adding 4 keeps the remainder from going negative: from rotation 3 to 1 gives
  // -2, hence 2 quarter turns.
  image->RotateMultiple90(turns);
  photo->SetDigPictRot(((rotation % 4) + 4) % 4);
  photo->SetRotation(((rotation % 4) + 4) % 4);
  VxAttributeGUI::Regen(photo);
  if (VxAttributeThumbnail* thumbnail = VxAttributeThumbnail::Find(photo); thumbnail && thumbnail->IsValid())
    thumbnail->RotateMultiple90(turns);
  return true;
}

void VxDigitalDigitizer::SwitchCrossOff() {
  // The photo id is kept locally because the cross state is cleared first; the redraw thus already
  // finds the cross off. The photo is the one remembered when the cross was switched on, not one
  // named by the command.
  const unsigned int photoId = m_nCrossPhotoId;
  m_nCrossPhotoId = 0;
  m_bCross = false;
  VxPhoto* photo = FindPhoto(photoId, false);
  VxAttributeDrawItem* items = VxAttributeDrawItem::Find(photo);
  if (!items) return;
  items->Suggestions().Delete(0u);
  RedrawPhotoImageView(photo);
}

bool VxDigitalDigitizer::DigitizerCommand(eDigitizercommand command, CmdParam* param) {
  if (!param) return false;
  switch (command) {
    case 0: return true;
    case DigiCmdRotatePhoto: return RotatePhoto(param->m_nPhotoId, param->m_nValue);
    case DigiCmdAutoCross:
      // Value 0 switches the cross on for this photo, 1 switches it off, 2 leaves the cross state
      // alone and measures.
      switch (param->m_nValue) {
        case 0:
          m_nCrossPhotoId = param->m_nPhotoId;
          m_bCross = true;
          return true;
        case 1: SwitchCrossOff(); return true;
        case 2:
          // Every cross of the photo that is not measured yet.
          VxAutoMeasureReseauCrosses(FindPhoto(param->m_nPhotoId, true), this);
          return true;
        default: return false;
      }
    case DigiCmdMagnifier: return MagnifierCommand(*param);
    case DigiCmdMeasureTargets: MeasureSignaledPoints(param->m_Point, param->m_nValue != 0); return false;
    default: return false;
  }
}

bool VxDigitalDigitizer::MagnifierCommand(const CmdParam& param) {
  CMagnifier* magnifier = GetMagnifier();
  // Converts a copy, since ConvertBiko changes its point in place and param is const. The cast
  // cuts to whole pixels: 120.9 becomes 120.
  auto pixel = [&](VxPhoto* photo) {
    VxPoint p(param.m_Point);
    photo->ConvertBiko(&p, BikoToPixel);
    return QPointF(static_cast<int>(p.X), static_cast<int>(p.Y));
  };
  switch (param.m_nKind) {
    case MagnifierIdChanged:
      if (magnifier) magnifier->Repaint();
      break;
    case MagnifierMoveToPoint:
      if (VxPhoto* photo = FindPhoto(param.m_nPhotoId, false); photo && magnifier)
        magnifier->MoveMagnifier(pixel(photo));
      break;
    case 2:
      if (VxPhoto* photo = FindPhoto(param.m_nPhotoId, false); photo && magnifier)
        magnifier->ShowInMagnifer(photo, pixel(photo));
      break;
    case MagnifierContrastAdjust:
      // Goes to the automatic measurement window instead of the magnifier, and only while that
      // window is open.
      if (CDlgTargetscannerSingleton::IsDlgRunning()) CDlgTargetscannerSingleton::ToggleContrastAdjust();
      break;
    case MagnifierCrossOnOff:
      if (magnifier) magnifier->ToggleDrawMagnifierCross();
      break;
    case MagnifierEpipolarLinesOnOff:
      if (magnifier) magnifier->ToggleDrawEpipolarLines();
      break;
    case MagnifierAutoContrastOnOff:
      if (magnifier) magnifier->ToggleAutoContrast();
      break;
    default: break;
  }
  // True also when the magnifier or the photo is absent or the kind is unknown; the result does
  // not tell whether something happened.
  return true;
}

bool VxDigitalDigitizer::IsMeasureCrossBelowMouseEnabled(unsigned int photoId) const {
  if (photoId == 0) return m_bCross;
  return m_bCross && photoId == m_nCrossPhotoId;
}

// ---------------------------------------------------------------------------
// Clicks and suggestions

double VxDigitalDigitizer::CaptureFactor(double screenScalePercent) {
  // Keeps the capture radius constant on the screen: at 50 percent zoom the factor is 2, at 200
  // percent it stays 1. A scale of 0 counts as 1 percent and gives 100, which also avoids dividing
  // by zero.
  const double scale = screenScalePercent == 0.0 ? 1.0 : screenScalePercent;
  return scale < 100.0 ? 100.0 / scale : 1.0;
}

bool VxDigitalDigitizer::SendClick(const VxPoint& point, int button, bool suggestion) {
  if (!IsProjectValid()) return false;
  VxPhoto* photo = FindPhoto(point.GetPhotoId(), false);
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  // Without a photo there is nothing to snap to, so a real click goes on unchanged and a
  // suggestion is dropped.
  if (!photo) return suggestion ? false : VxDigitizer::Send2D(point, button);
  if (suggestion) {
    if (items) {
      items->Suggestions().Replace(new VxDrawItemSymbol(point.GetId(), point.X, point.Y,
                                                        VxMeasureDrawStyles::Symbol(VxMeasureDrawStyles::Suggestion)));
      RedrawPhotoImageView(photo);
    }
    return false;
  }
  if (items) {
    double distance = 0.0;
    if (const VxDrawItemSymbol* nearest = items->Suggestions().FindNearest(point.X, point.Y, &distance)) {
      // The symbol size is widened by the zoom: size 10 at 50 percent captures within 20 image
      // pixels.
      const double radius = nearest->style->size * CaptureFactor(ScreenScaleOf(*photo));
      if (distance <= radius) {
        // The copy keeps the click's photo id but takes the suggestion's id and position. It must
        // be filled before Delete, after which nearest may no longer be read.
        VxPoint snapped(point);
        snapped.SetId(nearest->GetId());
        snapped.X = nearest->x;
        snapped.Y = nearest->y;
        items->Suggestions().Delete(const_cast<VxDrawItemSymbol*>(nearest));
        RedrawPhotoImageView(photo);
        return VxDigitizer::Send2D(snapped, button);
      }
      items->Suggestions().Delete(0u);
      RedrawPhotoImageView(photo);
    }
  }
  return VxDigitizer::Send2D(point, button);
}

bool VxDigitalDigitizer::DeleteSuggestionAt(const VxPoint& point, bool redraw) {
  VxPhoto* photo = FindPhoto(point.GetPhotoId(), false);
  VxAttributeDrawItem* items = VxAttributeDrawItem::Find(photo);
  if (!items) return false;
  double distance = 0.0;
  VxDrawItemSymbol* nearest = items->Suggestions().FindNearest(point.X, point.Y, &distance);
  // Uses the plain symbol size, without the zoom factor SendClick applies. The result is true even
  // when no suggestion was near enough.
  if (nearest && distance <= nearest->style->size) {
    items->Suggestions().Delete(nearest);
    if (redraw) RedrawPhotoImageView(photo);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Automatic targets

int VxDigitalDigitizer::MeasureSignaledPoints(const VxPoint& objectPoint, bool imoList) {
  if (!CDlgTargetscannerSingleton::IsDlgRunning()) return 0;
  VxTargetScanDialog* dialog = CDlgTargetscannerSingleton::Dialog();
  int confirmed = 0;
  for (VxPhoto* photo = FindFirstPhoto(); photo; photo = FindNextPhoto(photo, false)) {
    // The prediction projects the object point into the photo, which needs its orientation.
    if (!photo->IsDigital() || !photo->IsActive() || !photo->HasAOR()) continue;
    VxAttributeImage* image = VxAttributeImage::Find(photo);
    ImageMap<VxBgra>* pixels = image && image->IsValid() ? image->GetBgraMap() : nullptr;
    if (!pixels) continue;
    const VxPointList* list = imoList ? photo->GetImoList() : photo->GetMeasureList();
    if (list->Find(objectPoint.GetId())) continue;
    VxPoint predicted(objectPoint);
    photo->ConvertBiko(&predicted, ObjectToBiko);
    // The region is tested in Biko coordinates, so this must stay between the two conversions.
    if (!photo->GetBikoRegion().Overlap(predicted)) continue;
    photo->ConvertBiko(&predicted, BikoToPixel);
    const int rows = pixels->GetHeight();
    VxTargetScanner scanner;
    VxTargetScanReport report;
    // The scanner counts rows downwards, the photo's pixels upwards: with 3000 rows, y = 1000 is
    // passed as 2000. The found position is flipped back the same way below.
    const bool found = scanner.DoTargetScan(*pixels, static_cast<int>(predicted.X),
                                            static_cast<int>(rows - predicted.Y), dialog->GetSettings(), report);
    // Shown before the result is tested, so failed scans are reported too.
    dialog->ShowReport(report);
    if (!found) continue;
    const VxFineScanTarget& target = scanner.GetTarget();
    // One and a half diameters, with the diameter cut to whole pixels first: 12.7 becomes 12 and
    // allows 18 pixels on each axis.
    const double limit = 1.5 * static_cast<int>(target.GetDiameter());
    // The prediction against the target found, per axis.
    const bool close =
        std::fabs(predicted.X - target.GetX()) <= limit && std::fabs(rows - predicted.Y - target.GetY()) <= limit;
    VxPoint measured(0, target.GetX(), rows - target.GetY());
    // SendClick finds the photo through this id. The point's own id stays 0.
    measured.SetPhotoId(photo->GetId());
    SendClick(measured, kTargetKey, !close);
    // Counts finds close to the prediction; the answer of SendClick is not considered.
    if (close) ++confirmed;
  }
  return confirmed;
}

// ---------------------------------------------------------------------------
// The magnifier's sink

void VxDigitalDigitizer::SinkAdapter::Send2D(const VxPoint& point, int key, bool suggestion) {
  // The sink's interface returns nothing, so the engine's answer ends here.
  m_rDigitizer.SendClick(point, key, suggestion);
}

void VxDigitalDigitizer::SinkAdapter::Send3D(const VxPoint& point, int flags) {
  // The qualified name calls the base version directly, without virtual dispatch.
  m_rDigitizer.VxDigitizer::Send3D(point, flags);
}

void VxDigitalDigitizer::SinkAdapter::DeleteSuggestion(const VxPoint& point, bool redraw) {
  m_rDigitizer.DeleteSuggestionAt(point, redraw);
}

bool VxDigitalDigitizer::SinkAdapter::IsMeasureCrossBelowMouseEnabled(unsigned int photoId) const {
  return m_rDigitizer.IsMeasureCrossBelowMouseEnabled(photoId);
}

bool VxDigitalDigitizer::SinkAdapter::IsEnabled() const { return m_rDigitizer.IsDigitizerEnabled(); }
