// check --rules, export nets and export wires run as a user runs them:
// their lines, JSON and CSV exactly, read back by Python's json and csv
// modules, the exit statuses, a damaged input among good ones, and -j.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "circuit/sheet.h"
#include "e2e/e2e.h"
#include "files/drawing_file.h"
#include "support/harness.h"

using namespace vx;
using test::kProgram;
using test::ProgramRun;
using test::shellApart;
using test::Sheet;

namespace {

void save(const ProgramRun& r, const std::string& name, Sheet& s) {
  std::ofstream(r.path(name), std::ios::binary) << files::drawingText(s.d());
}

// A coil K1 with its contact, a contact K2 without a coil whose right
// terminal is open, and a cylinder whose ports are open.
void faulty(Sheet& s) {
  test::Ladder l(s);
  l.rung(155, "K1");
  l.rung(151, "K1");
  l.rung(151, "K2", false);
  s.place(2, 10, 0);
}

// GOOD.#00 (the pneumatic example, breaking no rule), BAD.#00 (the faults
// above) and DAMAGED.#00 (not a sound drawing file) in the run's folder.
void goodBadAndDamaged(const ProgramRun& run) {
  {
    Sheet s;
    test::pneumaticExample(s);
    save(run, "GOOD.#00", s);
  }
  {
    Sheet s;
    faulty(s);
    save(run, "BAD.#00", s);
  }
  std::ofstream(run.path("DAMAGED.#00")) << "150\r\n1,2,3\r\n";
}

}  // namespace

TEST(CircuitCli, CheckRulesLinesJsonAndStatuses) {
  ProgramRun run;
  goodBadAndDamaged(run);

  std::string out, err;
  EXPECT_EQ(shellApart(run, kProgram + " check --rules GOOD.#00", &out, &err), 0) << err;
  EXPECT_EQ(out, "");
  EXPECT_EQ(shellApart(run, kProgram + " check --rules --json GOOD.#00", &out), 0);
  EXPECT_EQ(out, "[]\n");

  const std::string lines =
      "BAD.#00: open-terminal: instance 5 K2 at (3.375, -1.5): terminal 14 has no wire\n"
      "BAD.#00: contact-without-coil: instance 5 K2 at (3, -1.5): no coil carries reference K2\n"
      "BAD.#00: open-port: instance 6 at (10.125, -0.375): port A has no wire\n"
      "BAD.#00: open-port: instance 6 at (11.375, -0.375): port B has no wire\n";
  EXPECT_EQ(shellApart(run, kProgram + " check --rules BAD.#00", &out, &err), 3);
  EXPECT_EQ(out, lines);
  EXPECT_NE(err.find("0 of 1 good, 1 breaking the circuit's rules"), std::string::npos) << err;

  // Plain check keeps its meaning: the file is sound.
  EXPECT_EQ(shellApart(run, kProgram + " check BAD.#00 GOOD.#00", &out), 0);
  EXPECT_EQ(out, "");

  // A damaged file gets plain check's answer; the others are checked, in
  // the order given, with several workers as with one.
  for (const char* jobs : {"-j 1", "-j 3"}) {
    EXPECT_EQ(shellApart(run, kProgram + " check --rules " + jobs + " BAD.#00 DAMAGED.#00 GOOD.#00", &out), 3);
    EXPECT_EQ(out, lines + "DAMAGED.#00: damaged (checksums or values do not hold)\n") << jobs;
  }

  EXPECT_EQ(shellApart(run, kProgram + " check --rules --json GOOD.#00 BAD.#00 DAMAGED.#00", &out, &err), 3);
  EXPECT_NE(err.find("DAMAGED.#00: damaged"), std::string::npos) << err;
  std::ofstream(run.path("rules.json")) << out;
  const std::string py =
      "import json; a = json.load(open('rules.json')); "
      "print(len(a), sorted(a[0]), a[0]['file'], a[0]['rule'], a[0]['instance'], a[0]['reference'], a[0]['x'], "
      "a[3]['rule'], a[3]['reference'] == '', a[3]['y'])";
  EXPECT_EQ(shellApart(run, "python3 -c \"" + py + "\"", &out, &err), 0) << err;
  EXPECT_EQ(out,
            "4 ['file', 'instance', 'message', 'reference', 'rule', 'x', 'y'] BAD.#00 open-terminal 5 K2 3.375 "
            "open-port True -0.375\n");

  // Bad arguments.
  EXPECT_EQ(shellApart(run, kProgram + " check --json GOOD.#00", nullptr, &err), 1);
  EXPECT_NE(err.find("--json on check needs --rules"), std::string::npos) << err;
  EXPECT_EQ(shellApart(run, kProgram + " export dxf --rules GOOD.#00", nullptr, &err), 1);
  EXPECT_NE(err.find("--rules belongs to check"), std::string::npos) << err;
}

// Many inputs on few workers, each worker taking several in turn: the
// lines, the JSON array, the standard error and the status are those of
// one worker, input for input in the order given.
TEST(CircuitCli, ManyInputsOnFewWorkersAsOnOne) {
  ProgramRun run;
  goodBadAndDamaged(run);
  std::string inputs;
  for (int i = 0; i < 60; ++i) {
    const std::string name = "I" + std::to_string(100 + i) + ".#00";
    const char* kind = i % 7 == 3 ? "DAMAGED.#00" : i % 3 == 0 ? "GOOD.#00" : "BAD.#00";
    if (i != 41) std::filesystem::create_hard_link(run.path(kind), run.path(name));  // 41 is missing
    inputs += " " + name;
  }
  for (const char* json : {"", " --json"}) {
    std::string one, oneErr, three, threeErr;
    EXPECT_EQ(shellApart(run, kProgram + " check --rules" + json + " -j 1" + inputs, &one, &oneErr), 3);
    EXPECT_EQ(shellApart(run, kProgram + " check --rules" + json + " -j 3" + inputs, &three, &threeErr), 3);
    EXPECT_EQ(three, one) << json;
    EXPECT_EQ(threeErr, oneErr) << json;
    EXPECT_NE(one.find(*json ? "\"I158.#00\", \"rule\": \"contact-without-coil\"" : "I158.#00: contact-without-coil"),
              std::string::npos)
        << json << one;
    EXPECT_NE((one + oneErr).find("I141.#00: cannot be read"), std::string::npos) << json << oneErr;
    EXPECT_NE(oneErr.find("vellumax: 17 of 60 good, 33 breaking the circuit's rules\n"), std::string::npos)
        << json << oneErr;
  }
}

// A worker killed while the batch goes on: at most the drawing it was
// checking is lost (told as ended; a worker of drawings this small is often
// between two of them), every other drawing's lines come as with one
// worker, in the order given.
TEST(CircuitCli, AWorkerEndedMidwayLosesOnlyTheDrawingItWasChecking) {
  ProgramRun run;
  {
    Sheet s;
    faulty(s);
    save(run, "BAD.#00", s);
  }
  std::string out, err;
  ASSERT_EQ(shellApart(run, kProgram + " check --rules BAD.#00", &out, &err), 3) << err;
  const std::string lines = out;  // each line starts with "BAD.#00: "
  constexpr int kInputs = 3000;
  for (int i = 0; i < kInputs; ++i)
    std::filesystem::create_hard_link(run.path("BAD.#00"), run.path("D" + std::to_string(1000 + i) + ".#00"));
  // One of the two workers is killed once it has told a drawing.
  const int status =
      shellApart(run, kProgram + " check --rules -j 2 D*.#00 & p=$!; "
                            "until [ \"$(wc -w </proc/$p/task/$p/children)\" = 2 ] || ! kill -0 $p; do :; done; "
                            "set -- $(cat /proc/$p/task/$p/children); "
                            "until [ \"$(sed -n 's/^syscw: //p' /proc/$1/io)\" != 0 ]; do :; done; "
                            "kill -9 $1 && touch killed; wait $p",
            &out, &err);
  ASSERT_TRUE(run.exists("killed")) << err;
  EXPECT_EQ(status, 3) << err;
  const size_t ended = out.find(": its conversion ended unexpectedly\n");
  std::string lost;
  if (ended != std::string::npos) {
    const size_t start = out.rfind('\n', ended) + 1;  // npos + 1 = 0 for the first line
    lost = out.substr(start, ended - start);
  }
  const int told = kInputs - (lost.empty() ? 0 : 1);
  EXPECT_NE(err.find("vellumax: 0 of " + std::to_string(kInputs) + " good, " + std::to_string(told) +
                     " breaking the circuit's rules" + (lost.empty() ? "" : ", 1 ended unexpectedly") + "\n"),
            std::string::npos)
      << err;
  std::string expected;
  for (int i = 0; i < kInputs; ++i) {
    const std::string name = "D" + std::to_string(1000 + i) + ".#00";
    if (name == lost) {
      expected += name + ": its conversion ended unexpectedly\n";
      continue;
    }
    for (size_t at = 0; at < lines.size();) {
      const size_t end = lines.find('\n', at) + 1;
      expected += name + lines.substr(at + 7, end - at - 7);
      at = end;
    }
  }
  EXPECT_TRUE(out == expected) << "the ended drawing: " << lost;
}

// A valve fed through a junction with a gauge on it, and a silencer pair
// whose wire crosses the supply line.
TEST(CircuitCli, NetsAndWiresFiles) {
  ProgramRun run;
  {
    Sheet s;
    const int source = s.place(26, 0, 0);
    const int valve = s.place(58, 4, 1.375);
    const int gauge = s.place(95, 2, 2.375);
    s.wire(source, 0, valve, 0);
    const int junction = s.place(27, 2, 0.25);
    s.wire(junction, 0, gauge, 0);
    const int coil = s.place(155, 0, -3);
    s.reference(coil, "K;1");
    const int contact = s.place(151, 2, -3);
    s.reference(contact, "K;1");
    s.wire(coil, 1, contact, 0);
    save(run, "NETS.#02", s);
  }
  std::string out, err;
  ASSERT_EQ(shellApart(run, kProgram + " export nets NETS.#02", &out, &err), 0) << err;
  EXPECT_EQ(test::readFile(run.path("NETS-02-nets.json")),
            "{\"nets\": [\n"
            "{\"net\": 1, \"class\": \"main\", \"pins\": ["
            "{\"instance\": 1, \"symbol\": 26, \"reference\": \"\", \"label\": \"\", \"pin\": \"1\"}, "
            "{\"instance\": 2, \"symbol\": 58, \"reference\": \"\", \"label\": \"D 2\", \"pin\": \"1\"}, "
            "{\"instance\": 3, \"symbol\": 95, \"reference\": \"\", \"label\": \"I 3\", \"pin\": \"1\"}, "
            "{\"instance\": 4, \"symbol\": 27, \"reference\": \"\", \"label\": \"\", \"pin\": \"1\"}], "
            "\"wires\": [1, 2, 3]},\n"
            "{\"net\": 2, \"class\": \"main\", \"pins\": ["
            "{\"instance\": 2, \"symbol\": 58, \"reference\": \"\", \"label\": \"D 2\", \"pin\": \"2\"}], \"wires\": []},\n"
            "{\"net\": 3, \"class\": \"main\", \"pins\": ["
            "{\"instance\": 2, \"symbol\": 58, \"reference\": \"\", \"label\": \"D 2\", \"pin\": \"3\"}], \"wires\": []},\n"
            "{\"net\": 4, \"class\": \"electrical\", \"pins\": ["
            "{\"instance\": 5, \"symbol\": 155, \"reference\": \"K;1\", \"label\": \"\", \"pin\": \"A1\"}], \"wires\": []},\n"
            "{\"net\": 5, \"class\": \"electrical\", \"pins\": ["
            "{\"instance\": 5, \"symbol\": 155, \"reference\": \"K;1\", \"label\": \"\", \"pin\": \"A2\"}, "
            "{\"instance\": 6, \"symbol\": 151, \"reference\": \"K;1\", \"label\": \"\", \"pin\": \"13\"}], \"wires\": [4]},\n"
            "{\"net\": 6, \"class\": \"electrical\", \"pins\": ["
            "{\"instance\": 6, \"symbol\": 151, \"reference\": \"K;1\", \"label\": \"\", \"pin\": \"14\"}], \"wires\": []}\n"
            "]}\n");
  EXPECT_EQ(
      shellApart(run, "python3 -c \"import json; print(len(json.load(open('NETS-02-nets.json'))['nets']))\"", &out), 0);
  EXPECT_EQ(out, "6\n");

  ASSERT_EQ(shellApart(run, kProgram + " export wires --delimiter ';' -o - NETS.#02", &out, &err), 0) << err;
  EXPECT_EQ(out,
            "wire;net;class;from;to\r\n"
            "1;1;main;#1:1;#4:1\r\n"
            "2;1;main;#4:1;D 2:1\r\n"
            "3;1;main;#4:1;I 3:1\r\n"
            "4;5;electrical;\"K;1:A2\";\"K;1:13\"\r\n");
  ASSERT_EQ(shellApart(run, "mkdir -p out && " + kProgram + " export wires -O out NETS.#02 && python3 -c \"import csv; "
                       "print(list(csv.reader(open('out/NETS-02-wires.csv', newline='')))[4])\"",
                  &out, &err),
            0)
      << err;
  EXPECT_EQ(out, "['4', '5', 'electrical', 'K;1:A2', 'K;1:13']\n");
}

// export xref: a coil with two normally open contacts and one normally
// closed, spread over the sheet, and a contact whose coil is missing; the
// same drawing with one contact moved across the sheet.
TEST(CircuitCli, CrossReferencesWithTheirZones) {
  ProgramRun run;
  auto drawing = [&](const std::string& name, float movedX) {
    Sheet s;
    s.reference(s.place(155, 0, 0), "K1");
    s.reference(s.place(151, movedX, 0), "K1");
    s.reference(s.place(151, 0, -10), "K1");
    s.reference(s.place(152, 20, -10), "K1");
    s.reference(s.place(151, 20, 0), "K7");
    save(run, name, s);
  };
  drawing("XREF.#00", 0.75f);
  drawing("XREF.#01", 19.25f);
  std::string out, err;
  ASSERT_EQ(shellApart(run, kProgram + " export xref -O . XREF.#00 XREF.#01", &out, &err), 0) << err;
  const std::string first = test::readFile(run.path("XREF-00-xref.csv"));
  const std::string second = test::readFile(run.path("XREF-01-xref.csv"));
  EXPECT_EQ(first,
            "reference,coil,contact,kind,zone,coil_zone\r\n"
            "K1,1,2,NO,1A,1A\r\n"
            "K1,1,3,NO,1F,1A\r\n"
            "K1,1,4,NC,8F,1A\r\n"
            "K7,,5,NO,8A,\r\n");
  // The moved contact is in the zone of the far corner now; nothing else changed.
  EXPECT_EQ(second,
            "reference,coil,contact,kind,zone,coil_zone\r\n"
            "K1,1,2,NO,8A,1A\r\n"
            "K1,1,3,NO,1F,1A\r\n"
            "K1,1,4,NC,8F,1A\r\n"
            "K7,,5,NO,8A,\r\n");
  ASSERT_EQ(shellApart(run, kProgram + " export xref --delimiter ';' -o - XREF.#00", &out), 0);
  EXPECT_EQ(out.substr(0, 42), "reference;coil;contact;kind;zone;coil_zone");
}

// export steps --json: the table of a sound step chart, and of one with a
// fault, which is told with its step while the rest is written (status 3).
TEST(CircuitCli, StepDiagramTable) {
  ProgramRun run;
  auto chart = [&](const std::string& name, const std::string& second) {
    Sheet s;
    s.place(2, 0, 4);
    s.place(2, 0, 2);
    s.step(s.place(128, 5, 0), "1", "", "C1+");
    s.step(s.place(128, 5, -2), "2", "", second);
    s.step(s.place(128, 5, -4), "3", "", "C2-");
    s.step(s.place(128, 5, -6), "4", "", "C1-");
    save(run, name, s);
  };
  chart("GOOD.#00", "C2+");
  chart("BAD.#00", "C2+ C7-");
  std::string out, err;
  ASSERT_EQ(shellApart(run, kProgram + " export steps --json -o - GOOD.#00", &out, &err), 0) << err;
  EXPECT_EQ(out,
            "{\"steps\": [1, 2, 3, 4], \"rows\": [{\"name\": \"C 1\", \"positions\": [0, 1, 1, 1, 0]}, "
            "{\"name\": \"C 2\", \"positions\": [0, 0, 1, 0, 0]}]}\n");
  EXPECT_EQ(shellApart(run, kProgram + " export steps --json BAD.#00", &out, &err), 3);
  EXPECT_NE(err.find("vellumax: BAD.#00: step 2 (instance 4): C7 is no cylinder of the drawing"), std::string::npos)
      << err;
  EXPECT_EQ(test::readFile(run.path("BAD-00-steps.json")),
            "{\"steps\": [1, 2, 3, 4], \"rows\": [{\"name\": \"C 1\", \"positions\": [0, 1, 1, 1, 0]}, "
            "{\"name\": \"C 2\", \"positions\": [0, 0, 1, 0, 0]}]}\n");
  EXPECT_EQ(shellApart(run, kProgram + " export steps GOOD.#00", nullptr, &err), 1);
  EXPECT_NE(err.find("export steps writes the table with --json, or the diagram into -o FILE.svg"), std::string::npos) << err;
}

// The diagram drawn: an SVG that an independent reader renders, and the
// same as PDF and PNG.
TEST(CircuitCli, StepDiagramDrawn) {
  ProgramRun run;
  {
    Sheet s;
    s.place(2, 0, 4);
    s.place(2, 0, 2);
    s.step(s.place(128, 5, 0), "1", "S1", "C1+");
    s.step(s.place(128, 5, -2), "2", "", "C2+");
    s.step(s.place(128, 5, -4), "3", "", "C2-");
    s.step(s.place(128, 5, -6), "4", "", "C1-");
    save(run, "SEQ.#00", s);
  }
  std::string out, err;
  for (const char* name : {"SEQ.svg", "SEQ.pdf", "SEQ.png"})
    ASSERT_EQ(shellApart(run, kProgram + " export steps -o " + name + " SEQ.#00", &out, &err), 0) << name << err;
  EXPECT_NE(test::readFile(run.path("SEQ.pdf")).find("%PDF-"), std::string::npos);
  EXPECT_EQ(test::readFile(run.path("SEQ.png")).substr(1, 3), "PNG");
  // rsvg-convert at 1 pixel a millimetre (25.4 pixels a unit): the region
  // reaches 0.25 unit past the strokes; the names' column is 1.5 units.
  ASSERT_EQ(
      shellApart(run, "rsvg-convert --dpi-x 25.4 --dpi-y 25.4 -b white SEQ.svg -o seq-rsvg.png", nullptr, &err), 0)
      << err;
  const std::string py =
      "import zlib,struct\n"
      "d=open('seq-rsvg.png','rb').read()\n"
      "w,h=struct.unpack('>II',d[16:24])\n"
      "print(w>100 and h>60)\n";
  std::ofstream(run.path("size.py")) << py;
  EXPECT_EQ(shellApart(run, "python3 size.py", &out, &err), 0) << err;
  EXPECT_EQ(out, "True\n");
}

// --xref on the page exports: the zone grid and the cross-references laid
// over the drawing, as texts a reader finds; without it the page is as
// before.
TEST(CircuitCli, CrossReferencesOnThePage) {
  ProgramRun run;
  {
    Sheet s;
    s.reference(s.place(155, 0, 0), "K1");
    s.reference(s.place(151, 0.75f, -3), "K1");
    s.reference(s.place(152, 20, -10), "K1");
    save(run, "PAGE.#00", s);
  }
  std::string out, err;
  ASSERT_EQ(shellApart(run, kProgram + " export svg -o plain.svg PAGE.#00 && " + kProgram +
                           " export svg --xref -o xref.svg PAGE.#00 && " + kProgram +
                           " export png --xref -o xref.png PAGE.#00 && " + kProgram +
                           " export pdf --xref -o xref.pdf PAGE.#00",
                  &out, &err),
            0)
      << err;
  const std::string plain = test::readFile(run.path("plain.svg")), xref = test::readFile(run.path("xref.svg"));
  // The coil's mirror (each contact's kind and zone), the coil's zone
  // beside each contact, the grid's numbers and letters.
  for (const char* t : {">NO 1C<", ">NC 8F<", ">1A<", ">8<", ">F<"}) {
    EXPECT_EQ(plain.find(t), std::string::npos) << t;
    EXPECT_NE(xref.find(t), std::string::npos) << t;
  }
  ASSERT_EQ(shellApart(run, "pdftotext xref.pdf - | tr -s ' \\n' ' '", &out, &err), 0) << err;
  EXPECT_NE(out.find("NC 8F"), std::string::npos) << out;
  // The links: for each contact its coil's zone and the coil's mirror line,
  // each to the other's place on the same page.
  const std::string pdf = test::readFile(run.path("xref.pdf"));
  size_t links = 0;
  for (size_t at = pdf.find("/Subtype /Link"); at != std::string::npos; at = pdf.find("/Subtype /Link", at + 1)) ++links;
  EXPECT_EQ(links, 4u);
  // Where they go: the coil (both contacts' zone entries) and each contact.
  std::map<std::string, int> dests;
  for (size_t at = pdf.find("/XYZ "); at != std::string::npos; at = pdf.find("/XYZ ", at + 1)) {
    const size_t end = pdf.find(" 0]", at);
    ++dests[pdf.substr(at + 5, end - at - 5)];
  }
  ASSERT_EQ(dests.size(), 3u);
  int twice = 0;
  for (const auto& [where, n] : dests) twice += n == 2;
  EXPECT_EQ(twice, 1);
}
