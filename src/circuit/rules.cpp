// The rules check.
#include "circuit/rules.h"

#include <map>
#include <set>
#include <tuple>

#include "circuit/steps.h"
#include "model/numtext.h"

namespace vx::circuit {

namespace {

// Checks a drawing's circuit against a fixed set of rules and returns the violations as a list.
// checkRules goes over the instances twice: the first pass gathers references, labels and device
// kinds, the second tests each instance against them, so a contact may stand before its coil in
// the tables. The wires follow last, in wiresOnBareNodes. A violation holds its rule's id as a
// view of the constants below, which last as long as the program, so the list stays valid after
// the drawing and circuit are gone.
constexpr std::string_view kOpenPort = "open-port";
constexpr std::string_view kOpenTerminal = "open-terminal";
constexpr std::string_view kMissingReference = "missing-reference";
constexpr std::string_view kDuplicateReference = "duplicate-reference";
constexpr std::string_view kContactWithoutCoil = "contact-without-coil";
constexpr std::string_view kCoilWithoutContact = "coil-without-contact";
constexpr std::string_view kUnknownStepName = "unknown-step-name";
constexpr std::string_view kUnknownPartNumber = "unknown-part-number";
constexpr std::string_view kStackedInstances = "stacked-instances";
constexpr std::string_view kLoneJunction = "lone-junction";
constexpr std::string_view kWireOnBareNode = "wire-on-bare-node";

// The instance number as the labels write it, without the leading blank.
std::string numberOf(const model::Drawing& d, int row) {
  std::string t = model::numberText(d.instances.number[size_t(row)]);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  return t;
}

bool isCoil(Device dv) { return dv == Device::Coil; }
bool carriesDeviceReference(Device dv) { return dv == Device::Coil || dv == Device::Solenoid || isContact(dv); }

// The symbols EDIT gives the part information form.
bool takesPartInformation(int s) { return s != model::kTextSymbol && !takesReference(s) && !isStepSymbol(s); }

}  // namespace

// Built on the first call and shared from then on. The blocks in checkRules run in this order, so
// a rule moved here must move there too.
const std::vector<Rule>& rules() {
  static const std::vector<Rule> all = {
      {kOpenPort, "a main or pilot port with no wire, unless its symbol marks it as one that may stay open"},
      {kOpenTerminal, "an electrical terminal with no wire, unless its symbol marks it as one that may stay open"},
      {kMissingReference, "a coil, solenoid or contact without a reference"},
      {kDuplicateReference, "two coils or solenoids with one reference"},
      {kContactWithoutCoil, "a contact whose reference no coil carries"},
      {kCoilWithoutContact, "a coil whose reference no contact carries"},
      {kUnknownStepName, "a step whose action names a cylinder, or whose condition names a sensor, that the drawing lacks"},
      {kUnknownPartNumber, "part information whose part the catalogue lacks"},
      {kStackedInstances, "two instances of one symbol at the same place, rotation and flip"},
      {kLoneJunction, "a junction that joins fewer than two wires"},
      {kWireOnBareNode, "a wire that ends on a node no pin and no junction holds"},
  };
  return all;
}

namespace {

// The wires that end on a node no pin and no junction holds: one
// violation a wire, at the first such end.
void wiresOnBareNodes(const model::Drawing& d, const Circuit& c, std::vector<Violation>& out) {
  const int wires = int(c.wireNet.size()) - 1;
  for (int w = 1; w <= wires; ++w) {
    // A wire with a negative net is passed over before its ends are used as indexes.
    if (c.wireNet[size_t(w)] < 0) continue;
    for (int end : {int(d.wires.fromNode[size_t(w)]), int(d.wires.toNode[size_t(w)])}) {
      const int pt = c.nodePoint[size_t(end)];
      if (c.pointPins[size_t(pt)] > 0) continue;
      out.push_back({kWireOnBareNode, 0, w, -1, d.nodes.x[size_t(end)], d.nodes.y[size_t(end)],
                     "wire " + std::to_string(w) + " ends on node " + std::to_string(end) +
                         ", which no pin and no junction holds"});
      // A wire with both ends bare is told once, at its fromNode.
      break;
    }
  }
}

}  // namespace

std::vector<Violation> checkRules(const model::Drawing& d, const Circuit& c, const PortTable& ports,
                                  const PartLookup& knownPart) {
  std::vector<Violation> out;
  // Rows count from 1; firstPin has an entry for row 0 and one past the last row, hence the 2
  // taken off.
  const int rows = int(c.firstPin.size()) - 2;
  const auto& in = d.instances;

  // What names what: references, labels and device kinds of every instance.
  std::vector<std::string> reference(size_t(rows) + 1), label(size_t(rows) + 1);
  std::vector<Device> device(size_t(rows) + 1, Device::None);
  std::map<std::string, int> firstCoil;      // reference -> first row of a coil or solenoid
  // Only coils go in here, not solenoids: a contact that shares its reference with a solenoid
  // alone is still reported as having no coil.
  std::set<std::string> coilReferences, contactReferences;
  std::set<std::string> cylinders, signals;  // name keys
  for (int r = 1; r <= rows; ++r) {
    const int s = in.symbol[size_t(r)];
    device[size_t(r)] = ports.of(s).device;
    reference[size_t(r)] = referenceOf(d, r);
    label[size_t(r)] = labelOf(d, r);
    const Device dv = device[size_t(r)];
    const std::string& ref = reference[size_t(r)];
    if (!ref.empty()) {
      if (isCoil(dv)) coilReferences.insert(ref);
      if (isContact(dv)) contactReferences.insert(ref);
      // Any reference counts as a signal, whatever its device, so a condition may name a relay as
      // well as a sensor. Coils and contacts are paired by the exact reference, step names by
      // nameKey.
      signals.insert(nameKey(ref));
    }
    if (dv == Device::Cylinder && !label[size_t(r)].empty()) cylinders.insert(nameKey(label[size_t(r)]));
    if (isSensor(dv) && !label[size_t(r)].empty()) signals.insert(nameKey(label[size_t(r)]));
  }

  // Instances of one symbol at one place, rotation and flip: each after the first.
  std::map<std::tuple<int, int, int, float, float>, int> firstAt;

  for (int r = 1; r <= rows; ++r) {
    const int s = in.symbol[size_t(r)];
    const Device dv = device[size_t(r)];
    const std::string& ref = reference[size_t(r)];
    const float x = in.x[size_t(r)], y = in.y[size_t(r)];
    auto add = [&](std::string_view rule, std::string message, float px, float py, int pin = -1) {
      out.push_back({rule, r, 0, pin, px, py, std::move(message)});
    };

    // Ports and terminals.
    if (!model::isJunction(s)) {
      const int first = c.firstPin[size_t(r)], n = c.pinCount(r);
      for (int i = 0; i < n; ++i) {
        const Pin& p = c.pins[size_t(first + i)];
        const Net& net = c.nets[size_t(p.net)];
        // Two pins on one net count as connected even when no wire runs between them.
        if (!net.wires.empty() || net.pins.size() > 1) continue;
        // The order of the tests on kind matters: -80 is passed over here, -60 is reported as a
        // terminal below, and anything above -55 as a port.
        if (p.kind <= -75 || portMayBeOpen(ports, s, i, n)) continue;
        const std::string name = portName(ports, s, i, n);
        if (p.kind <= -55)
          add(kOpenTerminal, "terminal " + name + " has no wire", p.x, p.y, i);
        else
          add(kOpenPort, "port " + name + " has no wire", p.x, p.y, i);
      }
    }

    // References.
    if (carriesDeviceReference(dv) && takesReference(s)) {
      if (ref.empty()) {
        add(kMissingReference, std::string(isContact(dv) ? "contact" : dv == Device::Solenoid ? "solenoid" : "coil") +
                                   " without a reference",
            x, y);
      } else if (dv == Device::Coil || dv == Device::Solenoid) {
        // Coils and solenoids share this map, so a coil and a solenoid with one reference clash
        // too. emplace keeps the first row: of three coils K1, the second and the third are
        // reported, both naming the first.
        auto [it, fresh] = firstCoil.emplace(ref, r);
        if (!fresh)
          add(kDuplicateReference, "reference " + ref + " is also carried by instance " + numberOf(d, it->second), x, y);
        // Tested apart from the duplicate, so a second coil whose reference no contact carries
        // gets both violations.
        if (dv == Device::Coil && !contactReferences.count(ref))
          add(kCoilWithoutContact, "no contact carries reference " + ref, x, y);
      } else if (!coilReferences.count(ref)) {
        add(kContactWithoutCoil, "no coil carries reference " + ref, x, y);
      }
    }

    // Step texts.
    if (isStepSymbol(s)) {
      const StepTexts t = stepTexts(d, r);
      // Each move is tested on its own: "C9+ C9-" without a cylinder C9 gives two violations.
      for (const Move& m : parseAction(t.action))
        if (!cylinders.count(nameKey(m.name)))
          add(kUnknownStepName, "the action names " + m.name + ", which is no cylinder of the drawing", x, y);
      for (const std::string& name : parseCondition(t.condition))
        if (!signals.count(nameKey(name)))
          add(kUnknownStepName, "the condition names " + name + ", which is no sensor of the drawing", x, y);
    }

    // Part numbers, as the parts list reads them.
    if (knownPart && takesPartInformation(s)) {
      const std::string text = model::recordText(d.textStore, in.number[size_t(r)]);
      // The manufacturer is what stands before the first separator, the part all that follows it.
      // A record without a separator, or with both sides empty, names no part and is not looked
      // up.
      if (const size_t sep = text.find(model::kSep1); sep != std::string::npos) {
        const std::string maker = text.substr(0, sep), part = text.substr(sep + 1);
        if ((!maker.empty() || !part.empty()) && !knownPart(maker, part))
          add(kUnknownPartNumber, "part " + part + " of " + maker + " is not in the catalogue", x, y);
      }
    }

    // Stacked instances.
    {
      // Places must agree exactly, with no tolerance; -0 is stored as 0 so that both name one
      // place. The map keeps the first instance, so a third one in the stack also names the first.
      auto [it, fresh] = firstAt.emplace(std::tuple(s, int(in.flip[size_t(r)]), int(in.rotation[size_t(r)]), x == 0 ? 0.0f : x,
                                                    y == 0 ? 0.0f : y),
                                         r);
      if (!fresh) add(kStackedInstances, "lies on instance " + numberOf(d, it->second) + " of the same symbol", x, y);
    }

    // Junctions.
    if (model::isJunction(s) && c.pinCount(r) >= 1) {
      const int pt = c.pinPoint[size_t(c.firstPin[size_t(r)] + c.pinCount(r) - 1)];
      // pointPins of 1 means that the junction's own pin is the only one at the point. With
      // another pin there the junction is not reported, however few wires end on it.
      if (c.pointPins[size_t(pt)] == 1 && c.pointWireEnds[size_t(pt)] < 2)
        add(kLoneJunction,
            c.pointWireEnds[size_t(pt)] == 0 ? std::string("the junction joins no wire")
                                             : std::string("the junction joins one wire"),
            x, y);
    }
  }

  wiresOnBareNodes(d, c, out);
  return out;
}

}  // namespace vx::circuit
