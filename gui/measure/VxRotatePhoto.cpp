/*
 * Sets the photo's new rotation first, then turns the pixels and whatever was placed by the old
 * orientation. Rotate derives the quarter turns from the rotation the photo holds on entry, so
 * that value has to match its loaded image and thumbnail. AdjustAttributeDrawItem then replaces
 * the measurement symbols, and RotateGeoreference serves orthophotos with a valid image. The view
 * is redrawn last, after these steps.
 */
#include "gui/measure/VxRotatePhoto.h"

#include "compute/rectify/VxMeasure.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/measure/VxMeasureGUI.h"
#include "imaging/IGImageTag.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "imaging/geotiff/VxGeoTiffData.h"

#include <QApplication>
#include <QCursor>

VxRotatePhoto::~VxRotatePhoto() = default;

void VxRotatePhoto::RotateGeoreference(VexaGmImage& image, int from, int to) {
  // The georeference as read from the file sits in the first tag set; once
  // turned it lives in the second, and the first set's key directory is
  // renumbered so that it is not taken again.
  IGImageTagArray& first = image.GetTagSet(0);
  IGImageTagArray& second = image.GetTagSet(1);
  // After a first call the key directory is found in the second set only, whose tie points are
  // already turned, so from has to be the rotation they were last written for.
  const IGImageTagArray& source = first.FindTag(VxTagGeoKeyDirectory) ? first : second;
  VxGeoTiffData data;
  // Read before the loop below changes the first set, which may be the source itself.
  data.ReadTags(&source);
  data.RotateTiePoints(from, to);
  for (int i = 0; i < first.Size(); ++i) {
    const IGImageTag& tag = first[i];
    if (tag.GetId() != VxTagGeoKeyDirectory) continue;
    first[i] = IGImageTag(VxTagGeoDoubleParams, tag.GetType(), tag.GetData(), tag.GetLength());
    break;
  }
  data.WriteTags(second);
}

void VxRotatePhoto::Rotate(int rotation) {
  VxPhoto* photo = GetPhoto();
  if (!photo) return;
  rotation = ((rotation % 4) + 4) % 4;
  const int previous = photo->GetDigPictRot();
  // The remainder of a negative difference is negative in C++, hence the added 4: from 3 to 1
  // gives -2, then 2 turns.
  const int turns = ((rotation - previous) % 4 + 4) % 4;
  photo->SetDigPictRot(rotation);
  photo->SetRotation(rotation);
  // Override cursors need a QApplication; under a plain QCoreApplication the rotation runs without
  // one.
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
    if (image && image->IsValid())
      RotateGeoreference(*image->GetImage(), previous, rotation);
    else
      VxPrompts::Beep();
  }
  RedrawPhotoImageView(photo);
}

void VxRotatePhoto::AdjustAttributeDrawItem() {
  VxPhoto* photo = GetPhoto();
  VxAttributeDrawItem* items = VxAttributeDrawItem::Find(photo);
  if (!items) return;
  // Null unless the current measuring object is a VxMeasureGUI; the old symbols are then deleted
  // without replacement.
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
  // Suggestions and epipolar lines also belong to the old orientation, but are not rebuilt here.
  items->Suggestions().Delete(0u);
  items->EpipolarLines().Delete(0u);
}
