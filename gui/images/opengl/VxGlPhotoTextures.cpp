/*
 * Walks the photo list and turns each usable thumbnail into a picture for its camera station.
 * Photos without orientation, a valid thumbnail or a bitmap are skipped, so the result can be
 * shorter than the list and is matched by photoId, not by position.
 */
#include "gui/images/opengl/VxGlPhotoTextures.h"

#include "core/model/VxPhoto.h"
#include "gui/images/VxImageDisplay.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "opengl/GlCoordPainter.h"

int VxGlTextureQuarterTurns(int rotation) { return GlCoordPainter::ThumbnailQuarterTurns(rotation); }

std::vector<VxGlPhotoTexture> VxGlPhotoTextures(const VxPhotoList* photos) {
  std::vector<VxGlPhotoTexture> textures;
  if (photos == nullptr) return textures;
  for (const VxPhoto* photo = photos->First(); photo != nullptr; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    const VxAttributeThumbnail* thumbnail = VxAttributeThumbnail::Find(photo);
    if (thumbnail == nullptr || !thumbnail->IsValid()) continue;
    VexaGmImage turned(*thumbnail->GetImage());
    turned.RotateMultiple90(VxGlTextureQuarterTurns(photo->GetRotation()));
    const QImage* bitmap = VxImageDisplay::GetOrCreateDIB(turned);
    if (bitmap == nullptr) continue;
    // The bitmap was obtained from turned, which ends with this pass; the deep copy keeps the
    // picture usable afterwards.
    textures.push_back({photo->GetId(), bitmap->copy()});
  }
  return textures;
}
