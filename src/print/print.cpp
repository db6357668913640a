// Raster printing (first stand-in).
#include "print/print.h"

#include "shell/context.h"

namespace vx::print {

void drawPageFrame(Context&) {}
void drawTitleBlock(Context&) {}
void laserRasterPass(Context&, int) {}
void dotMatrixRasterPass(Context&, int) {}
void printLaser(Context&) {}
void printDotMatrix(Context&, int) {}

}  // namespace vx::print
