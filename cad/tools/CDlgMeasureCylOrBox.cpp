/*
 * Provides two modeless measuring dialogs, one for cylinders and boxes in any position and one for
 * upright ones, with a shared block of controls in Common. Each dialog owns a model built on the
 * caller's prompt; user input goes to the model, and Refresh copies the model's state back into
 * the controls. The free functions at the end manage at most one dialog of each kind through a
 * global pointer. Closing by the user is only passed to the model; the window goes when the
 * matching Close function deletes it.
 */
#include "cad/tools/CDlgMeasureCylOrBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxAecShapeDialogModels.h"
#include "cad/tools/VxAecShapePrompts.h"
#include "cadhost/arx/rxmfcapi.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/window/CWinPosSize.h"

namespace vexatools {

namespace {

QString Text(unsigned id) { return VexaToolResources().String(id); }

QString Name(int id) { return QStringLiteral("ctrl%1").arg(id); }

template <class T>
T* Named(T* widget, int id) {
  widget->setObjectName(Name(id));
  return widget;
}

// The instruction pictures: the cross-section with the points to measure
// in red.
QPixmap Picture(unsigned id) {
  QPixmap pixmap(120, 90);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  // Saves and restores the painter around each dot, so the outline pen is still set for whatever
  // is drawn next.
  const auto mark = [&p](QPointF at) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawEllipse(at, 4, 4);
    p.restore();
  };
  switch (id) {
    case 7001:  // three points on a circle
    case 7002:  // two points on a circle
      p.drawEllipse(QPointF(60, 45), 32, 32);
      // The dots sit on the outline: this one is 32 to the right of the centre (60, 45), and the
      // next is offset by (-16, -28), about 32 away.
      mark({92, 45});
      mark({44, 17});
      if (id == 7001) mark({44, 73});
      break;
    case 7003:  // two corners of one side
    case 7004:  // three corners
      p.drawRect(25, 20, 70, 50);
      mark({25, 70});
      mark({95, 70});
      if (id == 7004) mark({95, 20});
      break;
    default:  // 7007: a body lying along its axis, its start and end
      p.drawRect(25, 30, 70, 30);
      p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
      p.drawLine(10, 45, 110, 45);
      mark({25, 45});
      mark({95, 45});
      break;
  }
  return pixmap;
}

// The controls both dialogs share: kind, drawing, segments, instruction
// and the close button.
struct Common {
  // The pointers are null until Build and BuildInstruction have run; both must come before Connect
  // and Refresh. The dialog owns the widgets through their Qt parents.
  QRadioButton* round = nullptr;
  QRadioButton* rectangular = nullptr;
  QRadioButton* solid = nullptr;
  QRadioButton* faces = nullptr;
  QLabel* segmentsLabel = nullptr;
  QLineEdit* segments = nullptr;
  QLabel* picture = nullptr;
  QLabel* instruction = nullptr;
  QPushButton* close = nullptr;

  // Cross-section and drawing mode each get their own group box. Radio buttons exclude each other
  // within one parent, so the two choices stay independent.
  void Build(QDialog* dialog, QVBoxLayout* layout) {
    auto* kind = new QGroupBox(dialog);
    auto* kindLayout = new QVBoxLayout(kind);
    round = Named(new QRadioButton(QString::fromUtf8("&Runder Querschnitt"), kind), 7558);
    rectangular = Named(new QRadioButton(QString::fromUtf8("R&echteckiger Querschnitt"), kind), 7559);
    kindLayout->addWidget(round);
    kindLayout->addWidget(rectangular);
    auto* draw = new QGroupBox(dialog);
    auto* drawLayout = new QGridLayout(draw);
    solid = Named(new QRadioButton(QString::fromUtf8("Als &Körper zeichnen"), draw), 7561);
    faces = Named(new QRadioButton(QString::fromUtf8("Als Flächen zeichnen"), draw), 7562);
    segmentsLabel = Named(new QLabel(QString::fromUtf8("Anzahl Flächensegmente"), draw), 7564);
    segments = Named(new QLineEdit(draw), 7563);
    segments->setValidator(new QIntValidator(0, 99999, segments));
    drawLayout->addWidget(solid, 0, 0, 1, 2);
    drawLayout->addWidget(faces, 1, 0, 1, 2);
    drawLayout->addWidget(segmentsLabel, 2, 0);
    drawLayout->addWidget(segments, 2, 1);
    layout->addWidget(kind);
    layout->addWidget(draw);
  }

  // The picture id given here only names the label. Which picture and text appear is decided by
  // the model on each Refresh.
  void BuildInstruction(QDialog* dialog, QVBoxLayout* layout, int pictureId) {
    auto* group = new QGroupBox(QString::fromUtf8("Messanleitung"), dialog);
    auto* groupLayout = new QHBoxLayout(group);
    picture = Named(new QLabel(group), pictureId);
    instruction = Named(new QLabel(group), 7517);
    instruction->setWordWrap(true);
    instruction->setMinimumWidth(200);
    groupLayout->addWidget(picture);
    groupLayout->addWidget(instruction, 1);
    layout->addWidget(group);
    close = Named(new QPushButton(QString::fromUtf8("Schliessen"), dialog), 1);
    close->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
  }

  template <class Model>
  void Refresh(const Model& model) {
    // Without the blockers, setting a button would fire toggled, whose handler writes the model
    // and calls the dialog's Refresh, which leads back here.
    const QSignalBlocker b1(round), b2(rectangular), b3(solid), b4(faces), b5(segments);
    // Qt ignores unchecking the checked button of an exclusive pair. Going from round to
    // rectangular, the first call does nothing and the second one switches both.
    round->setChecked(model.IsRound());
    rectangular->setChecked(!model.IsRound());
    solid->setChecked(model.IsAsSolid());
    faces->setChecked(!model.IsAsSolid());
    // While the user types, the text is left alone, so a refresh does not move the caret or
    // replace a half-entered number.
    if (!segments->hasFocus()) segments->setText(QString::number(model.GetFaceSegments()));
    segmentsLabel->setEnabled(model.SegmentsEnabled());
    segments->setEnabled(model.SegmentsEnabled());
    picture->setPixmap(Picture(model.InstructionPictureId()));
    instruction->setText(Text(model.InstructionTextId()));
  }

  // Works for any dialog with a Refresh that can be called from here. The lambdas refer to the
  // model, which is a member of the same dialog, and the dialog as context ends the connections
  // when it goes.
  template <class Model, class Dialog>
  void Connect(Dialog* dialog, Model& model) {
    QObject::connect(round, &QRadioButton::toggled, dialog, [dialog, &model](bool on) {
      // Each switch fires toggled on both buttons; the one turned off is skipped, so the model is
      // set once.
      if (!on) return;
      model.SetRound(true);
      dialog->Refresh();
    });
    QObject::connect(rectangular, &QRadioButton::toggled, dialog, [dialog, &model](bool on) {
      if (!on) return;
      model.SetRound(false);
      dialog->Refresh();
    });
    // One handler covers both drawing modes: choosing faces turns this button off, and SetAsSolid
    // receives false.
    QObject::connect(solid, &QRadioButton::toggled, dialog, [dialog, &model](bool on) {
      model.SetAsSolid(on);
      dialog->Refresh();
    });
    QObject::connect(segments, &QLineEdit::textEdited, dialog, [&model](const QString& text) {
      bool ok = false;
      const int value = text.toInt(&ok);
      // Text that is not a number, such as an emptied edit, leaves the model's last segment count
      // in place.
      if (ok) model.SetFaceSegments(value);
    });
    QObject::connect(close, &QPushButton::clicked, dialog, [&model] { model.Close(); });
  }
};

QWidget* HostParent() { return adsw_acadMainWnd(); }

// False without an application object and also for one without widget support, since the cast
// gives null in both cases. The Show functions then do nothing instead of creating a widget.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The dialog for any position. It shows two measured values as read-only text, so the numbers come
// from the model and not from typing.
class CDlgMeasureAnyCylorBox : public QDialog {
 public:
  explicit CDlgMeasureAnyCylorBox(VexaUiPromptAnyCylOrBox& prompt) : QDialog(HostParent(), Qt::Tool), m_Model(prompt) {
    setWindowTitle(QString::fromUtf8("Zylinder und Quader messen"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_Common.Build(this, layout);
    auto* values = new QGroupBox(this);
    auto* grid = new QGridLayout(values);
    m_Value1 = Named(new QLineEdit(values), 7560);
    m_Value2 = Named(new QLineEdit(values), 7518);
    m_Value1->setReadOnly(true);
    m_Value2->setReadOnly(true);
    grid->addWidget(new QLabel(QString::fromUtf8("1. Querschnitt"), values), 0, 0);
    grid->addWidget(m_Value1, 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("2. Querschnitt"), values), 1, 0);
    grid->addWidget(m_Value2, 1, 1);
    layout->addWidget(values);
    m_Common.BuildInstruction(this, layout, 7030);
    m_Common.Connect(this, m_Model);
    // The position is stored under the dialog's name. It is restored last, after the layout is
    // complete, and saved again by the destructor.
    m_Position = std::make_unique<CWinPosSize>(this, "CDlgMeasureAnyCylorBox");
    m_Position->WpsRestoreInfo();
    m_Position->WpsSetPosition();
    Refresh();
  }
  // The body runs before the members and the QDialog base are destroyed, so the window can still
  // be asked for its position.
  ~CDlgMeasureAnyCylorBox() override { m_Position->WpsSaveInfo(); }

  void Refresh() {
    m_Common.Refresh(m_Model);
    m_Value1->setText(QString::fromStdString(m_Model.Value1Text()));
    m_Value2->setText(QString::fromStdString(m_Model.Value2Text()));
  }

 protected:
  // Escape, Enter and the window's close button all end in the model's Close. The base versions
  // are not called and the close event is ignored, so the window does not hide itself behind the
  // model's back.
  void reject() override { m_Model.Close(); }
  void accept() override { m_Model.Close(); }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    m_Model.Close();
  }

 private:
  CDlgMeasureAnyCylorBoxModel m_Model;
  Common m_Common;
  QLineEdit* m_Value1 = nullptr;
  QLineEdit* m_Value2 = nullptr;
  std::unique_ptr<CWinPosSize> m_Position;
};

// The dialog for upright shapes. It adds top, height and bottom, which can be typed in, and two
// check boxes for measuring the top and bottom.
class CDlgMeasurePerpendCylOrBox : public QDialog {
 public:
  explicit CDlgMeasurePerpendCylOrBox(VexaUiPromptPerpendCylOrBox& prompt)
      : QDialog(HostParent(), Qt::Tool), m_Model(prompt) {
    setWindowTitle(QString::fromUtf8("Senkrechte Zylinder und Quader "));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_Common.Build(this, layout);
    auto* heights = new QGroupBox(this);
    auto* grid = new QGridLayout(heights);
    m_Top = Named(new QLineEdit(heights), 7505);
    m_Height = Named(new QLineEdit(heights), 7506);
    m_Bottom = Named(new QLineEdit(heights), 7507);
    m_TopCheck = Named(new QCheckBox(QString::fromUtf8("Oben messen"), heights), 7501);
    m_BottomCheck = Named(new QCheckBox(QString::fromUtf8("Unten messen"), heights), 7500);
    for (QLineEdit* edit : {m_Top, m_Height, m_Bottom}) {
      auto* validator = new QDoubleValidator(edit);
      // Validator and parser both use the C locale, so "2.5" means the same whatever the system's
      // decimal sign is.
      validator->setLocale(QLocale::c());
      edit->setValidator(validator);
    }
    grid->addWidget(m_Top, 0, 0);
    grid->addWidget(m_TopCheck, 0, 1);
    grid->addWidget(m_Height, 1, 0);
    grid->addWidget(new QLabel(QString::fromUtf8("Höhe"), heights), 1, 1);
    grid->addWidget(m_Bottom, 2, 0);
    grid->addWidget(m_BottomCheck, 2, 1);
    layout->addWidget(heights);
    m_Common.BuildInstruction(this, layout, 7557);
    m_Common.Connect(this, m_Model);
    // Connects one height edit to its setter in the model. After a valid number the other two
    // edits are rewritten, as the model may have changed them; an unfinished entry such as "-" is
    // ignored.
    const auto edited = [this](QLineEdit* edit, void (CDlgMeasurePerpendCylOrBoxModel::*set)(double)) {
      connect(edit, &QLineEdit::textEdited, this, [this, set](const QString& text) {
        bool ok = false;
        const double value = QLocale::c().toDouble(text, &ok);
        if (!ok) return;
        (m_Model.*set)(value);
        ShowHeights(false);
      });
    };
    edited(m_Top, &CDlgMeasurePerpendCylOrBoxModel::SetTop);
    edited(m_Height, &CDlgMeasurePerpendCylOrBoxModel::SetHeight);
    edited(m_Bottom, &CDlgMeasurePerpendCylOrBoxModel::SetBottom);
    // The check boxes only inform the model; unlike the radio buttons, they do not refresh the
    // dialog from here.
    connect(m_TopCheck, &QCheckBox::toggled, this, [this](bool on) { m_Model.OnTopCheck(on); });
    connect(m_BottomCheck, &QCheckBox::toggled, this, [this](bool on) { m_Model.OnBottomCheck(on); });
    m_Position = std::make_unique<CWinPosSize>(this, "CDlgMeasurePerpendCylOrBox");
    m_Position->WpsRestoreInfo();
    m_Position->WpsSetPosition();
    Refresh();
  }
  ~CDlgMeasurePerpendCylOrBox() override { m_Position->WpsSaveInfo(); }

  void Refresh() {
    m_Common.Refresh(m_Model);
    // Must come before ShowHeights, which would otherwise display the heights from before the
    // recalculation.
    m_Model.RecalcHeight();
    ShowHeights(true);
    const bool edits = m_Model.EditsEnabled();
    for (QLineEdit* edit : {m_Top, m_Height, m_Bottom}) edit->setEnabled(edits);
    // Only the check boxes need blocking: setChecked fires toggled and would report the model's
    // own state back to it, while setText does not fire textEdited.
    const QSignalBlocker b1(m_TopCheck), b2(m_BottomCheck);
    m_TopCheck->setEnabled(m_Model.TopCheckEnabled());
    m_BottomCheck->setEnabled(m_Model.BottomCheckEnabled());
    m_TopCheck->setChecked(m_Model.TopChecked());
    m_BottomCheck->setChecked(m_Model.BottomChecked());
  }

 protected:
  void reject() override { m_Model.Close(); }
  void accept() override { m_Model.Close(); }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    m_Model.Close();
  }

 private:
  // The edit being typed in keeps its text (and caret); with all, every
  // edit shows its value.
  void ShowHeights(bool all) {
    // After typing in the top edit, for example, the height and bottom edits are rewritten and the
    // top edit keeps what was typed.
    const auto show = [all](QLineEdit* edit, double value) {
      if (all || !edit->hasFocus())
        edit->setText(QString::fromStdString(CDlgMeasurePerpendCylOrBoxModel::Format(value)));
    };
    show(m_Top, m_Model.GetTop());
    show(m_Height, m_Model.GetHeight());
    show(m_Bottom, m_Model.GetBottom());
  }

  CDlgMeasurePerpendCylOrBoxModel m_Model;
  Common m_Common;
  QLineEdit* m_Top = nullptr;
  QLineEdit* m_Height = nullptr;
  QLineEdit* m_Bottom = nullptr;
  QCheckBox* m_TopCheck = nullptr;
  QCheckBox* m_BottomCheck = nullptr;
  std::unique_ptr<CWinPosSize> m_Position;
};

// A QPointer becomes null when its dialog is deleted. The functions below rely on this to tell
// whether a dialog exists.
QPointer<CDlgMeasureAnyCylorBox> g_AnyDialog;
QPointer<CDlgMeasurePerpendCylOrBox> g_PerpDialog;

}  // namespace

// The prompt is used only when a dialog is created; an existing dialog stays bound to the prompt
// it was built with. To show another prompt, close the dialog first.
void ShowAnyCylOrBoxDialog(VexaUiPromptAnyCylOrBox& prompt) {
  if (!HaveWidgets()) return;
  if (!g_AnyDialog) g_AnyDialog = new CDlgMeasureAnyCylorBox(prompt);
  g_AnyDialog->show();
  // A new dialog has refreshed itself in its constructor; this call brings one that was already
  // there up to date.
  g_AnyDialog->Refresh();
}

void ShowPerpendCylOrBoxDialog(VexaUiPromptPerpendCylOrBox& prompt) {
  if (!HaveWidgets()) return;
  if (!g_PerpDialog) g_PerpDialog = new CDlgMeasurePerpendCylOrBox(prompt);
  g_PerpDialog->show();
  g_PerpDialog->Refresh();
}

// Can be called at any time; without a dialog it does nothing.
void RefreshAnyCylOrBoxDialog() {
  if (g_AnyDialog) g_AnyDialog->Refresh();
}

void RefreshPerpendCylOrBoxDialog() {
  if (g_PerpDialog) g_PerpDialog->Refresh();
}

// Deletes the window at once, which saves its position. With no dialog the pointer is null and
// delete has no effect.
void CloseAnyCylOrBoxDialog() { delete g_AnyDialog.data(); }

void ClosePerpendCylOrBoxDialog() { delete g_PerpDialog.data(); }

// Null while no dialog is open. The pointer stays valid only until the matching Close function
// runs, so callers should not keep it.
QWidget* AnyCylOrBoxDialog() { return g_AnyDialog.data(); }

QWidget* PerpendCylOrBoxDialog() { return g_PerpDialog.data(); }

}  // namespace vexatools
