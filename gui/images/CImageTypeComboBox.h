#pragma once
// A combo box from which the user picks the file format images are written
// in. Each entry shows a readable format's description and keeps the
// format's position in the readable list as its data.

#include "imaging/VexaGmImageTypes.h"

#include <QComboBox>

#include <vector>

class CImageTypeComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit CImageTypeComboBox(QWidget* parent = nullptr);
  ~CImageTypeComboBox() override;

  // One entry per type that has a readable format (the others are left
  // out); selects the first entry.
  void FillComboBox(const std::vector<VexaGmImageType>& types);
  // The type of the selected entry's format; GmTypeOther when nothing is
  // selected.
  VexaGmImageType GetSelectedImageFormat() const;
  // Selects the first entry whose text begins with the type's format text;
  // nothing happens when the type has no format.
  void SelectImageFormat(VexaGmImageType type);
};
