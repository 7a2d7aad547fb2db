/*
 * Runs the stamp and point-number dialogs and carries their labels to and from the callers. A
 * stamp bridge owns the label and a guard, while a QPointer follows its dialog; a dialog that is
 * ending counts as none, so a new one may be opened at once. Open dialogs are asked for label and
 * sliders on demand. The point-number calls are modal and keep nothing between runs.
 */
#include "gui/cad/DlgCadBridges.h"

#include "core/base/VxFormatText.h"
#include "gui/cad/CDlgCADPunktnummer.h"
#include "gui/cad/CDlgCADStempel.h"
#include "gui/cad/VxCadLabelDialogRules.h"
#include "gui/cad/VxCadPointStempelDatabase.h"
#include "gui/common/VxGUIModule.h"

// ---------------------------------------------------------------------------
// DlgCadStempelBridge

DlgCadStempelBridge::DlgCadStempelBridge(int number)
    : m_Sequenz(SequenzName(number)), m_nNumber(number), m_pGuard(std::make_shared<VxStempelBridgeGuard>()) {
  m_Sequenz.SetName(SequenzName(number));
  m_pGuard->bridge = this;
}

DlgCadStempelBridge::DlgCadStempelBridge(const DlgCadStempelBridge& other)
    : m_Sequenz(other.m_Sequenz), m_nNumber(other.m_nNumber), m_pGuard(std::make_shared<VxStempelBridgeGuard>()) {
  // The copy gets a guard of its own. With a shared one, the other bridge's dialog would report to
  // this bridge, and the end of either would cut off both.
  m_pGuard->bridge = this;
}

DlgCadStempelBridge& DlgCadStempelBridge::operator=(const DlgCadStempelBridge& other) {
  if (this != &other) {
    // Dialog and guard stay as they are, so a dialog open on this bridge remains attached to it.
    m_Sequenz = other.m_Sequenz;
    m_nNumber = other.m_nNumber;
  }
  return *this;
}

DlgCadStempelBridge::~DlgCadStempelBridge() {
  // The dialog goes first: its end hands the last label over.
  DestroyDlg();
  // Cleared only after DestroyDlg, because the dialog still needs the bridge to hand its label
  // over, and before saving, so that what is saved is final. Bridges with the same number write
  // the same key: the one destroyed last decides what is stored.
  m_pGuard->bridge = nullptr;
  m_Sequenz.SaveToRegistry(SequenzName(m_nNumber));
}

CDlgCADStempel* DlgCadStempelBridge::GetDialog() const { return m_pDlg.data(); }

std::string DlgCadStempelBridge::SequenzName(int number) { return VxFormatText("VxxxStempelString%d", number); }

CDlgCADStempel* DlgCadStempelBridge::CreateDialog() {
  CResourceDll resources(VxGUIModule());
  m_pDlg = new CDlgCADStempel(m_pGuard, nullptr);
  return m_pDlg.data();
}

void DlgCadStempelBridge::GoModeless() {
  if (CDlgCADStempel* open = m_pDlg.data(); open && !open->IsEnding()) {
    open->show();
    open->raise();
    open->activateWindow();
    return;
  }
  CDlgCADStempel* dialog = CreateDialog();
  dialog->setModal(false);
  dialog->show();
}

void DlgCadStempelBridge::GoModal() {
  if (CDlgCADStempel* open = m_pDlg.data(); open && !open->IsEnding()) {
    open->raise();
    open->activateWindow();
    return;
  }
  CDlgCADStempel* dialog = CreateDialog();
  // The switch inside CreateDialog ended when that function returned, so the modal run needs its
  // own.
  CResourceDll resources(VxGUIModule());
  // The dialog deletes itself when it closes.
  dialog->exec();
}

VxCadPointTextTokenSequenz& DlgCadStempelBridge::GetCurrentSequenz() {
  // An ending dialog is not asked for its label; the sequence is returned as it stands.
  if (CDlgCADStempel* open = m_pDlg.data(); open && !open->IsEnding()) open->TakeLabel();
  return m_Sequenz;
}

VxPoint DlgCadStempelBridge::GetTextPosition(const VxPoint& first, const VxPoint& second) {
  CDlgCADStempel* open = m_pDlg.data();
  if (open == nullptr || open->IsEnding()) return VxPoint();
  return VxStempelTextPosition(first, second, open->SliderX(), open->SliderY(), open->SliderZ());
}

void DlgCadStempelBridge::DestroyDlg() {
  if (CDlgCADStempel* open = m_pDlg.data()) {
    // Cleared before the call, so that anything reaching the bridge while the dialog is being
    // destroyed finds no dialog.
    m_pDlg = nullptr;
    open->DestroyByBridge();
  }
}

void DlgCadStempelBridge::PostNcDestroyCallback() { m_pDlg = nullptr; }

// ---------------------------------------------------------------------------
// DlgCadPunktnummerBridge

bool DlgCadPunktnummerBridge::Go(VxCadPointTextTokenSequenz& sequenz) {
  CResourceDll resources(VxGUIModule());
  CDlgSimpleCADPunktnummer dialog(nullptr);
  // The dialog edits its own copy, so Cancel leaves the caller's sequence untouched.
  dialog.m_Sequenz = sequenz;
  if (dialog.exec() != QDialog::Accepted) return false;
  sequenz = dialog.m_Sequenz;
  return true;
}

bool DlgCadPunktnummerBridge::Go(VxCadPointStempelDatabase* database, const std::vector<std::string>& layers) {
  if (database == nullptr) return false;
  CResourceDll resources(VxGUIModule());
  CDlgCADPunktnummer dialog(database, layers, nullptr);
  return dialog.exec() == QDialog::Accepted;
}
