/*
 * Moves numbers between a line edit and a double.
 */
#include "gui2/VxNumberField.h"

#include "gui/framework/settings/CVexaPropertyPage.h"
#include "mfcutil/helpers/VxDataExchange.h"

void VxShowNumber(QLineEdit* edit, double value, const char* format) { DDX_Text(false, edit, value, format); }

bool VxReadNumber(QLineEdit* edit, double& value) {
  // A copy takes the parse, so a refused text cannot change value.
  double read = value;
  if (!CVexaPropertyPage::ExchangeNumber(true, edit, read)) return false;
  value = read;
  return true;
}
