// The block file: version 151, a part of a drawing relative to a base
// point, in four sections (instances, texts, nodes, wires) each ended by a
// negative marker with the section's checksum. Written and read with the
// same value rules as the drawing file.
#pragma once

#include <string>
#include <vector>

namespace vx::files {

struct BlockInstance {
  int symbol = 0, flip = 1, rotation = 1, color = 15;
  float dx = 0, dy = 0;  // relative to the base point
  float scale = 1;
  float number = 0;  // the instance number in the drawing it came from
};

struct BlockNode {
  double number = 0;  // the node's row in the drawing it came from
  float kind = 0;
  float dx = 0, dy = 0;
};

struct BlockWire {
  double fromNode = 0, toNode = 0;  // node numbers of the node section
  int lineClass = 11;
};

struct Block {
  std::vector<BlockInstance> instances;
  std::string texts;  // the instances' whole text store records, in order
  std::vector<BlockNode> nodes;
  std::vector<BlockWire> wires;
  // Checksums as stored in the file and as recomputed while reading
  // (the writer fills `computed` with what it writes).
  float stored[3] = {0, 0, 0};
  float computed[3] = {0, 0, 0};
};

// The whole file text (CR LF lines); fills b.computed with the sums written.
std::string blockText(Block& b);

enum class BlockOutcome {
  Read,      // every section read and every checksum agrees
  NotBlock,  // the first value is not 151 (a drawing file starts with 150)
  Damaged,   // a checksum disagrees, the file ends early, or a value would
             // break the tables (symbol outside 1..400, a wire end that is
             // not in the node section, a value too big for its column)
};
// Reads block file text. On NotBlock or Damaged, `out` holds what was read
// so far and must not be inserted.
BlockOutcome parseBlock(const std::string& text, Block& out);

// One record of a block's text store: the old instance number (the value
// of the text between characters 17 and 18) and the body from character 19
// through character 20 inclusive. Parsing stops at the first record that
// lacks one of the four marks.
struct BlockRecord {
  double oldNumber = 0;
  std::string body;
  std::string keyText;  // the characters between 17 and 18, as written
};
std::vector<BlockRecord> parseBlockTexts(const std::string& texts);

}  // namespace vx::files
