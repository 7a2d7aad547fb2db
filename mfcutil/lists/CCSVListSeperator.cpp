/*
 * Picks the export separator from the default locale's decimal point at construction; a later
 * locale change does not alter an existing object.
 */
#include "mfcutil/lists/CCSVListSeperator.h"

#include <QLocale>

CCSVListSeperator::CCSVListSeperator() : m_Separator(ForDecimalPoint(QLocale().decimalPoint()).toStdString()) {}

QString CCSVListSeperator::ForDecimalPoint(const QString& decimalPoint) {
  return decimalPoint == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
}

void CCSVListSeperator::Overwrite(const QString& separator) { m_Separator = separator.left(5).toStdString(); }
