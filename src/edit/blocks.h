// Blocks: saving a window's instances to a block file, inserting block
// files with fresh numbers, and moving a window's instances.
#pragma once

#include <string>

#include "files/block_file.h"
#include "model/drawing.h"

namespace vx {
struct Session;
}

namespace vx::edit {

// BLOCK SAVE: the user drags a window and picks a base point (any button);
// the instances strictly inside it turn colour 13 and go, with their nodes,
// the wires among those nodes and their records, to the block file `name`
// (nothing is written for an empty name; a failed write shows a one-line
// message and waits for a key). The caller redraws before and after.
void blockSave(Session& c, const std::string& name);
// BLOCK LOAD. Mode 1 (browser preview): the counts are set to 0 first and
// the block is inserted at (0, 0). Mode 2: the user picks the insertion
// point (a right click cancels). A file that is missing, not a block,
// damaged or too big for the free rows leaves the drawing as it was before
// the insertion, silently. The caller redraws afterwards.
void blockLoad(Session& c, const std::string& name, int mode);
// BLOCK LOAD's placement of a block in memory (the step diagram's): the
// prompt of BLOCK LOAD, the block's outline following the pointer (dotted,
// as the placement preview draws a symbol's), a click inserting it there
// as BLOCK LOAD inserts, the right button cancelling. False when cancelled
// or when the block does not fit (the drawing unchanged). The caller
// redraws afterwards.
bool placeBlock(Session& c, const files::Block& b);
// BLOCK MOVE: the user drags a window, then a displacement; the instances
// strictly inside it and their nodes move, wires to them stretch. The
// caller redraws afterwards.
void blockMove(Session& c);

// Appends a block read from a file at insertion point (ix, iy): fresh
// instance numbers after lastInstanceNumber, re-keyed records (a record
// for a number the block does not hold is dropped), new node rows after
// nodeCount, wires joined to the new rows. False, with the drawing
// unchanged, when the block does not fit: the free rows, the instance
// numbers left, or a position or checksum that would not stay finite.
bool insertBlock(model::Drawing& d, const files::Block& b, float ix, float iy);

}  // namespace vx::edit
