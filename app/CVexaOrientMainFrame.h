#pragma once
// The main window of the orientation program: the framework's main window
// with two more tool bars, "Orientierung" (6002) and "Punktwolken und
// Vermaschungen" (6007), docked in the row of the main tool bar. Its place
// and size are kept under "CVexaOrientMainFrame".

#include "gui/framework/mainframe/CVexaMainFrame.h"

class CCoolBar;

inline constexpr unsigned kOrientationBarId = 6002;
inline constexpr unsigned kPointCloudBarId = 6007;
// The orientation pop-up menu.
inline constexpr unsigned kOrientationPopupId = 6003;

// The commands of the program's tool bars (0 a separator); empty for other ids.
std::vector<unsigned> VxVx10ToolBarCommands(unsigned id);

class CVexaOrientMainFrame : public CVexaMainFrame {
  Q_OBJECT
 public:
  static constexpr const char* kPositionName = "CVexaOrientMainFrame";

  explicit CVexaOrientMainFrame(VxCommandRouter* router, QWidget* parent = nullptr);
  // Stores the window's place under its own name.
  ~CVexaOrientMainFrame() override;

  // The framework's window, then the two bars; false when the framework's
  // part or the orientation bar fails (without the point-cloud bar the
  // window still works).
  bool Create() override;

  CCoolBar* OrientationBar() const { return m_pOrientBar; }
  CCoolBar* PointCloudBar() const { return m_pCloudBar; }

 private:
  CCoolBar* CreateBar(unsigned id, const char* title, QToolBar* rightOf);

  CCoolBar* m_pOrientBar = nullptr;
  CCoolBar* m_pCloudBar = nullptr;
};
