#pragma once
// The figures of the automatic orientation's result page, without widgets:
// oriented photos, image measurements (of the oriented photos), object
// points and the distribution of their measurement counts, the accuracy in
// micrometres and pixels, the durations of the stages, and the summary the
// page writes into the log file.
//
//   VxAutoResult result = VxAutoResultOf(orient.GetWorkingProject(), sigma0Mm, times);
//   for (const QString& line : result.LogLines()) CXListBox::WriteLogFile(line, true);

#include <QString>

#include <vector>

class VxProject;

struct VxAutoStageTimes {
  double total = 0.0, features = 0.0, pairSearch = 0.0, korrel = 0.0, orient = 0.0;
};

struct VxAutoResult {
  int allPhotos = 0;
  int orientedPhotos = 0;
  int imoTotal = 0;
  int points = 0;
  double meanPixelSize = 0.0;  // of the oriented photos; 5e-6 without one

  QString accuracyText;                                                     // "%.2f µm | %.2f Pixel"
  QString pointsText;                                                       // "%d"
  QString orientedText;                                                     // "%d / %d"
  QString imoCountText;                                                     // "%d"
  QString distribution;                                                     // "%d: %d   " per measurement count
  QString timeTotal, timeAnalysis, timePairSearch, timeKorrel, timeOrient;  // "%02d:%02d:%02d"

  // The summary block of the log file, one entry a line.
  std::vector<QString> LogLines() const;
};

// Whole hours, minutes and seconds, the seconds cut.
QString VxAutoHms(double seconds);
VxAutoResult VxAutoResultOf(VxProject& working, double sigma0Mm, const VxAutoStageTimes& times);
