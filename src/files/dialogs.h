// The small dialogs: title block, zoom factor and the four attribute forms
// that edit an instance's record in the text store.
#pragma once

namespace vx {
struct Context;
}

namespace vx::files {

void askTitleBlock(Context& c);
// The factor typed at "Zoom scale  :"; 0 (no factor) for a text whose
// value is not finite in single precision.
float askZoomFactor(Context& c);
void editPartInfo(Context& c, int row);
void editStepConditionAction(Context& c, int row);
void editReference(Context& c, int row);
// The text form of a text instance; a height that is not finite in single
// precision (a pasted 1E39) is refused and the old height stays.
void editTextAndHeight(Context& c, int row);

}  // namespace vx::files
