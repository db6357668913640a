// The small dialogs: title block, zoom factor and the four attribute forms
// that edit an instance's record in the text store.
#pragma once

namespace vx {
struct Session;
}

namespace vx::edit {

void askTitleBlock(Session& c);
// The factor typed at "Zoom scale  :"; 0 (no factor) for a text whose
// value is not finite in single precision.
float askZoomFactor(Session& c);
void editPartInfo(Session& c, int row);
void editStepConditionAction(Session& c, int row);
void editReference(Session& c, int row);
// The text form of a text instance; a height that is not finite in single
// precision (a pasted 1E39) is refused and the old height stays.
void editTextAndHeight(Session& c, int row);

}  // namespace vx::edit
