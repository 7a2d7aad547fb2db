// The digital rectification with the image class (VxDigitalVxspGUI.h).

#include "gui/measure/VxDigitalVxspGUI.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxProgressBarRouter.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxVxspPlaneInfo.h"
#include "gui/common/VxGUIModule.h"
#include "gui/common/VxLaunchers.h"
#include "gui/images/VexaGuiImage.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "imaging/attributes/VxPhotoImagePorts.h"
#include "imaging/geotiff/VxGeoTiffData.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

std::function<bool(VxPhoto*)>& PhotoWindowOpener() {
  static std::function<bool(VxPhoto*)> opener;
  return opener;
}

// A photo whose image a window shows keeps it.
bool HasOpenWindow(const VxPhoto* photo) {
  const VxAttributeGUI* gui = VxAttributeGUI::Find(photo);
  return gui && gui->GetImageView();
}

void UnloadUnlessShown(VxPhoto* photo) {
  if (photo && !HasOpenWindow(photo)) VxAttributeImage::Delete(photo);
}

// A white image of w x h pixels; null, with the image class's report, when
// the memory for it cannot be had.
std::unique_ptr<VexaGmImage> NewWhiteImage(int w, int h) {
  auto image = std::make_unique<VexaGuiImage>();
  // The library holds 8 bytes per pixel.
  const std::uint64_t bytes = std::uint64_t(w) * std::uint64_t(h) * 8u;
  const std::uint64_t budget = VexaGmImage::GetMemoryBudget();
  if (bytes > budget) {
    image->ReportError("Unable to create an image of %d x %d pixels: it needs %llu MB, more than the %llu MB available",
                       w, h, static_cast<unsigned long long>(bytes >> 20),
                       static_cast<unsigned long long>(budget >> 20));
    return nullptr;
  }
  auto white = std::make_unique<VexaGuiImage>(GearRect(w, h));
  if (!white->isValid() || white->Width() != w || white->Height() != h) {
    image->ReportError("Unable to create an image of %d x %d pixels", w, h);
    return nullptr;
  }
  return white;
}

}  // namespace

void VxDigitalVxspGUI::SetPhotoWindowOpener(std::function<bool(VxPhoto*)> opener) {
  PhotoWindowOpener() = std::move(opener);
}

VxDigitalVxspGUI::VxDigitalVxspGUI(VxMeasure* measure, int run) : VxDigitalVxsp(measure) {
  if (run != 0) DoDigital();
}

VxDigitalVxspGUI::~VxDigitalVxspGUI() { UnloadBitmaps(); }

VxPhoto* VxDigitalVxspGUI::PhotoOf(VxRectPlane* plane) const {
  if (!plane) return nullptr;
  if (m_pSinglePhoto) return m_pSinglePhoto;
  VxProject* project = GetProject();
  return project ? project->GetPhotoList()->Find(plane->GetPhotoId()) : nullptr;
}

bool VxDigitalVxspGUI::LoadBitmaps() {
  for (VxRectPlane* plane = m_Mosaik.First(); plane;) {
    VxRectPlane* next = plane->Next();
    VxPhoto* photo = PhotoOf(plane);
    if (!photo || !VxAttributeImage::FindOrAdd(photo)) delete m_Mosaik.Subtract(plane);
    plane = next;
  }
  return m_Mosaik.UpdateAllMinMax();
}

bool VxDigitalVxspGUI::UnloadBitmaps() {
  ReleaseSourcePixels();
  if (m_pSinglePhoto) {
    UnloadUnlessShown(m_pSinglePhoto);
    return true;
  }
  if (VxProject* project = GetProject())
    for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) UnloadUnlessShown(photo);
  return true;
}

// The photo's pixels are only read: a copy of them, exported once, spares
// the image's own view and its write-back.
VxPixelImage* VxDigitalVxspGUI::GetBitmap(VxRectPlane* plane) {
  VxPhoto* photo = PhotoOf(plane);
  VxAttributeImage* attribute = photo ? VxAttributeImage::FindOrAdd(photo) : nullptr;
  VexaGmImage* image = attribute && attribute->IsValid() ? attribute->GetImage() : nullptr;
  if (!image || image->HasPixelView()) return image;
  if (image == m_pSourceImage && m_pSourcePixels) return m_pSourcePixels.get();
  ReleaseSourcePixels();
  auto pixels = std::make_unique<VxPixelBuffer>();
  if (!pixels->Create(image->Width(), image->Height())) {
    image->ReportError("Cant Get PixelView");
    return nullptr;
  }
  // The export reports its own failure.
  if (!image->ExportPixels(pixels->GetBytes(), "BGRO")) return nullptr;
  m_pSourceImage = image;
  m_pSourcePixels = std::move(pixels);
  return m_pSourcePixels.get();
}

void VxDigitalVxspGUI::ReleaseSourcePixels() {
  m_pSourcePixels.reset();
  m_pSourceImage = nullptr;
}

bool VxDigitalVxspGUI::CalcVxspDigital(VxPixelImage* image) {
  VxBusyScope busy;
  const bool drawn = RenderVxspPlanes(image);
  ReleaseSourcePixels();
  return drawn;
}

bool VxDigitalVxspGUI::DlgSelectPhotoAndPlane() { return VxLaunch::DoDlgVxspDigital(this); }

bool VxDigitalVxspGUI::CalcVxspBitmap(VxPixelImage* image, bool extend) {
  // The image's pixel view stays open from the background to the end of the
  // drawing: one write-back. The background covers the whole view, so the
  // image class's view is opened without exporting the old pixels.
  if (!image) return false;
  auto* gm = dynamic_cast<VexaGmImage*>(image);
  if (gm && !gm->HasPixelView()) {
    if (!gm->BeginPixelOverwrite(m_Background)) return false;
  } else {
    if (!image->BeginPixelOperation()) return false;
    VxPixel* pixels = image->GetViewPixels();
    std::fill(pixels, pixels + std::int64_t(image->GetViewWidth()) * image->GetViewHeight(), m_Background);
  }
  if (!LoadBitmaps()) {
    image->EndPixelOperation();
    return false;
  }
  CalcVxspMatrixes(VxSize{image->Width(), image->Height()}, extend);
  return CalcVxspDigital(image);
}

int VxDigitalVxspGUI::FillVxspPreviewBitmap(VxPixelImage* image) { return FillVxspPreview(image, m_Background); }

VexaGmImage* VxDigitalVxspGUI::CalcVxspDoubleThumbnail() {
  const int w = GetBitmapX(), h = GetBitmapY();
  if (w <= 0 || h <= 0) return nullptr;
  const double f = 256.0 / std::max(h, w);
  std::unique_ptr<VexaGmImage> thumbnail = NewWhiteImage(std::max(1, int(w * f)), std::max(1, int(h * f)));
  if (!thumbnail) return nullptr;
  SaveMosaik();
  CalcVxspBitmap(thumbnail.get(), false);
  RestoreMosaik();
  return thumbnail.release();
}

// The orthophoto: thumbnail, image of the current size with the planes
// drawn, statistics, pixel rectangle, plane infos, object region and scale
// from the image's corners, and GeoTIFF tags (pixel scale and three tie
// points: the raster's upper-left, upper-right and lower-right corners) in
// the image's tag set 2. It joins the project only once all this
// has worked, so a failure leaves no half-made orthophoto there.
VxOrthoPhoto* VxDigitalVxspGUI::CalcVxspPhoto(bool openWindow) {
  const int w = GetBitmapX(), h = GetBitmapY();
  if (w <= 0 || h <= 0) return nullptr;
  VxProject* project = GetProject();

  std::unique_ptr<VexaGmImage> target = NewWhiteImage(w, h);
  if (!target) return nullptr;
  std::unique_ptr<VexaGmImage> thumbnail(CalcVxspDoubleThumbnail());
  if (!thumbnail) return nullptr;
  auto ortho = std::make_unique<VxOrthoPhoto>(project ? project->GetOrthoPhotoList()->GetFreeId(0) : 1u);
  auto* small = new VxAttributeThumbnail();
  small->SetLoadThumbnailOnAdd(0);
  small->SetImage(thumbnail.release());
  ortho->AddAttribute(small);
  ortho->SetMaxAngle(GetMaxAngleDeg());

  if (!CalcVxspBitmap(target.get(), false)) return nullptr;
  ortho->SetStatPixel(m_nCalcPixel);
  ortho->SetStatTime(m_dCalcTime);
  ortho->SetDigiRegion(VxRegion(0, 0, w, h));
  ortho->SetBikoRegion(VxRegion(0, 0, w, h));
  VxMatrix toMosaic(m_Matrix);
  for (VxRectPlane* plane = m_Mosaik.First(); plane; plane = plane->Next())
    ortho->VxspPlaneList()->Add(new VxVxspPlaneInfo(toMosaic, plane));

  // The output covers w / scale by h / scale mosaic units.
  VxPoint c1, c2, c3, c4;
  if (ortho->GetImageCorners(&c1, &c2, &c3, &c4)) {
    ortho->SetObjectRegion(VxRegion(c1.X, c1.Y, c1.X + w / m_dScale, c1.Y + h / m_dScale));
    ortho->SetScale(m_dScale);
    VxGeoTiffData geo;
    geo.InitKeyDirectory();
    geo.SetModelType(1);
    geo.SetRasterType(1);
    geo.SetPixelScale(1.0 / m_dScale, 1.0 / m_dScale, 0.0);
    // The image's corners go round from its lower-left (c1) over c2 and c3
    // to its upper-left (c4); GeoTIFF raster rows run down from the
    // upper-left corner, so raster (0, 0) is c4 and (w, h) is c2.
    geo.AddTiePoint(0, 0, 0, c4.X, c4.Y, c4.Z);
    geo.AddTiePoint(w, 0, 0, c3.X, c3.Y, c3.Z);
    geo.AddTiePoint(w, h, 0, c2.X, c2.Y, c2.Z);
    geo.WriteTags(target->GetTagSet(2));
  }
  auto* image = new VxAttributeImage();
  image->SetImage(target.release());
  ortho->AddAttribute(image);

  VxOrthoPhoto* result = ortho.release();
  if (project) project->GetOrthoPhotoList()->Add(result);
  if (openWindow && PhotoWindowOpener()) PhotoWindowOpener()(result);
  return result;
}

bool VxDigitalVxspGUI::CreateStatusBar(int total) {
  VxProgressBarRouter::ShowProgressBar(VxGUIModule().String(866).toUtf8().constData(), 0, total);
  return true;
}

bool VxDigitalVxspGUI::UpdateStatusBar(int position) {
  VxProgressBarRouter::SetProgressBarPos(position);
  return true;
}

bool VxDigitalVxspGUI::StopStatusBar() {
  VxProgressBarRouter::HideProgressBar();
  return true;
}
