/*
 * Builds the volume dialog and exchanges its values with the model as text fields. Each edit is
 * written with setField; after a change of plane, show reads everything back, since the model may
 * have changed other fields along with it. The dialog ends by accept, by reject or with the code
 * for a new selection, and computes nothing itself. The model is held by reference and must
 * outlive the dialog.
 */
#include "cad/tools/CDlgVolumeModelerView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cad/tools/VxToolViewParts.h"
#include "cad/tools/VxToolVolume.h"

namespace vexatools {

std::unique_ptr<QDialog> MakeVolumeModelerView(CDlgVolumeModeler& model, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  QDialog* d = dialog.get();
  d->setObjectName("CDlgVolumeModeler");
  d->setWindowTitle(VxToolText("Volumenmodell erzeugen"));
  auto* root = new QVBoxLayout(d);
  root->setSizeConstraint(QLayout::SetFixedSize);

  const VxFaceSelectionGroup selection = MakeFaceSelectionGroup(
      d, VxToolText("Alle Oberflächen selektieren, die den AutoCAD Volumenkörper definieren sollen."));
  root->addWidget(selection.group);
  QPushButton* select = selection.select;

  auto* plane = new QGroupBox(VxToolText("2. Begrenzungsebene definieren"), d);
  auto* g = new QGridLayout(plane);
  g->addWidget(new QLabel(VxToolText("Begrenzungsebene parallel zu:"), plane), 0, 0, 1, 2);
  const std::pair<int, const char*> radios[] = {
      {7542, "WKS: XY Ebene"}, {7543, "WKS: XZ Ebene"}, {7544, "WKS: YZ Ebene"}, {7545, "BKS: XY Ebene"}};
  auto* kinds = new QButtonGroup(d);
  // The button's id in the group is also the value of planeKind, so the order of the table
  // matters. The radios fill two columns: k = 3 gives row 1 + 3 / 2 = 2 and column 1.
  for (int k = 0; k < 4; ++k) {
    auto* radio = VxToolNamed(new QRadioButton(VxToolText(radios[k].second), plane), radios[k].first);
    kinds->addButton(radio, k);
    g->addWidget(radio, 1 + k / 2, k % 2);
  }
  kinds->button(3)->setEnabled(model.field("planeKind3Enabled") == "1");
  // planeKind must begin with a number, as std::stoi throws otherwise. A number outside 0 to 3
  // finds no button and leaves all radios clear.
  if (QAbstractButton* current = kinds->button(std::stoi(model.field("planeKind")))) current->setChecked(true);
  g->addWidget(new QLabel(VxToolText("Abstand zu der Begrenzungsebene"), plane), 3, 0);
  auto* distance = VxToolNamed(new QLineEdit(plane), 7547);
  g->addWidget(distance, 3, 1);
  auto* concave = VxToolNamed(new QCheckBox(VxToolText("Konkaves Volumenmodell erzeugen. "), plane), 7580);
  g->addWidget(concave, 4, 0, 1, 2);
  auto* hint = new QLabel(
      VxToolText(
          "Wenn die Oberfläche keine Einwölbungen aufweist kann die  Berechnung durch Deaktivierung beschleunigt "
          "werden."),
      plane);
  hint->setWordWrap(true);
  g->addWidget(hint, 5, 0, 1, 2);
  root->addWidget(plane);

  const VxOkCancelRow row = AddOkCancelRow(d, root);
  QPushButton* ok = row.ok;
  QPushButton* cancel = row.cancel;

  // Writes the model's values into the controls.
  const auto show = [&model, selection, distance, concave, ok] {
    // setText does not emit textEdited, so showing the distance does not write it back into the
    // model.
    ShowFaceSelection(selection, model);
    distance->setText(QString::fromStdString(model.field("distance")));
    concave->setChecked(model.field("concave") == "1");
    ok->setEnabled(model.CanAccept());
  };
  show();

  // A change of radio is reported twice, off for the old button and on for the new one. Only the
  // second may be stored, or the plane just left would be written as well.
  QObject::connect(kinds, &QButtonGroup::idToggled, d, [&model, show](int id, bool on) {
    if (!on) return;
    model.setField("planeKind", std::to_string(id));
    show();
  });
  // The text goes to the model without outer blanks but otherwise unchecked. show is not called
  // here, because it would replace the text and move the cursor while the user types.
  QObject::connect(distance, &QLineEdit::textEdited, d,
                   [&model](const QString& text) { model.setField("distance", text.trimmed().toStdString()); });
  QObject::connect(concave, &QCheckBox::toggled, d, [&model](bool on) { model.setField("concave", on ? "1" : "0"); });
  QObject::connect(select, &QPushButton::clicked, d, [d] { d->done(CDlgVolumeModeler::kViewResultSelect); });
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  return dialog;
}

}  // namespace vexatools
