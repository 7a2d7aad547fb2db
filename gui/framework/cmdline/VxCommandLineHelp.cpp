/*
 * Holds the usage text as one run of adjacent string literals and hands it out by reference.
 * Nothing here parses: the switches and defaults are plain text, so a change to the parser has to
 * be repeated here by hand.
 */
#include "gui/framework/cmdline/VxCommandLineHelp.h"

// The local static is built on the first call, once even with concurrent callers, and lives until
// static objects are destroyed at exit, so callers may keep the reference without copying the
// string.
const std::string& VxCommandLineHelpText() {
  static const std::string text =
      "VEXAMETRIC 10 command line parameters\n\n\n"
      "/? /Help\n      Display this Help\n\n"
      "/OrientTarget\n      Orient input images using VEXAMETRIC 10 Targets\n"
      "   /CalibCamera\n      Calibrate the camera on the control points of the targets (with /OrientTarget)\n"
      "\n"
      "/AutoOrient\n      Orient input images with Automatic Orientation\n"
      "   /CPU <Number>\n      Number of CPU to use. Default: All CPUs\n"
      "   /Density <Number>\n      Point cloud density: 0..2 sparse .. dense, default 1 0\n"
      "   /StartImo <Number\n      Starting  number of point measurements. Default: 10000\n"
      "   /NoFastCheck\n      No fast check of possible image pairs\n"
      "   /NoGPS\n      Do not use GPS Data in images for orientation\n"
      "   /PixelError <Number>\n      Tolerated Point Error. Default: 1 Pixel\n"
      "   /Grid <Gridfilename.grid>\n      Gridfile for automatic Orientation\n"
      "   /RepeatUntil <Percent [0..100]>\n      Repeat until <Percent> Images orientated\n\n"
      "/Coofile <filename.coo>\n      Use this point file for orientation\n\n"
      "/Command <commandfilename>\n      Read commands from <commandfilename>\n\n"
      "/Imagefiles [<imagefile> <...>]\n      Insert these images into project, .txt contains list of images\n\n"
      "/NoError\n      Don't display error messages\n\n"
      "/Outfile <Projectfile.pro>\n      Create this Projectfile\n\n"
      "/Quit\n      Close VEXAMETRIC 10 when finished\n\n"
      "Projectfile.pro\n      Open this project file\n\n";
  return text;
}
