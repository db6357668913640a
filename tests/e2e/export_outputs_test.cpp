// Where the export writes and what it reads: never onto one of its inputs,
// devices and FIFOs named with -o written in place and never replaced, an
// input that is no regular file refused without waiting on it, and file
// names told as they may be shown (escaped) and in JSON as their bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "e2e/e2e.h"

using namespace vx;
using test::kProgram;
using test::ProgramRun;
using test::shell;

namespace {

const std::string kBlock = VX_SOURCE_DIR "/fuzz/corpus/fuzz_export/six.cir";

void copyBlock(const ProgramRun& run, const std::string& name) {
  std::filesystem::copy_file(kBlock, run.path(name), std::filesystem::copy_options::overwrite_existing);
}

bool isFifo(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

TEST(ExportOutputs, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"svg -o A.CIR A.CIR", "vellumax: the output A.CIR would replace its input: nothing written\n"},
      {"svg -o ./sub/../A.CIR A.CIR",
       "vellumax: the output ./sub/../A.CIR would replace the input A.CIR: nothing written\n"},
      {"svg B.CIR D.svg", "vellumax: the output D.svg would replace its input: nothing written\n"},
      {"pdf QUIT.pdf", "vellumax: the output QUIT.pdf would replace its input: nothing written\n"},
      {"pdf -o B.CIR A.CIR B.CIR", "vellumax: the output B.CIR would replace its input: nothing written\n"},
      {"svg -O . D.svg", "vellumax: the output ./D.svg would replace the input D.svg: nothing written\n"},
      {"dxf -o HARD.dxf A.CIR", "vellumax: the output HARD.dxf would replace the input A.CIR: nothing written\n"},
      {"dxf -o LINK.dxf A.CIR", "vellumax: the output LINK.dxf would replace the input A.CIR: nothing written\n"},
  };
  ProgramRun run;
  std::filesystem::create_directory(run.path("sub"));
  for (const char* name : {"A.CIR", "B.CIR", "D.svg", "QUIT.pdf"}) copyBlock(run, name);
  std::filesystem::create_hard_link(run.path("A.CIR"), run.path("HARD.dxf"));
  std::filesystem::create_symlink("A.CIR", run.path("LINK.dxf"));
  const std::string block = test::readFile(kBlock);
  for (const Case& k : cases) {
    std::string out;
    EXPECT_EQ(shell(run, kProgram + " export " + k.args, &out), 1) << k.args;
    EXPECT_EQ(out, k.message) << k.args;
    for (const char* name : {"A.CIR", "B.CIR", "D.svg", "QUIT.pdf"})
      EXPECT_TRUE(test::readFile(run.path(name)) == block) << k.args << ": " << name;
    EXPECT_FALSE(run.exists("B.svg")) << k.args;  // nothing of the batch written
  }
  // Beside the input, as usual.
  std::string out;
  EXPECT_EQ(shell(run, kProgram + " export svg D.svg -o D2.svg", &out), 0) << out;
}

TEST(ExportOutputs, DevicesAndFifosNamedWithDashOAreWrittenInPlace) {
  ProgramRun run;
  copyBlock(run, "A.CIR");
  std::string out;
  ASSERT_EQ(shell(run, kProgram + " export svg -o plain.svg A.CIR", &out), 0) << out;
  const std::string svg = test::readFile(run.path("plain.svg"));
  ASSERT_GT(svg.size(), 1000u);
  // A device stays the device (as root, the rename used to replace it).
  EXPECT_EQ(shell(run, kProgram + " export svg -o /dev/null A.CIR", &out), 0) << out;
  struct stat st;
  ASSERT_EQ(::lstat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(shell(run, kProgram + " export svg -o /dev/full A.CIR", &out), 4);
  EXPECT_EQ(out,
            "vellumax: /dev/full: cannot write: No space left on device\n"
            "vellumax: 0 of 1 converted, 1 not written\n");
  // A FIFO gets the bytes; the standard output by its names too.
  ASSERT_EQ(::mkfifo(run.path("out.fifo").c_str(), 0600), 0);
  EXPECT_EQ(shell(run, "cat out.fifo >from-fifo.svg & " + kProgram + " export svg -o out.fifo A.CIR; s=$?; wait; exit $s",
                  &out),
            0)
      << out;
  EXPECT_TRUE(test::readFile(run.path("from-fifo.svg")) == svg);
  EXPECT_TRUE(isFifo(run.path("out.fifo")));
  EXPECT_EQ(shell(run, kProgram + " export svg -o /dev/stdout A.CIR >stdout.svg 2>/dev/null"), 0);
  EXPECT_TRUE(test::readFile(run.path("stdout.svg")) == svg);
  // A FIFO or a folder under an output's default name, which no one named,
  // is left alone.
  copyBlock(run, "P.#00");
  ASSERT_EQ(::mkfifo(run.path("P-00.svg").c_str(), 0600), 0);
  std::filesystem::create_directories(run.path("d/P-00.dxf"));
  EXPECT_EQ(shell(run, "timeout 60 " + kProgram + " export svg P.#00", &out), 4);
  EXPECT_EQ(out,
            "vellumax: P-00.svg: it is a FIFO, not a regular file: nothing written\n"
            "vellumax: 0 of 1 converted, 1 not written\n");
  EXPECT_TRUE(isFifo(run.path("P-00.svg")));
  EXPECT_EQ(shell(run, kProgram + " export dxf -O d P.#00", &out), 4);
  EXPECT_NE(out.find("d/P-00.dxf: it is a folder, not a regular file: nothing written\n"), std::string::npos) << out;
}

TEST(ExportOutputs, AnInputThatIsNoRegularFileIsRefusedAndTheOthersAreConverted) {
  ProgramRun run;
  copyBlock(run, "A.CIR");
  copyBlock(run, "B.CIR");
  ASSERT_EQ(::mkfifo(run.path("F.#00").c_str(), 0600), 0);
  std::filesystem::create_directory(run.path("D.#01"));
  const std::string inputs = " A.CIR F.#00 D.#01 B.CIR /dev/zero";
  const std::string told =
      "F.#00: cannot be read: it is a FIFO, not a regular file\n"
      "D.#01: cannot be read: it is a folder, not a regular file\n"
      "/dev/zero: cannot be read: it is a character device, not a regular file\n";
  std::string out;
  // (timeout: before, the FIFO held every one of these for ever.)
  EXPECT_EQ(shell(run, "timeout 60 " + kProgram + " check" + inputs, &out), 3);
  EXPECT_EQ(out, told + "vellumax: 2 of 5 good\n");
  for (const char* jobs : {"1", "3"}) {
    EXPECT_EQ(shell(run, "timeout 60 " + kProgram + " export dxf -j " + jobs + " -O out" + inputs, &out), 3) << jobs;
    EXPECT_EQ(out,
              "vellumax: F.#00: cannot be read: it is a FIFO, not a regular file\n"
              "vellumax: D.#01: cannot be read: it is a folder, not a regular file\n"
              "vellumax: /dev/zero: cannot be read: it is a character device, not a regular file\n"
              "vellumax: 2 of 5 converted, 3 unreadable\n")
        << jobs;
    EXPECT_TRUE(run.exists("out/A.dxf") && run.exists("out/B.dxf")) << jobs;
  }
  EXPECT_EQ(shell(run, "timeout 60 " + kProgram + " info --json -j 2" + inputs + " | grep -c '\"check\":\"ok\"'", &out),
            0);
  EXPECT_EQ(out, "2\n");
}

TEST(ExportOutputs, FileNamesAreTheirBytesInJsonAndEscapedInMessages) {
  ProgramRun run;
  const std::string names[] = {"M\xC3\xBCller.#00", "a\nb\x1B[31m.#00", "bad\xFF.#00"};
  for (const std::string& n : names) copyBlock(run, n);
  // JSON: UTF-8 where valid, a byte that is not as Python's surrogateescape reads it back.
  std::string out;
  ASSERT_EQ(shell(run,
                  kProgram + " info --json M*.#00 a*.#00 bad*.#00 | /usr/bin/python3 -c \"import json, os, sys; "
                             "print([os.fsencode(f['file']) for f in json.load(sys.stdin)])\"",
                  &out),
            0)
      << out;
  EXPECT_EQ(out, "[b'M\\xc3\\xbcller.#00', b'a\\nb\\x1b[31m.#00', b'bad\\xff.#00']\n");
  // Messages: a name's line ends, escape sequences and stray bytes escaped.
  EXPECT_EQ(shell(run, kProgram + " check 'x\\y' \"$(printf 'gone\\n\\033[2J.#00')\" bad*.#00", &out), 3);
  EXPECT_EQ(out,
            "x\\\\y: cannot be read: No such file or directory\n"
            "gone\\n\\x1B[2J.#00: cannot be read: No such file or directory\n"
            "vellumax: 1 of 3 good\n");
  EXPECT_EQ(shell(run, kProgram + " export dxf -o \"$(printf 'no\\033]0;x\\a/out.dxf')\" bad*.#00", &out), 4);
  EXPECT_EQ(out.rfind("vellumax: no\\x1B]0;x\\x07/out.dxf: Cannot write out.dxf", 0), 0u) << out;
  EXPECT_EQ(shell(run, kProgram + " info bad*.#00", &out), 0);
  EXPECT_EQ(out.rfind("bad\\xFF.#00: block, ok\n", 0), 0u) << out;
  // The program's own start-up messages too.
  EXPECT_EQ(shell(run, kProgram + " --headless \"--script=$(printf 'no\\nsuch\\033[1m')\"", &out), 2);
  EXPECT_EQ(out.rfind("vellumax: ", 0), 0u) << out;
  EXPECT_NE(out.find("no\\nsuch\\x1B[1m"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1B'), std::string::npos) << out;
  // And where a QUIT copy went: a state folder of an odd name.
  std::filesystem::create_directory(run.path("QUIT.###"));  // so the copy goes to the state folder
  std::ofstream(run.path("quit.txt")) << "key Enter\nwait 5\n";
  EXPECT_EQ(shell(run, "XDG_STATE_HOME=\"$PWD/$(printf 'st\\033[1m\\nx')\" " + kProgram + " --headless --script=quit.txt",
                  &out),
            0);
  EXPECT_NE(out.find("st\\x1B[1m\\nx/vellumax/QUIT-"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1B'), std::string::npos) << out;
}
