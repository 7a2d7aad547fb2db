#include "gui/measure/VxRotatePhoto.h"

#include "compute/rectify/VxMeasure.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/measure/VxMeasureGUI.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QApplication>
#include <QCursor>

VxRotatePhoto::~VxRotatePhoto() = default;

void VxRotatePhoto::Rotate(int rotation) {
  VxPhoto* photo = GetPhoto();
  if (!photo) return;
  rotation = ((rotation % 4) + 4) % 4;
  const int previous = photo->GetDigPictRot();
  const int turns = ((rotation - previous) % 4 + 4) % 4;
  photo->SetDigPictRot(rotation);
  const bool waitCursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  if (waitCursor) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (VxAttributeImage* image = VxAttributeImage::Find(photo); image && image->IsValid())
    image->RotateMultiple90(turns);
  VxAttributeGUI::Regen(photo);
  if (VxAttributeThumbnail* thumbnail = VxAttributeThumbnail::Find(photo); thumbnail && thumbnail->IsValid())
    thumbnail->RotateMultiple90(turns);
  if (waitCursor) QApplication::restoreOverrideCursor();
  AdjustReseauOrVxspTrafo(previous, turns);
  AdjustAttributeDrawItem();
  if (photo->IsOrthoPhoto()) {
    // An orthophoto without image keeps its georeference.
    VxAttributeImage* image = VxAttributeImage::Find(photo);
    if (!image || !image->IsValid()) VxPrompts::Beep();
  }
  RedrawPhotoImageView(photo);
}

void VxRotatePhoto::AdjustAttributeDrawItem() {
  VxPhoto* photo = GetPhoto();
  VxAttributeDrawItem* items = VxAttributeDrawItem::Find(photo);
  if (!items) return;
  auto* measure = dynamic_cast<VxMeasureGUI*>(VxMeasure::GetInstance());
  // The symbols sit on image positions: they are made anew.
  if (items->ImageMeasurements().Count() != 0) {
    items->ImageMeasurements().Delete(0u);
    if (measure) measure->AddImoAsDrawItemSymbol(0, photo, false);
  }
  if (items->MeasuredPoints().Count() != 0) {
    items->MeasuredPoints().Delete(0u);
    if (measure) measure->AddMeasureAsDrawItemSymbol(0, photo);
  }
  items->Suggestions().Delete(0u);
  items->EpipolarLines().Delete(0u);
}
