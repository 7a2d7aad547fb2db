#pragma once
// Pixel access shared by everything that works on 8-bit images: the image
// class over the image library, in-memory buffers of computed images
// (rectified images, orthophotos) and the detection program.
//
// An implementation opens a pixel view with BeginPixelOperation: a block of
// VxPixel, rows top to bottom, view width pixels each. The accessors below
// work on that view directly, without a call into the implementation per
// pixel; EndPixelOperation hands changes back to the image. Begin is
// idempotent and End always closes.
//
// Two row conventions (suffixes of the accessor names):
//   LKS: column x, row y counted from the top (row = y);
//   RKS: y counted upwards from the bottom edge, row = view height - y, so
//        y runs from 1 at the bottom row to the view height at the top row.
// Double coordinates are truncated toward zero.
//
// Unguarded accessors expect a pixel of the open view. Guarded accessors
// (…Save…) return false and touch nothing when the pixel lies outside the
// view or no view is open. Byte getters: the unguarded ones give the blue
// byte, the guarded ones the red byte. Byte setters write the value into
// blue, green and red and leave opacity.
//
// Copies of an image start without a view; the implementation opens its own.

#include "core/image/VxPixel.h"

#include <cstdint>

class VxPixelImage {
 public:
  virtual ~VxPixelImage();

  // Size of the image in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Opens the pixel view; true when it is open.
  virtual bool BeginPixelOperation() = 0;
  // Closes the view and hands its changes back to the image; true when that
  // worked (and when no view was open).
  virtual bool EndPixelOperation() = 0;

  // The open view: null and 0 × 0 when none.
  bool HasPixelView() const { return m_View != nullptr; }
  VxPixel* GetViewPixels() { return m_View; }
  const VxPixel* GetViewPixels() const { return m_View; }
  int GetViewWidth() const { return m_ViewWidth; }
  int GetViewHeight() const { return m_ViewHeight; }

  // Position of a pixel in the view's block.
  std::int64_t IndexLKS(int x, int y) const { return x + std::int64_t(y) * m_ViewWidth; }
  std::int64_t IndexRKS(int x, int y) const { return x + (std::int64_t(m_ViewHeight) - y) * m_ViewWidth; }
  // x = index modulo view width, y = index / view width (LKS); either output
  // may be null. Both 0 without a view.
  void GetXYFromIndex(int* x, int* y, std::int64_t index) const;

  bool IsInImageLKS(int x, int y) const { return x >= 0 && x < m_ViewWidth && y >= 0 && y < m_ViewHeight; }
  bool IsInImageRKS(int x, int y) const { return x >= 0 && x < m_ViewWidth && y > 0 && y <= m_ViewHeight; }
  bool IsInImageLKS(double x, double y) const;
  bool IsInImageRKS(double x, double y) const;

  // Unguarded accessors (always true).
  bool GetPixelLKS(int x, int y, VxPixel& p) const { return Get(IndexLKS(x, y), p); }
  bool GetPixelLKS(int x, int y, std::uint8_t& v) const { return GetBlue(IndexLKS(x, y), v); }
  bool GetPixelLKS(double x, double y, VxPixel& p) const { return GetPixelLKS(int(x), int(y), p); }
  bool GetPixelLKS(double x, double y, std::uint8_t& v) const { return GetPixelLKS(int(x), int(y), v); }
  bool SetPixelLKS(int x, int y, const VxPixel& p) { return Set(IndexLKS(x, y), p); }
  bool SetPixelLKS(int x, int y, std::uint8_t v) { return SetGrey(IndexLKS(x, y), v); }
  bool SetPixelLKS(double x, double y, const VxPixel& p) { return SetPixelLKS(int(x), int(y), p); }
  bool SetPixelLKS(double x, double y, std::uint8_t v) { return SetPixelLKS(int(x), int(y), v); }

  bool GetPixelRKS(int x, int y, VxPixel& p) const { return Get(IndexRKS(x, y), p); }
  bool GetPixelRKS(int x, int y, std::uint8_t& v) const { return GetBlue(IndexRKS(x, y), v); }
  bool GetPixelRKS(double x, double y, VxPixel& p) const { return GetPixelRKS(int(x), int(y), p); }
  bool GetPixelRKS(double x, double y, std::uint8_t& v) const { return GetPixelRKS(int(x), int(y), v); }
  bool SetPixelRKS(int x, int y, const VxPixel& p) { return Set(IndexRKS(x, y), p); }
  bool SetPixelRKS(int x, int y, std::uint8_t v) { return SetGrey(IndexRKS(x, y), v); }
  bool SetPixelRKS(double x, double y, const VxPixel& p) { return SetPixelRKS(int(x), int(y), p); }
  bool SetPixelRKS(double x, double y, std::uint8_t v) { return SetPixelRKS(int(x), int(y), v); }

  // Guarded accessors.
  bool GetPixelSaveLKS(int x, int y, VxPixel& p) const { return IsInImageLKS(x, y) && Get(IndexLKS(x, y), p); }
  bool GetPixelSaveLKS(int x, int y, std::uint8_t& v) const { return IsInImageLKS(x, y) && GetRed(IndexLKS(x, y), v); }
  bool GetPixelSaveLKS(double x, double y, VxPixel& p) const;
  bool GetPixelSaveLKS(double x, double y, std::uint8_t& v) const;
  bool SetPixelSaveLKS(int x, int y, const VxPixel& p) { return IsInImageLKS(x, y) && Set(IndexLKS(x, y), p); }
  bool SetPixelSaveLKS(int x, int y, std::uint8_t v) { return IsInImageLKS(x, y) && SetGrey(IndexLKS(x, y), v); }
  bool SetPixelSaveLKS(double x, double y, const VxPixel& p);
  bool SetPixelSaveLKS(double x, double y, std::uint8_t v);

  bool GetPixelSaveRKS(int x, int y, VxPixel& p) const { return IsInImageRKS(x, y) && Get(IndexRKS(x, y), p); }
  bool GetPixelSaveRKS(int x, int y, std::uint8_t& v) const { return IsInImageRKS(x, y) && GetRed(IndexRKS(x, y), v); }
  bool GetPixelSaveRKS(double x, double y, VxPixel& p) const;
  bool GetPixelSaveRKS(double x, double y, std::uint8_t& v) const;
  bool SetPixelSaveRKS(int x, int y, const VxPixel& p) { return IsInImageRKS(x, y) && Set(IndexRKS(x, y), p); }
  bool SetPixelSaveRKS(int x, int y, std::uint8_t v) { return IsInImageRKS(x, y) && SetGrey(IndexRKS(x, y), v); }
  bool SetPixelSaveRKS(double x, double y, const VxPixel& p);
  bool SetPixelSaveRKS(double x, double y, std::uint8_t v);

  // Bilinear sample at (x, y), RKS. False when the pixel (int(x), int(y))
  // lies outside the view. When its right-hand neighbours (int(x + 1),
  // int(y)) and (int(x + 1), int(y + 1)) lie inside too, blue, green and red
  // are the truncated sums of the four pixels weighted by the fractions of x
  // and y; otherwise (last column, top row) out is that pixel itself.
  // Opacity of out is kept in the first case.
  bool GetAntialisedPixelRKS(double x, double y, VxPixel& out) const;

  // Sets the pixels of the line from (x0, y0) to (x1, y1) to p, without the
  // end point, in the RKS convention when rks is true, else LKS; pixels
  // outside the view are left out. The line is walked along its longer axis
  // from the end with the smaller coordinate on that axis, one pixel per
  // whole step, with a single-precision error term.
  void DrawLine(double x0, double y0, double x1, double y1, const VxPixel& p, bool rks);

 protected:
  VxPixelImage() = default;
  // A copy starts without a view; an assignment keeps the target's view.
  VxPixelImage(const VxPixelImage&) {}
  VxPixelImage& operator=(const VxPixelImage&) { return *this; }

  // Implementations announce the view they opened (pixels, rows top to
  // bottom, width pixels each) and clear it when they close it.
  void SetPixelView(VxPixel* pixels, int width, int height);
  void ClearPixelView() { SetPixelView(nullptr, 0, 0); }

 private:
  bool Get(std::int64_t i, VxPixel& p) const {
    p = m_View[i];
    return true;
  }
  bool GetBlue(std::int64_t i, std::uint8_t& v) const {
    v = m_View[i].blue;
    return true;
  }
  bool GetRed(std::int64_t i, std::uint8_t& v) const {
    v = m_View[i].red;
    return true;
  }
  bool Set(std::int64_t i, const VxPixel& p) {
    m_View[i] = p;
    return true;
  }
  bool SetGrey(std::int64_t i, std::uint8_t v) {
    m_View[i].blue = m_View[i].green = m_View[i].red = v;
    return true;
  }

  VxPixel* m_View = nullptr;
  int m_ViewWidth = 0;
  int m_ViewHeight = 0;
};
