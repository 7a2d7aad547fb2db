// Rectified images of one plane, the dialog-driven computation and the
// pinhole copy of a photo (VxDigitalVxsp.h).

#include <algorithm>
#include <cstdio>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxDigitalVxsp.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxReseauMeasurement.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxReseauFile.h"

namespace {

double LimitBitmapScale(double percent) { return std::clamp(percent, 2.0, 1000.0); }

}  // namespace

void VxDigitalVxsp::DeleteUnlisted(VxOrthoPhoto* ortho) {
  // The GUI's hook may have put the orthophoto into the project already.
  if (ortho && !(GetProject() && GetOrthoPhotoList()->Exist(ortho))) delete ortho;
}

void VxDigitalVxsp::SetBitmapScaleFromPixelSize(double pixelSize) {
  if (pixelSize == 0.0) return;
  if (m_nDefaultBitmapX == 0) m_nDefaultBitmapX = 1;
  m_dBitmapScale = LimitBitmapScale((m_Mosaik.Width() * 100.0 / pixelSize) / m_nDefaultBitmapX);
}

bool VxDigitalVxsp::DoDigital() {
  if (!m_pMeasure) return false;
  m_pMeasure->PushControl();
  m_pMeasure->DisableDigitizer();
  if (DlgSelectPhotoAndPlane()) DeleteUnlisted(CalcVxspPhoto(true));
  m_pMeasure->PopControl(false);
  return true;
}

VxOrthoPhoto* VxDigitalVxsp::DoCalcSinglePlane(unsigned int photoId, unsigned int trafoId, double pixelSize) {
  m_dBitmapScale = 100.0;
  if (!BuildPlaneMosaik(photoId, trafoId)) return nullptr;
  SetBitmapScaleFromPixelSize(pixelSize);
  return CalcVxspPhoto(false);
}

VxOrthoPhoto* VxDigitalVxsp::DoCalcSinglePlane(VxPhoto* photo, unsigned int trafoId, double pixelSize) {
  m_dBitmapScale = 100.0;
  EmptyMosaik();
  if (!photo) return nullptr;
  m_pSinglePhoto = photo;
  VxVxspTrafo* trafo = photo->FindVxspTrafo(trafoId);
  if (!trafo) return nullptr;
  m_Mosaik.Add(new VxRectPlane(photo, trafo));
  FinishMosaik();
  SetBitmapScaleFromPixelSize(pixelSize);
  return CalcVxspPhoto(false);
}

VxPhoto* VxDigitalVxsp::DoCalcPinholeImage(VxPhoto* photo, double scale) {
  m_dBitmapScale = 100.0;
  m_bShowProgress = false;
  EmptyMosaik();
  if (!photo) return nullptr;
  m_pSinglePhoto = photo;

  // The rectification onto the photo's own image plane with the lens
  // distortion taken out.
  VxVxspTrafo pinhole;
  pinhole.SetActive(true);
  pinhole.SetDistortCameraParam(photo->GetCamera());
  pinhole.SetDistortCameraFlag(true);
  pinhole.SetName(photo->GetCamera().GetName() + " + " + photo->GetReseauTrafoName() + " Pinhole");
  VxVxspTrafo* added = photo->AddVxspTrafo(pinhole, true);

  m_Mosaik.Add(new VxRectPlane(photo, added));
  FinishMosaik();
  m_dBitmapScale = LimitBitmapScale(scale * 100.0);
  VxOrthoPhoto* rectified = CalcVxspPhoto(false);

  // The planes refer to the temporary trafo: they go with it.
  m_Mosaik.Destroy();
  delete photo->GetVxspList()->Subtract(added);
  if (!rectified) return nullptr;

  auto* result = new VxPhoto(*photo);
  rectified->GetAttributeList()->MoveAttributes(result->GetAttributeList(), result);
  char name[16];
  std::snprintf(name, sizeof name, "%d", int(photo->GetId()));
  result->SetName(name);
  VxCamera camera(result->GetCamera());
  camera.SetPinholeCamera();
  result->SetCamera(camera);

  if (rectified->VxspPlaneList()->Count() > 0) {
    VxReseauFile reseau;
    reseau.CreateDigitalFormat(rectified->GetDigiRegion(), rectified->GetObjectRegion());
    result->SetActiveFlag(1);
    VxReseauMeasurement measurement(m_pMeasure, true);
    int rotation = 0;
    measurement.DoDigitalAutoReseauMeasurement(result, rotation, &reseau);
  }

  for (const VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) {
    VxPoint corrected(*imo);
    pinhole.Transform(imo, &corrected);
    corrected.SetId(imo->GetId());
    corrected.SetPhotoId(result->GetId());
    result->GetImoList()->Add(corrected);
  }
  // Its image has moved: the rectified image itself goes, also out of the
  // project when the hook put it there.
  if (GetProject() && GetOrthoPhotoList()->Exist(rectified)) GetOrthoPhotoList()->Subtract(rectified);
  delete rectified;
  return result;
}
