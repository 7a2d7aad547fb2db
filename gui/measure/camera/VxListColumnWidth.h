#pragma once
// The initial width of a list column: the list's text width of the sample
// plus that of "XXX".

#include <QWidget>

#include <string>

int VxListColumnWidth(const QWidget& list, const std::string& sample);
