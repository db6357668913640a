// Raster printing of the screen with its title block.
#pragma once

#include "model/title_block.h"
#include "render/canvas.h"
#include "render/scene.h"

namespace vx::print {

void drawPageFrame(render::Canvas& c);
void drawTitleBlock(render::Stage c, const model::TitleBlock& tb);
void laserRasterPass(render::Stage c, int last);
void dotMatrixRasterPass(render::Stage c, int last);
void printLaser(render::Stage c, const model::TitleBlock& tb);
void printDotMatrix(render::Stage c, const model::TitleBlock& tb, int pins);

}  // namespace vx::print
