// Print preview: a printed job of the fixture drawing turned back into the
// screen picture, turned as it lies on paper, for the laser and the 9-pin
// printer; the tool's PNG and text output; the PNGs PRINT writes next to
// the job.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>

#include "machine/glyphs.h"
#include "print/fixtures.h"
#include "print/preview.h"
#include "print/print.h"
#include "render/redraw.h"
#include "shell/reports.h"
#include "support/harness.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {

struct Preview : ::testing::Test {
  test::Harness h{test::withInput()};
  Session& c = h.ctx();
  std::vector<uint8_t> screenWithFrame;
  // The fixture drawing on the screen, framed as printing frames it.
  void drawFixture() {
    test::buildFixtureDrawing(c);
    render::redrawAll(c);
    print::drawPageFrame(c);
    screenWithFrame = c.screen.pixels();
  }
  bool lit(int x, int y) const { return screenWithFrame[size_t(y) * 640 + size_t(x)] > 0; }
};

bool readGreyPng(const std::string& path, int& w, int& h, std::vector<uint8_t>& grey) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_GRAY;
  grey.resize(PNG_IMAGE_SIZE(img));
  w = int(img.width);
  h = int(img.height);
  return png_image_finish_read(&img, nullptr, grey.data(), 0, nullptr) != 0;
}

// Runs the printpreview tool on the arguments (each quoted), `tail` added
// to the command as it stands; the exit status.
int runTool(const std::vector<std::string>& args, const std::string& tail = "") {
  std::string command = "'" VX_BINARY_DIR "/printpreview'";
  for (const auto& a : args) command += " '" + a + "'";
  return std::system((command + tail).c_str());
}

// The PNG at `path` is `page`, pixel for pixel, black dots on white.
void expectPngIs(const std::string& path, const print::RasterPage& page) {
  int w = 0, h = 0;
  std::vector<uint8_t> grey;
  ASSERT_TRUE(readGreyPng(path, w, h, grey));
  ASSERT_EQ(w, page.width);
  ASSERT_EQ(h, page.height);
  for (size_t i = 0; i < grey.size(); ++i) ASSERT_EQ(grey[i], page.dots[i] ? 0 : 255) << i;
}

}  // namespace

TEST_F(Preview, LaserJobGivesBackTheScreenTurnedOnPaper) {
  drawFixture();
  print::printLaser(c, c.state.titleBlock);
  const auto page = print::rasterizeJob(c.machine.printer().pendingJob());
  ASSERT_EQ(page.width, 528);
  ASSERT_EQ(page.height, 19 + 640 + 58);
  EXPECT_EQ(page.xDpi, 75);
  int dots = 0;
  for (int x = 0; x < 640; ++x) {
    for (int j = 0; j < 48; ++j) ASSERT_EQ(page.at(j, 19 + x), 0);  // below the screen
    for (int y = 0; y < 480; ++y) {
      // Screen column x is paper row 19 + x; screen row y lies 527 - y dots from the left.
      ASSERT_EQ(page.at(527 - y, 19 + x), lit(x, y) ? 1 : 0) << x << "," << y;
      dots += lit(x, y);
    }
  }
  EXPECT_GT(dots, 640 * 2 + 480 + 200);  // more than the frame
  for (int r = 0; r < 19; ++r)
    for (int j = 0; j < 528; ++j) ASSERT_EQ(page.at(j, r), 0);
}

TEST_F(Preview, NinePinJobGivesBackTheScreenOnTheDotGridAndOnPaper) {
  drawFixture();
  print::printDotMatrix(c, c.state.titleBlock, 9);
  print::PreviewOptions grid;
  grid.dotGrid = true;
  const auto page = print::rasterizeJob(c.machine.printer().pendingJob(), grid);
  ASSERT_EQ(page.width, 960);
  ASSERT_EQ(page.height, (80 + 8) * 8);
  EXPECT_EQ(page.xDpi, 120);
  EXPECT_EQ(page.yDpi, 72);
  for (int x = 0; x < 640; ++x)
    for (int y = 0; y < 480; ++y) {
      // Each screen pixel is two dots side by side; screen column x is pin row x.
      ASSERT_EQ(page.at(2 * (479 - y), x), lit(x, y) ? 1 : 0) << x << "," << y;
      ASSERT_EQ(page.at(2 * (479 - y) + 1, x), lit(x, y) ? 1 : 0) << x << "," << y;
    }
  // On paper every dot is a block of 3 x 5 pixels of 1/360 inch.
  const auto paper = print::rasterizeJob(c.machine.printer().pendingJob());
  ASSERT_EQ(paper.width, 960 * 3);
  ASSERT_EQ(paper.height, (80 + 8) * 8 * 5);
  EXPECT_EQ(paper.xDpi, 360);
  EXPECT_EQ(paper.yDpi, 360);
  for (int y = 0; y < page.height; y += 7)
    for (int x = 0; x < page.width; x += 3)
      for (int dy = 0; dy < 5; dy += 4)
        ASSERT_EQ(paper.at(3 * x + 2, 5 * y + dy), page.at(x, y)) << x << "," << y;
}

TEST_F(Preview, TwentyFourPinBandsAdvanceEightDotsOfASixtiethInch) {
  drawFixture();
  print::printDotMatrix(c, c.state.titleBlock, 24);
  print::PreviewOptions o;
  o.pins = 24;
  o.dotGrid = true;
  const auto page = print::rasterizeJob(c.machine.printer().pendingJob(), o);
  ASSERT_EQ(page.height, (70 + 8) * 8);
  EXPECT_EQ(page.yDpi, 60);
  for (int x = 0; x < 560; x += 5)
    for (int y = 0; y < 480; ++y) ASSERT_EQ(page.at(2 * (479 - y), x), lit(x, y) ? 1 : 0) << x << "," << y;
}

TEST_F(Preview, ToolWritesThePngAndTheText) {
  drawFixture();
  print::printLaser(c, c.state.titleBlock);
  const std::string jobPath = h.workDir() + "/LPT1.PRN";
  const auto& job = c.machine.printer().pendingJob();
  test::writeText(jobPath, test::jobString(job));
  ASSERT_EQ(runTool({jobPath}), 0);
  expectPngIs(jobPath + ".png", print::rasterizeJob(job));

  // A parts report comes out as its text, page breaks kept.
  c.machine.printer().endJob();
  printPartsReports(c);
  test::writeText(jobPath, test::jobString(c.machine.printer().pendingJob()));
  ASSERT_EQ(runTool({jobPath, h.workDir() + "/report.txt"}), 0);
  const std::string text = test::readFile(h.workDir() + "/report.txt");
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.substr(0, text.find('\n')), std::string(30, ' ') + "PARTS LIST" + std::string(21, ' ') + "page    1");
  EXPECT_NE(text.find(std::string(79, '-') + "\f\n"), std::string::npos);

  EXPECT_NE(runTool({h.workDir() + "/missing"}, " 2>/dev/null"), 0);
  EXPECT_NE(runTool({"--pins=7", jobPath}, " 2>/dev/null"), 0);
}

TEST_F(Preview, PrintPreviewFilesAreNumberedBesideTheJob) {
  print::printDotMatrix(c, c.state.titleBlock, 9);
  const auto job = c.machine.printer().pendingJob();
  EXPECT_EQ(print::writeJobPreview(c.machine, c.options.pins24 ? 24 : 9, job), "");
  EXPECT_EQ(print::writeJobPreview(c.machine, c.options.pins24 ? 24 : 9, job), "");
  EXPECT_TRUE(fs::exists(h.workDir() + "/LPT1.PRN-001.png"));
  EXPECT_TRUE(fs::exists(h.workDir() + "/LPT1.PRN-002.png"));
  // One number a job, counting the jobs of either kind.
  const std::vector<uint8_t> text = {'A', '\r', '\n', 12, '\r', '\n'};
  EXPECT_EQ(print::writeJobPreview(c.machine, c.options.pins24 ? 24 : 9, text), "");
  EXPECT_FALSE(fs::exists(h.workDir() + "/LPT1.PRN-001.txt"));
  EXPECT_EQ(test::readFile(h.workDir() + "/LPT1.PRN-003.txt"), "A\n\f\n");
  EXPECT_EQ(print::writeJobPreview(c.machine, c.options.pins24 ? 24 : 9, job), "");
  EXPECT_TRUE(fs::exists(h.workDir() + "/LPT1.PRN-004.png"));
}

// A name planted in the way of the next preview, a symbolic link leading
// out of the folder (to nowhere yet, or to a file), is passed over: nothing
// is written through it, the preview takes the next number.
TEST_F(Preview, PrintPreviewNeverWritesThroughALink) {
  print::printDotMatrix(c, c.state.titleBlock, 9);
  const auto job = c.machine.printer().pendingJob();
  const std::vector<uint8_t> text = {'A', '\r', '\n'};
  const std::string elsewhere = h.workDir() + "/elsewhere";
  fs::create_directory(elsewhere);
  const std::string target = elsewhere + "/planted";
  const std::string kept = elsewhere + "/kept";
  test::writeText(kept, "keep me");
  fs::create_symlink(target, h.workDir() + "/LPT1.PRN-001.png");
  fs::create_symlink(kept, h.workDir() + "/LPT1.PRN-002.txt");
  fs::create_symlink(target, h.workDir() + "/LPT1.PRN-003.txt");
  EXPECT_EQ(print::writeJobPreview(c.machine, 9, job), "");
  EXPECT_EQ(print::writeJobPreview(c.machine, 9, text), "");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(test::readFile(kept), "keep me");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(h.workDir() + "/LPT1.PRN-004.png")));
  EXPECT_EQ(test::readFile(h.workDir() + "/LPT1.PRN-005.txt"), "A\n");
  // The file is a whole PNG of the job, as one written by name.
  expectPngIs(h.workDir() + "/LPT1.PRN-004.png", print::rasterizeJob(job));
}

// A captured file as the port leaves it: a drawing on the laser, the parts
// reports, a drawing on the 9-pin printer, the reports again.
TEST_F(Preview, AFileOfSeveralJobsIsCutIntoItsJobs) {
  drawFixture();
  std::vector<std::vector<uint8_t>> jobs;
  auto take = [&] {
    jobs.push_back(c.machine.printer().pendingJob());
    c.machine.printer().endJob();
  };
  print::printLaser(c, c.state.titleBlock);
  take();
  printPartsReports(c);
  take();
  drawFixture();
  print::printDotMatrix(c, c.state.titleBlock, 9);
  take();
  printPartsReports(c);
  take();
  std::vector<uint8_t> file;
  for (const auto& j : jobs) file.insert(file.end(), j.begin(), j.end());
  const auto cut = print::splitJobs(file);
  ASSERT_EQ(cut.size(), jobs.size());
  for (size_t k = 0; k < jobs.size(); ++k) EXPECT_EQ(cut[k], jobs[k]) << k;
  EXPECT_EQ(print::classifyJob(cut[0]), print::JobKind::Pcl);
  EXPECT_EQ(print::classifyJob(cut[1]), print::JobKind::Text);
  EXPECT_EQ(print::classifyJob(cut[2]), print::JobKind::EscP);
  EXPECT_EQ(print::classifyJob(cut[3]), print::JobKind::Text);
  EXPECT_EQ(print::previewExtension(file), ".png");
  EXPECT_EQ(print::previewExtension(jobs[1]), ".txt");
  // Jobs for the two printers straight after each other, as runs with and
  // without P:L leave them in one file, part at the first command of the
  // other language.
  const std::vector<std::vector<uint8_t>> raster[] = {{jobs[0], jobs[2], jobs[0]}, {jobs[2], jobs[0], jobs[2]}};
  for (const auto& order : raster) {
    std::vector<uint8_t> mixed;
    for (const auto& j : order) mixed.insert(mixed.end(), j.begin(), j.end());
    const auto pieces = print::splitJobs(mixed);
    ASSERT_EQ(pieces.size(), order.size());
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(pieces[k], order[k]) << k;
  }
  // Truncated and damaged files still cut into pieces that make the whole.
  for (size_t len : {size_t(1), size_t(7), file.size() / 3, file.size() - 1}) {
    const std::vector<uint8_t> part(file.begin(), file.begin() + std::ptrdiff_t(len));
    size_t total = 0;
    for (const auto& j : print::splitJobs(part)) total += j.size();
    EXPECT_EQ(total, len);
  }
}

TEST_F(Preview, EveryJobOfAFileIsShownInTurn) {
  drawFixture();
  print::printLaser(c, c.state.titleBlock);
  const auto laser = c.machine.printer().pendingJob();
  c.machine.printer().endJob();
  printPartsReports(c);
  const auto report = c.machine.printer().pendingJob();
  std::vector<uint8_t> file = laser;
  file.insert(file.end(), report.begin(), report.end());

  const auto drawing = print::rasterizeJob(laser);
  const auto text = print::textPages(report);
  const auto both = print::previewPicture(file);
  ASSERT_GT(text.height, 0);
  EXPECT_EQ(both.width, std::max(drawing.width, text.width));
  EXPECT_EQ(both.height, drawing.height + text.height);
  EXPECT_EQ(both.pages, drawing.pages + text.pages);
  EXPECT_EQ(both.xDpi, 75);
  for (int y = 0; y < both.height; y += 3)
    for (int x = 0; x < both.width; ++x) {
      const int want = y < drawing.height ? (x < drawing.width ? drawing.at(x, y) : 0)
                                          : (x < text.width ? text.at(x, y - drawing.height) : 0);
      ASSERT_EQ(both.at(x, y), want) << x << "," << y;
    }

  // The tool writes that picture for the file, under the file's name.
  const std::string jobPath = h.workDir() + "/LPT1.PRN";
  test::writeText(jobPath, test::jobString(file));
  ASSERT_EQ(runTool({jobPath}), 0);
  expectPngIs(jobPath + ".png", both);
}

TEST_F(Preview, ATextJobAsAPngIsItsPagesInTheScreenFont) {
  printPartsReports(c);
  const auto report = c.machine.printer().pendingJob();
  const auto pages = print::textPages(report);
  // 80 cells of 8 pixels, pages of 66 lines of 16; the reports' pages, the
  // blank paper after the last form feed left out.
  size_t feeds = 0;
  for (uint8_t b : report) feeds += b == 12;
  EXPECT_EQ(pages.width, 640);
  EXPECT_EQ(pages.pages, int(feeds));
  EXPECT_EQ(pages.height % (66 * 16), 0);
  EXPECT_EQ(pages.xDpi, 80);
  EXPECT_EQ(pages.yDpi, 96);
  // The heading's "P" of PARTS LIST in column 31 of the first line, glyph
  // pixel for glyph pixel.
  const std::string text = print::jobText(report);
  ASSERT_EQ(text.substr(30, 10), "PARTS LIST");
  for (int gy = 0; gy < 16; ++gy)
    for (int gx = 0; gx < 8; ++gx)
      ASSERT_EQ(pages.at(30 * 8 + gx, gy), (platform::kGlyphs8x16[int('P')][gy] & (0x80 >> gx)) ? 1 : 0)
          << gx << "," << gy;
  // Blown up, every glyph pixel becomes a block.
  const auto big = print::textPages(report, 3, 2);
  EXPECT_EQ(big.width, 3 * 640);
  EXPECT_EQ(big.height, 2 * pages.height);
  EXPECT_EQ(big.at(3 * (30 * 8 + 1) + 2, 2 * 5 + 1), pages.at(30 * 8 + 1, 5));

  // Written by the tool under a name ending in .png, it is that picture;
  // under any other name it stays text.
  const std::string jobPath = h.workDir() + "/REPORT.PRN";
  test::writeText(jobPath, test::jobString(report));
  ASSERT_EQ(runTool({jobPath, h.workDir() + "/out.PNG"}), 0);
  expectPngIs(h.workDir() + "/out.PNG", pages);
  ASSERT_EQ(runTool({jobPath}), 0);
  EXPECT_EQ(test::readFile(jobPath + ".txt"), text);
}

TEST_F(Preview, JobsAreRecognisedByTheirCommands) {
  EXPECT_EQ(print::classifyJob({}), print::JobKind::Text);
  EXPECT_EQ(print::classifyJob({'A', 13, 10, 12}), print::JobKind::Text);
  EXPECT_EQ(print::classifyJob({27, '*', 't', '7', '5', 'R'}), print::JobKind::Pcl);
  EXPECT_EQ(print::classifyJob({27, '3', 24, 12}), print::JobKind::EscP);
  // A dot-matrix page stopped at once is a blank sheet, not a failure.
  EXPECT_TRUE(print::writePreviewPng({27, '3', 24, 12, 27, '2'}, h.workDir() + "/blank.png"));
  // Truncated jobs never read past their end.
  const std::vector<uint8_t> cut[] = {{27, 'L', 200, 0, 1, 2}, {27, '*', 'b', '9', '9', 'W', 1}, {27}, {27, '*'}};
  for (const auto& j : cut) print::rasterizeJob(j);
}

TEST_F(Preview, DamagedJobsStayWithinAPage) {
  // Random commands with the two languages' leading bytes, and a job that
  // asks for ever more blank rows and ever wider rows.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u, uint8_t(seed >> 24); };
  for (int k = 0; k < 200; ++k) {
    std::vector<uint8_t> job = {27, uint8_t(k % 2 ? '*' : 'L')};
    for (int i = 0; i < 3000; ++i) job.push_back(i % 7 == 0 ? 27 : next());
    const auto page = print::rasterizeJob(job);
    EXPECT_LE(size_t(page.width) * size_t(page.height), size_t(1) << 27);
    EXPECT_EQ(page.dots.size(), size_t(page.width) * size_t(page.height));
  }
  // Cut into jobs, such a file may give hundreds of little text jobs: the
  // picture of them all stays within the same bound.
  for (int k = 0; k < 4; ++k) {
    std::vector<uint8_t> file;
    for (int i = 0; i < 3000; ++i) file.push_back(i % 7 == 0 ? 27 : next());
    const auto picture = print::previewPicture(file);
    EXPECT_LE(size_t(picture.width) * size_t(picture.height), size_t(1) << 27);
    EXPECT_EQ(picture.dots.size(), size_t(picture.width) * size_t(picture.height));
  }
  std::string pcl;
  for (int i = 0; i < 50000; ++i) pcl += "\x1b*b99999Y";
  pcl += "\x1b*b60000W";
  const auto page = print::rasterizeJob({pcl.begin(), pcl.end()});
  EXPECT_LE(size_t(page.width) * size_t(page.height), size_t(1) << 27);
}

TEST(PreviewText, CodePage437BecomesUtf8) {
  // 2-byte and 3-byte UTF-8 forms, both ends of the upper half; CR and
  // other control characters dropped.
  const std::vector<uint8_t> job = {'A', 0x80, 0xC4, '\r', '\n', 0xE1, 0x07, 0xFF, 0xFE};
  EXPECT_EQ(print::jobText(job), "A\u00C7\u2500\n\u00DF\u00A0\u25A0");
}
