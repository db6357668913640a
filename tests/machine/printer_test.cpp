// The printer port: the 80-column rule of text output, and whole jobs
// delivered to a file, to a command, or refused with one line.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/printer.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using vx::platform::makePrinterPort;
using vx::platform::makeRecordingPort;

namespace {

// The range constructor copies every byte, so a NUL in a job does not cut the text short.
std::string text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// 70 + 11 = 81 columns breaks before the second item, while 70 + 10 = 80 stays. In the control
// case 78 + E + b fill exactly 80; were ESC counted, b would fall on column 81 and move down. The
// 85 c's start at column 3, so 78 fit and 7 wrap.
TEST(PrinterText, EightyColumnRule) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> requests;  // each request ends with CR LF
    std::string expected;
  } cases[] = {
      {"items on one line", {{"AB", "CD"}}, "ABCD\r\n"},
      {"an item that does not fit starts a new line",
       {{std::string(70, 'a'), std::string(11, 'b')}},
       std::string(70, 'a') + "\r\n" + std::string(11, 'b') + "\r\n"},
      {"exactly 80 columns stay on the line",
       {{std::string(70, 'a'), std::string(10, 'b')}},
       std::string(70, 'a') + std::string(10, 'b') + "\r\n"},
      {"control characters take no column",
       {{std::string(78, 'a'), "\x1B" "E", "b"}},
       std::string(78, 'a') + "\x1B" "Eb\r\n"},
      {"an item longer than 80 is not moved but wraps at 80",
       {{"xy", std::string(85, 'c')}},
       "xy" + std::string(78, 'c') + "\r\n" + std::string(7, 'c') + "\r\n"},
      {"a form feed item", {{"\f"}}, "\f\r\n"},
  };
  for (const Case& c : cases) {
    auto port = makeRecordingPort();
    for (const auto& r : c.requests) port->printItems(r);
    EXPECT_EQ(text(port->pendingJob()), c.expected) << c.what;
  }
}

TEST(PrinterText, StayKeepsTheColumnAcrossRequests) {
  auto port = makeRecordingPort();
  port->printItems({std::string(50, 'a')}, true);
  port->printItems({std::string(40, 'b')}, true);  // 90 > 80: new line
  // Without the stay flag this request ends the line: c lands on column 41, after the 40 b's, and
  // CR LF follows it.
  port->printItems({"c"});
  EXPECT_EQ(text(port->pendingJob()), std::string(50, 'a') + "\r\n" + std::string(40, 'b') + "c\r\n");
}

TEST(PrinterJobs, RecordingKeepsWholeJobs) {
  auto port = makeRecordingPort();
  port->sendByte(27);
  port->sendString("E");
  EXPECT_EQ(port->endJob(), "");
  EXPECT_EQ(port->endJob(), "");  // an empty job is not a job
  port->sendString("x");
  port->endJob();
  ASSERT_EQ(port->jobs().size(), 2u);
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x1B
  // escape.
  EXPECT_EQ(text(port->jobs()[0]), "\x1B" "E");
  EXPECT_TRUE(port->pendingJob().empty());
}

class PrinterDelivery : public ::testing::Test {
 protected:
  vx::test::Harness h;  // a fresh working folder
  std::string path(const std::string& n) { return h.workDir() + "/" + n; }
};

TEST_F(PrinterDelivery, FileJobsAreAppended) {
  auto port = makePrinterPort(path("LPT1.PRN"));
  port->sendString("one\r\n");
  EXPECT_EQ(port->endJob(), "");
  port->sendString("two\r\n");
  EXPECT_EQ(port->endJob(), "");
  EXPECT_EQ(vx::test::readFile(path("LPT1.PRN")), "one\r\ntwo\r\n");
}

TEST_F(PrinterDelivery, CommandGetsTheJobOnItsInput) {
  auto port = makePrinterPort("|cat > '" + path("piped.bin") + "'");
  // The explicit length 9 (ESC, @, five letters, NUL, 0xFF) keeps the bytes from the NUL on, which
  // a plain literal would lose.
  port->sendString(std::string("\x1B@bytes\0\xFF", 9));
  EXPECT_EQ(port->endJob(), "");
  // Reading straight after endJob works only if endJob waits for the command to finish.
  EXPECT_EQ(vx::test::readFile(path("piped.bin")), std::string("\x1B@bytes\0\xFF", 9));
}

TEST_F(PrinterDelivery, FailuresComeBackAsOneLine) {
  auto noFolder = makePrinterPort(path("no/such/LPT1.PRN"));
  noFolder->sendString("x");
  const std::string m1 = noFolder->endJob();
  EXPECT_NE(m1.find("no/such/LPT1.PRN"), std::string::npos) << m1;

  auto failing = makePrinterPort("|exit 3");
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process, so the
  // port has to survive that to return a message.
  failing->sendString(std::string(200000, 'x'));  // more than a pipe holds: the writer sees the reader gone
  const std::string m2 = failing->endJob();
  EXPECT_NE(m2.find("exit 3"), std::string::npos) << m2;
  for (const std::string& m : {m1, m2}) EXPECT_EQ(m.find('\n'), std::string::npos) << m;
  // A failed job is dropped, not kept for the next endJob.
  EXPECT_TRUE(failing->pendingJob().empty());
}

TEST_F(PrinterDelivery, MachineDefaultsToLpt1PrnInTheWorkingFolder) {
  vx::platform::MachineOptions mo;
  // Only the folder is set, so the file name checked below is the machine's own default.
  mo.workDir = h.workDir();
  vx::platform::Machine m(mo, vx::platform::makeHeadlessBackend());
  m.printer().sendString("job");
  EXPECT_EQ(m.printer().endJob(), "");
  EXPECT_EQ(vx::test::readFile(path("LPT1.PRN")), "job");
}

}  // namespace
