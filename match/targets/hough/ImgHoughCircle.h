#pragma once
// The circle transform: finds circular targets of the table diameters
// (VxHoughCircleDiameters.h) in a small image.
//
// Every edge pixel votes, for every selected diameter D, for the centres of
// the circles of radius D / 2 through it; counts not above the threshold of
// the detection mode are dropped; the surviving votes of one diameter are
// gathered into regions (11 x 11 squares around them, joined where they
// touch), each region collapsed into its vote sum at its centroid; of two
// candidates of different diameters within 20 pixels in both directions
// the one with fewer votes is dropped (on equal votes the larger diameter).
// A circle is reported at the centroid plus sigma in both coordinates,
// truncated, in the image class's y-up frame.
//
// The diameter selection is process-wide (the settings control keeps it);
// a caller that needs other diameters passes its own selection and leaves
// the process-wide one alone. The process-wide flags are atomic: they may be
// read and changed on any thread.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/targets/hough/CShortCircle.h"
#include "match/targets/hough/HoughTransformBase.h"
#include "match/targets/hough/VxHoughCircleDiameters.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct HoughCircleThreshhold {
  std::int16_t diameter = 0;
  std::int16_t threshold = 0;  // a centre needs more votes
};

class ImgHoughCircle : public HoughTransformBase {
 public:
  // Detects with the process-wide selection and the thresholds of the mode
  // (a mode outside 1 ... 4 uses mode 0). The image is converted to grey in
  // place.
  ImgHoughCircle(ImageMap<VxBgra>& image, std::int16_t detectMode, std::vector<CShortCircle>& circles);
  // The same with the given selection.
  ImgHoughCircle(ImageMap<VxBgra>& image, std::int16_t detectMode, std::vector<CShortCircle>& circles,
                 const VxCircleDiameterSelection& selection);
  ~ImgHoughCircle() override;

  const std::vector<HoughCircleThreshhold>& GetSelectedDiameters() const { return m_Selected; }

  // Clears the list and fills it with the circles found.
  void DetectCircles(ImageMap<VxBgra>& image, std::vector<CShortCircle>& circles);

  // The process-wide selection.
  static int GetMaxDetectMode() { return VX_HOUGH_MAX_DETECT_MODE; }
  static int GetCircleDiameterDetectFlagArraySize() { return VX_HOUGH_DIAMETER_COUNT; }
  static int GetCircleDiameter(int index) { return VxHoughCircleDiameter(index); }
  // False for an index outside 0 ... 39; setting one does nothing.
  static bool GetCircleDiameterDetectFlag(int index);
  static void SetCircleDiameterDetectFlag(int index, bool on);
  static VxCircleDiameterSelection GetCircleDiameterSelection();
  static void SetCircleDiameterSelection(const VxCircleDiameterSelection& selection);
  static int GetMaxSelCircleDiameter();
  // The saved copy of the selection: one save and one restore around a
  // temporary selection.
  static void SaveCirceDiameterDetectFlagArray();
  static void RestoreCirceDiameterDetectFlagArray();
  static void ClearCirceDiameterDetectFlagArray();
  static bool SetCircleDiameter(int diameter, bool on);
  // The selection as the "HoughCircleChecker" text, and back.
  static std::string GetCircleDiameterSelectionText();
  static void SetCircleDiameterSelectionText(std::string_view text);

 private:
  void SelectDiameters(const VxCircleDiameterSelection& selection, int detectMode);

  std::vector<HoughCircleThreshhold> m_Selected;
};
