/*
 * Builds image-window test data whose pixels can be predicted. A colour formula fills an RGB byte
 * buffer, which becomes an image that serves a document's photo or is handed to a view. The view
 * turns the magnifier keys and middle presses it gets into text lines and drops their modifiers.
 */
#include "gui/testsupport/VxImageViewFixtures.h"

#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <cstdint>
#include <vector>

// The mask wraps each channel into 0..255: (40, 30) gives red 280 & 255 = 24, green 330 & 255 =
// 74, blue 250.
QColor VxPatternColour(int x, int y) { return QColor((x * 7) & 255, (y * 11) & 255, ((x + y) * 3 + 40) & 255); }

std::unique_ptr<VexaGmImage> VxMakePatternImage(int width, int height) {
  // The cast comes first so that the whole product is computed in size_t, not int.
  std::vector<std::uint8_t> bytes(std::size_t(width) * height * 3);
  std::uint8_t* p = bytes.data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const QColor c = VxPatternColour(x, y);
      *p++ = std::uint8_t(c.red());
      *p++ = std::uint8_t(c.green());
      *p++ = std::uint8_t(c.blue());
    }
  auto image = std::make_unique<VexaGmImage>();
  image->read(unsigned(width), unsigned(height), "RGB", Magick::CharPixel, bytes.data());
  return image;
}

VxTestPhotoDocument::VxTestPhotoDocument(int width, int height) : m_pProject(std::make_unique<VxProject>()) {
  VxPhoto photo(7, String("pattern.jpg"));
  photo.SetPhototype(Digital);
  photo.SetDigiRegion(VxRegion(0, 0, width, height));
  VxPhoto* added = m_pProject->AddPhoto(photo);
  auto* image = new VxAttributeImage();
  image->SetImage(VxMakePatternImage(width, height).release());
  added->GetAttributeList()->Add2(image);
}

VxTestPhotoDocument::~VxTestPhotoDocument() = default;

// Searches by id on each call, so 7 must match the id given in the constructor.
VxPhoto* VxTestPhotoDocument::Photo() const { return m_pProject->FindPhoto(7u); }

VxRecordingImageView::VxRecordingImageView(std::unique_ptr<VexaGmImage> image, QWidget* parent)
    : CImageViewBase(parent), m_pImage(std::move(image)) {}

VxRecordingImageView::~VxRecordingImageView() = default;

void VxRecordingImageView::SendMagnifierKey(int vk, Qt::KeyboardModifiers) {
  calls.push_back("key " + std::to_string(vk));
}

void VxRecordingImageView::MiddlePress(QPoint client, Qt::KeyboardModifiers) {
  calls.push_back("middle " + std::to_string(client.x()) + " " + std::to_string(client.y()));
}
