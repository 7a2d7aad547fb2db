#pragma once
// The state and rules of the two cylinder and box dialogs, without
// widgets: which controls are enabled, which instruction and which values
// they show, and what their controls change. They edit the running prompt
// object's fields; the drawing and the prompt are reached only through the
// command line (typed keywords, the cancel of the running command).

#include <string>

namespace vexatools {

class VexaUiPromptAnyCylOrBox;
class VexaUiPromptPerpendCylOrBox;

// "Zylinder und Quader messen".
class CDlgMeasureAnyCylorBoxModel {
 public:
  explicit CDlgMeasureAnyCylorBoxModel(VexaUiPromptAnyCylOrBox& prompt) : m_Prompt(prompt) {}

  bool IsRound() const;
  bool IsAsSolid() const;
  int GetFaceSegments() const;
  // The kind radios: the points measured so far go.
  void SetRound(bool round);
  void SetAsSolid(bool solid);
  void SetFaceSegments(int segments);
  // The segment count matters for a round cross-section drawn as faces.
  bool SegmentsEnabled() const;
  // The two read-only value fields.
  std::string Value1Text() const;
  std::string Value2Text() const;
  // String and picture ids of the instruction.
  unsigned InstructionTextId() const;
  unsigned InstructionPictureId() const;
  // "Schliessen", Enter or Escape: the running command is cancelled.
  void Close();

 private:
  VexaUiPromptAnyCylOrBox& m_Prompt;
};

// "Senkrechte Zylinder und Quader ".
class CDlgMeasurePerpendCylOrBoxModel {
 public:
  explicit CDlgMeasurePerpendCylOrBoxModel(VexaUiPromptPerpendCylOrBox& prompt);

  bool IsRound() const;
  bool IsAsSolid() const;
  int GetFaceSegments() const;
  void SetRound(bool round);
  void SetAsSolid(bool solid);
  void SetFaceSegments(int segments);
  bool SegmentsEnabled() const;

  double GetTop() const;
  double GetBottom() const;
  double GetHeight() const { return m_dHeight; }
  // Each change shows the dependent value again: the height follows the
  // top and the bottom, the top follows the height.
  void SetTop(double top);
  void SetBottom(double bottom);
  void SetHeight(double height);
  // Takes the height from the prompt's top and bottom again.
  void RecalcHeight();
  // Values as the edits show them ("%.3f").
  static std::string Format(double value);

  // The edits and the check boxes by the height being measured.
  bool EditsEnabled() const;
  bool TopCheckEnabled() const;
  bool BottomCheckEnabled() const;
  bool TopChecked() const;
  bool BottomChecked() const;
  // "Oben messen" / "Unten messen": the keyword, or the cancel of the
  // height point, typed into the command line.
  void OnTopCheck(bool checked);
  void OnBottomCheck(bool checked);

  unsigned InstructionTextId() const;
  unsigned InstructionPictureId() const;
  void Close();

 private:
  VexaUiPromptPerpendCylOrBox& m_Prompt;
  double m_dHeight = 0.0;
};

}  // namespace vexatools
