// The side file of port names: read back as written, damaged lines
// skipped one by one, and the names the library's sources give.
#include <gtest/gtest.h>

#include <string>

#include "circuit/ports.h"
#include "support/harness.h"

namespace {

using namespace vx::circuit;

TEST(PortTable, ReadsWhatItWritesAndSkipsDamagedLines) {
  const std::string text =
      "# comment\n"
      "81 - 5* 1 3* 4 2\r\n"
      "155 coil A1 A2   # trailing comment\n"
      "28 - -*\n"
      "401 coil A1\n"      // no such symbol
      "12 relay A1\n"      // no such kind
      "13 - A:1\n"         // not a name
      "14 - *\n"           // an open mark without an entry
      "x - 1\n";
  int skipped = 0;
  PortTable t = parsePortTable(text, &skipped);
  EXPECT_EQ(skipped, 5);
  EXPECT_EQ(t.of(155).device, Device::Coil);
  EXPECT_EQ(portName(t, 81, 0, 5), "5");
  EXPECT_TRUE(portMayBeOpen(t, 81, 0, 5));
  EXPECT_EQ(portName(t, 81, 4, 5), "2");
  EXPECT_FALSE(portMayBeOpen(t, 81, 4, 5));
  EXPECT_EQ(portName(t, 28, 0, 1), "1");  // unnamed: its order
  EXPECT_TRUE(portMayBeOpen(t, 28, 0, 1));
  // A table that lists another number of pins than the program has names none.
  EXPECT_EQ(portName(t, 155, 0, 3), "1");
  EXPECT_FALSE(portMayBeOpen(t, 81, 0, 4));
  EXPECT_EQ(portName(t, 0, 0, 1), "1");
  EXPECT_EQ(portName(t, 999, 2, 3), "3");

  PortTable again = parsePortTable(portTableText(t), &skipped);
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(portTableText(again), portTableText(t));
}

// The built side file names the ports a circuit check leans on.
TEST(PortTable, TheBuiltLibrarysNames) {
  int skipped = -1;
  PortTable t = parsePortTable(vx::test::readFile(vx::test::dataDir() + "/" + kPortFile), &skipped);
  EXPECT_EQ(skipped, 0);
  struct Case {
    int symbol, pins;
    std::string names;  // blank-separated, "*" after a port that may stay open
    Device device;
  };
  const Case cases[] = {
      {2, 2, "A B", Device::Cylinder},         {82, 6, "5* 1 3* 4 2 14", Device::None},
      {155, 2, "A1 A2", Device::Coil},         {157, 2, "A1 A2", Device::Solenoid},
      {151, 2, "13 14", Device::ContactNO},    {152, 2, "11 12", Device::ContactNC},
      {176, 3, "11 14 12", Device::ContactCO}, {162, 2, "13 14", Device::SensorNO},
      {29, 1, "1*", Device::None},             {61, 3, "1 2 3*", Device::SensorNC},
  };
  for (const Case& c : cases) {
    std::string got;
    for (int i = 0; i < c.pins; ++i)
      got += (i ? " " : "") + portName(t, c.symbol, i, c.pins) + (portMayBeOpen(t, c.symbol, i, c.pins) ? "*" : "");
    EXPECT_EQ(got, c.names) << "symbol " << c.symbol;
    EXPECT_EQ(t.of(c.symbol).device, c.device) << "symbol " << c.symbol;
  }
}

}  // namespace
