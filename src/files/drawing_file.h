// The drawing file: version 150, the view, the counts, the tables in the
// write format and three checksums, and the text store as a quoted string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/drawing.h"
#include "model/numtext.h"
#include "machine/dos.h"
#include "render/scene.h"


namespace vx::files {

// The whole file text (CR LF lines) of a drawing.
std::string drawingText(const model::Drawing& d);

enum class LoadOutcome {
  Loaded,      // the drawing was replaced
  NotDrawing,  // version is not 150: nothing changed
  TooLarge,    // a count beyond capacity: the counts read so far were reset
  Corrupted,   // checksums or values do not hold: the drawing was cleared
  Missing,     // no such file, or it cannot be read: nothing changed
};
// Reads file text into the drawing (the pure part of loadDrawing, no screen).
LoadOutcome parseDrawing(const std::string& text, model::Drawing& d);

// The most bytes a drawing or block file of the largest tables could need,
// with room to spare (blanks, long numbers, long texts). A larger file is
// damaged; only this much of it is ever read.
inline constexpr size_t kLargestFile = 4096 + 1365 * 1024 + 4 * 1365 * 512;

// True when drawingText of the drawing gives a file that parseDrawing
// loads whole: every value finite in single precision, the three running
// checksums finite, the last instance number one that can be counted on,
// the text store free of line ends and of the end-of-file mark.
bool writable(const model::Drawing& d);

// Writes the drawing under that name (nothing for an empty name); a failed
// write leaves the old file, shows a one-line message at row 1 and waits for
// a key. A drawing that is not writable is not written (the message says
// so). Returns false on failure.
bool saveDrawing(render::Stage c, const std::string& name);
// The same without any message or key wait: what happened comes back
// (the quit and the safety copy try another folder on a failure).
platform::WriteResult writeDrawing(render::Stage c, const std::string& name);
// Loads the named file; a damaged one shows " FILE CORRUPTED, CANNOT LOAD ",
// waits for a key and leaves an empty drawing. Empty name: nothing.
void loadDrawing(render::Stage c, const std::string& name);
// The same, telling what happened (the browser and the tests ask).
LoadOutcome loadDrawingFile(render::Stage c, const std::string& name);

// The message " FILE CORRUPTED, CANNOT LOAD " in colour 11 at row 1,
// column 1, a key wait, and the text colour back to 15.
void showCorrupted(render::Stage c);
// A one-line message at row 1, column 1 in colour 11, a key wait, colour 15.
void showFileMessage(render::Stage c, const std::string& text);

// --- shared by the drawing and the block file ----------------------------

// Sequential values of a drawing or block file. Integer fields are rounded
// to the nearest integer (halves to even); a value that does not fit a
// 16-bit table column, or a read past the end, marks the reader failed.
class ValueReader {
 public:
  explicit ValueReader(std::string text) : in_(std::move(text)) {}
  // The next value as read (0 after a failure or at the end, which fails).
  double number();
  // As a single-precision value; fails for one beyond its range.
  float single();
  // The next value as a single-precision value, nullopt (without failing)
  // when it is not finite there; fails only at the end.
  std::optional<float> finiteSingle();
  // Rounded to the nearest integer; fails outside -32768..32767.
  int integer16();
  // Rounded to the nearest integer; fails outside the 32-bit range.
  int integer32();
  // The next line's text between its first and last double quote.
  std::string quoted();
  // The first value of the file, nullopt when there is none (no failure).
  std::optional<double> first();
  bool failed() const { return failed_; }

 private:
  platform::SequentialReader in_;
  bool failed_ = false;
};

// Rows of values in the write format (model::writeFormat), comma
// separated, each ended by CR LF: the writers' output, built in one text.
class RowWriter {
 public:
  // bytes: about the size of the whole text, reserved at once.
  explicit RowWriter(size_t bytes) { out_.reserve(bytes); }
  template <class... Values>
  void row(Values... values) {
    bool first = true;
    ((first ? void() : out_.push_back(','), first = false, model::appendWriteFormat(out_, double(values))), ...);
    out_ += "\r\n";
  }
  // A line of text as it is, then CR LF.
  void line(std::string_view text) {
    out_ += text;
    out_ += "\r\n";
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Checksums are running sums kept in single precision, each row's terms
// (the sum included) combined in double precision. Stored and recomputed
// checksums agree when both round to the same integer.
bool checksumsAgree(float stored, float computed);

}  // namespace vx::files
