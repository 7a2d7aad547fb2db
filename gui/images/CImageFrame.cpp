/*
 * Wraps an image view in an MDI child window and turns menu items into commands. A triggered item
 * goes to the view first and, if the view does not take it, through VxImageFrameCommands to the
 * command facade; SwitchProject, supplied by the derived frame, is handed along to pick the
 * project. Item states are recomputed by a zero-delay timer that activation, showing and executed
 * commands restart, and directly when an attached menu opens. The document frame also writes its
 * corner and open flag into the photo as it moves, until an accepted close.
 */
#include "gui/images/CImageFrame.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/images/CImageView.h"
#include "gui/images/VxImageFrameCommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>

namespace {
constexpr int kStartSize = 100;
}  // namespace

// ---- common frame

CImageFrameBase::CImageFrameBase(QWidget* parent) : QMdiSubWindow(parent) {
  // No maximise button; a maximised state is undone by the view.
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Closing destroys the frame together with the view it parents, so pointers to either end there.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(kStartSize, kStartSize);
  for (const VxImageFrameCommand& command : VxImageFrameCommands::Table()) {
    auto* action = new QAction(QString::fromUtf8(command.text), this);
    action->setCheckable(command.id == VxImageFrameCommands::kSerialTablet);
    action->setEnabled(false);
    // The id is copied because the connected lambda outlives the loop's command reference.
    const int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_Actions.emplace(id, action);
  }
  // Requests made before the event loop runs again restart the same timer and end in one
  // recomputation.
  m_IdleUpdate.setSingleShot(true);
  m_IdleUpdate.setInterval(0);
  connect(&m_IdleUpdate, &QTimer::timeout, this, &CImageFrameBase::UpdateCommandStates);
}

CImageFrameBase::~CImageFrameBase() = default;

CImageViewBase* CImageFrameBase::View() const { return qobject_cast<CImageViewBase*>(widget()); }

QAction* CImageFrameBase::Action(int id) const {
  const auto found = m_Actions.find(id);
  return found == m_Actions.end() ? nullptr : found->second;
}

bool CImageFrameBase::OnCommand(int id) {
  if (CImageViewBase* view = View(); view && view->OnCommand(id)) return true;
  const bool ctrl = VxGetModifierKeys().ctrl;
  const bool known = VxImageFrameCommands::Execute(id, VxGetCommandFacade(), ctrl, [this] { SwitchProject(); });
  if (known) ScheduleUpdate();
  return known;
}

void CImageFrameBase::UpdateCommandStates() {
  VxCommandFacade* facade = VxGetCommandFacade();
  for (const auto& [id, action] : m_Actions) {
    const VxImageFrameCommandState state = VxImageFrameCommands::Update(id, facade, [this] { SwitchProject(); });
    action->setEnabled(state.enabled);
    // Only the serial tablet item was made checkable in the constructor; a check state set on the
    // others would have no effect.
    if (action->isCheckable()) action->setChecked(state.checked);
  }
}

void CImageFrameBase::AttachMenu(QMenu* menu) {
  connect(menu, &QMenu::aboutToShow, this, &CImageFrameBase::UpdateCommandStates);
}

void CImageFrameBase::ScheduleUpdate() { m_IdleUpdate.start(); }

void CImageFrameBase::OnFirstMove() {
  CImageViewBase* view = View();
  if (!view) return;
  view->viewport()->update();
  view->StartOnSizeTimer();
}

void CImageFrameBase::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  // Moves before the view is set do not use up the first move.
  if (m_bMoved || !View()) return;
  m_bMoved = true;
  OnFirstMove();
}

void CImageFrameBase::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange) ScheduleUpdate();
}

void CImageFrameBase::showEvent(QShowEvent* event) {
  QMdiSubWindow::showEvent(event);
  if (QMdiArea* area = mdiArea(); area && !m_bAreaConnected) {
    connect(area, &QMdiArea::subWindowActivated, this, &CImageFrameBase::ScheduleUpdate);
    m_bAreaConnected = true;
  }
  ScheduleUpdate();
}

// ---- frame of a project document

CImageFrame::CImageFrame(QWidget* parent) : CImageFrameBase(parent) {}

CImageFrame::~CImageFrame() = default;

CImageFrame* CImageFrame::OpenPhoto(QMdiArea* area, VxFrameworkDocument* doc, const VxPhotoDesc& photo) {
  if (!area) return nullptr;
  auto* frame = new CImageFrame;
  auto* view = new CImageView(doc, photo);
  // The view goes in before the frame is added and shown, so the first move already finds it;
  // OnInitialUpdate follows show because a visible frame is fitted to the image at once.
  frame->setWidget(view);
  area->addSubWindow(frame);
  frame->show();
  view->OnInitialUpdate();
  return frame;
}

CImageView* CImageFrame::ImageView() const { return qobject_cast<CImageView*>(widget()); }

VxFrameworkDocument* CImageFrame::GetProject() const {
  CImageView* view = ImageView();
  return view ? view->GetDocument() : nullptr;
}

void CImageFrame::SwitchProject() {
  if (VxCommandFacade* facade = VxGetCommandFacade()) facade->SwitchVxProjectIntoMeasure(GetProject());
}

void CImageFrame::StorePlace(int flags) {
  CImageView* view = ImageView();
  VxPhoto* photo = view ? view->GetPhoto() : nullptr;
  if (!photo) return;
  photo->SetScreenPos(VxPosition(x(), y()));
  photo->SetScreenFlags(flags);
}

void CImageFrame::moveEvent(QMoveEvent* event) {
  // After an accepted close, a late move must not set the open flag back to 1.
  if (!m_bPlaceFinal) StorePlace(1);
  CImageFrameBase::moveEvent(event);
}

void CImageFrame::OnFirstMove() {
  if (CImageViewBase* view = View()) view->viewport()->update();
  CImageFrameBase::OnFirstMove();
}

void CImageFrame::closeEvent(QCloseEvent* event) {
  CImageFrameBase::closeEvent(event);
  // A refused close leaves the photo marked as open.
  if (!event->isAccepted()) return;
  StorePlace(0);
  m_bPlaceFinal = true;
}

// ---- frame on the current project

CPureImageFrame::CPureImageFrame(QWidget* parent) : CImageFrameBase(parent) {}

CPureImageFrame::~CPureImageFrame() = default;

void CPureImageFrame::SwitchProject() {
  if (VxCommandFacade* facade = VxGetCommandFacade())
    facade->SwitchVxProjectIntoMeasure(facade->GetCurrentVexaProject());
}
