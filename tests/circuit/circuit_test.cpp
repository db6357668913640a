// The circuit model and its rules check: pins where the interpreter puts
// them, nets through junctions and splices but not through hops, stable
// numbers, a table of seeded faults each giving exactly its rule and
// instance, the pneumatic example giving none, and damaged tables giving a
// circuit rather than a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "circuit/steps.h"
#include "circuit/step_diagram.h"
#include "circuit/xref.h"
#include "sheet.h"

namespace {

using namespace vx;
using test::Sheet;

// For every symbol, rotation and flip, at an odd place and scale, the pins
// lie exactly on the nodes Place mode made for them.
TEST(Circuit, PinsLieOnTheNodesTheInterpreterMade) {
  Sheet s;
  const circuit::LibraryPins lib = circuit::libraryPins(s.ctx().library);
  int checked = 0;
  for (int symbol = 1; symbol <= 400; ++symbol) {
    for (int rotation = 1; rotation <= 4; ++rotation)
      for (int flip : {1, -1}) {
        model::Drawing& d = s.d();
        d.clear();
        const float x = 3.0f / 7.0f + float(symbol), y = -11.0f / 3.0f;
        test::appendInstance(d, symbol, x, y, flip, rotation, 15, 2.0f);
        render::renderInstance(s.ctx(), 1, symbol, flip, rotation, x, y, 15);
        const auto& words = lib.of(symbol);
        ASSERT_EQ(int(words.size()), d.nodeCount) << symbol;
        for (int i = 0; i < d.nodeCount; ++i) {
          const circuit::Point p = circuit::pinPlace(words[size_t(i)], flip, rotation, 2.0f, x, y);
          EXPECT_EQ(p.x, d.nodes.x[size_t(i) + 1]) << symbol << " r" << rotation << " f" << flip << " pin " << i;
          EXPECT_EQ(p.y, d.nodes.y[size_t(i) + 1]) << symbol << " r" << rotation << " f" << flip << " pin " << i;
          ++checked;
        }
      }
  }
  EXPECT_GT(checked, 5000);
}

// A supply line with a junction spliced into it and a third wire from the
// junction; a wire crossing the supply line (drawn with a hop) joins
// nothing.
TEST(Circuit, NetsThroughAJunctionAndASpliceButNotAHop) {
  Sheet s;
  const int source = s.place(26, 0, 0);     // port at (0, 0.25)
  const int valve = s.place(58, 4, 1.375);  // 3/2: port 1 at (3.75, 1)
  const int gauge = s.place(95, 2, 2.375);  // port at (2, 2)
  s.wire(source, 0, valve, 0);              // (0, 0.25) across to x 3.75, then up to 1
  const int junction = s.place(27, 2, 0.25);  // on the horizontal leg: cuts it
  ASSERT_EQ(s.d().wireCount, 2);
  s.wire(junction, 0, gauge, 0);
  // Two silencers joined by a wire that crosses the supply line's leg.
  const int left = s.place(29, 1, -1);
  const int right = s.place(29, 1.5, 1);
  const int crossing = s.wire(left, 0, right, 0);  // (1,-1) across to 1.5, up to 1: crosses y 0.25

  const circuit::Circuit c = s.circuit();
  auto netOf = [&](int row, int pin) { return c.pins[size_t(c.firstPin[size_t(row)] + pin)].net; };
  const int supply = netOf(source, 0);
  EXPECT_EQ(netOf(valve, 0), supply);
  EXPECT_EQ(netOf(junction, 0), supply);
  EXPECT_EQ(netOf(gauge, 0), supply);
  EXPECT_EQ(c.nets[size_t(supply)].wires, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(c.nets[size_t(supply)].number, 1);
  EXPECT_EQ(c.nets[size_t(supply)].lineClass, circuit::LineClass::Main);
  EXPECT_NE(netOf(left, 0), supply);
  EXPECT_EQ(netOf(left, 0), netOf(right, 0));
  EXPECT_EQ(c.nets[size_t(netOf(left, 0))].wires, (std::vector<int>{crossing}));
  // The valve's other ports are nets of their own, without wires, numbered
  // by instance and pin order after the supply's.
  EXPECT_EQ(c.nets[size_t(netOf(valve, 1))].number, 2);
  EXPECT_EQ(c.nets[size_t(netOf(valve, 2))].number, 3);
  EXPECT_TRUE(c.nets[size_t(netOf(valve, 1))].wires.empty());
  // Every pin in exactly one net.
  size_t pins = 0;
  for (const auto& n : c.nets) pins += n.pins.size();
  EXPECT_EQ(pins, c.pins.size());

  // The same drawing gives the same numbers.
  const circuit::Circuit again = s.circuit();
  ASSERT_EQ(again.nets.size(), c.nets.size());
  for (size_t i = 0; i < c.nets.size(); ++i) {
    EXPECT_EQ(again.nets[i].pins, c.nets[i].pins);
    EXPECT_EQ(again.nets[i].wires, c.nets[i].wires);
  }
}

TEST(Circuit, LineClassesOfNets) {
  Sheet s;
  const int push = s.place(58, 0, 0);   // 3/2 valve, output 2 at (-0.25, 0.375)
  const int main = s.place(82, 4, 0);   // 5/2 pilot valve, pilot 14 at (2.625, 0)
  const int coil = s.place(155, 0, -3);
  const int contact = s.place(151, 2, -3);
  const int stepA = s.place(128, 0, -6);
  const int stepB = s.place(128, 0, -8);
  s.wire(push, 1, main, 5);       // -5 to -15: dashed
  s.wire(coil, 1, contact, 0);    // electrical
  s.wire(stepA, 1, stepB, 0);     // step chart
  const circuit::Circuit c = s.circuit();
  auto cls = [&](int row, int pin) { return c.nets[size_t(c.pins[size_t(c.firstPin[size_t(row)] + pin)].net)].lineClass; };
  EXPECT_EQ(cls(push, 1), circuit::LineClass::Pilot);
  EXPECT_EQ(cls(push, 0), circuit::LineClass::Main);
  EXPECT_EQ(cls(coil, 1), circuit::LineClass::Electrical);
  EXPECT_EQ(cls(coil, 0), circuit::LineClass::Electrical);
  EXPECT_EQ(cls(stepA, 1), circuit::LineClass::StepChart);
  EXPECT_EQ(circuit::lineClassWord(circuit::LineClass::StepChart), "step-chart");
}

struct Found {
  std::string rule;
  int instance;
  bool operator==(const Found&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Found& f) { return o << f.rule << " @" << f.instance; }

std::vector<Found> found(Sheet& s, const circuit::PartLookup& parts = {}) {
  std::vector<Found> out;
  for (const auto& v : s.violations(parts))
    out.push_back({std::string(v.rule), v.row ? int(s.d().instances.number[size_t(v.row)]) : -v.wire});
  return out;
}

TEST(Rules, EachSeededFaultGivesExactlyItsRuleAndInstance) {
  struct Case {
    const char* what;
    std::function<int(Sheet&)> seed;  // returns the instance number (or minus the wire row) expected
    const char* rule;
  };
  const std::vector<Case> cases = {
      {"cylinder port B open",
       [](Sheet& s) {
         const int cyl = s.place(2, 0, 2);
         const int valve = s.place(58, 0.875, 0);  // 3/2: output 2 at (0.625, 0.375)
         const int source = s.place(26, -0.75, -1);
         s.wire(valve, 1, cyl, 0);
         s.wire(source, 0, valve, 0);
         return int(s.d().instances.number[size_t(cyl)]);
       },
       "open-port"},
      {"contact terminal 14 open",
       [](Sheet& s) {
         test::Ladder l(s);
         l.rung(155, "K1");
         return int(s.d().instances.number[size_t(l.rung(151, "K1", false))]);
       },
       "open-terminal"},
      {"two coils K1",
       [](Sheet& s) {
         test::Ladder l(s);
         l.rung(155, "K1");
         l.rung(151, "K1");
         return int(s.d().instances.number[size_t(l.rung(158, "K1"))]);
       },
       "duplicate-reference"},
      {"contact K2 without its coil",
       [](Sheet& s) {
         test::Ladder l(s);
         l.rung(155, "K1");
         l.rung(151, "K1");
         return int(s.d().instances.number[size_t(l.rung(152, "K2"))]);
       },
       "contact-without-coil"},
      {"coil K3 without a contact",
       [](Sheet& s) {
         test::Ladder l(s);
         l.rung(155, "K1");
         const int co = l.rung(176, "K1");  // changeover: its third terminal to the next tap
         s.wire(co, 2, l.minus, l.tap++);
         return int(s.d().instances.number[size_t(l.rung(155, "K3"))]);
       },
       "coil-without-contact"},
      {"contact without a reference",
       [](Sheet& s) {
         test::Ladder l(s);
         l.rung(155, "K1");
         l.rung(151, "K1");
         return int(s.d().instances.number[size_t(l.rung(151, ""))]);
       },
       "missing-reference"},
      {"action names a cylinder the drawing lacks",
       [](Sheet& s) {
         const int step = s.place(128, 0, 0);
         s.step(step, "1", "", "C9+");
         return int(s.d().instances.number[size_t(step)]);
       },
       "unknown-step-name"},
      {"condition names a sensor the drawing lacks",
       [](Sheet& s) {
         test::Ladder l(s);
         l.rung(162, "S1");
         const int step = s.place(128, 10, 0);
         s.step(step, "1", "S1 & S7", "");
         return int(s.d().instances.number[size_t(step)]);
       },
       "unknown-step-name"},
      {"part number the catalogue lacks",
       [](Sheet& s) {
         const int sil = s.place(29, 0, 0);
         s.record(sil, std::string("VELMOR") + model::kSep1 + "NO-SUCH-PART");
         const int known = s.place(29, 2, 0);
         s.record(known, std::string("VELMOR") + model::kSep1 + "VM-029-A10");
         return int(s.d().instances.number[size_t(sil)]);
       },
       "unknown-part-number"},
      {"a double click while placing",
       [](Sheet& s) {
         s.place(29, 1, 1);
         return int(s.d().instances.number[size_t(s.place(29, 1, 1))]);
       },
       "stacked-instances"},
      {"a junction with one wire",
       [](Sheet& s) {
         const int a = s.place(29, 0, 0);
         const int j = s.place(27, 2, 2);
         s.wire(a, 0, j, 0);
         return int(s.d().instances.number[size_t(j)]);
       },
       "lone-junction"},
      {"a wire on a node no pin holds",
       [](Sheet& s) {
         const int a = s.place(29, 0, 0);
         const int bare = test::appendNode(s.d(), -5, 3, 3);
         return -s.wireNodes(s.node(a, 0), bare);
       },
       "wire-on-bare-node"},
  };
  const circuit::PartLookup parts = [](const std::string& m, const std::string& p) {
    return m == "VELMOR" && p == "VM-029-A10";
  };
  for (const Case& c : cases) {
    Sheet s;
    const int expected = c.seed(s);
    EXPECT_EQ(found(s, parts), (std::vector<Found>{{c.rule, expected}})) << c.what;
  }
}

// The pneumatic example of the first session, finished, breaks no rule.
TEST(Rules, TheFinishedPneumaticExampleIsClean) {
  Sheet s;
  test::pneumaticExample(s);
  EXPECT_EQ(found(s), std::vector<Found>{});
}

// Damaged tables: wire ends outside the node rows, counts beyond the
// tables, symbols outside 1..400, a reference shared by every instance.
TEST(Circuit, DamagedTablesGiveACircuitNotAFault) {
  Sheet s;
  const int a = s.place(29, 0, 0);
  s.place(29, 1, 0);
  s.d().appendWire(s.node(a, 0), 999, 11);
  s.d().appendWire(-1, s.node(a, 0), 11);
  s.d().instances.symbol[2] = 4000;
  circuit::Circuit c = s.circuit();
  EXPECT_EQ(c.wireNet[1], -1);
  EXPECT_EQ(c.wireNet[2], -1);
  (void)s.violations();

  model::Drawing& d = s.d();
  d.instanceCount = 1 << 20;
  d.nodeCount = 1 << 20;
  d.wireCount = 1 << 20;
  c = s.circuit();
  (void)s.violations();

  Sheet many;
  for (int i = 0; i < 200; ++i) many.reference(many.place(155, float(i), 0), i % 2 ? "" : "\x11\x14 K\"1");
  const auto v = many.violations();
  EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const auto& x) { return x.rule == "duplicate-reference"; }), 99);
}

TEST(Steps, ActionsAndConditionsAsWritten) {
  struct Case {
    const char* action;
    std::vector<std::pair<std::string, bool>> moves;
  };
  const Case cases[] = {
      {"C1+", {{"C1", true}}},
      {"C 1+ C 2-", {{"C1", true}, {"C2", false}}},
      {"C1+,C2+", {{"C1", true}, {"C2", true}}},
      {"C1+C2-", {{"C1", true}, {"C2", false}}},
      {"SET Y1", {}},
      {"1A+", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, bool>> got;
    for (const auto& m : circuit::parseAction(c.action)) got.push_back({m.name, m.extends});
    EXPECT_EQ(got, c.moves) << c.action;
  }
  EXPECT_EQ(circuit::parseCondition("S1&S2 + b0, a1"), (std::vector<std::string>{"S1", "S2", "b0", "a1"}));
  EXPECT_EQ(circuit::nameKey("c 1"), "C1");
}

}  // namespace

namespace {

TEST(Xref, ZonesOfTheGrid) {
  const circuit::ZoneGrid wide = circuit::zoneGrid(0, 0, 16, 12);
  EXPECT_EQ(wide.columns, 8);
  EXPECT_EQ(wide.rows, 6);
  EXPECT_EQ(circuit::zoneOf(wide, 0.5f, 11.5f), "1A");  // top left
  EXPECT_EQ(circuit::zoneOf(wide, 15.5f, 0.5f), "8F");  // bottom right
  EXPECT_EQ(circuit::zoneOf(wide, 5, 7), "3C");
  EXPECT_EQ(circuit::zoneOf(wide, 16, 0), "8F");       // the far edges belong to the last zones
  EXPECT_EQ(circuit::zoneOf(wide, -3, 40), "1A");      // outside: the nearest zone
  const circuit::ZoneGrid tall = circuit::zoneGrid(0, 0, 6, 8);
  EXPECT_EQ(tall.columns, 6);
  EXPECT_EQ(tall.rows, 8);
  EXPECT_EQ(circuit::zoneOf(circuit::zoneGrid(2, 2, 2, 2), 2, 2), "1A");  // a region of one point
}

// A coil with two normally open contacts and one normally closed, a
// contact whose reference no coil carries, a coil of another reference.
TEST(Xref, EveryContactWithItsCoilAndKind) {
  test::Sheet s;
  const int coil = s.place(155, 0, 0);
  s.reference(coil, "K1");
  const int no1 = s.place(151, 3, 0);
  s.reference(no1, "K1");
  const int lone = s.place(152, 6, 0);
  s.reference(lone, "K9");
  const int nc = s.place(152, 9, 0);
  s.reference(nc, " K1 ");
  const int no2 = s.place(176, 12, 0);
  s.reference(no2, "K1");
  s.reference(s.place(158, 15, 0), "T1");
  s.place(151, 18, 0);  // no reference: no cross-reference
  const auto x = circuit::crossReferences(s.d(), s.ports());
  struct Row {
    std::string ref;
    int coil, contact;
    std::string kind;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> got;
  for (const auto& r : x) got.push_back({r.reference, r.coilRow, r.contactRow, r.kind});
  EXPECT_EQ(got, (std::vector<Row>{{"K1", coil, no1, "NO"}, {"K9", 0, lone, "NC"}, {"K1", coil, nc, "NC"},
                                   {"K1", coil, no2, "CO"}}));
}

}  // namespace

namespace {

// Two cylinders and a step chart; the steps placed out of their order.
struct StepChart {
  test::Sheet s;
  StepChart() {
    s.place(2, 0, 4);   // C 1
    s.place(2, 0, 2);   // C 2
  }
  void step(const std::string& n, const std::string& condition, const std::string& action, float y) {
    s.step(s.place(128, 5, y), n, condition, action);
  }
  circuit::StepDiagram diagram() { return circuit::stepDiagram(s.d(), s.ports()); }
};

TEST(StepDiagram, OneCylinderAfterTheOther) {
  StepChart c;
  c.step("3", "", "C2-", 0);
  c.step("1", "S1", "C1+", -2);
  c.step("4", "", "C 1-", -4);
  c.step("2", "", "c2 +", -6);
  const circuit::StepDiagram d = c.diagram();
  EXPECT_EQ(d.steps, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0].name, "C 1");
  EXPECT_EQ(d.rows[0].positions, (std::vector<int>{0, 1, 1, 1, 0}));
  EXPECT_EQ(d.rows[1].name, "C 2");
  EXPECT_EQ(d.rows[1].positions, (std::vector<int>{0, 0, 1, 0, 0}));
  EXPECT_TRUE(d.problems.empty());
  EXPECT_EQ(circuit::stepDiagramJson(d),
            "{\"steps\": [1, 2, 3, 4], \"rows\": [{\"name\": \"C 1\", \"positions\": [0, 1, 1, 1, 0]}, "
            "{\"name\": \"C 2\", \"positions\": [0, 0, 1, 0, 0]}]}\n");
}

TEST(StepDiagram, TwoCylindersInOneStep) {
  StepChart c;
  c.step("1", "", "C1+, C2+", 0);
  c.step("2", "", "C1- C2-", -2);
  const circuit::StepDiagram d = c.diagram();
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0].positions, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(d.rows[1].positions, (std::vector<int>{0, 1, 0}));
}

TEST(StepDiagram, EachFaultIsToldAndTheSoundRestKept) {
  StepChart c;
  c.step("1", "", "C1+ C9+", 0);  // instance 3: C9 is no cylinder
  c.step("2", "", "C1+", -2);     // instance 4: C 1 is already out
  c.step("2", "", "C2+", -4);     // instance 5: number twice
  c.step("", "", "C2+", -6);      // instance 6: no number
  c.step("x3", "", "C2+", -8);    // instance 7: no number either
  const circuit::StepDiagram d = c.diagram();
  EXPECT_EQ(d.steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(d.problems, (std::vector<std::string>{
                            "step 1 (instance 3): C9 is no cylinder of the drawing",
                            "step 2 (instance 5): the number is given twice; instance 4 keeps it",
                            "a step without a number (instance 6)",
                            "a step without a number (instance 7): \"x3\" is no step number",
                            "step 2 (instance 4): C 1 is already out",
                        }));
  ASSERT_EQ(d.rows.size(), 1u);
  EXPECT_EQ(d.rows[0].positions, (std::vector<int>{0, 1, 1}));
}

}  // namespace
