#pragma once
// The bookkeeping of the image processing dialog: the commands the user
// records while trying them on the preview, and their replay on the photo's
// image when the user accepts.
//
// Editing: every operation decides whether it starts a new command
// (CommitStep) or changes the last one (RestartStep), then applies only its
// own operation to the preview, so the preview is always the base with one
// operation applied.
//
// Replay (ApplyToPhoto) runs on the calling thread and knows nothing of
// windows: progress goes to OnProgressStep (command number from 1, command
// count, overall percent) through the image library's progress reports of
// the calling thread. The commands are replayed on a copy; only when all of
// them succeed does the copy become the photo's image. A cancel request, or
// a failure of the image library, leaves the photo's image as it was and
// returns false with the reason (GetLastError).

#include "imaging/GearRect.h"
#include "imaging/processing/CImageProcCommand.h"
#include "imaging/processing/CPreviewImageManager.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class VxPhoto;

class CImageProcessingHelper : public CPreviewImageManager {
 public:
  CImageProcessingHelper();
  ~CImageProcessingHelper() override;

  // The rectangle the preview must fill; empty in the base.
  virtual GearRect GetPreviewRect();
  // The command list changed in a way the controls must show.
  virtual void OnCommandsChanged() {}
  virtual void OnProgressBegin() {}
  virtual void OnProgressEnd() {}
  virtual void OnProgressStep(int /*step*/, int /*count*/, int /*percent*/) {}

  void SetPhoto(VxPhoto* photo) { m_pPhoto = photo; }
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  // The source becomes a thumbnail of the photo's image that fits the
  // preview rectangle; nothing without a photo or a decoded image.
  void CreatePreview();

  void AddCommand(const CImgProcCommand& command) { m_Commands.push_back(command); }
  // The list must not be empty.
  CImgProcCommand& LastCommand() { return m_Commands.back(); }
  // 0 for an empty list.
  int LastCommandType() const { return m_Commands.empty() ? 0 : m_Commands.back().m_nKind; }
  void RemoveLastCommand();
  void ClearCommands();
  const std::vector<CImgProcCommand>& GetCommands() const { return m_Commands; }

  void SetSaturationFactor(double value);
  void SetBrightnessFactor(double value);
  void SetGammaValue(double value);
  void SetHue(double value);
  void SetLightness(double value);
  void SetHlsSaturation(double value);
  void StretchContrast();
  void EqualizeContrast();
  void ToggleInvert();
  void EnhanceImage();
  void SetColorDepth(int bits);
  void ConvertToGrey();

  // The factors of the last command when it is of kind 1, 2 or 3, else 1.
  void GetContrastValues(double& saturation, double& brightness, double& gamma) const;
  // The shifts of the last command when it is of kind 4, else 0.
  void GetHlsValues(double& hue, double& lightness, double& saturation) const;

  // Replays the commands on the photo's image. True for an empty list and
  // after a replay of every command (the list is then cleared and the
  // photo's window regenerated); false without a photo image, on cancel
  // (cancel set, checked between commands and at every progress report) and
  // when the image library fails. The photo's image changes only on success.
  bool ApplyToPhoto(const std::atomic<bool>* cancel = nullptr);
  // The replay alone, for a worker thread: the commands replayed on a copy
  // of source, which becomes result only when every command succeeded
  // (source and result may be one image). Touches neither the photo nor a
  // window; the progress reports run on the calling thread. The command
  // list must not change meanwhile.
  bool ReplayCommands(const VexaGmImage& source, VexaGmImage& result, const std::atomic<bool>* cancel);
  // Back on the GUI thread after a successful replay: result (when not
  // null) becomes the photo's image, its window is regenerated and the list
  // cleared. False when the photo has no image any more.
  bool CommitReplay(const VexaGmImage* result);
  const std::string& GetLastError() const { return m_LastError; }

  // The progress report of the image library during a replay: done of
  // total of the running command. False asks the library to stop.
  bool MonitorProgress(std::int64_t done, std::uint64_t total);

 protected:
  // Applies one command to the replay copy.
  virtual void ReplayCommand(VexaGmImage& image, const CImgProcCommand& command);

 private:
  void SetContrastFactor(int kind, double value);
  void EditHls(void (CImageProcContrastParam::*set)(double), double value);
  void AppendAndApply(int kind);
  bool Cancelled() const { return m_pCancel != nullptr && m_pCancel->load(); }

  std::vector<CImgProcCommand> m_Commands;
  int m_nProgressIndex = 0;
  int m_nProgressCount = 0;
  int m_nProgressPercent = 0;
  VxPhoto* m_pPhoto = nullptr;
  const std::atomic<bool>* m_pCancel = nullptr;
  std::string m_LastError;
};
