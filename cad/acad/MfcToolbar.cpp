/*
 * Puts the plug-in's commands on a tool bar driven by two tables, one for the buttons and one for
 * the overlay items of a check combo box. CreatePluginToolbar needs the resource registered
 * beforehand by RegisterToolbarResource; it loads the buttons from it, swaps one entry for the
 * combo box and docks the bar. Clicks and combo box changes meet in OnCommand, which calls the
 * application facade or sends a named command to the host. UpdateButtonStates then asks each row's
 * rule again; a host reactor, the MDI area and the watched document lead to the same method.
 */
#include "cad/acad/MfcToolbar.h"

#include <QAction>
#include <QIcon>
#include <QMdiArea>
#include <QShowEvent>

#include <array>
#include <new>
#include <string>
#include <vector>

#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAcadCommands.h"
#include "cad/acad/VxAcadStrings.h"
#include "cad/acad/VxAutoCad.h"
#include "cad/common/AcEdPrompts.h"
#include "cadhost/arx/aced.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/rxmfcapi.h"
#include "cadhost/ui/CCadHostFrame.h"
#include "core/base/VxDebugOutput.h"
#include "gui/common/VxFrameworkDocument.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "mfcutil/checks/CCheckComboBox.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/resources/VxToolBarResource.h"

namespace vexaacad {

namespace {

using S = CVexaAppBaseStatic;

bool HasDocument() { return S::GetCurrentVexaDoc() != nullptr; }

// Does nothing while there is no VxAutoCad object, so the row needs no enabling rule.
void OpenProject() {
  if (VxAutoCad* autoCad = TheAutoCad()) autoCad->OpenProject();
}

// The order here is the order on the bar. Each button has either a command name or an action,
// separators have neither, and the row of kComboId has neither because RunComboCommand serves it.
// FindRow returns the first match, so an id may stand only once across this table and kHidden.
// Keep the array size equal to the rows: with fewer rows the rest is zero-filled and shows up as
// extra separators at the end.
constexpr std::array<VxAcadButtonRow, 41> kButtons{{
    {36518, "new-project", nullptr, [] { S::CreateNewVexaDocument(); }, nullptr},
    {36525, "open-project", nullptr, &OpenProject, nullptr},
    {36519, "open-picture", nullptr, [] { S::ExecuteOpenPicture(); }, &HasDocument},
    {36526, "save-project", nullptr, [] { S::SaveCurrentVexaDocument(); }, &HasDocument},
    {36551, "export-objects", nullptr, &S::ExecuteExportVexaObjects, &S::CanExecuteExprotVexaObject},
    {0, nullptr, nullptr, nullptr, nullptr},
    {36522, "settings", "VxSettings", nullptr, &S::CanExecuteVexaSettings},
    {36523, "program-buttons", "VxProgrammButtons", nullptr, &S::CanExecuteProgrammButtons},
    {0, nullptr, nullptr, nullptr, nullptr},
    {36524, "reseau", nullptr, [] { S::ExecuteReseauMeasure(0); }, &S::CanExecuteReseauMeasure},
    {0, nullptr, nullptr, nullptr, nullptr},
    {36504, "vxsp-distances", nullptr, &S::ExecuteDefineVxspByDist, &S::CanExecuteDefineVxsp},
    {36505, "vxsp-parallels", nullptr, &S::ExecuteDefineVxspByParallel, &S::CanExecuteDefineVxsp},
    {36540, "vxsp-circle", nullptr, &S::ExecuteDefineVxspByCircle, &S::CanExecuteDefineVxsp},
    {36506, "vxsp-points", nullptr, &S::ExecuteDefineVxspByPoints, &S::CanExecuteDefineVxsp},
    {36508, "cut-vxsp", nullptr, &S::ExecuteCutVxsp, &S::CanExecuteCutVxsp},
    {36509, "digital-vxsp", nullptr, &S::ExecuteDigitalVxsp, &S::CanExecuteDigitalVxsp},
    {0, nullptr, nullptr, nullptr, nullptr},
    {36510, "define-sip", nullptr, &S::ExecuteDefineSip, &S::CanExecuteDefineSip},
    {0, nullptr, nullptr, nullptr, nullptr},
    {36512, "mode-vxsp", nullptr, &S::ExecuteMeasureModeVxsp, &S::CanExecuteMeasureModeVxsp},
    {36514, "mode-sip", nullptr, &S::ExecuteMeasureModeSip, &S::CanExecuteMeasureModeSip},
    {36550, "mode-sip-mesh", nullptr, &S::ExecuteMeasureModeSipMesh, &S::CanExecuteMeasureModeSipMesh},
    {36515, "mode-2pic", nullptr, &S::ExecuteMeasureMode2Pic, &S::CanExecuteMeasureMode2Pic},
    {36516, "mode-npic", nullptr, &S::ExecuteMeasureModeNPic, &S::CanExecuteMeasureModeNPic},
    {36513, "get-point", nullptr, &VxGetPoint, &HasDocument},
    {36535, "measure-log", nullptr, &S::ExecuteShowMeasureLog, &S::CanExecuteShowMeasureLog},
    {0, nullptr, nullptr, nullptr, nullptr},
    {kComboId, "overlays", nullptr, nullptr, nullptr},
    {36532, "superimposition", "VxSuperimposition", nullptr, &HasDocument},
    {0, nullptr, nullptr, nullptr, nullptr},
    {36543, "object-to-cad", "VxVexaObjectToCad", nullptr, &HasDocument},
    {36507, "vxsp-images", "VxExportVxspImages", nullptr, &HasDocument},
    {36530, "image-dtm", "VxImageDTM", nullptr, &S::CanExecuteDigitalVxspDTM},
    {0, nullptr, nullptr, nullptr, nullptr},
    {36544, "triangulate", "VxTriangulatePointcloud", nullptr, &HasDocument},
    {36546, "simplify-mesh", "VxSimplifyMesh", nullptr, &HasDocument},
    {36547, "ortho-photo", "VxOrthoPhoto", nullptr, &HasDocument},
    {36548, "mesh-volume", "VxMeshVolume", nullptr, &HasDocument},
    {0, nullptr, nullptr, nullptr, nullptr},
    {36527, "set-ucs", "VxSetUcs", nullptr, &HasDocument},
}};

// Handled by the bar's commands without a button: two buttons of a tool bar
// resource that is not loaded, and one that no resource has.
constexpr std::array<VxAcadButtonRow, 3> kHidden{{
    {36503, nullptr, "VxExportCooToAcad", nullptr, &HasDocument},
    {36511, nullptr, "VxExportVxspToAcad", nullptr, &HasDocument},
    {36529, nullptr, "VxImageZSort", nullptr, nullptr},
}};

// The check combo box's items: the text and the commands sent when the item
// is checked and unchecked.
struct VxComboItem {
  unsigned text;
  unsigned onCheck;
  unsigned onUncheck;
};
// Items may share an uncheck command: 6000 and 6003 both send 36537, 6001 and 6086 both send
// 36501. Seven items therefore give twelve different commands, not fourteen. Each id here needs
// its case in RunComboCommand, since HandlesCommand answers from this table while OnCommand runs
// the switch.
constexpr std::array<VxComboItem, 7> kComboItems{{
    {6000, 36536, 36537},
    {6003, 36502, 36537},
    {6001, 36500, 36501},
    {6086, 36549, 36501},
    {6002, 36538, 36539},
    {6085, 36541, 36542},
    {6087, 36552, 36553},
}};

bool IsComboCommand(unsigned id) {
  for (const VxComboItem& item : kComboItems)
    if (item.onCheck == id || item.onUncheck == id) return true;
  return false;
}

// The combo box's twelve commands; false for another id.
bool RunComboCommand(unsigned id) {
  switch (id) {
    // The flag tells apart two items that share one facade call: false for the first item (6000),
    // true for the second (6003). 36500 and 36549 below work the same way.
    case 36536: S::ExecuteShowImoMeasures(false); return true;
    case 36502: S::ExecuteShowImoMeasures(true); return true;
    case 36537: S::ExecuteHideImoOrCooList(); return true;
    case 36500: S::ExecuteShowCooList(false); return true;
    case 36549: S::ExecuteShowCooList(true); return true;
    case 36501: S::ExecuteHideCooList(); return true;
    case 36538: S::ExecuteShowVxspPlanes(); return true;
    case 36539: S::ExecuteHideVxspPlanes(); return true;
    case 36541: S::ExecuteShowPhotoId(); return true;
    case 36542: S::ExecuteHidePhotoId(); return true;
    case 36552: S::ExecuteShowEpipolarLine(); return true;
    case 36553: S::ExecuteHideEpipolarLine(); return true;
    default: return false;
  }
}

const VxAcadButtonRow* FindRow(unsigned id) {
  // Separators carry id 0, so without this test a search for 0 would return the first separator as
  // if it were a command.
  if (id == 0) return nullptr;
  for (const VxAcadButtonRow& row : kButtons)
    if (row.id == id) return &row;
  for (const VxAcadButtonRow& row : kHidden)
    if (row.id == id) return &row;
  return nullptr;
}

// Stays in force until InjectToolbarFault sets another value; it is not reset after the failing
// step.
VxToolbarFault g_Fault = VxToolbarFault::None;

// The halves of a button's text ("status prompt\ntool tip").
QString TextPart(unsigned id, bool tip) {
  const QString text = VexaAcadResources().String(id);
  const qsizetype newline = text.indexOf(QLatin1Char('\n'));
  // A text without a newline serves as both halves. With one, "Saves the project\nSave" gives
  // "Save" as tool tip and "Saves the project" as status prompt.
  if (newline < 0) return text;
  return tip ? text.mid(newline + 1) : text.left(newline);
}

}  // namespace

// Applies the rules again after every command of the host.
class MfcToolbar::CommandReactor : public AcEditorReactor {
 public:
  explicit CommandReactor(MfcToolbar& bar) : m_Bar(bar) {}
  void commandEnded(const ACHAR*) override { m_Bar.UpdateButtonStates(); }

 private:
  // Must outlive the reactor; the bar keeps this by removing and deleting the reactor in its
  // destructor.
  MfcToolbar& m_Bar;
};

std::span<const VxAcadButtonRow> ToolbarButtons() { return kButtons; }
std::span<const VxAcadButtonRow> HiddenToolbarCommands() { return kHidden; }

void InjectToolbarFault(VxToolbarFault fault) { g_Fault = fault; }

void SendPluginCommand(const char* name) {
  AcEdCancelCommand();
  // The underscore makes AutoCAD take the global command name in every language version, and the
  // newline acts as Enter: "VxSettings" is sent as "_VxSettings\n".
  AcEdSendCommand((std::string("_") + name + "\n").c_str());
}

void RegisterToolbarResource(bool registerIt) {
  if (!registerIt) {
    // An empty function in place of the builder takes the resource away.
    VxRegisterToolBarResource(kToolbarResourceId, {});
    return;
  }
  VxRegisterToolBarResource(kToolbarResourceId, [] {
    CResourceDll guard(VexaAcadResources());
    std::vector<VxToolButton> buttons;
    for (const VxAcadButtonRow& row : kButtons) {
      // Leaves out only this entry, so the bar still loads and InsertCheckCombo finds nothing to
      // replace.
      if (row.id == kComboId && g_Fault == VxToolbarFault::NoComboButton) continue;
      VxToolButton button;
      button.command = row.id;
      if (row.id != 0) {
        // The icon name becomes a Qt resource path, for example
        // ":/vexaacad/icons/save-project.png". Separators have a null name and skip this block.
        button.icon = QIcon(QStringLiteral(":/vexaacad/icons/%1.png").arg(QLatin1String(row.icon)));
        button.text = TextPart(row.id, true);
      }
      buttons.push_back(std::move(button));
    }
    return buttons;
  });
}

MfcToolbar::MfcToolbar() : QToolBar(QStringLiteral("VEXAMETRIC 10")) {
  setObjectName(QStringLiteral("VexaAcadToolbar"));
  setIconSize(QSize(22, 16));
  m_pReactor = new CommandReactor(*this);
  if (AcEditor* editor = acedEditor) editor->addReactor(m_pReactor);
  if (cadhost::CCadHostApp* app = acedGetAcadWinApp())
    if (QMdiArea* area = app->mdiArea())
      connect(area, &QMdiArea::subWindowActivated, this, [this] { UpdateButtonStates(); });
}

MfcToolbar::~MfcToolbar() {
  // The editor holds the bare pointer, so the reactor is taken off its list before it is deleted;
  // otherwise the next ended command would call a deleted object.
  if (AcEditor* editor = acedEditor) editor->removeReactor(m_pReactor);
  delete m_pReactor;
}

bool MfcToolbar::LoadToolBar(unsigned id) {
  std::vector<VxToolButton> buttons;
  // Returns before clear(), so a failed load leaves the present entries and the combo box as they
  // were.
  if (g_Fault == VxToolbarFault::Load || !VxLoadToolBarResource(id, buttons)) return false;
  clear();
  // clear() has taken the combo box off the bar too; InsertCheckCombo has to be called again after
  // each load.
  m_pCombo = nullptr;
  for (const VxToolButton& button : buttons) {
    if (button.command == 0) {
      addSeparator();
      continue;
    }
    QAction* action = addAction(button.icon, button.text);
    const unsigned command = button.command;
    // The id kept in the action's data is how InsertCheckCombo and UpdateButtonStates recognise
    // the entry later.
    action->setData(command);
    action->setToolTip(button.text);
    action->setStatusTip(TextPart(command, false));
    QObject::connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  }
  return true;
}

bool MfcToolbar::InsertCheckCombo() {
  const QList<QAction*> entries = actions();
  QAction* button = nullptr;
  // Stops at the first match. In the full table the entry stands at index 28, well within the
  // limit of 51.
  for (qsizetype i = 0; i < entries.size() && i < 51 && !button; ++i)
    if (!entries[i]->isSeparator() && entries[i]->data().toUInt() == kComboId) button = entries[i];
  if (!button) return false;
  auto* combo = new CCheckComboBox(this);
  combo->setFixedWidth(250);
  combo->SetDlgCtrlID(static_cast<int>(kComboId));
  combo->SetSendTo([this](unsigned command, CCheckComboBox*) { OnCommand(command); });
  for (const VxComboItem& item : kComboItems) {
    combo->addItem(VexaAcadResources().String(item.text));
    combo->AddMessagePair(item.onCheck, item.onUncheck);
  }
  // The combo box goes in before the old button while that still marks the position; only then is
  // the button removed.
  QAction* place = insertWidget(button, combo);
  // Carries the id over to the new entry, so that UpdateButtonStates passes over it and the combo
  // box stays enabled.
  place->setData(kComboId);
  removeAction(button);
  // removeAction only detaches the action; the bar would otherwise own it until its own end.
  delete button;
  m_pCombo = combo;
  return true;
}

bool MfcToolbar::OnCommand(unsigned id) {
  // The combo box's own id is also its first item's check command.
  bool known = RunComboCommand(id);
  if (!known) {
    const VxAcadButtonRow* row = FindRow(id);
    // Does not ask the row's rule: a disabled QAction emits no triggered signal on a click, and a
    // direct caller can ask IsCommandEnabled first.
    if (!row || (!row->command && !row->action)) return false;
    CResourceDll guard(VexaAcadResources());
    if (row->command)
      SendPluginCommand(row->command);
    else
      row->action();
    known = true;
  }
  UpdateButtonStates();
  return known;
}

bool MfcToolbar::HandlesCommand(unsigned id) {
  const VxAcadButtonRow* row = FindRow(id);
  // The combo box's ids are looked up apart because most have no row: 36502 is found only in
  // kComboItems, and the row of 36536 has neither command nor action.
  return IsComboCommand(id) || (row && (row->command || row->action));
}

bool MfcToolbar::IsCommandEnabled(unsigned id) {
  const VxAcadButtonRow* row = FindRow(id);
  // A row without a rule counts as enabled, as 36529 does even without a document. An id without a
  // row gives false, which includes the combo box's ids other than 36536.
  return row && (!row->enabled || row->enabled());
}

void MfcToolbar::UpdateButtonStates() {
  auto* document = dynamic_cast<QObject*>(S::GetCurrentVexaDoc());
  // The QPointer turns null when its document is destroyed, so a new document at the same address
  // is still noticed as a change.
  if (document != m_pWatchedDocument.data()) {
    // Without this, switching back and forth between two documents would add one more connection
    // each time.
    if (m_pWatchedDocument) disconnect(m_pWatchedDocument.data(), &QObject::destroyed, this, nullptr);
    m_pWatchedDocument = document;
    // Applied once the document is gone.
    if (document)
      connect(
          document, &QObject::destroyed, this, [this] { UpdateButtonStates(); }, Qt::QueuedConnection);
  }
  for (QAction* action : actions()) {
    if (action->isSeparator()) continue;
    const unsigned id = action->data().toUInt();
    if (id != kComboId) action->setEnabled(IsCommandEnabled(id));
  }
}

void MfcToolbar::showEvent(QShowEvent* event) {
  UpdateButtonStates();
  QToolBar::showEvent(event);
}

MfcToolbar* CreatePluginToolbar() {
  CResourceDll guard(VexaAcadResources());
  cadhost::CCadHostFrame* frame = acedGetAcadFrame();
  if (!frame) return nullptr;  // no window: commands only
  MfcToolbar* bar = g_Fault == VxToolbarFault::Allocate ? nullptr : new (std::nothrow) MfcToolbar;
  if (!bar) {
    acedAlert("Impossible to create toolbar object.");
    return nullptr;
  }
  const char* failure = nullptr;
  if (g_Fault == VxToolbarFault::Create) {
    failure = "Impossible to create vexa toolbar.";
    VxOutputDebugString("Error creating vexa toolbar");
  } else if (!bar->LoadToolBar(kToolbarResourceId)) {
    failure = "Impossible to load vexa toolbar.";
    VxOutputDebugString("Error load vexa toolbar");
  }
  // The bar has no parent before AddToolBar, so a failure up to here has to delete it by hand.
  // Deleting it also removes its reactor from the editor.
  if (failure) {
    acedAlert(failure);
    delete bar;
    return nullptr;
  }
  // The result is not needed: without the entry to replace, the bar is shown without a combo box.
  bar->InsertCheckCombo();
  bar->setWindowTitle(QStringLiteral("VEXAMETRIC 10"));
  frame->AddToolBar(bar);
  bar->show();
  bar->UpdateButtonStates();
  return bar;
}

}  // namespace vexaacad
