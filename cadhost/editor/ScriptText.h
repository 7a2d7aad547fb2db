#pragma once
// Reading and writing the pieces of input tokens: points "x,y[,z]" and
// reals in the C locale, "@word rest" script tokens, words with quoted
// values (name="two words"), and numbers for the logs (shortest form that
// reads back, C locale).

#include <string>
#include <string_view>
#include <vector>

#include "cadhost/arx/acge.h"

namespace cadhost {

// A whole finite real ("2.5", "-1e3"); false for anything else ("nan",
// "inf", "1,5", "2.5x").
bool parseTypedReal(std::string_view text, double& value);
// "x,y" (z = 0) or "x,y,z"; false for anything else.
bool parseTypedPoint(std::string_view text, AcGePoint3d& point);
// A whole integer.
bool parseTypedInt(std::string_view text, int& value);

// A script token "@word rest": word is "@word" ("" for plain input), rest
// what follows the first blank.
struct ScriptToken {
  std::string_view word;
  std::string_view rest;
};
ScriptToken splitScriptToken(std::string_view token);

// Words separated by blanks; a double quote runs to the next one and may
// hold blanks (the quotes are dropped): a="x y" b -> {a=x y, b}.
std::vector<std::string> splitWords(std::string_view text);

std::string formatNumber(double value);
std::string formatPoint(const AcGePoint3d& point);
std::string formatVector(const AcGeVector3d& vector);

}  // namespace cadhost
