// The form editor through which all typed input goes, and the file-name dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vx {
struct Session;
}

namespace vx::edit {

struct FormField {
  int row = 1, column = 1;
  std::string text;
  int length = 1;
  int type = 0;  // 0 all, 1 blank and digits, 2 blank - . digits, 3 file-name characters
};

// Beside the original keys of a form: F2 (which a form otherwise ignores)
// in field `listField` runs `list`, which may change every field's text
// (the form shows them again after it); `mark` is called when the form
// opens, whenever the cursor leaves a field and after `list`, to show
// marks of its own beside the fields.
struct FormExtras {
  int listField = -1;
  std::function<void(Session&, std::vector<FormField>&)> list;
  std::function<void(Session&, const std::vector<FormField>&)> mark;
};

// Edits the fields until Enter (or Ctrl+F10); the texts come back with NULs
// as blanks and right-trimmed.
void editForm(Session& c, std::vector<FormField>& fields, const FormExtras& extras = {});
std::string trimRight(const std::string& s);
std::string trimLeft(const std::string& s);
// True when a field of that type accepts the printable character.
bool fieldAccepts(int type, unsigned char ch);

// What a file name is asked for, by the dialog's mode numbers.
enum class FileNameKind { Drawing = 1, Block = 2, Dxf = 3 };
// Drawing: the first free "NAME.#00".."NAME.#99"; Block: "NAME.CIR"; Dxf:
// "NAME.DXF". Sets state.currentFileName (empty when the field was left
// empty).
void askFileName(Session& c, FileNameKind kind);

}  // namespace vx::edit
