/*
 * Runs the two interactive commands that measure a cylinder or box and draw it as a solid or a
 * mesh. A prompt object loads its settings, opens its dialog and loops: it asks for a point, feeds
 * it to the engine in m_Math and, once AddPoint returns true, has a body built around the origin,
 * moved into place and appended to model space. The dialog works on the same prompt object, so
 * kind, segments and heights may change between picks and are read afresh for each body. Settings
 * are saved after the loop, and the destructor closes the dialog.
 */
#include "cad/tools/VxAecShapePrompts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbEntityFactory.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbUcs.h"
#include "cad/common/AcadErrorStatus.h"
#include "cad/tools/CDlgMeasureCylOrBox.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolSettings.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/solid/dbsol3d.h"
#include "core/base/VxFormatText.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

std::string Text(unsigned id) { return VexaToolResources().String(id).toStdString(); }

// The text goes through "%s" so that a percent sign in a resource string is not taken as a format.
void PrintText(unsigned id) { acutPrintf("%s", Text(id).c_str()); }

void SaveInt(const char* name, int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  SaveToolSetting(name, text);
}

void SaveDouble(const char* name, double value) {
  char text[64];
  // %g writes six significant digits, so 1234.5678 is stored as 1234.57.
  std::snprintf(text, sizeof text, "%g", value);
  SaveToolSetting(name, text);
}

// Appends the body to model space on the current layer.
void AppendBody(AcDbEntity* body) {
  if (!body) return;
  AcDbConnector connector;
  connector.AppendToModelSpace(body, true);
}

// Takes over the entity: it is not in the database yet, so after a failed transformation it is
// deleted here and null comes back. A null from a failed creation passes straight through.
AcDbEntity* Transformed(AcDbEntity* entity, const AcGeMatrix3d& placement) {
  if (!entity) return nullptr;
  const Acad::ErrorStatus status = entity->transformBy(placement);
  if (status != Acad::eOk) {
    AcadPrintErrorStatus(status, "transformBy");
    delete entity;
    return nullptr;
  }
  return entity;
}

AcDbEntity* Frustum(double height, double radius) {
  auto* solid = new AcDb3dSolid();
  // Equal base and top radii make the frustum a straight cylinder. It is centred on the origin, on
  // which the placements below rely.
  const Acad::ErrorStatus status = solid->createFrustum(height, radius, radius, radius);
  if (status != Acad::eOk) {
    AcadPrintErrorStatus(status, "createFrustum");
    delete solid;
    return nullptr;
  }
  return solid;
}

AcDbEntity* Box(double a, double b, double c) {
  auto* solid = new AcDb3dSolid();
  const Acad::ErrorStatus status = solid->createBox(a, b, c);
  if (status != Acad::eOk) {
    AcadPrintErrorStatus(status, "createBox");
    delete solid;
    return nullptr;
  }
  return solid;
}

}  // namespace

// ---------------------------------------------------------------------------
// Point prompt with keywords

void AcUiKeyword::Add(const std::string& local, const std::string& global) {
  // Both lists grow together, so one index names the pair; callers rely on the order of the Add
  // calls.
  m_Local.push_back(local);
  m_Global.push_back(global);
}

std::string AcUiKeyword::GetInitGetString() const {
  if (m_Global.empty()) return {};
  std::string list;
  for (const std::string& local : m_Local) list += local + ' ';
  // The underscore separates the local names from the global ones. Both halves must have the same
  // order, as the host pairs them by position and reports the global name for a local entry.
  list += "_ ";
  for (const std::string& global : m_Global) list += global + ' ';
  return list;
}

std::string AcUiKeyword::GetPromptOptions() const {
  if (m_Local.empty()) return {};
  std::string options = "[";
  for (std::size_t i = 0; i < m_Local.size(); ++i) options += (i ? "/" : "") + m_Local[i];
  return options + "]";
}

int AcUiKeyword::FindKeyword(const std::string& text) const {
  // The comparison is exact, including case. Global names come first, so they win over a local
  // name with the same text.
  for (std::size_t i = 0; i < m_Global.size(); ++i)
    if (m_Global[i] == text) return static_cast<int>(i);
  for (std::size_t i = 0; i < m_Local.size(); ++i)
    if (m_Local[i] == text) return static_cast<int>(i);
  return -1;
}

int AcUiPromptPoint::Prompt(const std::string& text, const AcGePoint3d* base, const AcUiKeyword* keywords) {
  const bool withKeywords = keywords && !keywords->IsEmpty();
  std::string prompt = text;
  if (withKeywords) prompt += ' ' + keywords->GetPromptOptions();
  const std::string list = withKeywords ? keywords->GetInitGetString() : std::string();
  // The host applies this to the next input only, so it is repeated before each prompt; null
  // leaves no keywords active.
  acedInitGet(0, withKeywords ? list.c_str() : nullptr);
  ads_point result = {0, 0, 0};
  ads_point basePoint = {0, 0, 0};
  if (base) {
    // The host takes and returns points in the current user coordinate system, hence the
    // conversion here and the reverse one after the pick.
    const AcGePoint3d ucs = AcEdWcsToUcs(*base);
    basePoint[0] = ucs.x;
    basePoint[1] = ucs.y;
    basePoint[2] = ucs.z;
  }
  const int code = acedGetPoint(base ? basePoint : nullptr, prompt.c_str(), result);
  if (code == RTNORM) {
    m_Point.set(result[0], result[1], result[2]);
    AcEdUcsToWcsInPlace(m_Point);
  } else if (code == RTKWORD && withKeywords) {
    char keyword[101] = {0};
    acedGetInput(keyword, sizeof keyword);
    // An unknown keyword gives -1, which the caller must expect. On other result codes the index
    // and the point keep their earlier values.
    m_iKeyword = keywords->FindKeyword(keyword);
  }
  return code;
}

int ClampFaceSegments(int segments) { return segments < 3 ? 3 : (segments > 512 ? 512 : segments); }

// ---------------------------------------------------------------------------
// Bodies

AcDbEntity* CreateAnyShapeBody(const VxAecAnyShapeMath& math, bool asSolid, int faceSegments) {
  const double a = math.GetAxisLength();
  const AcGeVector3d axis = math.GetAxisVector();
  if (a <= 0.0 || axis.isZeroLength()) return nullptr;
  const AcGeVector3d z = axis.normal();
  AcGeVector3d x, y;
  AcDbEntity* body = nullptr;
  if (math.IsCylinder()) {
    // The two sections are averaged into one straight cylinder: radii 1.0 and 1.2 give 1.1.
    const double r = 0.5 * (math.m_dRadius1 + math.m_dRadius2);
    // The turn about its own axis does not matter for a round body, so two arbitrary directions
    // across z will do.
    AcGeArbitraryAxis(z, x, y);
    body = asSolid ? Frustum(a, r) : AcDbCreateCylinderMesh(ClampFaceSegments(faceSegments), r, a);
  } else {
    if (math.m_SideDir1.isZeroLength() || math.m_Sizes1[0] <= 0.0 || math.m_Sizes1[1] <= 0.0) return nullptr;
    x = math.m_SideDir1.normal();
    // Right-handed, so that the solid is turned and never mirrored; the
    // centred box is the same either way.
    y = z.crossProduct(x).normal();
    // The box takes its side lengths and direction from the first section alone.
    const double sa = math.m_Sizes1[0], sb = math.m_Sizes1[1];
    body = asSolid ? Box(sa, sb, a) : AcDbCreateBoxMesh(sa, sb, a);
  }
  AcGeMatrix3d placement;
  // The body is centred on the origin, so its lower end at z = -a/2 is mapped to the axis start.
  // With a = 10, local z = -5 lands on the start and z = 5 on the end. Solid and mesh share this
  // placement, so both have to be centred.
  placement.setToAlignCoordSys(AcGePoint3d(0, 0, -a / 2), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0),
                               AcGeVector3d(0, 0, 1), math.m_AxisStart, x, y, z);
  return Transformed(body, placement);
}

AcDbEntity* CreatePerpShapeBody(const VxAecPerpShapeMath& math, double bottom, double top, bool asSolid,
                                int faceSegments) {
  const double h = top - bottom;
  // Written as a negation so that a NaN height is refused along with zero and negative ones.
  if (!(h > 0.0)) return nullptr;
  // The centred body is raised to the middle of its height: bottom 2 and top 5 give h = 3 and z =
  // 3.5.
  const AcGeMatrix3d T = AcGeMatrix3d::translation(AcGeVector3d(math.m_Center.x, math.m_Center.y, bottom + h / 2));
  if (math.IsRound()) {
    if (!(math.m_dRadius > 0.0)) return nullptr;
    AcDbEntity* body = asSolid ? Frustum(h, math.m_dRadius)
                               : AcDbCreateCylinderMesh(ClampFaceSegments(faceSegments), math.m_dRadius, h);
    return Transformed(body, T);
  }
  if (!(math.m_dSideA > 0.0) || !(math.m_dSideB > 0.0)) return nullptr;
  const AcGeMatrix3d R = AcGeMatrix3d::rotation(math.m_dAngle, AcGeVector3d(0, 0, 1), AcGePoint3d(0, 0, 0));
  AcDbEntity* body =
      asSolid ? Box(math.m_dSideA, math.m_dSideB, h) : AcDbCreateBoxMesh(math.m_dSideA, math.m_dSideB, h);
  // The turn is about the origin and must come before the move; in the other order the centre
  // would swing around the origin.
  return Transformed(body, T * R);
}

// ---------------------------------------------------------------------------
// Free cylinder or box

void VexaUiPromptAnyCylOrBox::LoadSettings() {
  LoadToolSetting("VexaToolsAecAnySolid", m_iAsSolid);
  LoadToolSetting("VexaToolsAecAnyFaces", m_iFaceSegments);
  m_iFaceSegments = ClampFaceSegments(m_iFaceSegments);
  int kind = m_Math.GetShapeKind();
  LoadToolSetting("VexaToolsAecAnyShape", kind);
  // Any stored value other than 1 becomes a cylinder, so the engine starts with a valid kind.
  m_Math.SetShapeKind(kind == 1 ? 1 : 0);
}

void VexaUiPromptAnyCylOrBox::SaveSettings() const {
  // The names must match those in LoadSettings, or a value would not be found again at the next
  // start.
  SaveInt("VexaToolsAecAnySolid", m_iAsSolid);
  SaveInt("VexaToolsAecAnyFaces", m_iFaceSegments);
  SaveInt("VexaToolsAecAnyShape", m_Math.GetShapeKind());
}

void VexaUiPromptAnyCylOrBox::SetShapeKind(int kind) {
  m_Math.SetShapeKind(kind);
  m_Math.Reset();
  // Without this a half-measured shape would keep waiting for the second
  // cross-section while the first one is already gone.
  m_Math.m_iState = 0;
}

// The dialog's model holds a reference to this object, so the dialog has to go first.
VexaUiPromptAnyCylOrBox::~VexaUiPromptAnyCylOrBox() { CloseAnyCylOrBoxDialog(); }

void VexaUiPromptAnyCylOrBox::Run() {
  // Loaded before the dialog opens, so that it shows the stored values.
  LoadSettings();
  ShowAnyCylOrBoxDialog(*this);
  AcUiKeyword keywords;
  keywords.Add(Text(7146), "Cancel");
  AcUiPromptPoint prompt;
  for (;;) {
    std::string text;
    // The state is read again for each prompt because a change of kind in the dialog sets it back
    // to 0. The counts plus one number the point to pick, 1 to 3 within a section.
    switch (m_Math.m_iState) {
      case 0: text = VxFormatText(Text(7147).c_str(), static_cast<int>(m_Math.m_Section1.size()) + 1); break;
      case 1: text = VxFormatText(Text(7148).c_str(), static_cast<int>(m_Math.m_Section2.size()) + 1); break;
      default: text = Text(m_Math.m_EndPoints.empty() ? 7149 : 7150); break;
    }
    const int code = prompt.Prompt(text, nullptr, &keywords);
    if (code == RTNORM) {
      if (m_Math.AddPoint(prompt.GetPoint(), AcDbGetMainLayer())) {
        // AddPoint has emptied the point lists by now, but centres, radii and axis ends remain for
        // the body.
        AcDbEntity* body = CreateAnyShapeBody(m_Math, m_iAsSolid == 1, m_iFaceSegments);
        if (body)
          AppendBody(body);
        else
          PrintText(7991);
        m_Math.Reset();
      } else if (m_Math.m_iError == 1) {
        PrintText(7142);
      }
      RefreshAnyCylOrBoxDialog();
    } else if (code == RTKWORD || code == RTCAN) {
      // The only keyword is the cancel, so its index needs no check. Other results, such as an
      // empty Enter, ask for the same point again.
      break;
    }
  }
  // The count may have been changed since loading; it is brought into range before it is stored.
  m_iFaceSegments = ClampFaceSegments(m_iFaceSegments);
  SaveSettings();
}

// ---------------------------------------------------------------------------
// Vertical cylinder or box

void VexaUiPromptPerpendCylOrBox::LoadSettings() {
  LoadToolSetting("VexaToolsAecPerpTop", m_dTop);
  LoadToolSetting("VexaToolsAecPerpBottom", m_dBottom);
  LoadToolSetting("VexaToolsAecPerpSolid", m_iAsSolid);
  LoadToolSetting("VexaToolsAecPerpFaces", m_iFaceSegments);
  m_iFaceSegments = ClampFaceSegments(m_iFaceSegments);
  int mode = m_Math.GetMode();
  LoadToolSetting("VexaToolsAecPerpShape", mode);
  // SetMode turns a stored 0 into 1 and a 2 into 3, so a two-point mode does not reach the engine
  // from here.
  SetMode(mode);
}

void VexaUiPromptPerpendCylOrBox::SaveSettings() const {
  SaveDouble("VexaToolsAecPerpTop", m_dTop);
  SaveDouble("VexaToolsAecPerpBottom", m_dBottom);
  SaveInt("VexaToolsAecPerpSolid", m_iAsSolid);
  SaveInt("VexaToolsAecPerpFaces", m_iFaceSegments);
  SaveInt("VexaToolsAecPerpShape", m_Math.GetMode());
}

void VexaUiPromptPerpendCylOrBox::SetMode(int mode) {
  // The two-point modes have no dimensions to take their sizes from: the
  // circular ones measure three points, the rectangular ones three corners.
  m_Math.SetMode(mode >= 2 ? 3 : 1);
  // Points picked for the old shape must not count towards the new one.
  m_Math.Reset();
}

VexaUiPromptPerpendCylOrBox::~VexaUiPromptPerpendCylOrBox() { ClosePerpendCylOrBoxDialog(); }

void VexaUiPromptPerpendCylOrBox::Run() {
  LoadSettings();
  ShowPerpendCylOrBoxDialog(*this);
  AcUiKeyword keywords;
  // The order matters: index 0 is the top and 1 the bottom below, and index + 1 is the value of
  // m_iHeightMeasuring.
  keywords.Add(Text(7138), "Top");
  keywords.Add(Text(7139), "Bottom");
  AcUiKeyword cancel;
  cancel.Add(Text(7146), "Cancel");
  AcUiPromptPoint prompt;
  for (;;) {
    const std::string text = VxFormatText(Text(7140).c_str(), static_cast<int>(m_Math.m_Points.size()) + 1);
    const int code = prompt.Prompt(text, nullptr, &keywords);
    if (code == RTKWORD) {
      const int index = prompt.GetKeywordIndex();
      if (index != 0 && index != 1) continue;
      m_iHeightMeasuring = index + 1;
      RefreshPerpendCylOrBoxDialog();
      AcUiPromptPoint height;
      // Only a picked point changes the height, and only by its world z. Cancelling leaves the old
      // value and returns to the section, whose points so far are kept.
      if (height.Prompt(Text(index == 0 ? 7144 : 7145), nullptr, &cancel) == RTNORM)
        (index == 0 ? m_dTop : m_dBottom) = height.GetPoint().z;
      // Reset after a pick and a cancel alike, or the dialog would still show a height being
      // measured.
      m_iHeightMeasuring = 0;
      RefreshPerpendCylOrBoxDialog();
    } else if (code == RTCAN) {
      break;
    } else if (code == RTNORM) {
      // The dimensions stay zero: only the two-point modes read them, and SetMode does not select
      // those.
      const VxAecShapeInfo info;
      if (m_Math.AddPoint(prompt.GetPoint(), AcDbGetMainLayer(), info)) {
        // Checked per body, since top and bottom may change while the section is being picked. The
        // section is used up either way and has to be measured again after this message.
        if (!(m_dTop > m_dBottom)) {
          PrintText(7990);
        } else if (AcDbEntity* body =
                       CreatePerpShapeBody(m_Math, m_dBottom, m_dTop, m_iAsSolid == 1, m_iFaceSegments)) {
          AppendBody(body);
        } else {
          PrintText(7991);
        }
        m_Math.Reset();
        RefreshPerpendCylOrBoxDialog();
      } else {
        // Zero means that the section still needs points, so nothing is printed.
        switch (m_Math.m_iError) {
          case 1: PrintText(7141); break;
          case 2: PrintText(7142); break;
          case 3: PrintText(7143); break;
          default: break;
        }
      }
    }
  }
  m_iFaceSegments = ClampFaceSegments(m_iFaceSegments);
  SaveSettings();
}

void VxAnyCylOrBox() {
  // Run returns when the user cancels; the object then goes out of scope, which closes the dialog.
  VexaUiPromptAnyCylOrBox prompt;
  prompt.Run();
}

void VxPerpendCylOrBox() {
  VexaUiPromptPerpendCylOrBox prompt;
  prompt.Run();
}

}  // namespace vexatools
