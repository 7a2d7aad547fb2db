#pragma once
// The stamp editor's font: a face name at 12 pixels, normal weight, of
// variable pitch with a serif fallback, drawn at the best quality.

#include <QFont>
#include <QString>

class CAutoFont : public QFont {
 public:
  explicit CAutoFont(const QString& faceName);
};
