// Port options: taken out of the command line before the DOS options.
#include <gtest/gtest.h>

#include "platform/options.h"

using vx::platform::Adapter;
using vx::platform::parsePortOptions;
using vx::platform::PortOptions;

namespace {

// Gives argument lists to parsePortOptions and checks what it yields: the success flag, the filled
// PortOptions and, on refusal, an error text. Items that begin with two dashes are taken as port
// options; the others stay in dosArgs in their order.
TEST(PortOptions, AllOptionsAndTheDosArgumentsLeftOver) {
  PortOptions o;
  std::string error;
  ASSERT_TRUE(parsePortOptions({"c:3", "--headless", "--script=run/s.txt", "--adapter=ega", "--memory=100000",
                                "--no-mouse", "--printer=|lp -d Q -o raw", "--scale=3", "--fullscreen",
                                "--data-dir=/tmp", "--print-preview", "S:VGA", "--script=C:\\x"},
                               o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.machine.scriptPath, "C:\\x");  // the last one counts, and a path never becomes a DOS option
  EXPECT_EQ(o.machine.adapter, Adapter::Ega);
  EXPECT_EQ(o.machine.freeMemory, 100000);
  EXPECT_FALSE(o.machine.mousePresent);
  EXPECT_EQ(o.machine.printerDestination, "|lp -d Q -o raw");
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen);
  // A folder has to exist to be accepted, so the list above names /tmp.
  EXPECT_EQ(o.machine.dataDirs, std::vector<std::string>{"/tmp"});
  EXPECT_TRUE(o.machine.printPreview);
  EXPECT_EQ(o.dosArgs, (std::vector<std::string>{"c:3", "S:VGA"}));
}

TEST(PortOptions, Defaults) {
  PortOptions o;
  std::string error;
  ASSERT_TRUE(parsePortOptions({}, o, error));
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.machine.adapter, Adapter::Vga);
  EXPECT_EQ(o.machine.freeMemory, 655360);
  EXPECT_TRUE(o.machine.mousePresent);
  // Zero means that no scale was given; it cannot be asked for, since --scale=0 is refused.
  EXPECT_EQ(o.scale, 0);
  EXPECT_TRUE(o.machine.dataDirs.empty());
}

TEST(PortOptions, UnusableOptionsAreRefused) {
  for (const char* bad : {"--adapter=hercules", "--adapter", "--memory=-1", "--memory=64k", "--memory=",
                          "--scale=0", "--scale=x", "--script", "--script=", "--printer=", "--printer=|",
                          "--headless=yes", "--data-dir=/no/such/folder", "--colour", "--"}) {
    // Fresh objects for each case keep an error text left by one from passing the check of the
    // next.
    PortOptions o;
    std::string error;
    EXPECT_FALSE(parsePortOptions({bad}, o, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
