/*
 * Builds the plug-in's tool bar from one table of buttons. RegisterToolbarResource offers the
 * table as a tool bar resource, and CreateMfcToolbar loads that resource into a new bar, finds
 * each button's command in the table by its id and hands the bar to the host's frame. The resource
 * must therefore be registered before the bar is created. While the bar exists, a reactor
 * refreshes its button states after host commands.
 */
#include "cad/tools/MfcToolbar.h"

#include <QAction>
#include <QIcon>
#include <QShowEvent>

#include <array>
#include <new>
#include <vector>

#include "cad/common/AcEdPrompts.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxCrustAvailable.h"
#include "cadhost/arx/aced.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/rxmfcapi.h"
#include "cadhost/ui/CCadHostFrame.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/resources/VxToolBarResource.h"

namespace vexatools {

namespace {

// Rows with id 0 have null texts, so the id must be tested before they are used. The size is part
// of the type: a surplus row does not compile, while a missing one would be filled with zeros and
// appear as a separator at the end.
constexpr std::array<VxToolButtonRow, 29> kButtons{{
    {37006, "VxPlumb ", "plumb"},
    {37005, "VxSingleLine ", "single-line"},
    {37007, "VxCLine ", "c-line"},
    {37014, "VxBalancedline ", "balanced-line"},
    {37009, "VxUcsLine ", "ucs-line"},
    {37008, "VxTrimline ", "trim-line"},
    {37011, "VxBogenschlag ", "bogenschlag"},
    {0, nullptr, nullptr},
    {37001, "VxCircle3d ", "circle"},
    {37000, "VxArc3d ", "arc"},
    {37021, "VxEllipse ", "ellipse"},
    {37002, "VxRectanglePlane ", "rectangle-plane"},
    {37003, "VxRectanglePoly ", "rectangle-poly"},
    {37019, "VxPerpendCylOrBox ", "upright-cylinder"},
    {7151, "VxAnyCylOrBox ", "any-cylinder"},
    {0, nullptr, nullptr},
    {37010, "VxProjectDrawing ", "project-drawing"},
    {37016, "VxLineToPolyline ", "line-to-polyline"},
    {0, nullptr, nullptr},
    {37012, "VxTriangulate ", "triangulate"},
    {37013, "VxReadSurfacefile ", "read-surface"},
    {37015, "VxContourline ", "contour-lines"},
    {37022, "VxContourText ", "contour-text"},
    {37018, "VxSplitTriangle ", "split-triangle"},
    {37023, "VxSurfaceToVolume ", "surface-to-volume"},
    {0, nullptr, nullptr},
    {37017, "VxMeasureBlock ", "measure-block"},
    {0, nullptr, nullptr},
    {37020, "VxAlignText ", "align-text"},
}};

// Stays in force until InjectToolbarFault is called again, so a test has to set None afterwards.
VxToolbarFault g_Fault = VxToolbarFault::None;

// The tool tip half of a button's text ("status prompt\ntool tip").
QString TipText(unsigned id) {
  const QString text = VexaToolResources().String(id);
  const qsizetype newline = text.indexOf(QLatin1Char('\n'));
  // "Draws a line\nLine" gives "Line". A text without a line break serves as both tool tip and
  // status text.
  return newline < 0 ? text : text.mid(newline + 1);
}

QString StatusText(unsigned id) {
  const QString text = VexaToolResources().String(id);
  const qsizetype newline = text.indexOf(QLatin1Char('\n'));
  return newline < 0 ? text : text.left(newline);
}

}  // namespace

// Refreshes the button states after every command of the host.
class MfcToolbar::CommandReactor : public AcEditorReactor {
 public:
  // The bar owns the reactor and deletes it in its destructor, so the reference stays valid for
  // the reactor's whole life.
  explicit CommandReactor(MfcToolbar& bar) : m_Bar(bar) {}
  void commandEnded(const ACHAR*) override { m_Bar.UpdateButtonStates(); }

 private:
  MfcToolbar& m_Bar;
};

// The span refers to a constant table of static lifetime and may be kept.
std::span<const VxToolButtonRow> ToolbarButtons() { return kButtons; }

void InjectToolbarFault(VxToolbarFault fault) { g_Fault = fault; }

void RegisterToolbarResource(bool registerIt) {
  if (!registerIt) {
    // An empty function in place of the button maker removes the registration.
    VxRegisterToolBarResource(kToolbarResourceId, {});
    return;
  }
  VxRegisterToolBarResource(kToolbarResourceId, [] {
    CResourceDll guard(VexaToolResources());
    std::vector<VxToolButton> buttons;
    for (const VxToolButtonRow& row : kButtons) {
      VxToolButton button;
      button.command = row.id;
      // A separator keeps command 0, by which LoadToolBar recognises it. For other rows the icon
      // name "plumb" becomes ":/vexatool/icons/plumb.png".
      if (row.id != 0) {
        button.icon = QIcon(QStringLiteral(":/vexatool/icons/%1.png").arg(QLatin1String(row.icon)));
        button.text = TipText(row.id);
      }
      buttons.push_back(std::move(button));
    }
    return buttons;
  });
}

MfcToolbar::MfcToolbar() : QToolBar(QStringLiteral("VEXAMETRIC 10 Tool")) {
  // Qt's main window identifies tool bars by object name when it saves and restores its layout, so
  // the name should stay stable.
  setObjectName(QStringLiteral("VexaToolToolbar"));
  setIconSize(QSize(16, 15));
  m_pReactor = new CommandReactor(*this);
  if (AcEditor* editor = acedEditor) editor->addReactor(m_pReactor);
}

// The reactor is taken off the editor before it is deleted; otherwise the next command to end
// would call a destroyed object. It is not a QObject, so Qt does not delete it with the bar.
MfcToolbar::~MfcToolbar() {
  if (AcEditor* editor = acedEditor) editor->removeReactor(m_pReactor);
  delete m_pReactor;
}

bool MfcToolbar::LoadToolBar(unsigned id) {
  std::vector<VxToolButton> buttons;
  // The bar is cleared only after a successful load, so a failure leaves the present buttons in
  // place.
  if (g_Fault == VxToolbarFault::Load || !VxLoadToolBarResource(id, buttons)) return false;
  clear();
  for (const VxToolButton& button : buttons) {
    if (button.command == 0) {
      addSeparator();
      continue;
    }
    const char* command = nullptr;
    // An id that is not in the table leaves command null; such a button is shown but gets no
    // action.
    for (const VxToolButtonRow& row : kButtons)
      if (row.id == button.command) command = row.command;
    QAction* action = addAction(button.icon, button.text);
    // UpdateButtonStates recognises the triangulation button by this number.
    action->setData(button.command);
    action->setToolTip(button.text);
    action->setStatusTip(StatusText(button.command));
    // Capturing the bare pointer is enough, as it points to a string literal of the table.
    if (command) QObject::connect(action, &QAction::triggered, this, [command] { AcEdSendCommand(command); });
  }
  UpdateButtonStates();
  return true;
}

// Availability is asked once for the whole pass. For any id but 37012 the first half of the
// condition is already true; for 37012 the result is that of crust.
void MfcToolbar::UpdateButtonStates() {
  const bool crust = IsVexaCrustAvailable();
  for (QAction* action : actions())
    if (!action->isSeparator()) action->setEnabled(action->data().toUInt() != kTriangulateButtonId || crust);
}

void MfcToolbar::showEvent(QShowEvent* event) {
  UpdateButtonStates();
  QToolBar::showEvent(event);
}

MfcToolbar* CreateMfcToolbar() {
  CResourceDll guard(VexaToolResources());
  cadhost::CCadHostFrame* frame = acedGetAcadFrame();
  if (!frame) return nullptr;  // no window: commands only
  // With nothrow, a failed allocation gives null and leads to the alert below instead of an
  // exception.
  MfcToolbar* bar = g_Fault == VxToolbarFault::Allocate ? nullptr : new (std::nothrow) MfcToolbar;
  if (!bar) {
    acedAlert("Impossible to create toolbar object.");
    return nullptr;
  }
  const char* failure = nullptr;
  if (g_Fault == VxToolbarFault::Create)
    failure = "Impossible to create toolbar.";
  else if (!bar->LoadToolBar(kToolbarResourceId))
    failure = "Impossible to load toolbar.";
  // The bar has not been given to the frame yet, so it is deleted here, which also takes its
  // reactor off the editor.
  if (failure) {
    acedAlert(failure);
    delete bar;
    return nullptr;
  }
  frame->AddToolBar(bar);
  bar->show();
  return bar;
}

}  // namespace vexatools
