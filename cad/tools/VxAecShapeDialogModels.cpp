/*
 * Supplies two measuring dialogs with their texts, picture numbers and enabled states, taken from
 * the prompt that runs the command. The models hold the prompt by reference and write choices
 * straight into it, so dialog and command share one state. Only the height is kept in the model,
 * derived from the prompt's top and bottom. Closing a dialog or ticking a height check acts on the
 * running command through the editor.
 */
#include "cad/tools/VxAecShapeDialogModels.h"

#include <algorithm>
#include <cstdio>

#include "cad/common/AcEdPrompts.h"
#include "cad/tools/VxAecShapePrompts.h"

namespace vexatools {

namespace {

std::string Diameter(double radius) {
  char text[64];
  // The two bytes are the diameter sign in UTF-8, and the space after them also ends the hex
  // escape. A radius of 0.25 gives 0.500 behind the sign.
  std::snprintf(text, sizeof text, "\xC3\x98 %.3f", 2.0 * radius);
  return text;
}

std::string Sides(const double (&sizes)[2]) {
  char text[96];
  // The shorter side comes first whatever the measuring order: 0.4 and 0.3 give "0.300 * 0.400".
  std::snprintf(text, sizeof text, "%.3f * %.3f", std::min(sizes[0], sizes[1]), std::max(sizes[0], sizes[1]));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------

bool CDlgMeasureAnyCylorBoxModel::IsRound() const { return m_Prompt.m_Math.IsCylinder(); }
bool CDlgMeasureAnyCylorBoxModel::IsAsSolid() const { return m_Prompt.m_iAsSolid == 1; }
int CDlgMeasureAnyCylorBoxModel::GetFaceSegments() const { return m_Prompt.m_iFaceSegments; }

void CDlgMeasureAnyCylorBoxModel::SetRound(bool round) { m_Prompt.SetShapeKind(round ? 0 : 1); }
void CDlgMeasureAnyCylorBoxModel::SetAsSolid(bool solid) { m_Prompt.m_iAsSolid = solid ? 1 : 0; }
void CDlgMeasureAnyCylorBoxModel::SetFaceSegments(int segments) { m_Prompt.m_iFaceSegments = segments; }
// The segment count can be edited only for a round shape that is not created as a solid.
bool CDlgMeasureAnyCylorBoxModel::SegmentsEnabled() const { return IsRound() && !IsAsSolid(); }

std::string CDlgMeasureAnyCylorBoxModel::Value1Text() const {
  const VxAecAnyShapeMath& math = m_Prompt.m_Math;
  // State 1 has only the first value to show, state 2 has both; in other states the texts stay
  // empty.
  if (math.m_iState == 1) return Diameter(math.m_dRadius1);
  if (math.m_iState == 2) return math.IsCylinder() ? Diameter(math.m_dRadius1) : Sides(math.m_Sizes1);
  return {};
}

std::string CDlgMeasureAnyCylorBoxModel::Value2Text() const {
  const VxAecAnyShapeMath& math = m_Prompt.m_Math;
  if (math.m_iState == 2) return math.IsCylinder() ? Diameter(math.m_dRadius2) : Sides(math.m_Sizes2);
  return {};
}

unsigned CDlgMeasureAnyCylorBoxModel::InstructionTextId() const {
  // State 2 is tested first because its instruction is the same for both shapes.
  if (m_Prompt.m_Math.m_iState == 2) return 7028;
  return IsRound() ? 7026 : 7027;
}

unsigned CDlgMeasureAnyCylorBoxModel::InstructionPictureId() const {
  if (m_Prompt.m_Math.m_iState == 2) return 7007;
  return IsRound() ? 7001 : 7004;
}

void CDlgMeasureAnyCylorBoxModel::Close() { AcEdCancelCommand(); }

// ---------------------------------------------------------------------------

CDlgMeasurePerpendCylOrBoxModel::CDlgMeasurePerpendCylOrBoxModel(VexaUiPromptPerpendCylOrBox& prompt)
    : m_Prompt(prompt) {
  // The height has no counterpart in the prompt and must be derived before the dialog first reads
  // it.
  RecalcHeight();
}

bool CDlgMeasurePerpendCylOrBoxModel::IsRound() const { return m_Prompt.m_Math.IsRound(); }
bool CDlgMeasurePerpendCylOrBoxModel::IsAsSolid() const { return m_Prompt.m_iAsSolid == 1; }
int CDlgMeasurePerpendCylOrBoxModel::GetFaceSegments() const { return m_Prompt.m_iFaceSegments; }
// The mode numbers differ from the shape kinds of the other dialog: here round is 1 and the box is
// 3.
void CDlgMeasurePerpendCylOrBoxModel::SetRound(bool round) { m_Prompt.SetMode(round ? 1 : 3); }
void CDlgMeasurePerpendCylOrBoxModel::SetAsSolid(bool solid) { m_Prompt.m_iAsSolid = solid ? 1 : 0; }
void CDlgMeasurePerpendCylOrBoxModel::SetFaceSegments(int segments) { m_Prompt.m_iFaceSegments = segments; }
bool CDlgMeasurePerpendCylOrBoxModel::SegmentsEnabled() const { return IsRound() && !IsAsSolid(); }

double CDlgMeasurePerpendCylOrBoxModel::GetTop() const { return m_Prompt.m_dTop; }
double CDlgMeasurePerpendCylOrBoxModel::GetBottom() const { return m_Prompt.m_dBottom; }

void CDlgMeasurePerpendCylOrBoxModel::SetTop(double top) {
  // Editing the top keeps the bottom and lets the height follow.
  m_Prompt.m_dTop = top;
  RecalcHeight();
}

void CDlgMeasurePerpendCylOrBoxModel::SetBottom(double bottom) {
  m_Prompt.m_dBottom = bottom;
  RecalcHeight();
}

void CDlgMeasurePerpendCylOrBoxModel::SetHeight(double height) {
  m_dHeight = height;
  // Editing the height keeps the bottom and moves the top. With bottom 10 and top 13, a height of
  // 5 sets the top to 15; a bottom of 12 after that gives a height of 3.
  m_Prompt.m_dTop = m_Prompt.m_dBottom + height;
}

// m_dHeight is a copy, so code that changes the prompt's top or bottom without these setters must
// call this afterwards. A top below the bottom gives a negative height.
void CDlgMeasurePerpendCylOrBoxModel::RecalcHeight() { m_dHeight = m_Prompt.m_dTop - m_Prompt.m_dBottom; }

std::string CDlgMeasurePerpendCylOrBoxModel::Format(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// 0 means no height is being measured, 1 the top and 2 the bottom. While one is measured the edits
// are locked and only its own check stays enabled, so it can be unticked to cancel.
bool CDlgMeasurePerpendCylOrBoxModel::EditsEnabled() const { return m_Prompt.m_iHeightMeasuring == 0; }
bool CDlgMeasurePerpendCylOrBoxModel::TopCheckEnabled() const { return m_Prompt.m_iHeightMeasuring != 2; }
bool CDlgMeasurePerpendCylOrBoxModel::BottomCheckEnabled() const { return m_Prompt.m_iHeightMeasuring != 1; }
bool CDlgMeasurePerpendCylOrBoxModel::TopChecked() const { return m_Prompt.m_iHeightMeasuring == 1; }
bool CDlgMeasurePerpendCylOrBoxModel::BottomChecked() const { return m_Prompt.m_iHeightMeasuring == 2; }

// Only sends input to the command; the measuring state is not changed here. The underscore selects
// the language-independent keyword, and the trailing blank completes the input like Enter.
void CDlgMeasurePerpendCylOrBoxModel::OnTopCheck(bool checked) { AcEdSendCommand(checked ? "_Top " : "_Cancel "); }

void CDlgMeasurePerpendCylOrBoxModel::OnBottomCheck(bool checked) {
  AcEdSendCommand(checked ? "_Bottom " : "_Cancel ");
}

unsigned CDlgMeasurePerpendCylOrBoxModel::InstructionTextId() const {
  switch (m_Prompt.m_Math.GetMode()) {
    case 0: return 7005;
    case 2: return 7024;
    case 3: return 7025;
    // Covers mode 1, which SetRound selects, and any mode not listed.
    default: return 7006;
  }
}

unsigned CDlgMeasurePerpendCylOrBoxModel::InstructionPictureId() const {
  switch (m_Prompt.m_Math.GetMode()) {
    case 0: return 7002;
    case 2: return 7003;
    case 3: return 7004;
    default: return 7001;
  }
}

void CDlgMeasurePerpendCylOrBoxModel::Close() { AcEdCancelCommand(); }

}  // namespace vexatools
