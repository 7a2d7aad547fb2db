#include "gui/framework/documents/VxImageDocFrame.h"

#include "gui/common/VxCommandIds.h"
#include "gui/images/CImageView.h"
#include "gui/images/VxImagePrinter.h"

namespace {
constexpr unsigned kFilePrint = VxCommandIdOf("FilePrint");
}  // namespace

VxImageDocFrame::VxImageDocFrame(QWidget* parent) : QMdiSubWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  // "Drucken" of the file menu prints the photo as the view's own print does.
  m_Commands.On(
      kFilePrint,
      [this] {
        if (CImageView* view = ImageView()) view->OnCommand(CImageView::kPrint);
      },
      [this](VxCmdUI& ui) {
        const CImageView* view = ImageView();
        ui.Enable(view && view->GetPhoto() && VxGetImagePrinter());
      });
}

VxImageDocFrame::~VxImageDocFrame() = default;

CImageView* VxImageDocFrame::ImageView() const { return qobject_cast<CImageView*>(widget()); }

void VxImageDocFrame::AppendCommandTables(std::vector<const VxCommandTable*>& chain) { chain.push_back(&m_Commands); }
