#pragma once
// The preview of the digital rectification dialog: an image of the
// control's size into which the rectification object draws its schematic
// or a real preview, shown at the control's top-left corner.

#include <QAbstractButton>
#include <QIcon>

#include <memory>

class VexaGmImage;
class VxDigitalVxspGUI;

class CVxspPreviewCtrl : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CVxspPreviewCtrl(QWidget* parent = nullptr);
  ~CVxspPreviewCtrl() override;

  void SetDigitalVxsp(VxDigitalVxspGUI* digital) { m_pDigital = digital; }
  VexaGmImage* GetImage() const { return m_pImage.get(); }
  // The image in the rectification object's background colour (white
  // without one).
  void ClearPreview();
  // A new image of the client size when the width differs.
  void FitToWindow();
  // Fitted, then the schematic of the arrangement; repainted.
  void ShowSchematic();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<VexaGmImage> m_pImage;
  VxDigitalVxspGUI* m_pDigital = nullptr;
};

// The arrow images of the order buttons (604 down, 605 to the bottom, 608
// up, 609 to the top): a triangle turned by degrees, with a bar for the
// ends.
QIcon VxVxspArrowIcon(int degrees, bool bar);
