#include "cad/tools/CDlgVolumeModelerView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cad/tools/VxToolVolume.h"

namespace vexatools {

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

template <class T>
T* Named(T* widget, int id) {
  widget->setObjectName(QString("ctrl%1").arg(id));
  return widget;
}

}  // namespace

std::unique_ptr<QDialog> MakeVolumeModelerView(CDlgVolumeModeler& model, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  QDialog* d = dialog.get();
  d->setObjectName("CDlgVolumeModeler");
  d->setWindowTitle(U("Volumenmodell erzeugen"));
  auto* root = new QVBoxLayout(d);
  root->setSizeConstraint(QLayout::SetFixedSize);

  auto* selection = new QGroupBox(U("1. Flächen selektieren"), d);
  auto* sg = new QGridLayout(selection);
  auto* intro =
      new QLabel(U("Alle Oberflächen selektieren, die den AutoCAD Volumenkörper definieren sollen."), selection);
  intro->setWordWrap(true);
  sg->addWidget(intro, 0, 0, 1, 2);
  auto* select = Named(new QPushButton(U("Objekte selektieren"), selection), 7519);
  select->setAutoDefault(false);
  sg->addWidget(select, 1, 0, 1, 2);
  sg->addWidget(new QLabel(U("Selektierte Flächen: "), selection), 2, 0);
  auto* faces = Named(new QLabel(selection), 7537);
  sg->addWidget(faces, 2, 1);
  sg->addWidget(new QLabel(U("Umhüllende um alle selektierten Flächen:"), selection), 3, 0, 1, 2);
  sg->addWidget(new QLabel(U("Vordere linke untere Ecke:"), selection), 4, 0);
  auto* low = Named(new QLabel(selection), 7538);
  sg->addWidget(low, 4, 1);
  sg->addWidget(new QLabel(U("Hintere rechte obere Ecke:"), selection), 5, 0);
  auto* high = Named(new QLabel(selection), 7539);
  sg->addWidget(high, 5, 1);
  sg->addWidget(new QLabel(U("Breite * Länge * Tiefe:"), selection), 6, 0);
  auto* extent = Named(new QLabel(selection), 7540);
  sg->addWidget(extent, 6, 1);
  root->addWidget(selection);

  auto* plane = new QGroupBox(U("2. Begrenzungsebene definieren"), d);
  auto* g = new QGridLayout(plane);
  g->addWidget(new QLabel(U("Begrenzungsebene parallel zu:"), plane), 0, 0, 1, 2);
  const std::pair<int, const char*> radios[] = {
      {7542, "WKS: XY Ebene"}, {7543, "WKS: XZ Ebene"}, {7544, "WKS: YZ Ebene"}, {7545, "BKS: XY Ebene"}};
  auto* kinds = new QButtonGroup(d);
  for (int k = 0; k < 4; ++k) {
    auto* radio = Named(new QRadioButton(U(radios[k].second), plane), radios[k].first);
    kinds->addButton(radio, k);
    g->addWidget(radio, 1 + k / 2, k % 2);
  }
  kinds->button(3)->setEnabled(model.field("planeKind3Enabled") == "1");
  if (QAbstractButton* current = kinds->button(std::stoi(model.field("planeKind")))) current->setChecked(true);
  g->addWidget(new QLabel(U("Abstand zu der Begrenzungsebene"), plane), 3, 0);
  auto* distance = Named(new QLineEdit(plane), 7547);
  g->addWidget(distance, 3, 1);
  auto* concave = Named(new QCheckBox(U("Konkaves Volumenmodell erzeugen. "), plane), 7580);
  g->addWidget(concave, 4, 0, 1, 2);
  auto* hint = new QLabel(
      U("Wenn die Oberfläche keine Einwölbungen aufweist kann die  Berechnung durch Deaktivierung beschleunigt "
        "werden."),
      plane);
  hint->setWordWrap(true);
  g->addWidget(hint, 5, 0, 1, 2);
  root->addWidget(plane);

  auto* buttons = new QHBoxLayout;
  auto* ok = Named(new QPushButton("OK", d), 1);
  ok->setDefault(true);
  auto* cancel = Named(new QPushButton(U("Abbrechen"), d), 2);
  cancel->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);

  // Writes the model's values into the controls.
  const auto show = [&model, faces, low, high, extent, distance, concave, ok] {
    faces->setText(QString::fromStdString(model.field("faces")));
    low->setText(QString::fromStdString(model.field("boxMin")));
    high->setText(QString::fromStdString(model.field("boxMax")));
    extent->setText(QString::fromStdString(model.field("extent")));
    distance->setText(QString::fromStdString(model.field("distance")));
    concave->setChecked(model.field("concave") == "1");
    ok->setEnabled(model.CanAccept());
  };
  show();

  QObject::connect(kinds, &QButtonGroup::idToggled, d, [&model, show](int id, bool on) {
    if (!on) return;
    model.setField("planeKind", std::to_string(id));
    show();
  });
  QObject::connect(distance, &QLineEdit::textEdited, d,
                   [&model](const QString& text) { model.setField("distance", text.trimmed().toStdString()); });
  QObject::connect(concave, &QCheckBox::toggled, d, [&model](bool on) { model.setField("concave", on ? "1" : "0"); });
  QObject::connect(select, &QPushButton::clicked, d, [d] { d->done(CDlgVolumeModeler::kViewResultSelect); });
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  return dialog;
}

}  // namespace vexatools
