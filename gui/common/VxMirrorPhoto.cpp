/*
 * Flips an orthophoto's loaded image and toggles the matching mirror flag on the photo in the same
 * call, after checks that leave both untouched on failure.
 */
#include "gui/common/VxMirrorPhoto.h"

#include "core/model/VxOrthoPhoto.h"
#include "imaging/attributes/VxAttributeImage.h"

bool VxMirrorPhoto::Vertical() { return Mirror(true); }
bool VxMirrorPhoto::Horizontal() { return Mirror(false); }

bool VxMirrorPhoto::Mirror(bool vertical) {
  if (!m_pPhoto || !m_pPhoto->IsOrthoPhoto()) return false;
  VxAttributeImage* attribute = VxAttributeImage::Find(m_pPhoto);
  VexaGmImage* image = attribute && attribute->IsValid() ? attribute->GetImage() : nullptr;
  if (!image || !image->isValid()) return false;
  // The static cast relies on the IsOrthoPhoto test above.
  auto* ortho = static_cast<VxOrthoPhoto*>(m_pPhoto);
  if (vertical) {
    image->MirrorVertical();
    ortho->ToggleMirrorX();  // bit value 1
  } else {
    image->MirrorHorizontal();
    ortho->ToggleMirrorY();  // bit value 2
  }
  return true;
}
