#pragma once
// The one number reader for every engine input field (keyword values, image
// coordinates, object coordinates). Blanks anywhere in the field are
// ignored and a blank field reads as 0. Locale-free.
//
// Reals: a value written with a decimal point or an exponent (E or D) is
// taken as written; a value without either is an integer count of units of
// the last implied decimal ("5" with 3 implied decimals is 0.005).
//
// Both return false, leaving `value` alone, when the field is not a number.

#include <cstdint>
#include <string_view>

namespace kavrin {

bool KavrinParseInt(std::string_view field, std::int32_t& value);
// True when the field holds nothing but blanks (or is empty).
bool KavrinBlankField(std::string_view field);
bool KavrinParseReal(std::string_view field, int impliedDecimals, double& value);

}  // namespace kavrin
