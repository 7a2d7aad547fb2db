#pragma once
// VxDigitalVxspGUI: the digital rectification with the image class. It
// loads the images of the planes' photos (the photos' "image" attributes),
// draws the planes into a target image with the span fillers
// (VxDigitalVxsp::RenderVxspPlanes), paints the schematic and the thumbnail,
// and makes the resulting orthophoto with its GeoTIFF tags, adds it to the
// project and opens its window. Progress goes to the main window's bar
// ("Entzerre"). The rectification dialog runs through the slot
// DoDlgVxspDigital.
//
// One object serves one rectification command; its end unloads the images
// that no window shows. GUI thread only.

#include "compute/rectify/VxDigitalVxsp.h"
#include "core/image/VxPixel.h"
#include "core/image/VxPixelBuffer.h"

#include <functional>
#include <memory>

class VexaGmImage;
class VxPhoto;

class VxDigitalVxspGUI : public VxDigitalVxsp {
 public:
  static constexpr VxPixel kWhite{255, 255, 255, 0};

  // With run non-zero the whole rectification runs at once (DoDigital).
  explicit VxDigitalVxspGUI(VxMeasure* measure, int run = 0);
  VxDigitalVxspGUI(const VxDigitalVxspGUI& other) = default;
  VxDigitalVxspGUI& operator=(const VxDigitalVxspGUI& other) = default;
  ~VxDigitalVxspGUI() override;

  // The background of the target images; white at first.
  const VxPixel& GetBackGroundColor() const { return m_Background; }
  void SetBackGroundColor(const VxPixel& colour) { m_Background = colour; }

  // Loads the image of every plane's photo; a plane whose image cannot be
  // loaded leaves the mosaic. Whether the mosaic's extent could be had.
  bool LoadBitmaps() override;
  // Unloads the images of the single photo, or of every photo of the
  // project, that no window shows. True.
  bool UnloadBitmaps() override;
  // Draws the planes (matrices made) with the wait cursor on.
  bool CalcVxspDigital(VxPixelImage* image) override;
  // The rectification dialog (slot DoDlgVxspDigital); true on OK, false
  // while nobody fills the slot.
  bool DlgSelectPhotoAndPlane() override;
  // The pixels of the plane's photo (its image loaded when needed), for
  // reading: an 8-bit copy, made once and kept while the following planes
  // come from the same photo; the image itself when its pixel view is open.
  // Null when the image cannot be had.
  VxPixelImage* GetBitmap(VxRectPlane* plane) override;
  // Background, images, matrices for the image's size, planes. False for a
  // null image or when no image of the planes could be loaded.
  bool CalcVxspBitmap(VxPixelImage* image, bool extend) override;
  // The orthophoto of the current size (see the .cpp); null for a size of
  // 0, when the image cannot be had (too large: the image class's message)
  // or nothing could be drawn. With a measuring object and a project it is
  // in the project's orthophoto list under its next free id (the project
  // owns it); otherwise it has id 1 and the caller owns it.
  VxOrthoPhoto* CalcVxspPhoto(bool openWindow) override;

  // The schematic of the planes in greens on the background (no images
  // loaded); 1.
  int FillVxspPreviewBitmap(VxPixelImage* image);
  // The result at 256 pixels on its longer side, on a saved copy of the
  // mosaic; owned by the caller, null for a size of 0.
  VexaGmImage* CalcVxspDoubleThumbnail();

  // How a photo's window is opened (the framework's); none at first.
  static void SetPhotoWindowOpener(std::function<bool(VxPhoto*)> opener);

 protected:
  bool CreateStatusBar(int total) override;
  bool UpdateStatusBar(int position) override;
  bool StopStatusBar() override;

 private:
  // The photo of a plane: the single photo when one is set, else the
  // project's photo with the plane photo's id.
  VxPhoto* PhotoOf(VxRectPlane* plane) const;

  // Drops the copy of the last photo's pixels.
  void ReleaseSourcePixels();

  VxPixel m_Background = kWhite;
  const VexaGmImage* m_pSourceImage = nullptr;
  std::unique_ptr<VxPixelBuffer> m_pSourcePixels;
};
