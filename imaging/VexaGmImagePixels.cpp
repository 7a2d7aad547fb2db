// Pixel work of the image class on its 8-bit buffer.
#include "imaging/VexaGmImage.h"

#include "core/base/VxParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using MagickLib::Quantum;

namespace {

// A quantum of the library from a byte and back (the byte is the quantum's
// upper part: q / 257 in 16-bit builds).
inline MagickLib::Quantum ToQuantum(std::uint8_t v) { return ScaleCharToQuantum(v); }

// Writes a byte back into a quantum; a quantum whose byte did not change
// keeps its full depth.
inline void WriteBack(MagickLib::Quantum& q, std::uint8_t v) {
  if (ScaleQuantumToChar(q) != v) q = ToQuantum(v);
}

// The nearest byte of a quantum.
inline std::uint8_t RoundToByte(MagickLib::Quantum q) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(q) * 255u + MaxRGB / 2) / MaxRGB);
}

// A hue, lightness or saturation brought back into 0 … 1 by adding or
// taking away whole turns; exactly 0 and exactly 1 stay.
inline double Wrap(double v) {
  if (v > 1.0) return v - std::ceil(v - 1.0);
  if (v < 0.0) return v + std::ceil(-v);
  return v;
}

inline std::uint8_t AddClamped(std::uint8_t v, int d) {
  return static_cast<std::uint8_t>(std::clamp(int(v) + d, 0, 255));
}

const VxPixel kWhite{255, 255, 255, 0};

}  // namespace

void VexaGmImage::DropPixelView() {
  m_Pixels.Release();
  ClearPixelView();
  m_OverwriteView = false;
}

void VexaGmImage::EndReading(bool wasOpen) {
  if (wasOpen)
    EndPixelOperation();
  else
    DropPixelView();
}

bool VexaGmImage::ExportPixels(std::uint8_t* dest, const char* map) const {
  return ExportPixels(dest, map, 0, 0, Width(), Height());
}

namespace {

// Rows per piece of a cache view: small enough that an image whose pixels
// live on disk needs little memory for the piece, large enough for few calls.
constexpr int kRowsPerPiece = 64;

// Threads for copying pixels between the library and an 8-bit buffer: the
// caller's parallel count, one per 256 rows at most.
int CopyThreads(int rows) { return std::max(1, std::min(VxGetParallelCount(), rows / 256)); }

// The byte of one channel of a map letter (B, G, R, O opacity, A alpha) as
// the library's dispatch gives it: opacity of an image without matte is
// that of an opaque pixel, alpha is the complement of the stored opacity.
struct ChannelExport {
  char letter;
  bool matte;
  std::uint8_t operator()(const MagickLib::PixelPacket& p) const {
    switch (letter) {
      case 'B': return ScaleQuantumToChar(p.blue);
      case 'G': return ScaleQuantumToChar(p.green);
      case 'R': return ScaleQuantumToChar(p.red);
      case 'O': return matte ? ScaleQuantumToChar(p.opacity) : 0;
      default:  // 'A'
        return ScaleQuantumToChar(MaxRGB - p.opacity);
    }
  }
};

// True for a map of four letters out of B, G, R, O and A (upper or lower
// case), which the direct copy handles; the letters go to out in upper case.
bool DirectMap(const char* map, char out[4]) {
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(map[i])));
    if (c != 'B' && c != 'G' && c != 'R' && c != 'O' && c != 'A') return false;
    out[i] = c;
  }
  return map[4] == '\0';
}

// The library's pixels in the order of VxPixel (blue, green, red, opacity),
// one quantum each, where the platform lays them out so: the copies below
// then run over plain arrays of quanta.
#if defined(MAGICK_PIXELS_BGRA)
constexpr bool kQuantaAsVxPixel = sizeof(MagickLib::PixelPacket) == 4 * sizeof(Quantum) &&
                                  offsetof(MagickLib::PixelPacket, blue) == 0 &&
                                  offsetof(MagickLib::PixelPacket, green) == sizeof(Quantum) &&
                                  offsetof(MagickLib::PixelPacket, red) == 2 * sizeof(Quantum) &&
                                  offsetof(MagickLib::PixelPacket, opacity) == 3 * sizeof(Quantum);
#else
constexpr bool kQuantaAsVxPixel = false;
#endif

// With 16-bit quanta the copies take eight quanta or sixteen bytes at a time
// where the processor has 128-bit integer lanes.
#if defined(__SSE2__) && QuantumDepth == 16
#define VEXA_QUANTA_IN_LANES 1

// The byte of each 16-bit quantum, q / 257, in the low half of its lane:
// (q * 0xFF01) >> 24, exact for every 16-bit q.
inline __m128i BytesOfQuanta(__m128i quanta) {
  return _mm_srli_epi16(_mm_mulhi_epu16(quanta, _mm_set1_epi16(static_cast<short>(0xFF01))), 8);
}
#endif

// n pixels into BGRO bytes; without matte the opacity byte is 0 (opaque).
void ExportBgro(const MagickLib::PixelPacket* p, std::uint8_t* q, std::int64_t n, bool matte) {
  if constexpr (kQuantaAsVxPixel) {
    const Quantum* in = reinterpret_cast<const Quantum*>(p);
    std::int64_t i = 0;
#if defined(VEXA_QUANTA_IN_LANES)
    // Four pixels at a time; without matte every fourth byte cleared.
    const __m128i opaque = matte ? _mm_set1_epi32(-1) : _mm_set1_epi32(0x00FFFFFF);
    for (; i + 16 <= 4 * n; i += 16) {
      const __m128i a = BytesOfQuanta(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
      const __m128i b = BytesOfQuanta(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(q + i), _mm_and_si128(_mm_packus_epi16(a, b), opaque));
    }
#endif
    for (std::int64_t k = i; k < 4 * n; ++k) q[k] = ScaleQuantumToChar(in[k]);
    if (!matte)
      for (std::int64_t k = i + 3; k < 4 * n; k += 4) q[k] = 0;
  } else {
    for (std::int64_t i = 0; i < n; ++i, q += 4) {
      q[0] = ScaleQuantumToChar(p[i].blue);
      q[1] = ScaleQuantumToChar(p[i].green);
      q[2] = ScaleQuantumToChar(p[i].red);
      q[3] = matte ? ScaleQuantumToChar(p[i].opacity) : 0;
    }
  }
}

// n BGRO pixels back into the library's pixels; a quantum whose byte did not
// change keeps its full depth.
void WriteBackBgro(const VxPixel* s, MagickLib::PixelPacket* q, std::int64_t n) {
  if constexpr (kQuantaAsVxPixel) {
    const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(s);
    Quantum* out = reinterpret_cast<Quantum*>(q);
    std::int64_t i = 0;
#if defined(VEXA_QUANTA_IN_LANES)
    // Eight quanta at a time: the old one where its byte is the new byte.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= 4 * n; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      for (int half = 0; half < 2; ++half) {
        __m128i* at = reinterpret_cast<__m128i*>(out + i + 8 * half);
        const __m128i old = _mm_loadu_si128(at);
        const __m128i wide = half == 0 ? _mm_unpacklo_epi8(bytes, zero) : _mm_unpackhi_epi8(bytes, zero);
        const __m128i same = _mm_cmpeq_epi16(BytesOfQuanta(old), wide);
        const __m128i fresh = _mm_or_si128(wide, _mm_slli_epi16(wide, 8));
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(same, old), _mm_andnot_si128(same, fresh)));
      }
    }
#endif
    for (; i < 4 * n; ++i) {
      const Quantum old = out[i];
      out[i] = ScaleQuantumToChar(old) == in[i] ? old : ToQuantum(in[i]);
    }
  } else {
    for (std::int64_t i = 0; i < n; ++i) {
      WriteBack(q[i].blue, s[i].blue);
      WriteBack(q[i].green, s[i].green);
      WriteBack(q[i].red, s[i].red);
      WriteBack(q[i].opacity, s[i].opacity);
    }
  }
}

// n BGRO pixels into blank library pixels of a view the caller overwrote
// (the image's old pixels are neither read nor kept).
void WriteBgro(const VxPixel* s, MagickLib::PixelPacket* q, std::int64_t n) {
  if constexpr (kQuantaAsVxPixel) {
    const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(s);
    Quantum* out = reinterpret_cast<Quantum*>(q);
    std::int64_t i = 0;
#if defined(VEXA_QUANTA_IN_LANES)
    // A byte b becomes the quantum b * 257, the byte twice.
    for (; i + 16 <= 4 * n; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, bytes));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, bytes));
    }
#endif
    for (; i < 4 * n; ++i) out[i] = ToQuantum(in[i]);
  } else {
    for (std::int64_t i = 0; i < n; ++i) {
      q[i].blue = ToQuantum(s[i].blue);
      q[i].green = ToQuantum(s[i].green);
      q[i].red = ToQuantum(s[i].red);
      q[i].opacity = ToQuantum(s[i].opacity);
    }
  }
}

}  // namespace

bool VexaGmImage::ExportPixels(std::uint8_t* dest, const char* map, int x, int y, int width, int height) const {
  if (!dest || !map || !isValid() || width <= 0 || height <= 0 || x < 0 || y < 0 || std::int64_t(x) + width > Width() ||
      std::int64_t(y) + height > Height())
    return false;
  char letters[4];
  if (DirectMap(map, letters)) {
    // Rows in parallel, each thread through a cache view of its own (the
    // library's default view belongs to one thread).
    MagickLib::Image* image = const_cast<MagickLib::Image*>(constImage());
    const bool matte = image->matte != 0;
    const bool bgro = std::string_view(letters, 4) == "BGRO";
    const ChannelExport channel[4] = {
        {letters[0], matte}, {letters[1], matte}, {letters[2], matte}, {letters[3], matte}};
    const int pieces = (height + kRowsPerPiece - 1) / kRowsPerPiece;
    std::atomic<bool> failed{false};
    VxParallelFor(CopyThreads(height), pieces, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
      MagickLib::ViewInfo* view = MagickLib::OpenCacheView(image);
      if (!view) {
        failed = true;
        return;
      }
      MagickLib::ExceptionInfo exception;
      MagickLib::GetExceptionInfo(&exception);
      for (std::ptrdiff_t piece = begin; piece < end && !failed; ++piece) {
        const int row = int(piece) * kRowsPerPiece, rows = std::min(kRowsPerPiece, height - row);
        const MagickLib::PixelPacket* p =
            MagickLib::AcquireCacheViewPixels(view, x, y + row, unsigned(width), unsigned(rows), &exception);
        if (!p) {
          failed = true;
          break;
        }
        std::uint8_t* q = dest + (std::int64_t(row) * width) * 4;
        const std::int64_t n = std::int64_t(rows) * width;
        if (bgro)
          ExportBgro(p, q, n, matte);
        else
          for (std::int64_t i = 0; i < n; ++i, q += 4)
            for (int c = 0; c < 4; ++c) q[c] = channel[c](p[i]);
      }
      MagickLib::DestroyExceptionInfo(&exception);
      MagickLib::CloseCacheView(view);
    });
    if (!failed) return true;
    const_cast<VexaGmImage*>(this)->ReportError("Unable to read the pixels of the image");
    return false;
  }
  MagickLib::ExceptionInfo exception;
  MagickLib::GetExceptionInfo(&exception);
  const MagickPassFail done = MagickLib::DispatchImage(constImage(), x, y, unsigned(width), unsigned(height), map,
                                                       MagickLib::CharPixel, dest, &exception);
  const bool ok = done == MagickPass && exception.severity < MagickLib::ErrorException;
  if (!ok && exception.reason) const_cast<VexaGmImage*>(this)->ReportError("%s", exception.reason);
  MagickLib::DestroyExceptionInfo(&exception);
  return ok;
}

bool VexaGmImage::BeginPixelOperation() {
  if (HasPixelView()) return true;
  const int w = Width(), h = Height();
  if (!isValid() || w <= 0 || h <= 0 || !m_Pixels.Create(w, h) || !ExportPixels(m_Pixels.GetBytes(), "BGRO")) {
    DropPixelView();
    ReportError("Cant Get PixelView");
    return false;
  }
  SetPixelView(m_Pixels.GetPixels(), w, h);
  return true;
}

bool VexaGmImage::BeginPixelOverwrite(const VxPixel& start) {
  if (HasPixelView()) return true;
  const int w = Width(), h = Height();
  if (!isValid() || w <= 0 || h <= 0 || !m_Pixels.Create(w, h, start)) {
    DropPixelView();
    ReportError("Cant Get PixelView");
    return false;
  }
  SetPixelView(m_Pixels.GetPixels(), w, h);
  m_OverwriteView = true;
  return true;
}

bool VexaGmImage::EndPixelOperation() {
  if (!HasPixelView()) return true;
  bool ok = true;
  try {
    const int w = m_Pixels.Width(), h = m_Pixels.Height();
    if (w != Width() || h != Height()) throw std::runtime_error("the image changed its size");
    modifyImage();
    // Pixels are written directly: a palette image becomes direct colour.
    classType(Magick::DirectClass);
    // Rows in parallel, each thread through a cache view of its own.
    MagickLib::Image* image = this->image();
    const int pieces = (h + kRowsPerPiece - 1) / kRowsPerPiece;
    std::atomic<bool> failed{false};
    VxParallelFor(CopyThreads(h), pieces, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
      MagickLib::ViewInfo* view = MagickLib::OpenCacheView(image);
      if (!view) {
        failed = true;
        return;
      }
      MagickLib::ExceptionInfo exception;
      MagickLib::GetExceptionInfo(&exception);
      for (std::ptrdiff_t piece = begin; piece < end && !failed; ++piece) {
        const int row = int(piece) * kRowsPerPiece, rows = std::min(kRowsPerPiece, h - row);
        // An overwritten view replaces every pixel: blank pixels, no comparison.
        MagickLib::PixelPacket* q =
            m_OverwriteView ? MagickLib::SetCacheViewPixels(view, 0, row, unsigned(w), unsigned(rows), &exception)
                            : MagickLib::GetCacheViewPixels(view, 0, row, unsigned(w), unsigned(rows), &exception);
        if (!q) {
          failed = true;
          break;
        }
        if (m_OverwriteView)
          WriteBgro(m_Pixels.Row(row), q, std::int64_t(rows) * w);
        else
          WriteBackBgro(m_Pixels.Row(row), q, std::int64_t(rows) * w);
        if (MagickLib::SyncCacheViewPixels(view, &exception) != MagickPass) failed = true;
      }
      MagickLib::DestroyExceptionInfo(&exception);
      MagickLib::CloseCacheView(view);
    });
    if (failed) throw std::runtime_error("the pixels could not be written");
  } catch (const std::exception&) {
    ReportError("Cant Sync Image");
    ok = false;
  }
  DropPixelView();
  DeleteOffscreenDC();
  return ok;
}

void VexaGmImage::ChangeHLS(double dh, double dl, double ds) {
  if (!isValid() || !std::isfinite(dh) || !std::isfinite(dl) || !std::isfinite(ds)) return;
  if (!BeginPixelOperation()) return;
  const int w = GetViewWidth(), h = GetViewHeight();
  VxPixel* pixels = GetViewPixels();
  VxParallelFor(VxGetParallelCount(), w, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t x = begin; x < end; ++x) {
      for (int y = 0; y < h; ++y) {
        VxPixel& p = pixels[std::ptrdiff_t(y) * w + x];
        double hue = 0, saturation = 0, lightness = 0;
        MagickLib::TransformHSL(ToQuantum(p.red), ToQuantum(p.green), ToQuantum(p.blue), &hue, &saturation, &lightness);
        MagickLib::Quantum r = 0, g = 0, b = 0;
        MagickLib::HSLTransform(Wrap(hue + dh), Wrap(saturation + ds), Wrap(lightness + dl), &r, &g, &b);
        p.red = RoundToByte(r);
        p.green = RoundToByte(g);
        p.blue = RoundToByte(b);
      }
    }
  });
  EndPixelOperation();
}

void VexaGmImage::ModifyPixelValue(int dr, int dg, int db, int dopacity) {
  if (!BeginPixelOperation()) return;
  VxPixel* p = GetViewPixels();
  const std::int64_t n = std::int64_t(GetViewWidth()) * GetViewHeight();
  for (std::int64_t i = 0; i < n; ++i) {
    p[i].red = AddClamped(p[i].red, dr);
    p[i].green = AddClamped(p[i].green, dg);
    p[i].blue = AddClamped(p[i].blue, db);
    p[i].opacity = AddClamped(p[i].opacity, dopacity);
  }
  EndPixelOperation();
}

void VexaGmImage::FillImage(const VxPixel& p) {
  if (!BeginPixelOperation()) return;
  m_Pixels.Fill(p);
  EndPixelOperation();
}

bool VexaGmImage::CopyToImage(VexaGmImage* target, GearRect* region, int dx, int dy) {
  if (!target || target == this || !isValid() || !target->isValid()) return false;
  GearRect area = region ? region->GetOrdered() : GearRect(Width(), Height());
  area.Clip(GearRect(Width(), Height()));
  target->FillImage(kWhite);
  const bool open = HasPixelView();
  if (!BeginPixelOperation()) return false;
  if (!target->BeginPixelOperation()) {
    EndReading(open);
    return false;
  }
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      VxPixel p;
      GetPixelSaveLKS(x, y, p);
      target->SetPixelSaveLKS(dx + (x - area.left), dy + (y - area.top), p);
    }
  const bool written = target->EndPixelOperation();
  EndReading(open);
  return written;
}

bool VexaGmImage::GetRegion(VexaGmImage& out, const GearRect& rect) {
  if (!isValid() || rect.IsRectNull() || &out == this) return false;
  out = VexaGmImage(GearRect(rect.Width(), rect.Height()));
  const bool open = HasPixelView();
  if (!out.isValid() || !BeginPixelOperation()) return false;
  if (!out.BeginPixelOperation()) {
    EndReading(open);
    return false;
  }
  for (int y = 0; y < rect.Height(); ++y)
    for (int x = 0; x < rect.Width(); ++x) {
      VxPixel p;
      if (GetPixelSaveLKS(rect.left + x, rect.top + y, p)) out.SetPixelLKS(x, y, p);
    }
  const bool written = out.EndPixelOperation();
  EndReading(open);
  return written;
}

bool VexaGmImage::InsertImage(VexaGmImage* src, int x, int y) {
  if (!src || src == this || !isValid() || !src->isValid()) return false;
  if (!BeginPixelOperation()) return false;
  const bool open = src->HasPixelView();
  if (src->BeginPixelOperation()) {
    for (int row = 0; row < src->GetViewHeight(); ++row)
      for (int column = 0; column < src->GetViewWidth(); ++column) {
        VxPixel p;
        src->GetPixelLKS(column, row, p);
        SetPixelSaveLKS(x + column, y + row, p);
      }
    src->EndReading(open);
  }
  EndPixelOperation();
  return false;
}
