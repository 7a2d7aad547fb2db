/*
 * Builds a wizard whose pages depend on the pre-measurement mode and keeps them in step with the
 * measurement. The constructor creates the pages once, in order; afterwards the measurement drives
 * the window through ShowStep and UpdateStep, and Activate fills the page that comes to the front.
 * The buttons only call back into the measurement, and Back, Cancel and Finish end with the wizard
 * being closed, so nothing of it may be used after those calls. The cross on display is a
 * selection in the réseau file, not a state of the page, which is why Detach restores it before
 * letting go of the measurement.
 */
#include "gui/measure/CDlgReseauwizzard.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/VxReseaumessungGUI.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using RM = VxReseauMeasurement;

const QString kHint1941 = QStringLiteral("Sie können aber auch sogleich das dargestellte  Reseaukreuz messen.");
// Takes the place of kHint1941 on the rotation page when the Finish button is enabled.
const QString kString961 = QStringLiteral(
    "Klicken Sie auf \"Fertig stellen\" um die Reseaumessung vollautomatisch zu beenden, oder messen Sie das "
    "vorgeschlagene Réseaukreuz um die Messung manuell abzuschliessen.");
// Replaces the label of the fine-adjust box on the rotation page while the cross mode is 2.
const QString kString914 = QStringLiteral("Klicken Sie in den Quadranten der Bildecke");
const QString kFineAdjust = QStringLiteral("Réseaukreuz automatisch feineinstellen");

const QString kTitle = QStringLiteral("VEXAMETRIC 10");

// Italic, normal weight, as high as a button.
QFont TitleFont(int height) {
  QFont font(QApplication::font().family());
  font.setItalic(true);
  font.setWeight(QFont::Normal);
  // setPixelSize needs a value above zero; the floor of 8 also covers a button without a useful
  // height.
  font.setPixelSize(std::max(8, height));
  return font;
}

QLabel* Wrapped(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// The pages of a mode, in order.
std::vector<CDlgReseauwizzard::ePage> PagesOf(RM::ePreReseaumode mode) {
  using W = CDlgReseauwizzard;
  // The order here is the order of m_Pages, and the first entry is the page shown at the start.
  // The sensor mode has no second cross page, so a step for cross 2 leaves its current page
  // standing.
  switch (mode) {
    case RM::PreReseauAnalog: return {W::PageCorners, W::PageCross1, W::PageCross2};
    case RM::PreReseauDigital: return {W::PageRotation, W::PageCross1, W::PageCross2};
    case RM::PreReseauDigitalSensor: return {W::PageRotation, W::PageCross1};
  }
  // A mode not listed gives no pages; the constructor then activates nothing and m_nCurrent stays
  // -1.
  return {};
}

}  // namespace

CDlgReseauwizzard::CDlgReseauwizzard(VxReseaumessungGUI* measurement, VxReseauMeasurement::ePreReseaumode mode)
    : QDialog(nullptr), m_pRm(measurement), m_Mode(mode) {
  setWindowTitle(QStringLiteral("Réseau"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // Together with the stay-on-top flag this keeps the wizard in view without taking the keyboard
  // focus from the window in which the operator is working.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* outer = new QVBoxLayout(this);
  m_pStack = new QStackedWidget(this);
  outer->addWidget(m_pStack, 1);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  outer->addWidget(line);
  auto* buttons = new QHBoxLayout;
  m_pBack = new QPushButton(QStringLiteral("< &Zurück"), this);
  m_pFinish = new QPushButton(QStringLiteral("Fertig stellen"), this);
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  // Room for the product's name left of the buttons.
  buttons->addSpacing(QFontMetrics(TitleFont(m_pCancel->sizeHint().height())).horizontalAdvance(kTitle) + 12);
  buttons->addStretch(1);
  for (QPushButton* button : {m_pBack, m_pFinish, m_pCancel}) {
    // Push buttons in a QDialog are auto-default; without this, Enter could trigger Back or Cancel
    // by accident.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  outer->addLayout(buttons);
  connect(m_pBack, &QPushButton::clicked, this, &CDlgReseauwizzard::OnBack);
  connect(m_pFinish, &QPushButton::clicked, this, &CDlgReseauwizzard::OnFinish);
  connect(m_pCancel, &QPushButton::clicked, this, &CDlgReseauwizzard::OnCancel);

  const QString photoText =
      m_pRm ? QString::fromLocal8Bit(VxPhotoGuiString(m_pRm->GetReseauPhoto(), false).chars()) : QString();
  VxProject* project = m_pRm ? m_pRm->GetPhotoProject() : nullptr;
  for (ePage kind : PagesOf(mode)) {
    Page page = BuildPage(kind);
    page.photo->setText(photoText);
    if (page.view) {
      page.view->SetReseauList(project ? project->GetReseaufileList() : nullptr);
      page.view->SetPhoto(m_pRm ? m_pRm->GetReseauPhoto() : nullptr);
    }
    m_pStack->addWidget(page.widget);
    // Page only holds pointers, so copying it is cheap; the widgets belong to the stack through
    // their Qt parents.
    m_Pages.push_back(page);
  }
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgReseauwizzard");
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  if (!m_Pages.empty()) Activate(0);
}

// Must stay in this file, because unique_ptr needs the complete CWinPosSize to delete it.
CDlgReseauwizzard::~CDlgReseauwizzard() = default;

// Creates the widgets of one page and leaves the pointers that its kind does not use at null, so
// callers test them or go by the kind. The kind is also the index into kTitles and kDialogs:
// PageCross1 is 2 and gets 662. PageNone is -1 and must not be passed in.
CDlgReseauwizzard::Page CDlgReseauwizzard::BuildPage(ePage kind) {
  Page page;
  page.kind = kind;
  page.widget = new QWidget(m_pStack);
  auto* layout = new QVBoxLayout(page.widget);
  static const char* const kTitles[] = {"Analoges Bild messen", "Digitales Bild rotieren", "Réseaukreuz messen",
                                        "Réseaukreuz messen"};
  static const int kDialogs[] = {661, 663, 662, 662};
  page.widget->setObjectName(QString::number(kDialogs[kind]));
  auto* title = new QLabel(QString::fromUtf8(kTitles[kind]), page.widget);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  auto* photoRow = new QHBoxLayout;
  photoRow->addWidget(new QLabel(QStringLiteral("Photo"), page.widget));
  page.photo = new QLabel(page.widget);
  page.photo->setObjectName(QStringLiteral("1756"));
  page.photo->setFrameShape(QFrame::StyledPanel);
  photoRow->addWidget(page.photo, 1);
  layout->addLayout(photoRow);

  auto makeView = [&](int id) {
    page.view = new CGLPhotoCtrl(page.widget, id);
    page.view->setObjectName(QString::number(id));
    page.view->setMinimumSize(280, 200);
    page.view->SetModeSelectOneCross();
    page.view->SetNumberCross(1);
    page.view->OpenGlCtrlInit();
  };
  auto makeFine = [&] {
    page.fine = new QCheckBox(kFineAdjust, page.widget);
    page.fine->setObjectName(QStringLiteral("1799"));
    // Captures only this, since page is a local that is gone when the signal arrives. toggled also
    // fires on setChecked, so code that merely shows a state has to block the signals first.
    connect(page.fine, &QCheckBox::toggled, this, [this](bool on) {
      if (!m_pRm) return;
      if (on)
        m_pRm->StartAutoMeasureCrossBelowMouse();
      else
        m_pRm->StopAutoMeasureCrossBelowMouse();
    });
  };

  switch (kind) {
    case PageCorners: {
      layout->addWidget(Wrapped(
          QStringLiteral("Befestigen Sie das Photo auf dem Tablet und messen Sie 2 diagonale Ecken des Bildes."),
          page.widget));
      auto* grid = new QGridLayout;
      static const int kCornerIds[] = {2041, 2073};
      for (int c = 0; c < 2; ++c) {
        grid->addWidget(new QLabel(QStringLiteral("Ecke %1 gemessen").arg(c + 1), page.widget), c, 0);
        // Stays empty until UpdateStep writes "OK" into it.
        page.corner[c] = new QLabel(page.widget);
        page.corner[c]->setObjectName(QString::number(kCornerIds[c]));
        page.corner[c]->setMinimumWidth(40);
        page.corner[c]->setFrameShape(QFrame::StyledPanel);
        grid->addWidget(page.corner[c], c, 1);
      }
      grid->setColumnStretch(2, 1);
      layout->addLayout(grid);
      page.hint = new QLabel(page.widget);
      page.hint->setObjectName(QStringLiteral("1886"));
      layout->addWidget(page.hint);
      layout->addStretch(1);
      break;
    }
    case PageCross1:
    case PageCross2: {
      layout->addWidget(new QLabel(QStringLiteral("Messen Sie das folgende Reseaukreuz"), page.widget));
      makeView(1788);
      layout->addWidget(page.view, 1);
      makeFine();
      layout->addWidget(page.fine);
      page.rest = new QCheckBox(QStringLiteral("Restliche Réseaukreuze automatisch messen"), page.widget);
      page.rest->setObjectName(QStringLiteral("1625"));
      layout->addWidget(page.rest);
      // Stored in the project at once; Activate reads it back, so a choice made on the first cross
      // page also appears on the second.
      connect(page.rest, &QCheckBox::toggled, this, [this](bool on) {
        if (m_pRm) m_pRm->SetProjectSettingAutoMeasureCross(on ? 1 : 0);
      });
      break;
    }
    case PageRotation: {
      layout->addWidget(Wrapped(QStringLiteral("Falls das digitale Bild nicht richtig leserichtig dargestellt wird, "
                                               "klicken Sie auf das entsprechende Übersichtsbild."),
                                page.widget));
      auto* row = new QHBoxLayout;
      // Indexed by quarter turns, and the ids do not ascend: one turn is 1609, two are 1607, three
      // are 1608.
      static const int kTurnIds[] = {1606, 1609, 1607, 1608};
      for (int r = 0; r < 4; ++r) {
        page.turn[r] = new CPhotoRotateImageButton(page.widget);
        page.turn[r]->setObjectName(QString::number(kTurnIds[r]));
        // r is captured by value, so each button keeps its own number of turns after the loop has
        // moved on.
        connect(page.turn[r], &CPhotoRotateImageButton::clicked, this, [this, r] { OnRotate(r); });
        row->addWidget(page.turn[r]);
      }
      layout->addLayout(row);
      page.hint = Wrapped(kHint1941, page.widget);
      page.hint->setObjectName(QStringLiteral("1941"));
      layout->addWidget(page.hint);
      makeView(1793);
      layout->addWidget(page.view, 1);
      makeFine();
      layout->addWidget(page.fine);
      break;
    }
    case PageNone: break;
  }
  return page;
}

void CDlgReseauwizzard::Detach() {
  // Has to run while m_pRm is still set, because ShowCross reaches the réseau file and the two
  // cross numbers through it. Otherwise the file would keep the single cross of the last page
  // selected.
  if (m_pRm) ShowCross(0);
  m_pRm = nullptr;
  for (Page& page : m_Pages)
    if (page.view) {
      page.view->SetPhoto(nullptr);
      page.view->SetReseauList(nullptr);
    }
  if (isVisible()) m_pPlace->WpsSaveInfo();
  hide();
}

CDlgReseauwizzard::ePage CDlgReseauwizzard::PageKind(int index) const {
  // Any index outside the pages, including the -1 of m_nCurrent before the first activation, gives
  // PageNone.
  return index >= 0 && index < PageCount() ? m_Pages[index].kind : PageNone;
}

CDlgReseauwizzard::ePage CDlgReseauwizzard::CurrentPage() const { return PageKind(m_nCurrent); }

// The pointer stays valid for the life of the wizard, since m_Pages grows only in the constructor.
const CDlgReseauwizzard::Page* CDlgReseauwizzard::FindPage(ePage kind) const {
  for (const Page& page : m_Pages)
    if (page.kind == kind) return &page;
  return nullptr;
}

bool CDlgReseauwizzard::ShowStep(VxReseauMeasurement::ePreReseauMeasureStep step) {
  if (!m_pRm) return false;
  ePage wanted = PageNone;
  switch (step) {
    case RM::PreStepSizeMark1:
    case RM::PreStepSizeMark2: wanted = PageCorners; break;
    case RM::PreStepFirstPoint: wanted = PageRotation; break;
    case RM::PreStepCross1: wanted = PageCross1; break;
    case RM::PreStepCross2: wanted = PageCross2; break;
    default: return true;  // the current page stays
  }
  // A page that is already current is activated again, which refreshes its controls and the
  // selected cross. If no page matches, nothing changes and the result is still true.
  for (int i = 0; i < PageCount(); ++i)
    if (m_Pages[i].kind == wanted) Activate(i);
  return true;
}

bool CDlgReseauwizzard::UpdateStep(VxReseauMeasurement::ePreReseauMeasureStep step) {
  if (!m_pRm) return false;
  const Page* corners = FindPage(PageCorners);
  // Modes without a corner page have no labels to mark, so the step is accepted silently.
  if (corners && (step == RM::PreStepSizeMark1 || step == RM::PreStepSizeMark2))
    corners->corner[step == RM::PreStepSizeMark1 ? 0 : 1]->setText(QStringLiteral("OK"));
  return true;
}

// Marks the crosses in the réseau file that the displays draw from; it does not redraw, so the
// caller must do that. 0 stands for both crosses of the measurement and therefore cannot name a
// cross of its own.
void CDlgReseauwizzard::ShowCross(unsigned int cross) {
  VxReseauFile* file = m_pRm ? m_pRm->GetReseaufile() : nullptr;
  if (!file) return;
  if (cross != 0) {
    file->SelectCross(&cross, 1);
  } else {
    const unsigned int both[2] = {m_pRm->GetCross1(), m_pRm->GetCross2()};
    file->SelectCross(both, 2);
  }
}

void CDlgReseauwizzard::RefreshTurnButtons(const Page& page) {
  // The measurement turns the photo through the on-screen digitizer, which
  // turns the thumbnail with it and keeps the turn in the photo's picture
  // rotation; each button shows the photo as it lies at its rotation.
  VxPhoto* photo = m_pRm ? m_pRm->GetReseauPhoto() : nullptr;
  // The index is also the rotation: turn[3] shows the photo at three quarter turns. On pages of
  // another kind the entries are null and are skipped.
  for (int r = 0; r < 4; ++r)
    if (page.turn[r]) page.turn[r]->SetPhotoAndRotate(photo, r);
}

// Brings a page to the front and sets its controls from the measurement's present state. It runs
// for the first page in the constructor and again at each ShowStep that finds a page, so it must
// not rely on what an earlier call left behind.
void CDlgReseauwizzard::Activate(int index) {
  if (index < 0 || index >= PageCount()) return;
  // The rotation page's view is hidden only when another page takes over; the rotation case below
  // shows it again.
  if (m_nCurrent >= 0 && m_nCurrent != index && m_Pages[m_nCurrent].kind == PageRotation)
    m_Pages[m_nCurrent].view->hide();
  m_nCurrent = index;
  Page& page = m_Pages[index];
  m_pStack->setCurrentWidget(page.widget);
  m_pBack->setEnabled(true);
  // Off by default on each page; only the rotation page of a digital camera's réseau turns it on
  // again.
  m_pFinish->setEnabled(false);
  if (!m_pRm) return;
  const int crossMode = m_pRm->GetCrossMode();
  switch (page.kind) {
    case PageCorners: break;
    case PageCross1:
    case PageCross2: {
      ShowCross(page.kind == PageCross1 ? m_pRm->GetCross1() : m_pRm->GetCross2());
      // The blockers last to the end of this case. Without them setChecked would start the
      // automatic cross measurement or write the project setting back just because the page is
      // being shown.
      const QSignalBlocker fine(page.fine), rest(page.rest);
      if (crossMode == 1) {
        page.fine->setEnabled(true);
        page.fine->setChecked(true);
        page.rest->setEnabled(true);
        page.rest->setChecked(m_pRm->GetProjectSettingAutoMeasureCross() != 0);
      } else {
        // Outside mode 1 the boxes are only greyed out; their check marks stay as they were.
        page.fine->setEnabled(false);
        page.rest->setEnabled(false);
      }
      break;
    }
    case PageRotation: {
      RefreshTurnButtons(page);
      ShowCross(m_pRm->GetCross1());
      if (m_pRm->IsDigitalCameraReseau()) {
        m_pFinish->setEnabled(true);
        page.hint->setText(kString961);
      } else {
        page.hint->setText(kHint1941);
      }
      const QSignalBlocker fine(page.fine);
      // Resets the label first, because an earlier activation in mode 2 may have replaced it.
      page.fine->setText(kFineAdjust);
      if (crossMode == 1) {
        page.fine->setEnabled(true);
        page.fine->setChecked(true);
      } else if (crossMode == 2) {
        // In mode 2 the box serves as a plain instruction: checked, but locked against clicks.
        page.fine->setText(kString914);
        page.fine->setChecked(true);
        page.fine->setEnabled(false);
      } else {
        page.fine->setEnabled(false);
      }
      page.view->show();
      break;
    }
    case PageNone: break;
  }
  // Needed after ShowCross, which changes the selection without drawing it. The corner page has no
  // view.
  if (page.view) page.view->GlRedraw();
}

void CDlgReseauwizzard::OnBack() {
  if (VxReseaumessungGUI* rm = m_pRm) rm->PreviousStep();  // closes this wizard
}

void CDlgReseauwizzard::OnCancel() {
  if (VxReseaumessungGUI* rm = m_pRm) rm->Start();  // closes this wizard
}

void CDlgReseauwizzard::OnFinish() {
  // The method is public and can be called without a click, so the button's state is checked here
  // as well.
  if (!m_pFinish->isEnabled()) return;
  if (VxReseaumessungGUI* rm = m_pRm) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rm->DoFullDigitalReseauMeasurement();  // closes this wizard
    // A static call that does not touch the wizard, so it may follow the line above. Each override
    // cursor set must be restored once, or the wait cursor remains.
    QApplication::restoreOverrideCursor();
  }
}

// quarterTurns is the index of the clicked button, 0 to 3. The photo is turned first, and then all
// four thumbnails and the view are renewed, since they show the same photo.
void CDlgReseauwizzard::OnRotate(int quarterTurns) {
  if (!m_pRm) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_pRm->RotateDigitalPhoto(quarterTurns);
  QApplication::restoreOverrideCursor();
  if (const Page* page = FindPage(PageRotation)) {
    RefreshTurnButtons(*page);
    if (page->view) page->view->GlRedraw();
  }
}

// Esc arrives here and starts the measurement again, just like the Cancel button, instead of only
// hiding the window.
void CDlgReseauwizzard::reject() { OnCancel(); }

void CDlgReseauwizzard::closeEvent(QCloseEvent* event) {
  // Keeps Qt from closing the window on its own; the measurement closes it through OnCancel.
  event->ignore();
  OnCancel();
}

void CDlgReseauwizzard::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The product's name, embossed, in the strip left of the buttons.
  int right = width();
  // The leftmost visible button limits the strip. With buttons at 250, 340 and 420 and the stack
  // at 9, the strip starts at 9 and is 235 wide, which leaves a gap of 6.
  for (QPushButton* button : {m_pBack, m_pFinish, m_pCancel})
    if (button->isVisible()) right = std::min(right, button->geometry().left());
  const int left = m_pStack->geometry().left();
  // Too narrow for readable text, so the name is left out.
  if (right - left < 20) return;
  const QRect strip(left, m_pCancel->geometry().top(), right - left - 6, m_pCancel->height());
  QPainter painter(this);
  // The constructor reserves the space with this same font, sized by the Cancel button's size
  // hint; change both places together or the name may be cut off.
  painter.setFont(TitleFont(m_pCancel->height()));
  painter.setBackgroundMode(Qt::TransparentMode);
  const QString& title = kTitle;
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  // The light copy, one pixel to the right and down, must be drawn first; the dark text then
  // covers it except for a bright edge.
  painter.setPen(palette().color(QPalette::Light));
  painter.drawText(strip.translated(1, 1), flags, title);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawText(strip, flags, title);
}
