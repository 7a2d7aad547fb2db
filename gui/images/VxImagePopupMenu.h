#pragma once
// The context menu of the image view: the view hands over what the menu
// shows checked or greyed, and the menu sends the chosen item back to the
// view as a command (CImageViewBase::OnCommand). The application framework
// registers the real menu; without one a right click shows nothing.

class CImageViewBase;
class VxPhoto;

struct ImagePopupMenuInfo {
  VxPhoto* photo = nullptr;
  // The zoom item with this percentage is checked.
  int zoomPercent = 100;
  // "Fest" is checked, else "Fließend".
  bool magnifierStatic = false;
};

class VxImagePopupMenu {
 public:
  virtual ~VxImagePopupMenu();
  // Shows the menu at the screen position (x, y) and runs the chosen item
  // on view. flags: the Windows tracking flags (TPM_RIGHTBUTTON, ...).
  virtual void Show(const ImagePopupMenuInfo& info, int x, int y, CImageViewBase* view, unsigned flags) = 0;
};

// The registered menu, null when none.
VxImagePopupMenu* VxGetImagePopupMenu();
// Registers menu (null: none); returns the previous one.
VxImagePopupMenu* VxSetImagePopupMenu(VxImagePopupMenu* menu);
