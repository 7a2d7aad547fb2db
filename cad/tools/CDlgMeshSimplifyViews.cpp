/*
 * Builds the Qt dialogs over the two simplification models and gives the host a factory for these
 * and four further dialogs. A builder creates the controls, fills them from the model and then
 * connects them. Input goes from a control's signal to a setter of the model. In the first dialog
 * the handler reads the new numbers back itself; in the preview the model calls a redraw function
 * that the view installed. The handlers hold the model by reference, so the model has to outlive
 * the dialog.
 */
#include "cad/tools/CDlgMeshSimplifyViews.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "cad/tools/CDlgContourMapView.h"
#include "cad/tools/CDlgCylinderNLREGView.h"
#include "cad/tools/CDlgMeshSimplify.h"
#include "cad/tools/CDlgPreviewMeshSimplify.h"
#include "cad/tools/CDlgTriangulation.h"
#include "cad/tools/CDlgTriangulationView.h"
#include "cad/tools/CDlgVolumeModelerView.h"
#include "cad/tools/COpenGlMeshViewCtrl.h"
#include "cad/tools/VxAcDbNLRCylinder.h"
#include "cad/tools/VxToolContour.h"
#include "cad/tools/VxToolVolume.h"
#include "cadhost/ui/CadDialogViews.h"

namespace vexatools {

namespace {

const char* const kCaption = "Flächenmodell vereinfachen";

// The object name "ctrl<id>" is how a control can be found from outside, for example with
// findChild. The label starts empty and belongs to its parent; the builder sets the text later.
QLabel* Number(QWidget* parent, int id) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString("ctrl%1").arg(id));
  label->setMinimumWidth(60);
  return label;
}

}  // namespace

// The returned pointer owns the dialog only; the controls belong to the dialog through their Qt
// parents and are deleted with it.
std::unique_ptr<QDialog> MakeMeshSimplifyView(CDlgMeshSimplify& model, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  // The plain pointer stays valid when the unique_ptr is moved to the caller, so the handlers
  // below can capture it.
  QDialog* d = dialog.get();
  d->setObjectName("CDlgMeshSimplify");
  d->setWindowTitle(QString::fromUtf8(kCaption));
  auto* root = new QVBoxLayout(d);
  // The dialog follows its size hint and cannot be resized by the user.
  root->setSizeConstraint(QLayout::SetFixedSize);

  auto* intro = new QLabel(
      QString::fromUtf8("Wenn Texturen auf das Flächenmodell gelegt werden, ist es sinnvoll das Flächenmodell zu "
                        "optimieren, d.h. die Flächenanzahl zu reduzieren."),
      d);
  intro->setWordWrap(true);
  // With a fixed width the wrapped text has a definite height, from which the layout can work out
  // the dialog's fixed size.
  intro->setFixedWidth(300);
  root->addWidget(intro);

  auto* current = new QGroupBox(QString::fromUtf8("Aktuelles Flächenmodell:"), d);
  auto* currentGrid = new QGridLayout(current);
  currentGrid->addWidget(new QLabel(QString::fromUtf8("Anzahl Scheitelpunkte:"), current), 0, 0);
  QLabel* vertices = Number(current, 7523);
  currentGrid->addWidget(vertices, 0, 1);
  currentGrid->addWidget(new QLabel(QString::fromUtf8("Anzahl Flächensegmente:"), current), 1, 0);
  QLabel* faces = Number(current, 7524);
  currentGrid->addWidget(faces, 1, 1);
  auto* save = new QPushButton(QString::fromUtf8("Original Flächenmodell &speichern unter..."), current);
  save->setObjectName("ctrl7536");
  // Push buttons in a dialog are auto-default unless told otherwise. Without this, Enter would
  // press the button that has the focus instead of OK.
  save->setAutoDefault(false);
  // Saving needs the reconstruction pipeline's result of this command.
  save->setEnabled(model.CanSaveOriginal());
  currentGrid->addWidget(save, 2, 0, 1, 2);
  root->addWidget(current);

  auto* settings = new QGroupBox(QString::fromUtf8("Optimierungseinstellungen und geschätzte Ergebnisse:"), d);
  auto* settingsGrid = new QGridLayout(settings);
  settingsGrid->addWidget(new QLabel(QString::fromUtf8("Anzahl Scheitelpunkte"), settings), 0, 0);
  QLabel* target = Number(settings, 7525);
  settingsGrid->addWidget(target, 0, 1);
  settingsGrid->addWidget(new QLabel(QString::fromUtf8("Anzahl Flächensegmente"), settings), 1, 0);
  QLabel* estimate = Number(settings, 7526);
  settingsGrid->addWidget(estimate, 1, 1);
  auto* slider = new QSlider(Qt::Horizontal, settings);
  slider->setObjectName("ctrl7522");
  slider->setRange(0, CDlgMeshSimplify::kSliderMax);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(10);
  // Set before valueChanged is connected, so taking over the model's position does not write it
  // back to the model.
  slider->setValue(model.SliderPosition());
  settingsGrid->addWidget(slider, 2, 0, 1, 2);
  root->addWidget(settings);

  auto* buttons = new QHBoxLayout;
  auto* preview = new QPushButton(QString::fromUtf8("Mit &Voransicht vereinfachen..."), d);
  preview->setObjectName("ctrl7527");
  preview->setAutoDefault(false);
  auto* ok = new QPushButton("OK", d);
  ok->setObjectName("ctrl1");
  ok->setDefault(true);
  buttons->addWidget(preview);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  root->addLayout(buttons);

  vertices->setText(QString::number(model.VertexCount()));
  faces->setText(QString::number(model.FaceCount()));
  // The slider's handler keeps its own copy of this function after the builder has returned.
  // Therefore the label pointers are captured by value and only the model by reference.
  const auto show = [&model, target, estimate] {
    target->setText(QString::number(model.TargetVertexCount()));
    estimate->setText(QString::number(model.EstimatedFaceCount()));
  };
  // Fills the two labels once, since no slider signal has reached a handler so far.
  show();
  QObject::connect(slider, &QSlider::valueChanged, d, [&model, show](int position) {
    // The model has to change first: show reads the target and the estimate that this call works
    // out.
    model.SetSliderPosition(position);
    show();
  });
  // Closes the dialog with 10, which the caller can tell from OK (1) and from closing or Escape
  // (0).
  QObject::connect(preview, &QPushButton::clicked, d, [d] { d->done(CDlgMeshSimplify::kResultPreview); });
  QObject::connect(save, &QPushButton::clicked, d, [&model] {
    // Override cursors form a stack, so this call needs its matching restore below. The wait
    // cursor also covers the time in which the file name is asked for.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model.SaveOriginal();
    QApplication::restoreOverrideCursor();
  });
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  return dialog;
}

// Unlike the first dialog, this one can be resized. It also leaves a function behind in the model,
// which has to be taken out again when the dialog is destroyed.
std::unique_ptr<QDialog> MakePreviewMeshSimplifyView(CDlgPreviewMeshSimplify& model, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  QDialog* d = dialog.get();
  d->setObjectName("CDlgPreviewMeshSimplify");
  d->setWindowTitle(QString::fromUtf8(kCaption));
  d->setSizeGripEnabled(true);
  auto* root = new QVBoxLayout(d);

  // The preview takes all the room the dialog gains; the slider keeps its
  // width and follows the preview's height.
  auto* upper = new QHBoxLayout;
  auto* view = new COpenGlMeshViewCtrl(d);
  view->setObjectName("ctrl7527");
  view->setMinimumSize(200, 150);
  view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* slider = new QSlider(Qt::Vertical, d);
  slider->setObjectName("ctrl7528");
  slider->setRange(0, CDlgPreviewMeshSimplify::kSliderMax);
  slider->setInvertedAppearance(true);  // 0 at the top
  slider->setTickPosition(QSlider::TicksLeft);
  slider->setTickInterval(10);
  // As in the first dialog, the value is set before the connection, so opening the view causes no
  // redraw through the slider.
  slider->setValue(model.SliderPosition());
  upper->addWidget(view, 1);
  upper->addWidget(slider, 0);
  root->addLayout(upper, 1);

  auto* lower = new QHBoxLayout;
  auto* block = new QGridLayout;
  block->addWidget(new QLabel(QString::fromUtf8("Anzahl Flächen im Original:"), d), 0, 0);
  QLabel* original = Number(d, 7531);
  block->addWidget(original, 0, 1);
  auto* box = new QCheckBox(QString::fromUtf8("&Umgrenzung einblenden"), d);
  box->setObjectName("ctrl7533");
  block->addWidget(box, 0, 2, 1, 2);
  block->addWidget(new QLabel(QString::fromUtf8("Anzahl Flächen optimiert:"), d), 1, 0);
  QLabel* optimized = Number(d, 7532);
  // This label holds a count and a percentage, such as "734 (36.788%)", and needs more room than a
  // plain number.
  optimized->setMinimumWidth(120);
  block->addWidget(optimized, 1, 1);
  auto* shaded = new QRadioButton(QString::fromUtf8("Schattiert"), d);
  shaded->setObjectName("ctrl7534");
  auto* wire = new QRadioButton(QString::fromUtf8("Drahtgitter"), d);
  wire->setObjectName("ctrl7535");
  // The group keeps the two modes exclusive: checking one button unchecks the other.
  auto* modes = new QButtonGroup(d);
  modes->addButton(shaded);
  modes->addButton(wire);
  shaded->setChecked(true);
  block->addWidget(shaded, 1, 2);
  block->addWidget(wire, 1, 3);
  lower->addLayout(block);
  lower->addStretch(1);
  auto* ok = new QPushButton("OK", d);
  ok->setObjectName("ctrl1");
  ok->setDefault(true);
  lower->addWidget(ok, 0, Qt::AlignBottom);
  root->addLayout(lower);
  // 361 x 300 dialog units of the dialog font.
  d->resize(542, 488);

  original->setText(QString::number(model.FaceCount()));
  // The model runs this after it has counted the faces of the new level, so OptimizedText is
  // already up to date here. It captures the control and the label, which die with the dialog; the
  // destroyed handler at the end therefore replaces it with an empty function.
  model.SetRedraw([view, optimized, &model] {
    view->OpenGlRedraw();
    optimized->setText(QString::fromStdString(model.OptimizedText()));
  });
  // Installing the redraw function does not run it, so the first text is set by hand.
  optimized->setText(QString::fromStdString(model.OptimizedText()));
  // No label is updated here, because the setter ends in the redraw function installed above.
  QObject::connect(slider, &QSlider::valueChanged, d, [&model](int position) { model.SetSliderPosition(position); });
  QObject::connect(box, &QCheckBox::toggled, d, [&model](bool on) { model.SetShowBox(on); });
  QObject::connect(shaded, &QRadioButton::toggled, d, [&model](bool on) {
    // One click makes both radio buttons emit toggled, one with true and one with false. Reacting
    // to true only sets the mode and redraws once per change.
    if (on) model.SetPolygonMode(0);
  });
  QObject::connect(wire, &QRadioButton::toggled, d, [&model](bool on) {
    if (on) model.SetPolygonMode(1);
  });
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  // The model outlives the view only by the end of the command: it draws
  // into the view no more once the view is gone.
  QObject::connect(d, &QObject::destroyed, [&model] { model.SetRedraw({}); });
  return dialog;
}

// Each name has to match the one the model passes to DialogModel, as "CDlgMeshSimplify" does in
// its constructor. The casts are not checked at run time: a factory registered under the name of
// another model class would use an object of the wrong type.
void RegisterSurfaceDialogViews() {
  cadhost::registerDialogView("CDlgMeshSimplify", [](cadhost::DialogModel& model, QWidget* parent) {
    return MakeMeshSimplifyView(static_cast<CDlgMeshSimplify&>(model), parent);
  });
  cadhost::registerDialogView("CDlgPreviewMeshSimplify", [](cadhost::DialogModel& model, QWidget* parent) {
    return MakePreviewMeshSimplifyView(static_cast<CDlgPreviewMeshSimplify&>(model), parent);
  });
  cadhost::registerDialogView("CDlgContourMap", [](cadhost::DialogModel& model, QWidget* parent) {
    return MakeContourMapView(static_cast<CDlgContourMap&>(model), parent);
  });
  cadhost::registerDialogView("CDlgTriangulation", [](cadhost::DialogModel& model, QWidget* parent) {
    return MakeTriangulationView(static_cast<CDlgTriangulation&>(model), parent);
  });
  cadhost::registerDialogView("CDlgVolumeModeler", [](cadhost::DialogModel& model, QWidget* parent) {
    return MakeVolumeModelerView(static_cast<CDlgVolumeModeler&>(model), parent);
  });
  cadhost::registerDialogView("CDlgCylinderNLREG", [](cadhost::DialogModel& model, QWidget* parent) {
    return MakeCylinderNLREGView(static_cast<CDlgCylinderNLREG&>(model), parent);
  });
}

// Puts an empty function in place of each factory, as their code is gone once the module is
// unloaded. The six names are those of RegisterSurfaceDialogViews; a dialog added there needs its
// line here as well, while the order does not matter.
void UnregisterSurfaceDialogViews() {
  cadhost::registerDialogView("CDlgMeshSimplify", {});
  cadhost::registerDialogView("CDlgPreviewMeshSimplify", {});
  cadhost::registerDialogView("CDlgTriangulation", {});
  cadhost::registerDialogView("CDlgContourMap", {});
  cadhost::registerDialogView("CDlgVolumeModeler", {});
  cadhost::registerDialogView("CDlgCylinderNLREG", {});
}

}  // namespace vexatools
