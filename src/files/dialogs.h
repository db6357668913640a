// The small dialogs: title block, zoom factor and the four attribute forms
// that edit an instance's record in the text store.
#pragma once

namespace vx {
struct Context;
}

namespace vx::files {

void askTitleBlock(Context& c);
float askZoomFactor(Context& c);
void editPartInfo(Context& c, int row);
void editStepConditionAction(Context& c, int row);
void editReference(Context& c, int row);
void editTextAndHeight(Context& c, int row);

}  // namespace vx::files
