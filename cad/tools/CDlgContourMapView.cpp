/*
 * Builds the contour dialog in code and ties its controls to a model that is read and written
 * through named string fields. The controls are first filled from the model, then connected, so
 * the filling does not write back. After that an edit goes through setField, and the show lambda
 * brings the model's resulting values back into the other controls and decides whether OK is
 * enabled. The handlers hold the model by reference, so it must outlive the dialog.
 */
#include "cad/tools/CDlgContourMapView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolContour.h"
#include "cad/tools/VxToolViewParts.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

// Returns the dialog without showing it; the caller owns it. The child widgets belong to the
// dialog through their Qt parents and go with it.
std::unique_ptr<QDialog> MakeContourMapView(CDlgContourMap& model, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  QDialog* d = dialog.get();
  d->setObjectName("CDlgContourMap");
  d->setWindowTitle(VxToolText("Höhenlinien erzeugen"));
  auto* root = new QVBoxLayout(d);
  // Ties the window to the size its contents ask for, so the user cannot resize it.
  root->setSizeConstraint(QLayout::SetFixedSize);

  const VxFaceSelectionGroup selection =
      MakeFaceSelectionGroup(d, VxToolText("Alle Oberflächen selektieren, die die Höhenlinien erzeugen sollen."));
  root->addWidget(selection.group);
  QPushButton* select = selection.select;

  auto* sections = new QGroupBox(VxToolText("2. Schnittlinen definieren"), d);
  auto* g = new QGridLayout(sections);
  g->addWidget(new QLabel(VxToolText("Schnittlinien parallel zu:"), sections), 0, 0, 1, 2);
  struct Direction {
    int id;
    const char* text;
    const char* field;
  };
  const Direction directions[] = {{7503, "WKS: XY Ebene", "dirWorldXY"},
                                  {7508, "WKS: XZ Ebene", "dirWorldXZ"},
                                  {7510, "WKS: YZ Ebene", "dirWorldYZ"},
                                  {7512, "BKS: XY Ebene", "dirUserXY"}};
  // Keeps each box with its field name, because the handlers can only be connected once the show
  // lambda below exists.
  std::vector<std::pair<QCheckBox*, std::string>> boxes;
  for (int i = 0; i < 4; ++i) {
    auto* box = VxToolNamed(new QCheckBox(VxToolText(directions[i].text), sections), directions[i].id);
    box->setChecked(model.field(directions[i].field) == "1");
    // Two boxes to a row under the heading: index 3 lands in row 2, column 1.
    g->addWidget(box, 1 + i / 2, i % 2);
    boxes.emplace_back(box, directions[i].field);
  }
  g->addWidget(new QLabel(VxToolText("Abstand der Schnittlinien:"), sections), 3, 0, 1, 2);
  auto* byDistance = VxToolNamed(new QRadioButton(VxToolText("Abstand"), sections), 7546);
  auto* interval = VxToolNamed(new QLineEdit(sections), 7547);
  auto* byCount = VxToolNamed(new QRadioButton(VxToolText("Anzahl"), sections), 7548);
  auto* count = VxToolNamed(new QLineEdit(sections), 7549);
  g->addWidget(byDistance, 4, 0);
  g->addWidget(interval, 4, 1);
  g->addWidget(byCount, 5, 0);
  g->addWidget(count, 5, 1);
  // All four radio buttons of this box have the same parent, and Qt would treat them as one
  // exclusive set. The two button groups let spacing and origin be chosen independently.
  auto* spacing = new QButtonGroup(d);
  spacing->addButton(byDistance);
  spacing->addButton(byCount);
  (model.field("spacingByCount") == "1" ? byCount : byDistance)->setChecked(true);

  g->addWidget(new QLabel(VxToolText("Ursprung der Höhenlinien:"), sections), 6, 0, 1, 2);
  auto* atOrigin = VxToolNamed(new QRadioButton(VxToolText("WKS: "), sections), 7550);
  auto* origin = VxToolNamed(new QLineEdit(sections), 7516);
  origin->setMaxLength(200);
  auto* atLowest = VxToolNamed(new QRadioButton(VxToolText("Tiefster Punkt am Objekt."), sections), 7551);
  g->addWidget(atOrigin, 7, 0);
  g->addWidget(origin, 7, 1);
  g->addWidget(atLowest, 8, 0, 1, 2);
  auto* originGroup = new QButtonGroup(d);
  originGroup->addButton(atOrigin);
  originGroup->addButton(atLowest);
  (model.field("originMode") == "1" ? atLowest : atOrigin)->setChecked(true);

  g->addWidget(new QLabel(VxToolText("Linientyp:"), sections), 9, 0);
  auto* kind = VxToolNamed(new QComboBox(sections), 7514);
  for (unsigned id = 7104; id <= 7106; ++id) kind->addItem(VexaToolResources().String(id));
  // The field holds the index as a single digit and must not be empty: "2" selects the third
  // entry, the text with id 7106.
  kind->setCurrentIndex(model.field("polylineKind").front() - '0');
  g->addWidget(kind, 9, 1);
  root->addWidget(sections);

  const VxOkCancelRow row = AddOkCancelRow(d, root);
  QPushButton* ok = row.ok;
  QPushButton* cancel = row.cancel;

  // Writes the model's values into the controls; the edit being typed in
  // keeps its text.
  const auto show = [&model, selection, interval, count, origin, ok](QLineEdit* typing) {
    ShowFaceSelection(selection, model);
    // setText does not emit textEdited, so refreshing the edits does not call their handlers
    // again. Skipping the edit in use also keeps its caret in place.
    if (typing != interval) interval->setText(QString::fromStdString(model.field("interval")));
    if (typing != count) count->setText(QString::fromStdString(model.field("count")));
    if (typing != origin) origin->setText(QString::fromStdString(model.field("origin")));
    ok->setEnabled(model.CanAccept());
  };
  show(nullptr);

  for (const auto& [box, field] : boxes) {
    // The box has already changed when this runs; the refresh is needed because the directions
    // take part in CanAccept and may alter the other values.
    QObject::connect(box, &QCheckBox::toggled, d, [&model, field, show](bool on) {
      model.setField(field, on ? "1" : "0");
      show(nullptr);
    });
  }
  QObject::connect(interval, &QLineEdit::textEdited, d, [&model, interval, show](const QString& text) {
    // When the model refuses the text, nothing is refreshed: the typed characters stay and the
    // other edits keep their last values.
    if (model.setField("interval", text.trimmed().toStdString())) show(interval);
  });
  QObject::connect(count, &QLineEdit::textEdited, d, [&model, count, show](const QString& text) {
    if (model.setField("count", text.trimmed().toStdString())) show(count);
  });
  // The origin is passed on untrimmed, and no other control is refreshed after it.
  QObject::connect(origin, &QLineEdit::textEdited, d,
                   [&model](const QString& text) { model.setField("origin", text.toStdString()); });
  // Switching the pair fires toggled on both buttons, so only the one turned on writes the field.
  QObject::connect(byDistance, &QRadioButton::toggled, d, [&model](bool on) {
    if (on) model.setField("spacingByCount", "0");
  });
  QObject::connect(byCount, &QRadioButton::toggled, d, [&model](bool on) {
    if (on) model.setField("spacingByCount", "1");
  });
  QObject::connect(atOrigin, &QRadioButton::toggled, d, [&model](bool on) {
    if (on) model.setField("originMode", "0");
  });
  QObject::connect(atLowest, &QRadioButton::toggled, d, [&model](bool on) {
    if (on) model.setField("originMode", "1");
  });
  // Connected after setCurrentIndex above, so the initial choice is not reported as a change.
  QObject::connect(kind, &QComboBox::currentIndexChanged, d,
                   [&model](int index) { model.setField("polylineKind", std::to_string(index)); });
  QObject::connect(select, &QPushButton::clicked, d, [d] { d->done(CDlgContourMap::kViewResultSelect); });
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  return dialog;
}

}  // namespace vexatools
