/*
 * Translates a message number and its two parameters into one line of text through a single
 * switch, without keeping any state. An empty string tells the caller that there is nothing to
 * print. Several numbers serve both as the start of a stage, with both parameters 0, and as its
 * progress.
 */
#include "compute/autoorient/VxAutoOrientMessages.h"

#include <cstdio>

namespace {

std::string Format(const char* format, unsigned int a, unsigned int b) {
  char line[160];
  // Text beyond the buffer is cut off, and an argument the format does not use is ignored, so
  // one-number texts pass 0 as the second.
  std::snprintf(line, sizeof line, format, a, b);
  return line;
}

}  // namespace

std::string VxAutoOrientMessageText(unsigned int message, unsigned int w, unsigned int l) {
  using namespace VxAutoOrientMsg;
  switch (message) {
    case kFinished: return "stage finished";
    case kPhotoAnalysis: return w != 0 ? Format("photo %u: image analysis", w, 0) : std::string();
    case kPhotoFeatures: return Format("  %u + %u feature points", w, l);
    case kFeaturesDone: return "image analysis done";
    case kTargetsBegin: return Format("photo %u: targets", w, 0);
    case kTargetsDone: return Format("photo %u: targets done in %u ms", w, l);
    case kPairSearch: return l == 0 ? "pair search" : std::string();
    case kPairAccepted: return Format("  pair %u - %u", w, l);
    case kNoPairs: return "no photo pair found: no result";
    case kModel: return Format("model of %u photos (of %u in candidate pairs)", w, l);
    case kKorrelPair: return w == 0 && l == 0 ? "pair correlation" : Format("  correlating %u - %u", w, l);
    case kKorrelDone:
    case kVwsPair: return std::string();
    case kCreateImos:
      if (w == 0 && l == 0) return "tie points";
      // l is the next free id: 101 and 105 print "101 to 104". Testing l > w first also keeps l -
      // 1 from wrapping at 0.
      return l > w ? Format("  tie points %u to %u", w, l - 1) : std::string("  no tie points");
    case kRelor:
      if (w == 0 && l == 0) return "relative orientations";
      // Only l = 1 carries the rejected count; percentages arrive with l = 2 and print nothing.
      return l == 1 ? Format("  %u measurements rejected", w, 0) : std::string();
    case kWeakImos: return w == 0 && l == 0 ? "weak measurements" : Format("  %u weak, %u thinned out", w, l);
    case kAddPair: return w == 0 && l == 0 ? "block orientation" : Format("  adding %u - %u", w, l);
    case kDensify: return "densification";
    case kGlobal: return "final global orientation";
    default: return std::string();
  }
}
