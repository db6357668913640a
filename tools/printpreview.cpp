// printpreview: turns a captured printer file (what PRINT sent to the
// port, e.g. LPT1.PRN, one job or several) into a picture of the printed
// pages, or into text for parts reports.
//
//   printpreview [--pins=9|24] [--dots] JOB [OUTPUT]
//
// PCL raster jobs (laser) and ESC/P bit-image jobs (dot matrix; say
// --pins=24 for a 24-pin job) become a greyscale PNG, black dots on white,
// at the paper's proportions (--dots: one pixel per dot position), every
// job in turn, a parts report among them as its pages in the screen font.
// A file of reports only becomes UTF-8 text, or those pages when OUTPUT
// ends in ".png". OUTPUT defaults to JOB with ".png" or ".txt".
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "print/preview.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: printpreview [--pins=9|24] [--dots] JOB [OUTPUT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vx::print::PreviewOptions o;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--pins=9") o.pins = 9;
    else if (a == "--pins=24") o.pins = 24;
    else if (a == "--dots") o.dotGrid = true;
    else if (a == "--help" || a == "-h") return usage();
    else if (a.rfind("--", 0) == 0) return usage();
    else files.push_back(a);
  }
  if (files.empty() || files.size() > 2) return usage();
  std::ifstream in(files[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "printpreview: cannot read %s\n", files[0].c_str());
    return 1;
  }
  const std::vector<uint8_t> job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string out = files.size() == 2 ? files[1] : files[0] + vx::print::previewExtension(job);
  if (!vx::print::writePreviewPng(job, out, o)) {
    std::fprintf(stderr, "printpreview: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
