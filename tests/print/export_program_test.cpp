// F10 in the running program: the name typed in the file-name dialog gets
// ".DXF", and the file holds the shipped header and the drawing's section.
#include <gtest/gtest.h>

#include "e2e/e2e.h"
#include "print/fixtures.h"

using namespace vx;

TEST(ExportProgram, F10WritesTheNamedDxfFile) {
  if (!std::filesystem::exists(test::dataDir() + "/c1-a.mnu")) GTEST_SKIP() << "the picture pages have not been built";
  test::ProgramRun run;
  const int rc = run.run("key a\nwait 30\nkey F10\nwait 5\ntype PLANT\nkey Enter\nwait 20\n", "", false);
  ASSERT_EQ(rc, 0) << run.output();
  const std::string dxf = test::readFile(run.path("PLANT.DXF"));
  const std::string header = test::readFile(test::dataDir() + "/dxf.inc");
  ASSERT_FALSE(header.empty());
  ASSERT_GT(dxf.size(), header.size());
  EXPECT_EQ(dxf.substr(0, header.size()), header);
  EXPECT_EQ(dxf.substr(header.size()), "0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n   0\r\nEOF\r\n");
}
