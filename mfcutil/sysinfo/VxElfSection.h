#pragma once
// Reads one section of an ELF file (a program or shared library) without
// loading it: the headers are read and checked against the file's size.

#include <string>

// The bytes of the named section; false when the file is no ELF file, has
// no such section, or the section is larger than maxSize.
bool VxReadElfSection(const std::string& path, const char* name, std::string& bytes, std::size_t maxSize = 1 << 20);
