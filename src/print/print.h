// Raster printing of the screen with its title block.
#pragma once

namespace vx {
struct Context;
}

namespace vx::print {

void drawPageFrame(Context& c);
void drawTitleBlock(Context& c);
void laserRasterPass(Context& c, int last);
void dotMatrixRasterPass(Context& c, int last);
void printLaser(Context& c);
void printDotMatrix(Context& c, int pins);

}  // namespace vx::print
