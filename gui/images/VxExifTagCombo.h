#pragma once
// A combo box of EXIF items (the camera assignment setting): entries are
// the items' labels, each with its item as data.

#include "imaging/exif/ExifTagText.h"

#include <vector>

class QComboBox;

// Adds the items with a label and selects the selected one, else the first.
void FillComboBox(QComboBox* combo, const std::vector<eExifTag>& items, eExifTag selected);
// The selected item; 0 when nothing is selected or the box is null.
eExifTag GetSelectedExifTag(const QComboBox* combo);
// Selects the first entry of that item.
void SelectExifTag(QComboBox* combo, eExifTag tag);
