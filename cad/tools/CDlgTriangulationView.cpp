/*
 * Lays out the surface dialog as Qt widgets and ties them to a model that holds the rules. User
 * input goes straight into the model, and update then asks it again which controls are enabled.
 * "Berechnen" starts the run through the model; a timer then pumps the model, and follow copies
 * its state into the progress window, the buttons and finally the dialog's result. The handlers
 * keep a reference to the model, so the model must outlive the dialog.
 */
#include "cad/tools/CDlgTriangulationView.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <string>
#include <vector>

#include "cad/tools/CDlgCalcTriangulation.h"
#include "cad/tools/CDlgTriangulation.h"
#include "cad/tools/VxToolSurface.h"

namespace vexatools {

namespace {

// Names the widget after its control id, 7519 becoming "ctrl7519", so that it can be found by
// findChild. It returns the same pointer, which lets creation and naming stand in one expression.
template <class W>
W* Named(W* widget, int id) {
  widget->setObjectName(QString("ctrl%1").arg(id));
  return widget;
}

// The literals contain umlauts and the sign ½ and are decoded as UTF-8, so they must reach the
// program in that encoding.
QString U(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The caller owns the dialog, and the dialog owns the widgets through their Qt parents. Initial
// values are set before the signals are connected; otherwise filling the controls would already
// write into the model.
std::unique_ptr<QDialog> MakeTriangulationView(CDlgTriangulation& model, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  QDialog* d = dialog.get();
  d->setObjectName("CDlgTriangulation");
  d->setWindowTitle(U("Oberfläche erzeugen"));
  auto* root = new QVBoxLayout(d);
  // The dialog keeps the size its layout asks for, and the user cannot resize it.
  root->setSizeConstraint(QLayout::SetFixedSize);

  auto* select = new QGroupBox(U("1. Objekte selektieren"), d);
  auto* selectGrid = new QGridLayout(select);
  auto* selectButton = Named(new QPushButton(U("Objekte selektieren"), select), 7519);
  // Push buttons inside a QDialog are auto-default, so Enter in the path field would press one of
  // them. This is switched off here and for the other buttons.
  selectButton->setAutoDefault(false);
  auto* intro = new QLabel(U("Alle Zeichenelemente wie Punkte, Linien, Polylinien, Kreise etc. selektieren, die die "
                             "resultierende Oberfläche bestimmen sollen."),
                           select);
  intro->setWordWrap(true);
  intro->setFixedWidth(300);
  selectGrid->addWidget(selectButton, 0, 0, 2, 1);
  selectGrid->addWidget(intro, 0, 1, 1, 2);
  selectGrid->addWidget(new QLabel(U("Selektierte Objekte:"), select), 1, 1);
  // The count is read once. Nothing below refreshes it, because selecting objects ends the dialog.
  auto* count = Named(new QLabel(QString::fromStdString(model.field("selected")), select), 7520);
  selectGrid->addWidget(count, 1, 2);
  auto* usePointFile = Named(new QCheckBox(U("Punkte aus einer Punktwolkendatei laden:"), select), 7565);
  selectGrid->addWidget(usePointFile, 2, 0, 1, 3);
  auto* pointFile = Named(new QLineEdit(QString::fromStdString(model.PointFile()), select), 7566);
  auto* browse = Named(new QPushButton("...", select), 7567);
  browse->setAutoDefault(false);
  selectGrid->addWidget(pointFile, 3, 0, 1, 2);
  selectGrid->addWidget(browse, 3, 2);
  root->addWidget(select);

  auto* quality = Named(new QGroupBox(U("2. Güte der Oberflächen- Bestimmungspunkte"), d), 7583);
  auto* qualityGrid = new QGridLayout(quality);
  auto* qualityText = Named(new QLabel(U("Bestimmen wie genau die Punkte sind, d.h. ob die Punkt stark verrauscht "
                                         "sind oder nicht."),
                                       quality),
                            7586);
  qualityText->setWordWrap(true);
  qualityGrid->addWidget(qualityText, 0, 0, 1, 2);
  auto* slider = Named(new QSlider(Qt::Horizontal, quality), 7522);
  slider->setRange(0, 100);
  slider->setValue(model.Quality());
  qualityGrid->addWidget(slider, 1, 0, 1, 2);
  auto* left = Named(new QLabel(U("Punkte sind sehr genau."), quality), 7587);
  auto* right = Named(new QLabel(U("Punkte sind stark verrauscht."), quality), 7588);
  right->setAlignment(Qt::AlignRight);
  qualityGrid->addWidget(left, 2, 0);
  qualityGrid->addWidget(right, 2, 1);
  root->addWidget(quality);

  auto* kind = Named(new QGroupBox(U("3. Art der Oberfläche festlegen"), d), 7584);
  auto* kindBox = new QVBoxLayout(kind);
  auto* closed = Named(new QRadioButton(U("&Geschlossene Oberfläche (Körper) erzeugen."), kind), 7509);
  auto* open = Named(new QRadioButton(U("&Offene Oberfläche erzeugen."), kind), 7511);
  kindBox->addWidget(closed);
  kindBox->addWidget(open);
  root->addWidget(kind);

  auto* modeller = Named(new QGroupBox(U("4. Modelierer wählen"), d), 7585);
  auto* modellerBox = new QVBoxLayout(modeller);
  auto* full = Named(new QRadioButton(U("Echter 3D Modelierer ohne Einschränkungen"), modeller), 7581);
  auto* fast = Named(new QRadioButton(U("Schneller 2½ D Modelierer, Delaunay Methode, DGM"), modeller), 7582);
  modellerBox->addWidget(full);
  modellerBox->addWidget(fast);
  root->addWidget(modeller);

  auto* buttons = new QHBoxLayout;
  auto* compute = Named(new QPushButton(U("Berechnen"), d), 7521);
  auto* cancel = Named(new QPushButton(U("Abbrechen"), d), 2);
  compute->setAutoDefault(false);
  cancel->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(compute);
  buttons->addWidget(cancel);
  root->addLayout(buttons);

  (model.field("closed") == "1" ? closed : open)->setChecked(true);
  (model.field("modeller") == "1" ? fast : full)->setChecked(true);
  usePointFile->setChecked(model.PointFileChecked());

  const std::vector<QWidget*> options{quality, qualityText, slider, left, right, kind, closed, open};
  // The model is captured by reference, the widget pointers by value. The pointers hold as long as
  // the dialog does, and the connections that use them have the dialog as their context and end
  // with it.
  const auto update = [&model, compute, pointFile, options] {
    compute->setEnabled(model.CanCompute());
    pointFile->setEnabled(model.PointFileEditEnabled());
    for (QWidget* w : options) w->setEnabled(model.OptionsEnabled());
  };
  update();

  QObject::connect(selectButton, &QPushButton::clicked, d, [d] { d->done(CDlgTriangulation::kViewResultSelect); });
  // One connection covers both choices: radio buttons with the same parent exclude each other, so
  // picking the open surface arrives here as closed going off.
  QObject::connect(closed, &QRadioButton::toggled, d, [&model](bool on) { model.SetClosedSurface(on); });
  // The modeller decides whether the slider and the closed/open choice have a meaning, so the
  // enabled states are read again after the change.
  QObject::connect(fast, &QRadioButton::toggled, d, [&model, update](bool on) {
    model.SetModeller(on ? 1 : 0);
    update();
  });
  QObject::connect(usePointFile, &QCheckBox::toggled, d, [&model, update](bool on) {
    model.SetPointFileChecked(on);
    update();
  });
  // Cancelling the file dialog leaves everything as it was. setText does not emit textEdited, so
  // the path is not handed to the model twice. setChecked runs the check box handler only if the
  // box was clear, hence the update of its own at the end.
  QObject::connect(browse, &QPushButton::clicked, d, [&model, update, pointFile, usePointFile] {
    std::string path;
    if (!VxGetOpenFileName(path, "vertex file format (*.txt)|*.txt|")) return;
    model.ChoosePointFile(path);
    pointFile->setText(QString::fromStdString(model.PointFile()));
    usePointFile->setChecked(true);
    update();
  });
  // A path typed into the box counts like a chosen one.
  QObject::connect(pointFile, &QLineEdit::textEdited, d, [&model, update](const QString& text) {
    // Runs on each edit by the user, so "Berechnen" follows the usability of the path while it is
    // being typed.
    model.ChoosePointFile(text.toStdString());
    update();
  });
  QObject::connect(slider, &QSlider::valueChanged, d, [&model](int position) { model.SetQuality(position); });
  // While the programs run, the dialog follows them and shows their
  // progress in a window of its own.
  auto* timer = new QTimer(d);
  timer->setInterval(50);
  // Made once and kept hidden as a child of the dialog; follow shows and hides it according to
  // model.Progress().
  auto* progress = new QDialog(d, Qt::Tool | Qt::WindowStaysOnTopHint);
  progress->setObjectName("CDlgCalcTriangulation");
  progress->setWindowTitle(U("Berechne Triangulation"));
  auto* progressBox = new QVBoxLayout(progress);
  auto* bar1 = Named(new QProgressBar(progress), 7502);
  auto* bar2 = Named(new QProgressBar(progress), 7504);
  for (QProgressBar* bar : {bar1, bar2}) {
    bar->setRange(0, 100);
    bar->setMinimumWidth(300);
    progressBox->addWidget(bar);
  }
  // Brings the view in line with the model. A result closes the dialog; a run that stopped without
  // one only stops the timer, so the dialog stays open for another try.
  const auto follow = [&model, d, timer, progress, bar1, bar2, compute, cancel] {
    if (CDlgCalcTriangulation* bars = model.Progress()) {
      bar1->setValue(bars->Pos(1));
      bar2->setValue(bars->Pos(2));
      // Qt replaces %p by the percentage: the text "Step" at position 40 reads "Step 40%".
      bar2->setFormat(QString::fromStdString(bars->Text(2)) + " %p%");
      if (!progress->isVisible()) progress->show();
    } else if (progress->isVisible()) {
      progress->hide();
    }
    compute->setEnabled(model.ButtonsEnabled() && model.CanCompute());
    cancel->setEnabled(model.ButtonsEnabled());
    // The result is tested before Running because it can be there without any program having run:
    // the 2.5D modeller asks for OK straight from Compute.
    if (model.EndResult()) {
      timer->stop();
      progress->hide();
      d->done(*model.EndResult());
    } else if (!model.Running()) {
      timer->stop();
    }
  };
  QObject::connect(timer, &QTimer::timeout, d, [&model, follow] {
    // With a wait of zero only what has already arrived is delivered, so the user interface is not
    // held up.
    model.Pump(std::chrono::milliseconds(0));
    follow();
  });
  // follow is called at once so that the progress window or an immediate result does not wait for
  // the first tick. The timer starts only when a run is under way.
  QObject::connect(compute, &QPushButton::clicked, d, [&model, timer, follow] {
    model.Compute();
    follow();
    if (model.Running()) timer->start();
  });
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  // Closing the dialog ends a running program.
  QObject::connect(d, &QDialog::finished, d, [&model, timer, progress] {
    timer->stop();
    progress->hide();
    model.End();
  });
  return dialog;
}

}  // namespace vexatools
