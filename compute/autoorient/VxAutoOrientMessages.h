#pragma once
// The numbered messages of the automatic orientation (wParam, lParam in the
// comments) and one line of text for each, as an unattended run prints
// them. The pair search, correlation and model orientation post their own
// numbers through VxOrientAuto and VxAutoModelOrientation; they are listed
// here too so that one table names them all.
//
//   target receives (message, wParam, lParam)
//   std::string line = VxAutoOrientMessageText(message, wParam, lParam);
//   if (!line.empty()) ...print it...

#include <string>

namespace VxAutoOrientMsg {

constexpr unsigned int kFinished = 1424;       // 0, 0: the worker's last message (also after a cancel)
constexpr unsigned int kPhotoAnalysis = 1425;  // photo id, 0: analysis begins; 0, 25/50/99: detector progress
constexpr unsigned int kPhotoFeatures = 1426;  // keypoints of level 1, of level 2
constexpr unsigned int kFeaturesDone = 1427;   // 0, 0: the analysis of all photos is done
constexpr unsigned int kTargetsBegin = 1434;   // photo id, 0
constexpr unsigned int kTargetsDone = 1435;    // photo id, milliseconds
constexpr unsigned int kPairSearch = 1444;     // 0, 0 begins / 5 loop begins / percentage + 1
constexpr unsigned int kPairAccepted = 1445;   // photo id, photo id
constexpr unsigned int kNoPairs = 1446;        // 0, 0: no pair; the run ends without a result
constexpr unsigned int kModel = 1454;          // photos of the model, photos of all candidate pairs
constexpr unsigned int kKorrelPair = 1484;     // 0, 0 begins; else photo id, photo id
constexpr unsigned int kKorrelDone = 1485;     // percentage, 0 (a result is queued)
constexpr unsigned int kVwsPair = 1486;        // used, unused matches
constexpr unsigned int kCreateImos = 1494;     // 0, 0 begins; else first id, next free id
constexpr unsigned int kRelor = 1504;          // 0, 0 begins / percentage, 2 / rejected count, 1 ends
constexpr unsigned int kWeakImos = 1514;       // 0, 0 begins / weak count, thinned count
constexpr unsigned int kAddPair = 1524;        // 0, 0 begins; else photo id, photo id
constexpr unsigned int kDensify = 1534;        // 0, 0
constexpr unsigned int kGlobal = 1544;         // 0, 0

}  // namespace VxAutoOrientMsg

// One line for the message; empty for messages that carry only fine
// progress (detector steps, percentages of the pair loops and the
// correlation) and for numbers outside the table.
std::string VxAutoOrientMessageText(unsigned int message, unsigned int wParam, unsigned int lParam);
