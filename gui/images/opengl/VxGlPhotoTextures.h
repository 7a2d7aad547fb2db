#pragma once
// The photo textures of the camera stations in the 3-D view: one picture
// per oriented photo with a valid thumbnail, turned from the way the
// photo's view shows it into the camera's frame, in which the station draws
// it.

#include <QImage>

#include <vector>

class VxPhotoList;

struct VxGlPhotoTexture {
  unsigned int photoId = 0;
  QImage image;
};

// Counter-clockwise quarter turns for a photo with rotation quarter turns
// (GlCoordPainter::ThumbnailQuarterTurns): 0 → 0, 1 → 3, 2 → 2, 3 → 1.
int VxGlTextureQuarterTurns(int rotation);

// The textures of the list's photos in list order; none for a null list.
std::vector<VxGlPhotoTexture> VxGlPhotoTextures(const VxPhotoList* photos);
