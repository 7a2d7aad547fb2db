#pragma once
// The cylinder and box commands: the small point prompt with keywords, the
// prompt objects that run one command each (settings, the prompt loop over
// the engines, the drawing of the finished body as a 3D solid or a polygon
// mesh) and the two command functions.

#include <string>
#include <vector>

#include "cad/tools/VxAecShapeMath.h"
#include "cadhost/arx/acge.h"

class AcDbEntity;

namespace vexatools {

// Keyword pairs: language-independent global names and their local texts.
class AcUiKeyword {
 public:
  virtual ~AcUiKeyword() = default;
  void Add(const std::string& local, const std::string& global);
  // "local1 local2 _ global1 global2 " for the host's keyword input.
  std::string GetInitGetString() const;
  // "[local1/local2]".
  std::string GetPromptOptions() const;
  // The index among the global names, else among the local ones, else -1.
  int FindKeyword(const std::string& text) const;
  bool IsEmpty() const { return m_Global.empty(); }

  std::vector<std::string> m_Global;
  std::vector<std::string> m_Local;
};

class AcUiPromptBase {
 public:
  virtual ~AcUiPromptBase() = default;
  int GetKeywordIndex() const { return m_iKeyword; }

 protected:
  int m_iKeyword = 0;
};

class AcUiPromptPoint : public AcUiPromptBase {
 public:
  // The host's result code (RTNORM, RTKWORD, RTCAN, ...); the point is
  // given in world coordinates.
  int Prompt(const std::string& text, const AcGePoint3d* base = nullptr, const AcUiKeyword* keywords = nullptr);
  AcGePoint3d GetPoint() const { return m_Point; }

 private:
  AcGePoint3d m_Point;
};

// Face segments of a mesh cylinder are kept within 3 ... 512.
int ClampFaceSegments(int segments);

// The body of a finished free measurement, placed from the axis start to
// the axis end; null when the measurement gives no body.
AcDbEntity* CreateAnyShapeBody(const VxAecAnyShapeMath& math, bool asSolid, int faceSegments);
// The body of a finished vertical cross-section between bottom and top.
AcDbEntity* CreatePerpShapeBody(const VxAecPerpShapeMath& math, double bottom, double top, bool asSolid,
                                int faceSegments);

class VexaUiPromptAnyCylOrBox {
 public:
  VexaUiPromptAnyCylOrBox() = default;
  // Closes the dialog.
  virtual ~VexaUiPromptAnyCylOrBox();
  void Run();

  void LoadSettings();
  void SaveSettings() const;
  // The kind changed while measuring: the points and the state go.
  void SetShapeKind(int kind);

  VxAecAnyShapeMath m_Math;
  int m_iAsSolid = 0;
  int m_iFaceSegments = 16;
};

class VexaUiPromptPerpendCylOrBox {
 public:
  VexaUiPromptPerpendCylOrBox() = default;
  // Closes the dialog.
  virtual ~VexaUiPromptPerpendCylOrBox();
  void Run();

  void LoadSettings();
  void SaveSettings() const;
  void SetMode(int mode);

  VxAecPerpShapeMath m_Math;
  // 0 none, 1 the top is being measured, 2 the bottom.
  int m_iHeightMeasuring = 0;
  double m_dTop = 1.0;
  double m_dBottom = 0.0;
  int m_iAsSolid = 0;
  int m_iFaceSegments = 16;
};

void VxAnyCylOrBox();
void VxPerpendCylOrBox();

}  // namespace vexatools
