#include "gui/framework/documents/VxImageDocFrame.h"

#include "gui/common/VxCommandIds.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/images/CImageView.h"
#include "gui/images/VxImageFrameCommands.h"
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
  // The image window's commands, reached from the main menu, the tool bars
  // and the overlay box while this window is the active one.
  for (const VxImageFrameCommand& command : VxImageFrameCommands::Table()) {
    const int id = command.id;
    m_Commands.On(
        static_cast<unsigned>(id),
        [this, id] {
          VxImageFrameCommands::Execute(id, VxGetCommandFacade(), VxGetModifierKeys().ctrl,
                                        [this] { SwitchProject(); });
        },
        [this, id](VxCmdUI& ui) {
          const VxImageFrameCommandState state =
              VxImageFrameCommands::Update(id, VxGetCommandFacade(), [this] { SwitchProject(); });
          ui.Enable(state.enabled);
          if (id == VxImageFrameCommands::kSerialTablet) ui.SetCheck(state.checked ? 1 : 0);
        });
  }
}

void VxImageDocFrame::SwitchProject() {
  CImageView* view = ImageView();
  VxCommandFacade* facade = VxGetCommandFacade();
  if (view && facade && view->GetDocument()) facade->SwitchVxProjectIntoMeasure(view->GetDocument());
}

VxImageDocFrame::~VxImageDocFrame() = default;

CImageView* VxImageDocFrame::ImageView() const { return qobject_cast<CImageView*>(widget()); }

void VxImageDocFrame::AppendCommandTables(std::vector<const VxCommandTable*>& chain) { chain.push_back(&m_Commands); }
