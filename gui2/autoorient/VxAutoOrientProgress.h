#pragma once
// The rules of the automatic orientation's two progress pages, without
// widgets: which log lines, labels and progress positions each message of
// the image analysis (page 3) and of the orientation (page 4) gives. The
// figures come from the copy the worker took when it posted
// (VxAutoOrientFigures); photo names and texts from a table made on the
// GUI thread before the worker starts, so nothing of the working project
// is read while the worker changes it.
//
//   VxAutoPhotoTexts photos = VxAutoPhotoTextsOf(working, user);
//   VxAutoAnalysisProgress analysis(log, photos);
//   analysis.Start(orient.CountUsablePhotos(), orient.m_bDetectTargets);
//   ...message arrives:
//   if (analysis.Handle(msg, w, l, orient.GetFigures(), orient.GetTargetIds(w)) == VxAutoProgressAction::RunEnded) ...

#include "compute/autoorient/VxAutoOrientFigures.h"
#include "compute/autoorient/VxOrientKorrelResult.h"

#include <QString>

#include <map>
#include <vector>

class VxPhoto;
class VxProject;

// Where the pages write their log: the four kinds of lines, and lines
// written into the log file only.
class VxAutoLogSink {
 public:
  virtual ~VxAutoLogSink() = default;
  virtual void Stamped(const QString& text) = 0;  // with the local time first
  virtual void Plain(const QString& text) = 0;
  virtual void Heading(const QString& text) = 0;  // white on black
  // Onto the last line, after two blanks; with the time since that line
  // was added when withDuration.
  virtual void Appended(const QString& text, bool withDuration) = 0;
  virtual void FileOnly(const QString& text) = 0;
};

// What the pages show of a photo of the working project.
struct VxAutoPhotoText {
  QString name;         // the id-and-file-name text
  QString info;         // the photo information label
  bool inUser = false;  // the user's project has a photo of that id
};
using VxAutoPhotoTexts = std::map<unsigned int, VxAutoPhotoText>;

// "%s\n%s\n%d * %d Pixel\n\nExif:\n%s\n%s": name, camera, the size of the
// image region, the EXIF camera model and lens of the user's photo.
QString VxAutoPhotoInfo(const VxPhoto& working, const VxPhoto* user);
VxAutoPhotoTexts VxAutoPhotoTextsOf(VxProject& working, VxProject* user);

// Elapsed seconds as "%02d:%02d:%04.1f".
QString VxAutoHmsTenths(double seconds);

enum class VxAutoProgressAction {
  None,
  FinishOnly,  // no photo pair: Finish is all the page offers
  RunEnded,    // 1424: the worker's last message
};

class VxAutoAnalysisProgress {
 public:
  VxAutoAnalysisProgress(VxAutoLogSink& log, const VxAutoPhotoTexts& photos) : m_Log(log), m_Photos(photos) {}

  // The log's header and the progress ranges.
  void Start(int usablePhotos, bool detectTargets);
  VxAutoProgressAction Handle(unsigned int msg, unsigned int wParam, unsigned int lParam,
                              const VxAutoOrientFigures& figures, const std::vector<unsigned int>& targetIds);

  unsigned int NbrPhotos() const { return m_NbrPhotos; }
  unsigned int PhotoCounter() const { return m_PhotoCounter; }
  int PhotoRange() const { return m_PhotoRange; }
  int PhotoValue() const { return m_PhotoValue; }
  int OverallRange() const { return m_OverallRange; }
  int OverallValue() const { return m_OverallValue; }
  // The photo the thumbnail shows (0: none yet).
  unsigned int ShownPhoto() const { return m_ShownPhoto; }
  const QString& PhotoInfo() const { return m_PhotoInfo; }
  const QString& ProgressText() const { return m_ProgressText; }

  // Ids of a photo's targets per line, and the blanks before each line.
  static constexpr int kIdsPerLine = 26;
  static constexpr int kIdIndent = 17;

 private:
  const VxAutoPhotoText* Find(unsigned int id) const;
  // Shows the photo when it is in both projects and not shown yet.
  bool Show(unsigned int id);

  VxAutoLogSink& m_Log;
  const VxAutoPhotoTexts& m_Photos;
  unsigned int m_NbrPhotos = 0;
  unsigned int m_PhotoCounter = 0;
  int m_PhotoRange = 0, m_PhotoValue = 0;
  int m_OverallRange = 0, m_OverallValue = 0;
  unsigned int m_ShownPhoto = 0;
  QString m_PhotoInfo, m_ProgressText;
};

class VxAutoOrientProgress {
 public:
  VxAutoOrientProgress(VxAutoLogSink& log, const VxAutoPhotoTexts& photos) : m_Log(log), m_Photos(photos) {}

  // The heading and the photo count.
  void Start(int workingPhotos);
  // result: the record taken from the queue for 1485 (null otherwise).
  VxAutoProgressAction Handle(unsigned int msg, unsigned int wParam, unsigned int lParam,
                              const VxAutoOrientFigures& figures, const VxOrientKorrelResult* result);

  int StageValue() const { return m_StageValue; }
  int OverallValue() const { return m_OverallValue; }
  const QString& StageText() const { return m_StageText; }
  const QString& OrientedText() const { return m_OrientedText; }
  const QString& PointsText() const { return m_PointsText; }
  const QString& AccuracyText() const { return m_AccuracyText; }
  bool NoPairs() const { return m_bNoPairs; }

  // The least time a rate is divided by.
  static constexpr double kLeastSeconds = 0.1;

 private:
  QString Name(unsigned int id) const;
  void Statistics(unsigned int statistics, unsigned int duration, double seconds);

  VxAutoLogSink& m_Log;
  const VxAutoPhotoTexts& m_Photos;
  int m_StageValue = 0, m_OverallValue = 0;
  QString m_StageText;
  QString m_OrientedText = QStringLiteral("-");
  QString m_PointsText = QStringLiteral("-");
  QString m_AccuracyText = QStringLiteral("-");
  bool m_bNoPairs = false;
};
