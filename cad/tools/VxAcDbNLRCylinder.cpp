/*
 * Guides the user through fitting a cylinder to drawing points with an outside regression.
 * VxNLRegCylinderRun owns one cylinder object and shows a new dialog on it in each round, so
 * points and typed parameters survive a new selection. The dialog's fields write straight into
 * that object; its buttons export the script or compute the deviations. Only OK leads to
 * DrawCylinder and then SaveSettings, whose registry values the next constructor reads.
 */
#include "cad/tools/VxAcDbNLRCylinder.h"

#include <QClipboard>
#include <QGuiApplication>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbEntityFactory.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbUcs.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolUi.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/HostUi.h"
#include "core/base/VxFormatText.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "platform/registry/CRegistry.h"

namespace vexatools {

namespace {

constexpr const char* kKey = "NlRegCylinder";

// The model's residual, distance from the axis minus R, is the same quantity CalcDeviations
// computes. Fixing Z0 = 0 and Vz = 1 leaves one set of axis parameters per line, but an axis
// parallel to the XY plane cannot be expressed. The text must end with the Data line and its line
// break, because Script appends the points directly.
const char* const kScript =
    "/*\n"
    " * Einen Zylinder in eine 3D Punktwolke einbetten\n"
    " * ACHTUNG: Zylinderachse darf nicht parallel XY Ebene sein!\n"
    " */\n"
    "    Title \"Zylinder in eine 3D Punktwolke einbetten\";\n"
    "    Variables Xp, Yp, Zp;\n"
    "    Constant Z0 = 0;\n"
    "    Constant Vz = 1;\n"
    "/*\n"
    " * R: Radius des Zylinders\n"
    " * X0, Y0: Durchstosspunkt der Achse durch die Ebene Z = 0\n"
    " * Vx, Vy: Richtung der Achse (mit Vz = 1)\n"
    " */\n"
    "    Parameters R, X0, Y0, Vx, Vy;\n"
    "    Double A, Dx, Dy, Dz, Distance, length;\n"
    "    Double Ux, Uy, Uz;\n"
    "/* Einheitsvektor der Achse */\n"
    "    length = sqrt(Vx^2 + Vy^2 + Vz^2);\n"
    "    Ux = Vx / length;\n"
    "    Uy = Vy / length;\n"
    "    Uz = Vz / length;\n"
    "/* Lage des Lotfusspunktes auf der Achse */\n"
    "    A = Ux*(Xp-X0) + Uy*(Yp-Y0) + Uz*(Zp-Z0);\n"
    "/* Lot von der Achse zum Punkt */\n"
    "    Dx = (Xp-X0) - A*Ux;\n"
    "    Dy = (Yp-Y0) - A*Uy;\n"
    "    Dz = (Zp-Z0) - A*Uz;\n"
    "/* Abstand des Punktes von der Achse */\n"
    "    Distance = sqrt(Dx^2 + Dy^2 + Dz^2);\n"
    "/* Minimiert wird die Summe der quadrierten Abstaende von der Zylinderoberflaeche */\n"
    "    Function (Distance - R);\n"
    "/* Es folgen die gemessenen Punkte: Xp Yp Zp */\n"
    "    Data;\n";

// Holds the replacement clipboard; while it is empty, CopyScriptToClipboard falls back to
// QtClipboard.
VxClipboardFn& Clipboard() {
  static VxClipboardFn clipboard;
  return clipboard;
}

bool QtClipboard(const std::string& text) {
  // The cast fails for a missing application object and for a console-only one; the Qt clipboard
  // needs a QGuiApplication.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  return true;
}

// "%f" of the C locale, whatever the process locale.
void AppendFixed(std::string& out, double value) {
  // The largest double has 309 digits before the point; with sign, point and six decimals that
  // makes 317 characters, so the buffer suffices.
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (error == std::errc()) out.append(text, end);
}

bool LoadText(const char* name, std::string& text) {
  const CRegistry registry(HKEY_CURRENT_USER);
  return registry.LoadKey(kKey, name, text) != 0;
}

void LoadDouble(const char* name, double& value) {
  std::string text;
  if (!LoadText(name, text)) return;
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // A missing, unreadable or non-finite entry leaves the caller's default in place. Text after the
  // number is ignored, so "1.5 m" loads as 1.5.
  if (error == std::errc() && end != text.data() && std::isfinite(parsed)) value = parsed;
}

void LoadInt(const char* name, int& value) {
  std::string text;
  if (!LoadText(name, text)) return;
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error == std::errc() && end != text.data()) value = parsed;
}

void SaveText(const char* name, const char* text) {
  const CRegistry registry(HKEY_CURRENT_USER);
  registry.SaveKey(kKey, name, VxRegText(text));
}

void SaveDouble(const char* name, double value) {
  // "%g" of the C locale.
  char text[64];
  // to_chars writes no terminator, so one byte is held back for it. Six significant digits are
  // kept: 1234.5678 is stored as 1234.57.
  const auto [end, error] = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6);
  *end = '\0';
  if (error == std::errc()) SaveText(name, text);
}

void SaveInt(const char* name, int value) { SaveText(name, std::to_string(value).c_str()); }

bool Append(AcDbEntity* entity) {
  if (!entity) return false;
  AcDbConnector connector;
  return connector.AppendToModelSpace(entity, true);
}

void AppendLine(const AcGePoint3d& from, const AcGePoint3d& to) { Append(new AcDbLine(from, to)); }

AcGePoint3d ToAcGe(const VxPoint& p) { return {p.X, p.Y, p.Z}; }

// Setter for display fields: it refuses every value.
bool ReadOnly(std::string_view) { return false; }

bool ParseDouble(std::string_view text, double& value) {
  // The copy provides the terminator strtod needs and limits the input to 100 characters.
  const std::string s(text.substr(0, 100));
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  // The number must fill the whole text: "2.5" passes, while "2.5mm", an empty text and an
  // overflow such as "1e999" fail. The output is overwritten even on failure, so callers parse
  // into a local first.
  return end && end != s.c_str() && *end == '\0' && std::isfinite(value);
}

std::string Number(double value) { return VxFormatText("%.15g", value); }

}  // namespace

VxClipboardFn SetNlRegClipboard(VxClipboardFn clipboard) { return std::exchange(Clipboard(), std::move(clipboard)); }

// The registry names must match those in SaveSettings; a value that cannot be loaded keeps its
// default from the class.
VxAcDbNLRCylinder::VxAcDbNLRCylinder() {
  LoadDouble("R", m_R);
  LoadDouble("X0", m_X0);
  LoadDouble("Y0", m_Y0);
  LoadDouble("Vx", m_Vx);
  LoadDouble("Vy", m_Vy);
  LoadInt("Vector", m_DrawVectors);
  LoadDouble("VectorScale", m_VectorScale);
}

VxAcDbNLRCylinder::~VxAcDbNLRCylinder() = default;

void VxAcDbNLRCylinder::SaveSettings() const {
  SaveDouble("R", m_R);
  SaveDouble("X0", m_X0);
  SaveDouble("Y0", m_Y0);
  SaveDouble("Vx", m_Vx);
  SaveDouble("Vy", m_Vy);
  SaveInt("Vector", m_DrawVectors);
  SaveDouble("VectorScale", m_VectorScale);
}

AcGeVector3d VxAcDbNLRCylinder::AxisDirection() const {
  // Vz = 1: the direction never vanishes.
  return AcGeVector3d(m_Vx, m_Vy, 1.0).normal();
}

int VxAcDbNLRCylinder::CollectPoints() {
  // Emptied first, so a cancelled or failed selection ends with no points and not with the
  // previous ones.
  m_Points.Destroy();
  Adesk::Int32 length = 0;
  if (m_Selected && acedSSLength(m_Selection, &length) == RTNORM) {
    for (Adesk::Int32 i = 0; i < length; ++i) {
      ads_name name = {0, 0};
      AcDbObjectId id;
      if (acedSSName(m_Selection, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk) continue;
      AcDbEntity* entity = nullptr;
      if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
      // Other entity types give a null cast and are skipped, but they were opened as well and
      // still reach close below.
      if (const AcDbPoint* point = AcDbPoint::cast(entity); point && !AcDbIsFrozenOrInInvisibleLayer(entity)) {
        const AcGePoint3d p = point->position();
        m_Points.Add(new VxPoint(0, p.x, p.y, p.z));
      }
      // Each successful open needs its close; an entity left open for read would block later
      // writing.
      entity->close();
    }
  }
  return m_Points.Count();
}

void VxAcDbNLRCylinder::CalcDeviations() {
  const AcGePoint3d origin = AxisPoint();
  const AcGeVector3d u = AxisDirection();
  for (int i = 0; i < m_Points.Count(); ++i) {
    VxPoint* p = m_Points.Get(i);
    const AcGeVector3d w = ToAcGe(*p) - origin;
    // Subtracting the part of w along the axis leaves the perpendicular. With the axis on z, R = 2
    // and the point (3, 4, 7), this is (3, 4, 0) with length 5, so Dx = 3.
    p->Dx = (w - u * w.dotProduct(u)).length() - m_R;
  }
  // Dx is written directly into the points, so the list must be told separately.
  m_Points.NotifyChanged(nullptr, nullptr);
}

void VxAcDbNLRCylinder::DrawCylinder() {
  if (m_Points.Count() == 0) return;
  const AcGePoint3d origin = AxisPoint();
  const AcGeVector3d u = AxisDirection();
  const auto foot = [&](const AcGePoint3d& p) { return origin + u * (p - origin).dotProduct(u); };
  AcGePoint3d start = foot(ToAcGe(*m_Points.Get(0)));
  AcGePoint3d end = start;
  double extent = 0.0;
  for (int i = 0; i < m_Points.Count(); ++i) {
    const AcGePoint3d p = ToAcGe(*m_Points.Get(i));
    const AcGePoint3d f = foot(p);
    const double d = p.distanceTo(f);
    // Finds the outermost foot points in one pass: a foot beyond the current span replaces the
    // nearer end. Feet at 0, 5 and -3 along the axis give spans of 0, 5 and 8.
    if (f.distanceTo(start) > extent || f.distanceTo(end) > extent) {
      if (f.distanceTo(start) > f.distanceTo(end))
        end = f;
      else
        start = f;
      extent = end.distanceTo(start);
    }
    // A point on the axis has no direction to show.
    if (m_DrawVectors && d > 0.0) AppendLine(p, p + (p - f) / d * (d - m_R) * m_VectorScale);
  }
  AppendLine(start, end);
  AcGeVector3d x, y;
  // Two directions perpendicular to the axis, used for the end crosses and for placing the mesh.
  // The cross arms do not grow with the radius.
  AcGeArbitraryAxis(u, x, y);
  AppendLine(start - x, start + x);
  AppendLine(start - y, start + y);
  AppendLine(end - x, end + x);
  AppendLine(end - y, end + y);
  acutPrintf("\n(%.2f, %.2f, %.2f) (%.2f, %.2f, %.2f) - %.2f", start.x, start.y, start.z, end.x, end.y, end.z, extent);
  if (AcDbPolygonMesh* mesh = AcDbCreateCylinderMesh(16, m_R, extent)) {
    AcGeMatrix3d place;
    // The mesh's origin goes to the middle of the axis piece and its z axis along u. Using the
    // midpoint makes it irrelevant whether start or end lies further along u.
    place.setCoordSystem(start + (end - start) / 2.0, x, y, u);
    mesh->transformBy(place);
    Append(mesh);
  }
}

// A point (1, 2.5, -3) becomes the line "1.000000 2.500000 -3.000000".
std::string VxAcDbNLRCylinder::Script() const {
  std::string text = kScript;
  for (int i = 0; i < m_Points.Count(); ++i) {
    const VxPoint* p = m_Points.Get(i);
    AppendFixed(text, p->X);
    text += ' ';
    AppendFixed(text, p->Y);
    text += ' ';
    AppendFixed(text, p->Z);
    text += '\n';
  }
  return text;
}

// The field functions keep using the cylinder through the stored pointer, so it must outlive the
// dialog.
CDlgCylinderNLREG::CDlgCylinderNLREG(VxAcDbNLRCylinder* cylinder)
    : DialogModel("CDlgCylinderNLREG"), m_pCylinder(cylinder) {
  addField(
      "points", [this] { return std::to_string(m_pCylinder->m_Points.Count()); }, ReadOnly);
  const std::pair<const char*, double VxAcDbNLRCylinder::*> parameters[] = {
      {"R", &VxAcDbNLRCylinder::m_R},   {"X0", &VxAcDbNLRCylinder::m_X0},
      {"Y0", &VxAcDbNLRCylinder::m_Y0}, {"Vx", &VxAcDbNLRCylinder::m_Vx},
      {"Vy", &VxAcDbNLRCylinder::m_Vy}, {"vectorScale", &VxAcDbNLRCylinder::m_VectorScale}};
  for (const auto& [name, member] : parameters) {
    // The member pointer is captured by value because the parameter table ends with the
    // constructor.
    addField(
        name, [this, member] { return Number(m_pCylinder->*member); },
        [this, member](std::string_view value) {
          double parsed = 0.0;
          if (!ParseDouble(value, parsed)) return false;
          m_pCylinder->*member = parsed;
          return true;
        });
  }
  addField(
      "vectors", [this] { return std::string(m_pCylinder->m_DrawVectors ? "1" : "0"); },
      [this](std::string_view value) {
        if (value != "0" && value != "1") return false;
        m_pCylinder->m_DrawVectors = value == "1" ? 1 : 0;
        return true;
      });
  // A button is modelled as a field: setting it to any value triggers the action. It reports
  // success even when copying fails, since the alert has already told the user.
  addField(
      "copy", [] { return std::string(); },
      [this](std::string_view) {
        CopyScriptToClipboard();
        return true;
      });
  addField(
      "calc", [] { return std::string(); },
      [this](std::string_view) {
        m_pCylinder->CalcDeviations();
        return true;
      });
  // Shows the deviations last stored in the points; typing a new parameter does not change them
  // until "calc" is set.
  addField(
      "dx",
      [this] {
        std::string text;
        for (int i = 0; i < m_pCylinder->m_Points.Count(); ++i) {
          if (i) text += ' ';
          text += VxFormatText("%.4f", m_pCylinder->m_Points.Get(i)->Dx);
        }
        return text;
      },
      ReadOnly);
}

bool CDlgCylinderNLREG::CopyScriptToClipboard() {
  const std::string text = m_pCylinder->Script();
  const VxClipboardFn& clipboard = Clipboard();
  if (!(clipboard ? clipboard(text) : QtClipboard(text))) {
    acedAlert("Kann Zwischenablage nicht öffnen");
    return false;
  }
  return true;
}

void VxNLRegCylinderRun() {
  CResourceDll guard(VexaToolResources());
  VxAcDbNLRCylinder cylinder;
  cadhost::HostUi* ui = CurrentUi();
  // Without a user interface the loop is skipped and nothing is drawn or saved.
  while (ui) {
    CDlgCylinderNLREG dialog(&cylinder);
    const int result = ui->RunModal(dialog);
    if (result == cadhost::HostUi::kOk) {
      cylinder.DrawCylinder();
      cylinder.SaveSettings();
      break;
    }
    // Any result other than OK and Cancel asks for a new selection and then shows the dialog
    // again.
    if (result == cadhost::HostUi::kCancel) break;
    acutPrintf("\nZylinder Oberflächenpunkte selektieren\n");
    // The old set must be freed before acedSSGet overwrites its name, or it could no longer be
    // released.
    if (cylinder.m_Selected) acedSSFree(cylinder.m_Selection);
    cylinder.m_Selected = acedSSGet(nullptr, nullptr, nullptr, nullptr, cylinder.m_Selection) == RTNORM ? 1 : 0;
    if (!cylinder.m_Selected) cylinder.m_Selection[0] = cylinder.m_Selection[1] = 0;
    cylinder.CollectPoints();
  }
  // OK and Cancel both end here, so the last selection set is released either way.
  if (cylinder.m_Selected) acedSSFree(cylinder.m_Selection);
}

}  // namespace vexatools
