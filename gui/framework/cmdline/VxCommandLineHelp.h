#pragma once
// The text the program prints for "-help" (and "-?", "/?", "/Help").

#include <string>

const std::string& VxCommandLineHelpText();
