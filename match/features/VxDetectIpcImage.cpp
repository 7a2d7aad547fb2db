// The detector's form for the detection program: the exchange image read
// from a file and detected at full size.

#include "match/features/VxDetectFeaturePoints.h"

#include "core/base/VxParallelFor.h"
#include "core/model/VxFileBuff.h"
#include "match/maps/VxLargeBuffer.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>
#include <string>

namespace {

// Four bytes of magic, then width and height at four bytes each. It must equal what ReadIpcImage
// takes before the pixels, because the check of the file size subtracts it.
constexpr std::uint64_t kIpcHeaderBytes = 12;
// Bytes per pixel while the image is read: the byte map and the float map.
constexpr std::uint64_t kIpcBytesPerPixel = 1 + sizeof(float);

// Put together from single bytes, so neither the machine's byte order nor the alignment of p
// matters: 00 05 00 00 gives 1280. Each byte is widened before its shift, as a byte of 128 or more
// shifted by 24 would not fit in an int.
std::uint32_t LittleEndianWord(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string SizeText(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

VxDetectFeaturePoints::VxDetectFeaturePoints(const std::string& path, std::vector<KeypointN>* output)
    : m_Output(output), m_MaxSize(0), m_Enhance(false), m_LargeMemory(false) {
  if (!m_Output) {
    SetStatus(VxDetectStatus::NoInput, VxDetectStatusText(VxDetectStatus::NoInput));
    return;
  }
  // Set before the read, because the conversion in ReadIpcImage already takes its worker count
  // from here.
  VxSetParallelCount(GetNbrCPU());
  std::unique_ptr<ImageMap<float>> grey = ReadIpcImage(path);
  // ReadIpcImage has set the status on every path that returns null.
  if (!grey) return;
  m_ImageHeight = grey->GetHeight();
  m_ScaleFactor = 1.0;
  Detect(*grey);
}

std::unique_ptr<ImageMap<float>> VxDetectFeaturePoints::ReadIpcImage(const std::string& path) {
  VxFileBuff file;
  const int opened = file.Open(path.c_str());
  if (opened == VxFileBuff::StatusCannotOpen) {
    SetStatus(VxDetectStatus::CannotRead, "cannot open the file");
    return nullptr;
  }
  // A file that opens with any other status leaves magic null and is reported as no image, just
  // like a wrong magic.
  const unsigned char* magic = opened == VxFileBuff::StatusOk ? file.Take(4) : nullptr;
  if (!magic || LittleEndianWord(magic) != VX_IPC_IMAGE_MAGIC) {
    SetStatus(VxDetectStatus::NotAnImage, VxDetectStatusText(VxDetectStatus::NotAnImage));
    return nullptr;
  }
  const unsigned char* size = file.Take(8);
  if (!size) {
    SetStatus(VxDetectStatus::BadImageSize, "the header is cut off");
    return nullptr;
  }
  const std::uint32_t width = LittleEndianWord(size), height = LittleEndianWord(size + 4);
  // Widened before the product: 65536 x 65536 would wrap to 0 in 32 bits and pass for an image
  // without pixels.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels == 0) {
    SetStatus(VxDetectStatus::BadImageSize, "the image " + SizeText(width, height) + " has no pixels");
    return nullptr;
  }
  // Twelve bytes have been taken by now, so the subtraction cannot wrap. Bytes after the pixels
  // are accepted.
  if (file.GetSize() - kIpcHeaderBytes < pixels) {
    SetStatus(VxDetectStatus::BadImageSize, "the file holds fewer than the " + SizeText(width, height) + " pixels");
    return nullptr;
  }
  const std::uint64_t committed = VxLargeBufferCommitted(), limit = VxGetLargeBufferCommitLimit();
  // The min keeps the subtraction from wrapping when more is committed than the limit. Dividing
  // the room left avoids a product that could overflow: 50,000,000 free bytes at 5 per pixel allow
  // 10,000,000 pixels. The INT_MAX tests protect the casts below.
  if (width > INT_MAX || height > INT_MAX || pixels > (limit - std::min(committed, limit)) / kIpcBytesPerPixel) {
    SetStatus(VxDetectStatus::TooLarge, "the image " + SizeText(width, height) + " is too large for this machine");
    return nullptr;
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  try {
    auto grey = std::make_unique<ImageMap<float>>(w, h);
    {
      // Lives in a block of its own, so the byte map is freed before the float map is returned and
      // detection starts.
      ImageMap<unsigned char> bytes(w, h);
      if (!file.ReadBytes(bytes.GetData(), static_cast<std::size_t>(pixels))) {
        SetStatus(VxDetectStatus::CannotRead, "the pixels cannot be read");
        return nullptr;
      }
      const unsigned char* from = bytes.GetData();
      float* to = grey->GetData();
      VxParallelFor(VxGetParallelCount(), static_cast<std::ptrdiff_t>(pixels),
                    [from, to](std::ptrdiff_t begin, std::ptrdiff_t end) {
                      // Maps 0..255 to 0..0.99609375, 128 to 0.5; 1.0 is not reached.
                      for (std::ptrdiff_t i = begin; i < end; ++i) to[i] = static_cast<float>(from[i]) / 256.0f;
                    });
    }
    return grey;
  } catch (const std::bad_alloc&) {
    SetStatus(VxDetectStatus::DoesNotFit, "the image " + SizeText(width, height) + " does not fit in memory");
    return nullptr;
  }
}
