/*
 * Records corrections in a command list, tries each on a preview and replays the list on the
 * photo's image on acceptance. An edit either changes the last command, with RestartStep, or
 * appends one, with CommitStep, and then works on the preview if there is one. ApplyToPhoto
 * replays on a copy and overwrites the image only after full success; CommitReplay then refreshes
 * the photo and empties the list. During a replay, MonitorProgress relies on the progress fields
 * and the cancel flag set by ReplayCommands.
 */
#include "imaging/processing/CImageProcessingHelper.h"

#include "imaging/VexaGmMonitor.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxPhotoImagePorts.h"

#include <Magick++.h>

#include <algorithm>

namespace {

// Kinds whose factors are carried along when the user moves from one to another
// (SetContrastFactor).
bool IsContrastKind(int kind) {
  return kind == CImgProcCommand::Saturation || kind == CImgProcCommand::Brightness || kind == CImgProcCommand::Gamma;
}

// The replay copy: what the image library reports during the replay is kept
// as the replay's failure instead of being shown.
class ReplayImage : public VexaGmImage {
 public:
  explicit ReplayImage(const VexaGmImage& image) : VexaGmImage(image) {}
  void ReportErrorText(const std::string& text) override {
    // The first report is kept; once it is set, ReplayCommands stops after the current command.
    if (m_Error.empty()) m_Error = text;
  }
  const std::string& Error() const { return m_Error; }

 private:
  std::string m_Error;
};

}  // namespace

CImageProcessingHelper::CImageProcessingHelper() = default;
CImageProcessingHelper::~CImageProcessingHelper() = default;

GearRect CImageProcessingHelper::GetPreviewRect() { return GearRect(); }

void CImageProcessingHelper::CreatePreview() {
  const VxAttributeImage* attribute = VxAttributeImage::Find(m_pPhoto);
  if (attribute == nullptr || attribute->GetImage() == nullptr) return;
  const VexaGmImage& image = *attribute->GetImage();
  const GearRect rect = GetPreviewRect();
  const int w = rect.Width(), h = rect.Height();
  const bool portrait = image.Width() < image.Height();
  // Amounts to the shorter side of the rectangle for a portrait image and the longer side
  // otherwise: in 200 x 150, portrait gives 150 and landscape 200.
  const int size = w < h ? (portrait ? w : h) : (portrait ? h : w);
  if (VexaGmImage* thumbnail = image.CreateThumbnail(size)) SetSourceImage(thumbnail);
}

// Changes the list only; the preview and the OnCommandsChanged call are left to the caller.
void CImageProcessingHelper::RemoveLastCommand() {
  if (!m_Commands.empty()) m_Commands.pop_back();
}

void CImageProcessingHelper::ClearCommands() {
  m_Commands.clear();
  OnCommandsChanged();
}

// Saturation 1.4 followed by brightness 1.2 gives two commands, the second holding both factors.
// Its kind is Brightness, so applying it does not repeat the saturation, yet GetContrastValues can
// still return both.
void CImageProcessingHelper::SetContrastFactor(int kind, double value) {
  const int last = LastCommandType();
  const bool inPlace = last == kind;
  if (!inPlace) {
    // Within the group the factors travel on with the new command.
    CImgProcCommand command = IsContrastKind(last) ? LastCommand() : CImgProcCommand();
    command.m_nKind = kind;
    AddCommand(command);
    CommitStep();
  }
  CImageProcContrastParam& param = LastCommand().m_Param;
  const bool changed = kind == CImgProcCommand::Saturation   ? param.SetSaturation(value)
                       : kind == CImgProcCommand::Brightness ? param.SetBrightness(value)
                                                             : param.SetGamma(value);
  // An unchanged factor leaves the preview as it is; a command appended above stays in the list
  // all the same.
  if (!changed) return;
  // Only for an edited command; an appended one has already had its CommitStep.
  if (inPlace) RestartStep();
  if (VexaGmImage* preview = GetPreviewImage()) ApplyImageProcCommand(*preview, LastCommand());
}

void CImageProcessingHelper::SetSaturationFactor(double value) {
  SetContrastFactor(CImgProcCommand::Saturation, value);
}
void CImageProcessingHelper::SetBrightnessFactor(double value) {
  SetContrastFactor(CImgProcCommand::Brightness, value);
}
void CImageProcessingHelper::SetGammaValue(double value) { SetContrastFactor(CImgProcCommand::Gamma, value); }

// Hue, lightness and saturation set in succession share one command, and each call applies all
// three shifts together. A new command starts with zero shifts. Unlike the contrast factors, an
// equal value is applied again.
void CImageProcessingHelper::EditHls(void (CImageProcContrastParam::*set)(double), double value) {
  if (LastCommandType() == CImgProcCommand::Hls) {
    RestartStep();
  } else {
    AddCommand(CImgProcCommand(CImgProcCommand::Hls));
    CommitStep();
  }
  (LastCommand().m_Param.*set)(value);
  if (VexaGmImage* preview = GetPreviewImage()) ApplyImageProcCommand(*preview, LastCommand());
}

void CImageProcessingHelper::SetHue(double value) { EditHls(&CImageProcContrastParam::SetHue, value); }
void CImageProcessingHelper::SetLightness(double value) { EditHls(&CImageProcContrastParam::SetLightness, value); }
void CImageProcessingHelper::SetHlsSaturation(double value) {
  EditHls(&CImageProcContrastParam::SetHlsSaturation, value);
}

// Appends even when the last command has the same kind, so stretching twice is recorded and
// replayed twice.
void CImageProcessingHelper::AppendAndApply(int kind) {
  AddCommand(CImgProcCommand(kind));
  CommitStep();
  if (VexaGmImage* preview = GetPreviewImage()) ApplyImageProcCommand(*preview, LastCommand());
  OnCommandsChanged();
}

void CImageProcessingHelper::StretchContrast() { AppendAndApply(CImgProcCommand::Stretch); }
void CImageProcessingHelper::EqualizeContrast() { AppendAndApply(CImgProcCommand::Equalize); }
void CImageProcessingHelper::EnhanceImage() { AppendAndApply(CImgProcCommand::Enhance); }

void CImageProcessingHelper::ToggleInvert() {
  // Two inverts in a row cancel in the list and in the preview.
  if (LastCommandType() == CImgProcCommand::Invert)
    RemoveLastCommand();
  else
    AddCommand(CImgProcCommand(CImgProcCommand::Invert));
  CommitStep();
  // One inversion suits both branches, since inverting again also undoes the command just removed.
  if (VexaGmImage* preview = GetPreviewImage()) preview->ContrastInvert();
  OnCommandsChanged();
}

void CImageProcessingHelper::SetColorDepth(int bits) {
  if (LastCommandType() == CImgProcCommand::ColorDepth) {
    // Successive choices overwrite each other: 1 and then 8 leaves a single command with 8 bits.
    LastCommand().m_nColorDepth = bits;
    RestartStep();
  } else {
    AddCommand(CImgProcCommand(CImgProcCommand::ColorDepth, bits));
    CommitStep();
  }
  if (VexaGmImage* preview = GetPreviewImage()) ReduceColorDepth(*preview, bits);
}

void CImageProcessingHelper::ConvertToGrey() {
  // Repeating the conversion directly would add a command without effect.
  if (LastCommandType() == CImgProcCommand::Grey) return;
  AddCommand(CImgProcCommand(CImgProcCommand::Grey));
  CommitStep();
  if (VexaGmImage* preview = GetPreviewImage()) preview->ConvertToGray();
}

void CImageProcessingHelper::GetContrastValues(double& saturation, double& brightness, double& gamma) const {
  // Neutral factors are the answer for an empty list and after a command of another group, such as
  // Invert.
  saturation = brightness = gamma = 1.0;
  if (m_Commands.empty() || !IsContrastKind(m_Commands.back().m_nKind)) return;
  const CImageProcContrastParam& p = m_Commands.back().m_Param;
  saturation = p.GetSaturation();
  brightness = p.GetBrightness();
  gamma = p.GetGamma();
}

void CImageProcessingHelper::GetHlsValues(double& hue, double& lightness, double& saturation) const {
  hue = lightness = saturation = 0.0;
  if (LastCommandType() != CImgProcCommand::Hls) return;
  const CImageProcContrastParam& p = m_Commands.back().m_Param;
  hue = p.GetHue();
  lightness = p.GetLightness();
  saturation = p.GetHlsSaturation();
}

void CImageProcessingHelper::ReplayCommand(VexaGmImage& image, const CImgProcCommand& command) {
  ApplyImageProcCommand(image, command);
}

// Returning false signals the cancellation to the monitor. A zero total or command count is caught
// before the divisions below.
bool CImageProcessingHelper::MonitorProgress(std::int64_t done, std::uint64_t total) {
  if (Cancelled()) return false;
  if (total == 0 || m_nProgressCount == 0) return true;
  const int p = static_cast<int>(double(done) / double(total) * 100.0);
  if (p % 5 == 0) {
    const double fraction = std::min(p / 100.0, 1.0);
    // Each command gets an equal share of the whole: half of the second of four commands gives
    // (0.5 + 1) / 4, reported as 37 percent.
    m_nProgressPercent = static_cast<int>((fraction + m_nProgressIndex) / m_nProgressCount * 100.0);
    OnProgressStep(m_nProgressIndex + 1, m_nProgressCount, m_nProgressPercent);
  }
  return true;
}

// An empty list counts as success and touches nothing. A photo without a loaded image returns
// false with an empty error text.
bool CImageProcessingHelper::ApplyToPhoto(const std::atomic<bool>* cancel) {
  m_LastError.clear();
  if (m_Commands.empty()) return true;
  VxAttributeImage* attribute = VxAttributeImage::Find(m_pPhoto);
  if (attribute == nullptr || attribute->GetImage() == nullptr) return false;
  VexaGmImage& target = *attribute->GetImage();
  bool done = false;
  {
    VxBusyScope busy;
    // Source and result may be the same image because the replay works on its own copy.
    done = ReplayCommands(target, target, cancel);
  }
  // Null, as the replay has already written the image; a failed replay keeps the commands.
  if (done) CommitReplay(nullptr);
  return done;
}

bool CImageProcessingHelper::ReplayCommands(const VexaGmImage& source, VexaGmImage& result,
                                            const std::atomic<bool>* cancel) {
  m_LastError.clear();
  // Only the pointer is kept, so the flag must outlive this call; it is reset at the end.
  m_pCancel = cancel;
  m_nProgressIndex = 0;
  m_nProgressCount = static_cast<int>(m_Commands.size());
  m_nProgressPercent = 0;
  bool done = true;
  OnProgressBegin();
  {
    ReplayImage work(source);
    {
      // The scope closes before the result is assigned, so the monitor covers the commands alone.
      VexaGmMonitorScope progress([this](std::int64_t d, std::uint64_t t) { return MonitorProgress(d, t); });
      try {
        for (std::size_t i = 0; i < m_Commands.size() && done; ++i) {
          m_nProgressIndex = static_cast<int>(i);
          // Leaves done true; the check after the loop turns this into the failure "cancelled".
          if (Cancelled()) break;
          ReplayCommand(work, m_Commands[i]);
          done = work.Error().empty();
        }
      } catch (const std::exception& e) {
        // The library's exceptions must not leave a slot of the dialog.
        m_LastError = e.what();
        done = false;
      }
    }
    if (done && Cancelled()) {
      m_LastError = "cancelled";
      done = false;
    }
    // An exception's text or "cancelled" takes precedence over the message collected by the copy.
    if (!done && m_LastError.empty()) m_LastError = work.Error();
    // The only write to result, so failure or cancellation leaves it as it was.
    if (done) result = work;
  }
  OnProgressEnd();
  m_pCancel = nullptr;
  return done;
}

// Null means that the photo's image already holds the result. If the image to be overwritten is
// gone, false is returned before the commands are cleared.
bool CImageProcessingHelper::CommitReplay(const VexaGmImage* result) {
  if (result != nullptr) {
    VxAttributeImage* attribute = VxAttributeImage::Find(m_pPhoto);
    if (attribute == nullptr || attribute->GetImage() == nullptr) return false;
    *attribute->GetImage() = *result;
  }
  VxAttributeGUI::Regen(m_pPhoto);
  ClearCommands();
  return true;
}
