// Coded-target analysis of a rectified photo.
#include "compute/matching/VxAnalyzeAutoTargetPhoto.h"

#include "compute/matching/VxBgraImageAttribute.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxImageAdjust.h"
#include "match/targets/rings/VxAnalyzeAutoTarget.h"

// Does the whole analysis while the object is being built, so the getters just hand out stored
// results. One of the photo's two images is picked and made grey in place, copied into a byte map
// and given to the ring analysis. With no usable image the constructor returns early and the
// fields keep their defaults.
VxAnalyzeAutoTargetPhoto::VxAnalyzeAutoTargetPhoto(VxPhoto* photo) {
  VxBgraImageAttribute* image = VxBgraImageAttribute::Find(photo, "image");
  VxBgraImageAttribute* thumbnail = VxBgraImageAttribute::Find(photo, "thumbnail");
  VxBgraImageAttribute* chosen = thumbnail;
  if (image && (!thumbnail || image->image.GetWidth() > thumbnail->image.GetWidth())) chosen = image;
  if (!chosen || chosen->image.IsEmpty()) return;
  ImageMap<VxBgra>& pixels = chosen->image;
  VxConvertToGrey(pixels);
  ImageMap<unsigned char> grey(pixels.GetWidth(), pixels.GetHeight(), false);
  // Takes the green channel as the grey value, which is why the conversion has to run first.
  for (std::size_t i = 0; i < grey.CellCount(); ++i) grey[i] = pixels[i].g;
  const VxAnalyzeAutoTarget analysis(grey);
  m_Code = analysis.GetCode();
  m_bTarget = analysis.IsTarget();
  m_RejectedCode = analysis.GetRejectedCode();
  m_IllegibleCode = analysis.GetIllegibleCode();
  m_HasCodeRing = analysis.HasCodeRing();
  m_Analysed = true;
  if (analysis.HasMessage()) photo->SetComment(String(analysis.GetMessage().c_str()));
}

VxAnalyzeAutoTargetPhoto::~VxAnalyzeAutoTargetPhoto() = default;
