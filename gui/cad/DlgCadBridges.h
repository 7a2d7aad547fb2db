#pragma once
// The stamp and point-number dialogs as the CAD plug-ins use them, each
// run inside this library's resource switch.
//
// DlgCadStempelBridge keeps the label of a "measure two points, insert a
// label between them" command under "VxxxStempelString<number>" and runs
// the stamp dialog for it, modeless (GoModeless: the command goes on while
// it is open) or modal. A bridge has at most one dialog, and the dialog
// never outlives it: the destructor destroys an open dialog (window, then
// object) and then saves the label. The dialog reaches its bridge through a
// guard that the destructor clears, so nothing calls a bridge that is gone,
// whichever of the two ends first.
//
// DlgCadPunktnummerBridge runs the two point-number dialogs modally: the
// label of transferred points, and the stamp database.

#include "core/model/VxPoint.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class CDlgCADStempel;
class VxCadPointStempelDatabase;
class DlgCadStempelBridge;

// What a stamp dialog holds of its bridge: cleared when the bridge goes.
struct VxStempelBridgeGuard {
  DlgCadStempelBridge* bridge = nullptr;
};

class DlgCadStempelBridge {
 public:
  // Reads the label stored under "VxxxStempelString<number>".
  explicit DlgCadStempelBridge(int number);
  // A copy has the label (with its name) and the number, but no dialog:
  // every dialog belongs to one bridge.
  DlgCadStempelBridge(const DlgCadStempelBridge& other);
  DlgCadStempelBridge& operator=(const DlgCadStempelBridge& other);
  // Destroys an open dialog, then saves the label under the bridge's own
  // name.
  virtual ~DlgCadStempelBridge();

  // Opens the stamp dialog without parent and returns at once; while the
  // bridge's dialog is open it is raised instead.
  void GoModeless();
  // Runs the stamp dialog modally; while the bridge's dialog is open it is
  // raised instead and the call returns at once.
  void GoModal();

  // The label; an open dialog's field is taken into it first.
  VxCadPointTextTokenSequenz& GetCurrentSequenz();
  // The text's place between the two points by the dialog's sliders; the
  // origin while no dialog is open.
  VxPoint GetTextPosition(const VxPoint& first, const VxPoint& second);

  // Called when the user ends the dialog with OK or Cancel (Enter, Escape,
  // the close box), just before its window goes. A derived bridge ends its
  // command here.
  virtual void UserCanceledDialog() {}

  int GetNumber() const { return m_nNumber; }
  // The open dialog, or none.
  CDlgCADStempel* GetDialog() const;
  // The registry name of a bridge's label.
  static std::string SequenzName(int number);

 protected:
  friend class CDlgCADStempel;
  // Destroys the open dialog's window, if any.
  void DestroyDlg();
  // The dialog's window is gone.
  void PostNcDestroyCallback();

 private:
  CDlgCADStempel* CreateDialog();

  QPointer<CDlgCADStempel> m_pDlg;
  VxCadPointTextTokenSequenz m_Sequenz;
  int m_nNumber;
  std::shared_ptr<VxStempelBridgeGuard> m_pGuard;
};

class DlgCadPunktnummerBridge {
 public:
  DlgCadPunktnummerBridge() = default;
  virtual ~DlgCadPunktnummerBridge() = default;

  // The simple dialog on a copy of the sequence; on OK the sequence takes
  // the copy's tokens and flag (its name stays) and the answer is true.
  bool Go(VxCadPointTextTokenSequenz& sequenz);
  // The stamp dialog on the database, offering the layers: true on OK (the
  // database is then saved), false on Cancel (its edits are undone).
  bool Go(VxCadPointStempelDatabase* database, const std::vector<std::string>& layers);
};
