/*
 * Starts the image library, builds and copies images, and runs editing operations on them.
 * Scaling, turning and tone changes are lambdas handed to ChangeTone, which writes back an open
 * pixel view, runs the lambda on pixels of the image's own, reports what it throws and drops the
 * display bitmap. Annotate, Texture and Stegano call the library directly and let its exceptions
 * through. The memory budget is one value for the whole process.
 */
#include "imaging/VexaGmImage.h"

#include "core/base/VxCLocale.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxFormatText.h"
#include "core/base/VxMemoryStatus.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxSystemChecks.h"
#include "imaging/VexaGmMonitor.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <mutex>

namespace {

// 0 means that no budget was set, so GetMemoryBudget works one out at each call.
std::atomic<std::uint64_t> gMemoryBudget{0};

// Sides beyond a million pixels are no photo or orthophoto of this system;
// the library refuses them before it allocates anything.
constexpr std::int64_t kMaxSide = 1 << 20;

// Messages the library gives outside an exception (it would print them on
// stderr) go to the debug channel.
void ToDebugChannel(const MagickLib::ExceptionType, const char* reason, const char* description) {
  // A null part prints as nothing, and the colon appears only together with a description.
  dbgprintf("GraphicsMagick: %s%s%s", reason ? reason : "", description ? ": " : "", description ? description : "");
}

}  // namespace

VxImageDisplayCache::~VxImageDisplayCache() = default;

void VexaGmImage::InitMagick() {
  static std::once_flag once;
  // Threads that arrive during the first call wait here until the set-up is complete, so none goes
  // on with a half-started library.
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kMaxSide);
    MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kMaxSide);
    // No image with more pixels than the machine's memory holds at 8 bytes
    // per pixel.
    const std::uint64_t physical = CMemoryStatus().m_Status.dwTotalPhys;
    // With 16 GiB of memory the limit is 2^34 / 8 = 2^31 pixels. When the memory size is unknown
    // (0), the library's own pixel limit stays in force.
    if (physical != 0) MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, std::int64_t(physical / 8));
    MagickLib::SetWarningHandler(&ToDebugChannel);
    MagickLib::SetErrorHandler(&ToDebugChannel);
    VexaGmInstallMonitor();
    // The library's parallel loops never nest inside one another.
    omp_set_max_active_levels(1);
  });
}

void VexaGmImage::SetMemoryBudget(std::uint64_t bytes) { gMemoryBudget = bytes; }

std::uint64_t VexaGmImage::GetMemoryBudget() {
  // Read once into a local, so that the test and the returned value agree even if another thread
  // sets the budget in between.
  const std::uint64_t set = gMemoryBudget;
  if (set != 0) return set;
  // With 10 GB available the budget is 6 GB. The fallback UINT64_MAX lets every size pass a
  // comparison with the budget.
  const std::uint64_t available = CMemoryStatus().m_Status.dwAvailPhys;
  // Without the figure there is nothing to budget by.
  return available != 0 ? static_cast<std::uint64_t>(0.6 * double(available)) : UINT64_MAX;
}

// Bases are constructed in the order of the class head, so this one must stay ahead of
// Magick::Image there.
VexaGmLibraryStart::VexaGmLibraryStart() { VexaGmImage::InitMagick(); }

VexaGmImage::VexaGmImage() { Init(); }

// The base reads the file before Init runs, so Init's matte and class settings apply to the loaded
// picture. If the read throws, no object comes into being.
VexaGmImage::VexaGmImage(const std::string& path) : Magick::Image(path) {
  Init();
  colorSpace(Magick::RGBColorspace);
  type(Magick::TrueColorType);
}

// Corner order does not matter: (110, 50, 10, 0) gives 100 x 50 pixels. A rectangle without area
// leaves an empty image, and a library failure is reported and leaves an invalid one, so callers
// check isValid instead of catching.
VexaGmImage::VexaGmImage(const GearRect& rect, const Magick::Color& colour) {
  Init();
  if (rect.Width() > 0 && rect.Height() > 0) {
    try {
      VxCLocale numbers(LC_NUMERIC);
      Magick::Image::operator=(Magick::Image(Magick::Geometry(rect.Width(), rect.Height()), colour));
      colorSpace(Magick::RGBColorspace);
    } catch (const std::exception& e) {
      ReportError("%s", e.what());
      isValid(false);
    }
  }
}

VexaGmImage::VexaGmImage(const GearRect& rect) : VexaGmImage(rect, Magick::Color(MaxRGB, MaxRGB, MaxRGB)) {}

// The pixel buffer, the display bitmap and the draw flag start at their member defaults. Changes
// still waiting in the other's open pixel view are not in the library image that is shared here,
// so end that operation first if the copy is to have them.
VexaGmImage::VexaGmImage(const VexaGmImage& other)
    : VexaGmLibraryStart(), Magick::Image(other), VxPixelImage(other), m_ErrorReport(other.m_ErrorReport) {
  for (int i = 0; i < 3; ++i) m_TagSets[i] = other.m_TagSets[i];
}

// Takes the library image only; the tag sets stay empty.
VexaGmImage::VexaGmImage(const VexaGmImage* other) {
  Init();
  if (other) Magick::Image::operator=(*other);
}

VexaGmImage& VexaGmImage::operator=(const VexaGmImage& other) {
  // Without this test a self-assignment would throw away the image's own open view and display
  // bitmap.
  if (this == &other) return *this;
  DeleteOffscreenDC();
  // Unwritten changes in the view belong to the pixels about to be replaced, so they are dropped,
  // not written back.
  DropPixelView();
  Magick::Image::operator=(other);
  for (int i = 0; i < 3; ++i) m_TagSets[i] = other.m_TagSets[i];
  return *this;
}

VexaGmImage::~VexaGmImage() = default;

void VexaGmImage::Init() {
  DeleteOffscreenDC();
  DropPixelView();
  m_DeleteAfterDraw = false;
  m_ErrorReport = 0;
  InitMagick();
  try {
    matte(false);
    classType(Magick::DirectClass);
  } catch (const std::exception&) {
    // An empty image has nothing to switch.
  }
}

// Text from elsewhere must go in as an argument of "%s", as the callers here do, because a percent
// sign in it would otherwise be read as a format. The result counts UTF-8 characters, not bytes.
int VexaGmImage::ReportError(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = VxVFormatTextLimited(1504, fmt, args);
  va_end(args);
  ReportErrorText(text);
  return static_cast<int>(VxUtf8CharCount(text.data(), text.size()));
}

void VexaGmImage::ReportErrorText(const std::string& text) { VxOutputDebugString(text.c_str()); }

int VexaGmImage::Width() const { return static_cast<int>(columns()); }

int VexaGmImage::Height() const { return static_cast<int>(rows()); }

int VexaGmImage::GetMaxSize() const { return std::max(Width(), Height()); }

// Common frame of the editing operations. The result is false for an invalid image or an error; a
// warning is reported but counts as success, because the library has still done its work.
bool VexaGmImage::ChangeTone(const std::function<void()>& operation) {
  if (!isValid()) return false;
  // Changes made through the pixel view must reach the image first, or the operation would work on
  // the old pixels.
  EndPixelOperation();
  VxCLocale numbers(LC_NUMERIC);
  bool done = true;
  try {
    // Copies share pixels, so this gives the image its own before the operation writes to them;
    // otherwise the change would show in the other copies.
    modifyImage();
    // Magick::Warning also derives from std::exception, so its handler has to stand first or
    // warnings would count as failures.
    operation();
  } catch (const Magick::Warning& w) {
    ReportError("%s", w.what());
  } catch (const std::exception& e) {
    ReportError("%s", e.what());
    done = false;
  }
  // Runs after a failure too, since the operation may have changed part of the image.
  DeleteOffscreenDC();
  return done;
}

VexaGmImage* VexaGmImage::CreateThumbnail(int size) const {
  if (!isValid() || size <= 0) return nullptr;
  // The copy shares this image's pixels until ChangeTone separates them, so the original keeps its
  // size and content.
  auto* copy = new VexaGmImage(*this);
  if (!copy->ChangeTone([&] { copy->sample(Magick::Geometry(size, size)); })) {
    delete copy;
    return nullptr;
  }
  return copy;
}

void VexaGmImage::ShrinkToThumbnail(int size) {
  if (size > 0) ChangeTone([&] { sample(Magick::Geometry(size, size)); });
}

// The proportions are kept: 4000 x 3000 into a 200 x 200 box gives 200 x 150.
bool VexaGmImage::Resize(int width, int height, bool smooth) {
  if (width <= 0 || height <= 0 || !isValid()) return false;
  return ChangeTone([&] {
    if (smooth)
      zoom(Magick::Geometry(width, height));
    else
      sample(Magick::Geometry(width, height));
  });
}

bool VexaGmImage::Resize(double factor, bool smooth) {
  if (factor == 0.0) return false;
  if (factor == 1.0) return true;
  // Both sides are truncated, so 1000 x 3 at 0.25 asks for 250 x 0, which the other overload
  // refuses with false, as it does negative sides.
  return Resize(static_cast<int>(Width() * factor), static_cast<int>(Height() * factor), smooth);
}

// -1 & 3 is 3, so one turn backwards becomes three turns forwards, rotate(-270). Multiples of four
// leave the image and its display bitmap untouched.
void VexaGmImage::RotateMultiple90(int n) {
  if (n < 0) n &= 3;
  const int quarters = n & 3;
  if (quarters != 0) ChangeTone([&] { rotate(-90.0 * quarters); });
}

// The library's flop reverses the pixels within each row, while flip reverses the order of the
// rows.
void VexaGmImage::MirrorHorizontal() {
  ChangeTone([this] { flop(); });
}

void VexaGmImage::MirrorVertical() {
  ChangeTone([this] { flip(); });
}

// ChangeTone writes back this image's view only; end a pixel operation on other beforehand if its
// changes are to take part.
bool VexaGmImage::Composite(const VexaGmImage& other, Magick::CompositeOperator op) {
  if (!isValid() || !other.isValid()) return false;
  return ChangeTone([&] { composite(other, 0, 0, op); });
}

// Unlike ChangeTone this does not write back an open pixel view, so end a pixel operation first.
// The same holds for Texture and Stegano.
void VexaGmImage::Annotate(const std::string& text, Magick::GravityType gravity) {
  VxCLocale numbers(LC_NUMERIC);
  annotate(text, gravity);
  DeleteOffscreenDC();
}

void VexaGmImage::Texture(const VexaGmImage& pattern) {
  VxCLocale numbers(LC_NUMERIC);
  texture(pattern);
  DeleteOffscreenDC();
}

// The pattern is read into a temporary image, so a file that cannot be read throws before this
// image is touched.
void VexaGmImage::Texture(const std::string& file) { Texture(VexaGmImage(file)); }

// The pattern's name takes the route of a file name, and the library opens it when the temporary
// image is built.
void VexaGmImage::Texture(BuiltInImages pattern) { Texture(std::string(GetBuiltInImageName(pattern))); }

void VexaGmImage::Stegano(const VexaGmImage& watermark) {
  VxCLocale numbers(LC_NUMERIC);
  stegano(watermark);
  DeleteOffscreenDC();
}

void VexaGmImage::Stegano(const std::string& file) { Stegano(VexaGmImage(file)); }

void VexaGmImage::Stegano(BuiltInImages pattern) { Stegano(std::string(GetBuiltInImageName(pattern))); }

const MagickLib::ImageAttribute* VexaGmImage::GetImageAttributeList() const {
  if (!isValid()) return nullptr;
  // A null key asks for the head of the attribute list. The list belongs to the image, so the
  // caller must not free it.
  return MagickLib::GetImageAttribute(constImage(), nullptr);
}

void VexaGmImage::ConvertToGray() {
  ChangeTone([this] {
    quantizeColorSpace(Magick::GRAYColorspace);
    // 256 grey levels are as many as 8 bits can tell apart.
    quantizeColors(256);
    quantize(false);
  });
}

int VexaGmImage::GetColorDepth() const {
  if (!isValid()) return 0;
  MagickLib::ExceptionInfo exception;
  MagickLib::GetExceptionInfo(&exception);
  // Only the red channel is measured. The exception record has to be initialised before the call
  // and destroyed after it; its content is not evaluated, so a problem here goes unreported.
  const unsigned depth = MagickLib::GetImageChannelDepth(constImage(), MagickLib::RedChannel, &exception);
  MagickLib::DestroyExceptionInfo(&exception);
  return static_cast<int>(depth);
}

// The argument is a number of colours, not of bits: 256 leaves at most 256 different colours.
// Values of 0 or less do nothing.
void VexaGmImage::ChangeColorDepth(int colours) {
  if (colours > 0)
    ChangeTone([&] {
      quantizeColors(static_cast<unsigned>(colours));
      quantize(false);
    });
}

void VexaGmImage::ContrastInvert() {
  ChangeTone([this] { negate(false); });
}

void VexaGmImage::ContrastAdjust(int sharpen) {
  ChangeTone([&] { contrast(sharpen != 0 ? 1u : 0u); });
}

void VexaGmImage::ContrastGamma(double g) {
  ChangeTone([&] { gamma(g); });
}

void VexaGmImage::ContrastGamma(double red, double green, double blue) {
  ChangeTone([&] { gamma(red, green, blue); });
}

double VexaGmImage::GetGamma() {
  if (!isValid()) return 0.0;
  try {
    modifyImage();
  } catch (const std::exception& e) {
    ReportError("%s", e.what());
  }
  return gamma();
}

void VexaGmImage::ContrastEqualize() {
  ChangeTone([this] { equalize(); });
}

void VexaGmImage::ContrastStretch() {
  ChangeTone([this] { normalize(); });
}

void VexaGmImage::Enhance() {
  VxProfiler timer;
  timer.SetProfilerEntry("VexaGmImage::Enhance");
  ChangeTone([this] { enhance(); });
}

void VexaGmImage::Edge() {
  // Radius 0 lets the library choose a suitable radius itself.
  ChangeTone([this] { edge(0.0); });
}

void VexaGmImage::Sharpen(double radius, double sigma) {
  ChangeTone([&] { sharpen(radius, sigma); });
}

void VexaGmImage::ModulateAdjust(double brightness, double saturation, double hue) {
  if (brightness == 1.0 && saturation == 1.0 && hue == 1.0) return;
  // The library takes percentages, so a brightness of 1.2 is passed as 120 and an unchanged factor
  // as 100.
  ChangeTone([&] { modulate(brightness * 100.0, saturation * 100.0, hue * 100.0); });
}

void VexaGmImage::ConvolveSobel() {
  dbgprintf("Function %s (Line %d) not implemented", "VexaGmImage::ConvolveSobel", 110);
  VexaBeep(1000, 30);
  if (isValid()) DeleteOffscreenDC();
}
