#pragma once
// The system's raster image: an image of the image library (GraphicsMagick's
// Magick++ image, built with 16-bit channels on Debian) with what the system
// adds to it: library start-up, reading of files and single pages with a
// memory check and one report per failure, page lists without decoding,
// writing that never destroys the old file, thumbnails, scaling, quarter
// turns, tone operations, and direct 8-bit pixel access.
//
// Pixels: BeginPixelOperation exports the image once into an 8-bit buffer
// (VxPixel: blue, green, red, opacity; 0 = opaque; rows top to bottom); the
// accessors of VxPixelImage work on that buffer; EndPixelOperation writes
// the changed pixels back once. Pixels that were not changed keep their 16
// bits. The buffer's bytes can be looked at without a copy
// (GetPixelBuffer).
//
// Failures are reported through ReportError, whose text goes to the virtual
// ReportErrorText: the debug channel here, a message in the GUI's subclass.
// Every library call that a user action can reach is caught, except where
// noted (construction from a path, Annotate, Texture, Stegano pass the
// library's exceptions on).
//
// The display of an image (its cached bitmap) lives in the GUI; the image
// only keeps it (VxImageDisplayCache) and drops it whenever its pixels change.
//
// An image object is used by one thread at a time. Paths are 8-bit (UTF-8).

#include "core/image/VxPixelBuffer.h"
#include "imaging/GearRect.h"
#include "imaging/IGImageTag.h"
#include "imaging/VexaGmImageFormat.h"
#include "imaging/VexaGmImageTypes.h"

#include <Magick++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the GUI keeps with an image for drawing it (its display bitmap).
class VxImageDisplayCache {
 public:
  virtual ~VxImageDisplayCache();
};

// Starts the image library before the library's image is constructed (the
// library aborts when an image is made before its start-up).
struct VexaGmLibraryStart {
  VexaGmLibraryStart();
};

class VexaGmImage : private VexaGmLibraryStart, public Magick::Image, public VxPixelImage {
 public:
  // Starts the image library once per process (later calls do nothing):
  // resource limits, the progress dispatcher, one level of the library's
  // own parallel regions.
  static void InitMagick();

  // Bytes that a decoded image (8 bytes per pixel in the library) or a
  // display bitmap may take. 0 (the default) means 0.6 × the available
  // physical memory at the time of the check.
  static void SetMemoryBudget(std::uint64_t bytes);
  static std::uint64_t GetMemoryBudget();

  VexaGmImage();
  // Reads the file; the library's exceptions reach the caller.
  explicit VexaGmImage(const std::string& path);
  // |right − left| × |top − bottom| pixels of colour (white).
  VexaGmImage(const GearRect& rect, const Magick::Color& colour);
  explicit VexaGmImage(const GearRect& rect);
  // Shares the other's pixels until one of them changes; starts without a
  // pixel view and a display bitmap.
  VexaGmImage(const VexaGmImage& other);
  // An empty image that takes *other's pixels when other is not null.
  explicit VexaGmImage(const VexaGmImage* other);
  VexaGmImage& operator=(const VexaGmImage& other);
  ~VexaGmImage() override;

  // Formats the text printf-style (at most 1,504 characters), hands it to
  // ReportErrorText and returns its length.
  [[gnu::format(printf, 2, 3)]] int ReportError(const char* fmt, ...);
  // Shows one report; the base class writes it to the debug channel.
  virtual void ReportErrorText(const std::string& text);
  // Stored, not consulted (kept for callers that set it).
  void EnableErrorReport(int enable) { m_ErrorReport = enable; }

  // Reading. The first page, or page (counted from 0) of a multi-page file.
  // A warning of the library is reported and the read succeeds; an error, a
  // missing, empty, truncated or corrupt file, or an image beyond the memory
  // budget is reported once and leaves the image invalid (false).
  bool ReadImageFile(const std::string& path);
  bool ReadImageFile(const std::string& path, int page);
  // The same with a size hint: a JPEG is decoded at the smallest scale
  // (1/2, 1/4, 1/8) whose sides are still at least sizeHint pixels; other
  // formats ignore it.
  bool ReadImageFile(const std::string& path, int page, int sizeHint);
  // Reads and scales the image to fit a size × size box; false when
  // reading failed.
  bool LoadThumbnail(const std::string& path, int size);

  // The kind of the file and its pages, appended to pages: every frame of a
  // multi-frame file is one page; Photo CD files list their six fixed
  // resolutions. GmTypeUndefined and no pages when the file cannot be read.
  static VexaGmImageType GetImageInfo(const std::string& path, std::vector<VexaGmImageInfo>& pages);
  // "BMP", "JPEG", "TIF"/"TIFF", "PCD" (upper case) map to their kinds,
  // "" to GmTypeUndefined, every other name to GmTypeOther.
  static VexaGmImageType GetGmImageTypeFromMagick(const std::string& name);
  // "JPG" for JPEG, "TIFF" for TIFF, "BMP" for every other kind.
  static const char* GetExtension(VexaGmImageType type);

  // Writes the image; the format follows the extension (else the format it
  // was read in), the quality setting applies. The file is written beside
  // the target under a temporary name and renamed over it, so a failed
  // write leaves the old file whole. False, with a report, on failure.
  bool WriteFile(const std::string& path);
  void SetQuality(unsigned q) { quality(q); }
  unsigned GetQuality() const { return quality(); }
  // The quality the file this image was read from was written with (a
  // JPEG's, as the library estimates it from its tables); 0 when unknown.
  unsigned GetSourceQuality() const;

  // Size of the current image.
  int Width() const override;
  int Height() const override;
  VxImageSize GetSize() const { return {Width(), Height()}; }
  int GetMaxSize() const;

  // A copy scaled to fit a size × size box by nearest pixels (the caller
  // owns it); null when this image is invalid.
  VexaGmImage* CreateThumbnail(int size) const;
  void ShrinkToThumbnail(int size);
  // Scales to fit a width × height box (filtered when smooth, else nearest
  // pixels). False for a side of 0 or an invalid image.
  bool Resize(int width, int height, bool smooth);
  // False for factor 0; true without work for factor 1.
  bool Resize(double factor, bool smooth);
  // n counter-clockwise quarter turns (a negative n is first taken & 3).
  void RotateMultiple90(int n);
  void MirrorHorizontal();
  void MirrorVertical();
  // out becomes the rect's pixels (top-left corner (left, top)) on white.
  bool GetRegion(VexaGmImage& out, const GearRect& rect);
  // Copies src into this image with its top-left corner at (x, y); the
  // region must lie inside. Always false.
  bool InsertImage(VexaGmImage* src, int x, int y);
  // Fills target with white and copies the region (all of this image when
  // null, clipped to it) to (dx, dy) and on; pixels beyond target are left
  // out. False unless both images are valid.
  bool CopyToImage(VexaGmImage* target, GearRect* region, int dx, int dy);
  bool Composite(const VexaGmImage& other, Magick::CompositeOperator op);
  bool SubractImage(const VexaGmImage& other) { return Composite(other, Magick::MinusCompositeOp); }
  void Annotate(const std::string& text, Magick::GravityType gravity);
  void Texture(const VexaGmImage& texture);
  void Texture(const std::string& file);
  void Texture(BuiltInImages pattern);
  void Stegano(const VexaGmImage& watermark);
  void Stegano(const std::string& file);
  void Stegano(BuiltInImages pattern);
  // The image's first text attribute (comments and the like), null when none.
  const MagickLib::ImageAttribute* GetImageAttributeList() const;

  // Tone and colour. Nothing happens to an invalid image; the display
  // bitmap is dropped afterwards.
  void ConvertToGray();
  int GetColorDepth() const;
  void ChangeColorDepth(int colours);
  void ContrastInvert();
  void ContrastAdjust(int sharpen);
  void ContrastGamma(double gamma);
  void ContrastGamma(double red, double green, double blue);
  double GetGamma();
  void ContrastEqualize();
  void ContrastStretch();
  void Enhance();
  void Edge();
  void Sharpen(double radius, double sigma);
  // Factors of 1.0 leave the image unchanged.
  void BrightnessAdjust(double factor) { ModulateAdjust(factor, 1.0, 1.0); }
  void SaturationAdjust(double factor) { ModulateAdjust(1.0, factor, 1.0); }
  void HueAdjust(double factor) { ModulateAdjust(1.0, 1.0, factor); }
  void ModulateAdjust(double brightness, double saturation, double hue);
  // Shifts hue, lightness and saturation (0 … 1 each, wrapped back into
  // 0 … 1) of every pixel, in parallel over the columns.
  void ChangeHLS(double dh, double dl, double ds);
  // Adds the offsets to every pixel's bytes, each clamped to 0 … 255.
  void ModifyPixelValue(int dr, int dg, int db, int dopacity);
  void FillImage(const VxPixel& p);
  // Not built: writes a debug line and beeps.
  void ConvolveSobel();

  // Pixel operation (VxPixelImage): Begin exports into the 8-bit buffer
  // (true at once when open; false, reported, when the image is empty or
  // the memory cannot be had); End writes changed pixels back, closes the
  // view and drops the display bitmap.
  bool BeginPixelOperation() override;
  bool EndPixelOperation() override;
  // Opens the view for a caller that overwrites every pixel: nothing is
  // exported, each pixel starts as start. End writes every pixel of the view
  // at 8 bits per channel, whatever the image held before.
  // An open view is kept as it is (true at once).
  bool BeginPixelOverwrite(const VxPixel& start);
  // The open buffer (empty when no pixel operation is open).
  const VxPixelBuffer& GetPixelBuffer() const { return m_Pixels; }
  // Exports the image as bytes in the layout of map (for instance "BGRA"
  // or "BGRO") into dest, 4 bytes per pixel, rows top to bottom without
  // gaps, without opening a pixel operation. False, reported, on failure.
  bool ExportPixels(std::uint8_t* dest, const char* map) const;
  // The same for the part of width × height pixels whose top-left corner is
  // (x, y); false when it does not lie inside the image.
  bool ExportPixels(std::uint8_t* dest, const char* map, int x, int y, int width, int height) const;

  // Formats the library can read and write (two process-wide lists, built
  // on first use): BMP, JPEG, TIFF and PCD first in that order, then the
  // others by description. Hidden formats are left out, except that TIF,
  // JPG and JPE are listed as aliases of TIFF and JPEG.
  static const std::vector<VexaGmImageFormat>& GetReadableVexaGmImageFormats();
  static const std::vector<VexaGmImageFormat>& GetWriteableVexaGmImageFormats();
  // The record at that position; null when there is none.
  static const VexaGmImageFormat* GetReadFormatByIndex(int i);
  static const VexaGmImageFormat* GetWriteFormatByIndex(int i);
  // The first readable format whose name equals ext ignoring case.
  static const VexaGmImageFormat* GetFormatByExtension(const std::string& ext);
  // The first readable format with exactly this description.
  static const VexaGmImageFormat* GetFormatByDescription(const std::string& text);
  // The first readable format of that kind.
  static const VexaGmImageFormat* GetFormat(VexaGmImageType type);
  // File dialog filters in Qt's syntax ("Description (*.ext *.EXT)"), both
  // letter cases. Open: first one filter of all readable formats
  // ("VEXAMETRIC 10 (...)"), then readable format k at position k + 1.
  // Save: writeable format k at position k.
  static std::vector<std::string> MakeFilterList(bool open);

  // The display bitmap the GUI keeps with the image.
  VxImageDisplayCache* GetDisplayCache() const { return m_Display.get(); }
  void SetDisplayCache(std::unique_ptr<VxImageDisplayCache> cache) { m_Display = std::move(cache); }
  std::unique_ptr<VxImageDisplayCache> TakeDisplayCache() { return std::move(m_Display); }
  // Drops the display bitmap (the next draw builds it anew).
  void DeleteOffscreenDC() { m_Display.reset(); }
  // When set, drawing drops the display bitmap after each draw.
  void SetDeleteOffscreenDC(bool drop) { m_DeleteAfterDraw = drop; }
  bool GetDeleteOffscreenDC() const { return m_DeleteAfterDraw; }

  // The three tag sets (0, 1, 2) of the file tags that travel with the
  // image: readers put file tags into set 0, writers of geo-referenced
  // images their tags into set 2.
  IGImageTagArray& GetTagSet(int i) { return m_TagSets[i]; }
  const IGImageTagArray& GetTagSet(int i) const { return m_TagSets[i]; }

 private:
  // Resets the caches and the view, starts the library, switches the alpha
  // channel off and sets direct colour.
  void Init();
  bool ReadPage(const std::string& path, int page, int sizeHint);
  // Closes a pixel view without writing it back.
  void DropPixelView();
  // Closes a view opened only for reading; one the caller had open is
  // written back (every operation closes the caller's view).
  void EndReading(bool wasOpen);
  // Runs a library operation on a valid image (after writing back an open
  // pixel view), reports what the library throws and drops the display
  // bitmap. True when the operation ran through.
  bool ChangeTone(const std::function<void()>& operation);

  VxPixelBuffer m_Pixels;
  std::unique_ptr<VxImageDisplayCache> m_Display;
  bool m_DeleteAfterDraw = false;
  // The open view was opened by BeginPixelOverwrite: End writes every pixel
  // without reading the image's old ones.
  bool m_OverwriteView = false;
  int m_ErrorReport = 0;
  IGImageTagArray m_TagSets[3];
};
