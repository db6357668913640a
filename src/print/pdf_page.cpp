// The printed page as vectors. The page is laid out in the printed page's
// proportions: the 640 x H screen pixels of the drawing and the 58 pixel
// wide title block beside it, scaled together to the paper.
#include "print/pdf_page.h"

#include <algorithm>
#include <cmath>

#include "print/xref_page.h"
#include "render/redraw.h"
#include "render/text.h"

namespace vx::print {

namespace {

constexpr double kMargin_mm = 10;
constexpr double kScreenWidth_px = 640, kTitleWidth_px = 58;
constexpr int kFrameColor = 15;
constexpr int kTextColor = 12;

// A line given in page millimetres from the top-left corner, into a
// picture whose units are millimetres upward from the bottom.
void pageLine(files::PictureOutput& s, double pageHeight, double x1, double y1, double x2, double y2) {
  render::StrokeStyle st;
  st.color = kFrameColor;
  s.line(float(x1), float(pageHeight - y1), float(x2), float(pageHeight - y2), st);
}

files::Box box(double x0, double y0, double x1, double y1) {
  files::Box b;
  b.add(float(x0), float(y0));
  b.add(float(x1), float(y1));
  return b;
}

// A part that lays `picture`, drawn in page millimetres, over the whole
// page of `pw` x `ph` millimetres, uncut.
files::PagePart wholePagePart(const files::Picture* picture, double pw, double ph) {
  files::PagePart p;
  p.picture = picture;
  p.region = box(0, 0, pw, ph);
  p.width_mm = pw;
  p.height_mm = ph;
  p.clip = false;
  return p;
}

// Runs draw(canvas) on a canvas of its own on the stage's geometry, at
// `view`, drawing into `sink`; the stage's pen follows it.
template <class Draw>
void drawInto(render::Stage c, render::Output& sink, model::ViewState view, Draw draw) {
  render::Canvas out(c.canvas, view, sink);
  draw(out);
  c.canvas.pen = out.pen;
}

}  // namespace

files::Picture drawingPicture(render::Stage c, bool hops, bool labels, int& openFills) {
  files::PictureOutput sink;
  render::redrawInto(c, sink, {false, hops, labels});
  openFills = sink.openFills();
  return std::move(sink.picture());
}

files::Box pictureRegion(const render::Canvas& c, const files::Picture& p, bool savedView) {
  if (savedView) {
    // The screen's pixels, each as the square of drawing space that rounds
    // to it: column i is centred on originX + i / zoom, row j on
    // originY + (H - j) / zoom.
    const model::ViewState& v = c.view;
    const double zx = v.zoom > 0 ? double(v.zoom) : 1.0, zy = zx * double(c.geometry.yAspect);
    const double x0 = double(v.originX) - 0.5 / zx, y0 = double(v.originY) + 0.5 / zy;
    return box(x0, y0, x0 + double(c.geometry.screenWidth) / zx, y0 + double(c.geometry.bottomRow) / zy);
  }
  if (!p.bounds.any) return box(-0.5, -0.5, 0.5, 0.5);
  const files::Box& b = p.bounds;
  return box(double(b.xmin) - 0.25, double(b.ymin) - 0.25, double(b.xmax) + 0.25, double(b.ymax) + 0.25);
}

files::Picture titleBlockPicture(render::Stage c, const model::TitleBlock& tb) {
  files::PictureOutput sink;
  // Drawn at zoom 100 from the origin, the drawing's own view untouched.
  model::ViewState view = c.view();
  view.zoom = 100;
  view.originX = 0;
  view.originY = 0;
  const double h = c.canvas.geometry.bottomRow;
  // The title block's pixel lines in its units: x = px / 100, y = (H - py) / 100.
  auto px = [&](double x1, double y1, double x2, double y2) {
    render::StrokeStyle st;
    st.color = kFrameColor;
    sink.line(float(x1 / 100), float((h - y1) / 100), float(x2 / 100), float((h - y2) / 100), st);
  };
  auto row = [&](double fraction) { return double(std::lround(fraction * h)); };
  px(0, 0, 57, 0), px(57, 0, 57, h - 1), px(57, h - 1, 0, h - 1), px(0, h - 1, 0, 0);
  px(28, 0, 28, row(0.8) - 1);
  px(0, row(0.8), 57, row(0.8));
  px(0, row(0.475), 28, row(0.475));
  px(0, row(0.1375), 28, row(0.1375));
  px(28, row(0.3375), 57, row(0.3375));
  drawInto(c, sink, view, [&](render::Canvas& out) {
    const render::FontTable& font = c.scene.font;
    const float big = 15 / view.zoom, small = 10 / view.zoom;
    render::drawText(out, font, tb[0], 0.25f, 1.0f, 90, big, kTextColor);
    render::drawText(out, font, tb[1], 0.25f, 2.6f, 90, big, kTextColor);
    render::drawText(out, font, tb[2], 0.55f, 1.0f, 90, big, kTextColor);
    render::drawText(out, font, tb[3], 0.55f, 3.6f, 90, small, kTextColor);
    render::drawText(out, font, tb[4], 0.25f, 4.2f, 90, small, kTextColor);
  });
  return std::move(sink.picture());
}

void addDrawingPage(PageSet& set, std::unique_ptr<files::Picture> drawing, const files::Box& region,
                    std::unique_ptr<files::Picture> title, const PageRequest& r) {
  const double screenH = title && title->bounds.any ? double(title->bounds.height()) * 100 + 1 : 480;
  // The content's proportions: the drawing area (and the title block).
  double cw, ch;
  if (r.frame) {
    cw = kScreenWidth_px + kTitleWidth_px;
    ch = screenH;
  } else {
    cw = std::max(1e-3, double(region.width()));
    ch = std::max(1e-3, double(region.height()));
  }
  const double margin = r.frame ? kMargin_mm : 0;
  // Upright or turned, whichever shows the content larger.
  auto fit = [&](double pw, double ph) { return std::min((pw - 2 * margin) / cw, (ph - 2 * margin) / ch); };
  double pw = r.paperWidth_mm, ph = r.paperHeight_mm;
  if (fit(ph, pw) > fit(pw, ph)) std::swap(pw, ph);
  const double k = fit(pw, ph);
  const double left = (pw - k * cw) / 2, top = (ph - k * ch) / 2;

  files::Page page;
  page.width_mm = pw;
  page.height_mm = ph;
  files::PagePart part;
  part.picture = drawing.get();
  part.x_mm = left;
  part.y_mm = top;
  part.width_mm = r.frame ? k * kScreenWidth_px : k * cw;
  part.height_mm = k * ch;
  part.region = region;
  // Fitted, the whole picture lies inside the area: nothing to cut.
  part.clip = r.savedView || r.scale_mm > 0;
  if (r.scale_mm > 0) {
    // At the scale asked for, centred on the drawing, cut at the area's edge.
    const double cx = (double(region.xmin) + region.xmax) / 2, cy = (double(region.ymin) + region.ymax) / 2;
    const double hw = part.width_mm / r.scale_mm / 2, hh = part.height_mm / r.scale_mm / 2;
    part.region = box(cx - hw, cy - hh, cx + hw, cy + hh);
  }
  page.parts.push_back(part);
  set.drawingScale_mmPerUnit = files::partScale_mmPerUnit(part);

  if (r.frame) {
    auto frame = std::make_unique<files::Picture>();
    files::PictureOutput fs;
    const double x0 = left, y0 = top, x1 = left + k * (kScreenWidth_px - 1), y1 = top + k * (screenH - 1);
    pageLine(fs, ph, x0, y0, x1, y0);
    pageLine(fs, ph, x0, y0, x0, y1);
    pageLine(fs, ph, x0, y1, x1, y1);
    *frame = std::move(fs.picture());
    page.parts.push_back(wholePagePart(frame.get(), pw, ph));
    set.pictures.push_back(std::move(frame));
    if (title) {
      files::PagePart tp;
      tp.picture = title.get();
      tp.region = box(0, 0, kTitleWidth_px / 100, screenH / 100);
      tp.x_mm = left + k * kScreenWidth_px;
      tp.y_mm = top;
      tp.width_mm = k * kTitleWidth_px;
      tp.height_mm = k * screenH;
      tp.clip = false;
      page.parts.push_back(tp);
      set.pictures.push_back(std::move(title));
    }
  }
  set.pictures.push_back(std::move(drawing));
  set.pages.push_back(std::move(page));
}

void addTextPages(PageSet& set, render::Stage c, const std::string& job, const PageRequest& r) {
  constexpr int kColumns = 80, kLines = 66;
  const double pw = std::min(r.paperWidth_mm, r.paperHeight_mm), ph = std::max(r.paperWidth_mm, r.paperHeight_mm);
  const double pitchX = (pw - 2 * kMargin_mm) / kColumns, pitchY = (ph - 2 * kMargin_mm) / kLines;
  const float height = float(std::min(pitchX * 1.1, pitchY * 0.7));
  // Pages at the form feeds; a job that ends with one has no empty page after it.
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  auto endLine = [&] {
    pages.back().push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < job.size(); ++i) {
    const char ch = job[i];
    if (ch == '\r') continue;
    if (ch == '\n') {
      endLine();
    } else if (ch == '\f') {
      if (!line.empty()) endLine();
      pages.emplace_back();
      // The line end after a form feed ends no line of the new page.
      if (job.compare(i + 1, 2, "\r\n") == 0) i += 2;
    } else {
      line += ch;
    }
  }
  if (!line.empty()) endLine();
  while (pages.size() > 1 && pages.back().empty()) pages.pop_back();

  for (const auto& lines : pages) {
    files::PictureOutput sink;
    drawInto(c, sink, {100, 0, 0}, [&](render::Canvas& out) {
      for (size_t l = 0; l < lines.size() && l < size_t(kLines) * 4; ++l) {
        const double y = ph - kMargin_mm - (double(l % kLines) + 1) * pitchY;
        for (size_t col = 0; col < lines[l].size(); ++col) {
          if (lines[l][col] == ' ') continue;
          render::drawText(out, c.scene.font, std::string(1, lines[l][col]), float(kMargin_mm + double(col) * pitchX),
                           float(y), 0, height, 15);
        }
      }
    });
    auto pic = std::make_unique<files::Picture>(std::move(sink.picture()));
    files::Page page;
    page.width_mm = pw;
    page.height_mm = ph;
    page.parts.push_back(wholePagePart(pic.get(), pw, ph));
    set.pictures.push_back(std::move(pic));
    set.pages.push_back(std::move(page));
  }
}

std::unique_ptr<PageSet> drawingPages(render::Stage c, const model::TitleBlock& tb, const PageRequest& r,
                                      const circuit::PortTable* xref) {
  int open = 0;
  auto drawing = std::make_unique<files::Picture>(drawingPicture(c, r.hops, r.labels, open));
  const files::Box region = pictureRegion(c.canvas, *drawing, r.savedView);
  std::unique_ptr<files::Picture> title;
  if (r.frame) title = std::make_unique<files::Picture>(titleBlockPicture(c, tb));
  auto set = std::make_unique<PageSet>();
  addDrawingPage(*set, std::move(drawing), region, std::move(title), r);
  if (xref) {
    set->pictures.push_back(std::make_unique<files::Picture>(xrefPicture(c, *xref, region)));
    addOverDrawing(set->pages.back(), *set->pictures.back());
  }
  return set;
}

std::optional<std::string> drawingPdf(render::Stage c, const model::TitleBlock& tb, std::string& error,
                                      const circuit::PortTable* xref) {
  PageRequest r;
  r.savedView = true;
  r.hops = c.scene.flags.showHops;
  r.labels = c.scene.flags.showLabels;
  const std::unique_ptr<PageSet> set = drawingPages(c, tb, r, xref);
  files::PageStyle style;
  style.patternBit_units = 1.0 / std::max(1.0, double(c.view().zoom));
  return files::pdfFile(set->pages, style, error);
}

std::optional<std::string> textPdf(render::Stage c, const std::string& job, std::string& error) {
  PageSet set;
  addTextPages(set, c, job, PageRequest{});
  return files::pdfFile(set.pages, files::PageStyle{}, error);
}

}  // namespace vx::print
