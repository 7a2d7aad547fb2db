// A module for the version tests: a version record with two translations,
// German first, and the fixed versions 10.0.3.7 and 10.0.3.0.
[[gnu::section(".vexa_version"), gnu::used]] static const char kVersionRecord[] =
    "VEXAVERSION 1\n"
    "FIXED 10.0.3.7 10.0.3.0\n"
    "TRANSLATION 040704b0\n"
    "TRANSLATION 040904b0\n"
    "STRING 040704b0 FileVersion 10.0.3.7\n"
    "STRING 040704b0 FileDescription Versionsprobe\n"
    "STRING 040704b0 CompanyName Norbel AG Kalderoptik\n"
    "STRING 040904b0 FileVersion 10.0.3.7 (English)\n"
    "STRING 040904b0 FileDescription Version probe\n";

int VexaVersionProbe() { return 1; }
