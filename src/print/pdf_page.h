// The printed page as vectors: the drawing recorded into the picture's
// output, the page's frame and its title block laid out as PRINT lays them
// out (the drawing upright, the frame on its top, left and bottom, the title
// block closing it on the right with its texts running upward), fitted to
// a sheet of paper; and the text reports as pages of fixed-pitch stroke
// text. Shared by the command-line export and PRINT's PDF form.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/cairo_pages.h"
#include "files/picture.h"
#include "model/title_block.h"
#include "render/canvas.h"
#include "render/scene.h"

namespace vx::circuit {
struct PortTable;
}

namespace vx::print {

// What is drawn and how the page is made.
struct PageRequest {
  double paperWidth_mm = 210, paperHeight_mm = 297;
  double scale_mm = 0;     // millimetres per drawing unit; 0: fitted
  bool frame = true;       // the frame and the title block
  bool savedView = false;  // the window of the saved view instead of the whole drawing
  bool hops = true, labels = true;
};

// The drawing as the redraw draws it, recorded (into the picture alone:
// the screen is not drawn on). Hops, with hops on, as the redraw draws them:
// where the saved view has room for them (above 25 pixels a unit); labels
// and attribute texts only with labels on. Counts the fills left
// out in openFills.
files::Picture drawingPicture(render::Stage c, bool hops, bool labels, int& openFills);

// The region of the drawing a picture shows: the window of the saved view
// (640 / zoom by 480 / zoom units from the origin), or the picture's bounds
// with a margin of a quarter unit (a unit square at the origin when empty).
files::Box pictureRegion(const render::Canvas& c, const files::Picture& p, bool savedView);

// The title block with c.state.titleBlock's first five fields, in its own
// units (one unit = 100 screen pixels of the printed title block).
files::Picture titleBlockPicture(render::Stage c, const model::TitleBlock& tb);

// Pictures and the pages that show them (the pages point into the pictures).
struct PageSet {
  std::vector<std::unique_ptr<files::Picture>> pictures;
  std::vector<files::Page> pages;
  // The scale of the last drawing placed, in millimetres per unit.
  double drawingScale_mmPerUnit = 0;
};

// Appends the page of one drawing (its picture and region, the title block
// when r.frame) to the set; the paper turned the way the page fits best.
void addDrawingPage(PageSet& set, std::unique_ptr<files::Picture> drawing, const files::Box& region,
                    std::unique_ptr<files::Picture> title, const PageRequest& r);

// The page set of one drawing: its picture as r's hops and labels show it,
// on the region r asks for, with the title block `tb` when r.frame; given
// the port table, the zone grid and the cross-references over the drawing.
std::unique_ptr<PageSet> drawingPages(render::Stage c, const model::TitleBlock& tb, const PageRequest& r,
                                      const circuit::PortTable* xref = nullptr);

// Appends the pages of a text job (lines ended by CR LF, pages by form
// feeds; code page 437), 80 columns by 66 lines on the paper upright.
void addTextPages(PageSet& set, render::Stage c, const std::string& job, const PageRequest& r);

// PRINT's PDF forms on A4: the page of the drawing at its saved view with
// the frame and the title block `tb` (and, given the port table, the zone
// grid and the cross-references over the drawing), and the pages of a
// text job (the parts reports). Nullopt with a reason when cairo fails.
std::optional<std::string> drawingPdf(render::Stage c, const model::TitleBlock& tb, std::string& error,
                                      const circuit::PortTable* xref = nullptr);
std::optional<std::string> textPdf(render::Stage c, const std::string& job, std::string& error);

}  // namespace vx::print
