// Pixel work of the image class on its 8-bit buffer.
#include "imaging/VexaGmImage.h"

#include "core/base/VxParallelFor.h"

#include <algorithm>
#include <cmath>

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

bool VexaGmImage::ExportPixels(std::uint8_t* dest, const char* map, int x, int y, int width, int height) const {
  if (!dest || !map || !isValid() || width <= 0 || height <= 0 || x < 0 || y < 0 || std::int64_t(x) + width > Width() ||
      std::int64_t(y) + height > Height())
    return false;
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

bool VexaGmImage::EndPixelOperation() {
  if (!HasPixelView()) return true;
  bool ok = true;
  try {
    const int w = m_Pixels.Width(), h = m_Pixels.Height();
    if (w != Width() || h != Height()) throw std::runtime_error("the image changed its size");
    modifyImage();
    // Pixels are written directly: a palette image becomes direct colour.
    classType(Magick::DirectClass);
    for (int y = 0; y < h; ++y) {
      MagickLib::PixelPacket* q = getPixels(0, y, static_cast<unsigned>(w), 1);
      const VxPixel* s = m_Pixels.Row(y);
      for (int x = 0; x < w; ++x) {
        WriteBack(q[x].blue, s[x].blue);
        WriteBack(q[x].green, s[x].green);
        WriteBack(q[x].red, s[x].red);
        WriteBack(q[x].opacity, s[x].opacity);
      }
      syncPixels();
    }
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
