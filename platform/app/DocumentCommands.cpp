/*
 * Turns command-line options and parameter files into a value block, plays one plug-in action with
 * it and reports and writes what became of the document. ParseDocumentOption fills a
 * DocumentOptions that the other steps read, and CheckRunFiles tests its file names before any
 * work is done. OpenDocumentFile must come before RunFinishing, which reads the parameters against
 * the current document's page box and looks the action up among those the plug-in has registered.
 * WriteResults comes last and takes the document as the run left it. The steps share no object for
 * this: the current document, the progress record and the undo snapshot are reached through free
 * functions, and failures come back as exit codes 1 or 2, or as exceptions from the parsing and
 * checking functions.
 */
#include "DocumentCommands.h"

#include <QGuiApplication>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "edgehost/HostDocument.h"
#include "edgehost/document_io.h"
#include "edgehost/files.h"
#include "Numbers.h"
#include "TextFile.h"
#include "edgehost/render.h"
#include "TELVAR_DialogRanges.h"

namespace edgehost {
namespace app {

namespace {

// RunFinishing finds the action by this exact text. The help text below spells the name out by
// hand, so a change has to be made in both places.
const char* const kActionName = "TELVAR_Edgeloft";

// What a value may be, as the finishing dialog holds its fields (lengths in points).
enum class Range {
  // Set accepts nothing but true or false words for these, so CheckRange has nothing left to
  // refuse.
  Flag,
  Offset, // 0 up to the trim box's side
  FillStyle,
  Colour, // a component, 0 to 1
  // Size, Inset and Spacing share one check: from 0 up to a limit kept in inches and compared in
  // points.
  Size,
  Inset,
  SpacingStyle,
  Spacing,
  Count,
  Scale,
  Unused, // declared, never read
};

// One row of the key table. It holds no key number, because the number is the row's position added
// to kFirstKey; inserting, removing or moving a row therefore renumbers the rows after it.
struct Key {
  std::string name;
  ActionParamTypeID type;
  Range range;
};

// The finishing action's parameter keys, numbered from 0xAAAAAAAA in this order.
const std::vector<Key>& Keys() {
  // Built once, on the first call, and shared from then on; callers hold references into it, so it
  // must stay unchanged.
  static const std::vector<Key> keys = [] {
    std::vector<Key> k;
    auto add = [&](const std::string& name, ActionParamTypeID type, Range range) {
      k.push_back({name, type, range});
    };
    // The order of sides here differs from the loops below, and it matters: bleed_add_top gets
    // 0xAAAAAAAA and bleed_add_right, at position 3, gets 0xAAAAAAAD.
    for (const char* side : {"top", "bottom", "left", "right"})
      add(std::string("bleed_add_") + side, actionTypeBool, Range::Flag);
    // Positions 4 to 7, so bleed_left_offset is 0xAAAAAAAE and bleed_top_offset is 0xAAAAAAB1.
    for (const char* side : {"left", "bottom", "right", "top"})
      add(std::string("bleed_") + side + "_offset", actionTypeReal, Range::Offset);
    // Keeps position 8 occupied. Without this row bleed_fill_style and all that follow would slip
    // down by one number and reach the plug-in under the wrong keys.
    add("fill_bleed", actionTypeBool, Range::Unused);
    add("bleed_fill_style", actionTypeInteger, Range::FillStyle);
    for (int i = 0; i < 4; ++i) add("bleed_fill_color_" + std::to_string(i), actionTypeReal, Range::Colour);
    add("fold_marks", actionTypeBool, Range::Flag);
    add("trim_marks", actionTypeBool, Range::Flag);
    add("corner_marks", actionTypeBool, Range::Flag);
    add("grommet_size", actionTypeReal, Range::Size);
    for (int i = 0; i < 4; ++i) add("grommet_color_" + std::to_string(i), actionTypeReal, Range::Colour);
    // Five keys a side, from position 22 to 41: the left side starts at 0xAAAAAAC0 and the bottom
    // at 0xAAAAAAC5. The order inside the loop counts as much as the order of the sides.
    for (const char* side : {"left", "bottom", "right", "top"}) {
      std::string s = side;
      add("add_" + s + "_grommets", actionTypeBool, Range::Flag);
      add("grommet_" + s + "_inset", actionTypeReal, Range::Inset);
      add("grommet_" + s + "_spacing_style", actionTypeInteger, Range::SpacingStyle);
      add("grommet_" + s + "_spacing", actionTypeReal, Range::Spacing);
      add("grommet_" + s + "_number", actionTypeInteger, Range::Count);
    }
    add("grommet_reverse", actionTypeBool, Range::Flag);
    add("scale", actionTypeReal, Range::Scale);
    return k;
  }();
  return keys;
}

constexpr ActionParamKeyID kFirstKey = 0xAAAAAAAA;

// The carriage return counts as a blank, so a file with CRLF line ends reads like any other. Text
// of blanks alone gives an empty string.
std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A length in points; "in", "mm", "cm" and "pt" may follow the number.
double Real(const std::string& text) {
  double v = 0;
  // from_chars ignores the locale and stops at the first character that is not part of the number,
  // which leaves r.ptr at the unit. It also reads "inf" and "nan", hence the test for a finite
  // value. It skips no leading blanks, so callers trim first.
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v))
    throw std::runtime_error(quotedPrefix(text) + " is not a number");
  // Trimmed again so that "0.5in" and "0.5 in" are the same: v is 0.5, the unit is "in" and the
  // result is 36 points.
  std::string unit = Trim(std::string(r.ptr, text.data() + text.size()));
  double points = v;
  if (unit == "in")
    points = v * 72;
  else if (unit == "mm")
    points = v * 72 / 25.4;
  else if (unit == "cm")
    points = v * 72 / 2.54;
  else if (!unit.empty() && unit != "pt")
    throw std::runtime_error("unknown unit " + quotedPrefix(unit) + " (in, mm, cm or pt)");
  // A finite number can still overflow in the conversion: "1e308 in" parses, then becomes infinite
  // when multiplied by 72.
  if (!std::isfinite(points)) throw std::runtime_error(quotedPrefix(text) + " is out of range");
  return points;
}

constexpr double kPointsPerInch = 72;

std::string Points(double points) {
  return ShortNumber(points) + " points";
}
std::string InchesAndPoints(double inches) {
  return ShortNumber(inches) + " in (" + Points(inches * kPointsPerInch) + ")";
}

// Refuses a value the finishing dialog could not have given: recorded steps come from it, so
// they play back, while a hand-written file cannot put the crop box off the page. The recorded
// lengths are already divided by the document scale, from 1 up, so only the dialog's upper
// bounds and the bounds at 0 hold for them (a grommet 4 points wide at scale 10 is recorded as
// 0.4 points). `trim`, when known, is the trim box the run will finish.
void CheckRange(const Key& key, const ActionValue& v, const std::string& text,
                const std::optional<Rect>& trim) {
  // The shared end of the messages quotes the text as it was typed, not the converted value, so
  // the user can find it in the file.
  const std::string given = ", not " + quotedPrefix(text);
  switch (key.range) {
    case Range::Flag:
    case Range::Unused:
      return;
    case Range::Offset: {
      // Without a trim box there is no upper bound to test. The comparison is written as a
      // negation so that a value that is not a number would be refused too; the other real ranges
      // do the same.
      if (!trim) {
        if (!(v.real >= 0)) throw std::runtime_error(key.name + " takes 0 or more points" + given);
        return;
      }
      // The key's name decides which side limits it: the height for top and bottom, the width for
      // left and right.
      const bool topOrBottom = key.name == "bleed_top_offset" || key.name == "bleed_bottom_offset";
      // The bound used below is one single-precision step above the narrowed side, so an offset
      // equal to the side is not refused because of rounding.
      const double side = telvar_fl::MaximumBleedOffset(topOrBottom, trim->width(), trim->height());
      // The dialog's largest offset is the side itself, narrowed to single precision on recording.
      if (!(v.real >= 0 &&
            v.real <= std::nextafter(static_cast<AIReal>(side), std::numeric_limits<AIReal>::infinity())))
        throw std::runtime_error(key.name + " takes 0 up to the trim box's " +
                                 (topOrBottom ? "height, " : "width, ") + Points(side) + given);
      return;
    }
    case Range::FillStyle:
      if (v.integer < 0 || v.integer > 3)
        throw std::runtime_error(key.name +
                                 " takes 0 (coloured), 1 (mirrored), 2 (stretched edge) or 3 (none)" + given);
      return;
    case Range::SpacingStyle:
      if (v.integer < 0 || v.integer > 1)
        throw std::runtime_error(key.name + " takes 0 (by spacing) or 1 (by number)" + given);
      return;
    case Range::Count:
      if (v.integer < telvar_fl::kMinimumGrommetCount || v.integer > telvar_fl::kMaximumGrommetCount)
        throw std::runtime_error(key.name + " takes " + ShortNumber(telvar_fl::kMinimumGrommetCount) +
                                 " to " + ShortNumber(telvar_fl::kMaximumGrommetCount) + given);
      return;
    case Range::Colour:
      if (!(v.real >= 0 && v.real <= 1)) throw std::runtime_error(key.name + " takes 0 to 1" + given);
      return;
    case Range::Scale:
      // Recorded steps carry the dialog's own scale, so its lower bound holds for them too.
      if (!(v.real >= telvar_fl::kMinimumScale && v.real <= telvar_fl::kMaximumScale))
        throw std::runtime_error(key.name + " takes " + std::to_string(telvar_fl::kMinimumScale) + " to " +
                                 std::to_string(telvar_fl::kMaximumScale) + given);
      return;
    case Range::Size:
    case Range::Inset:
    case Range::Spacing: {
      // The limits are in inches and the block is in points, so a limit of 20 inches lets values
      // up to 1440 through.
      const double most = key.range == Range::Size    ? telvar_fl::kMaximumGrommetSizeInches
                          : key.range == Range::Inset ? telvar_fl::kMaximumGrommetInsetInches
                                                      : telvar_fl::kMaximumGrommetSpacingInches;
      if (!(v.real >= 0 && v.real <= most * kPointsPerInch))
        throw std::runtime_error(key.name + " takes 0 to " + InchesAndPoints(most) + given);
      return;
    }
  }
}

// Finds the name's row, converts the text by the row's type, then checks the range. The block's
// entry is requested before the text is checked, so after an exception the block must not be used;
// ReadParameters lets the exception out and its block is dropped.
void Set(ActionValueBlock& block, const std::string& name, const std::string& text,
         const std::optional<Rect>& trim) {
  const auto& keys = Keys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].name != name) continue;
    // The position becomes the key number: bleed_add_left, at position 2, is 0xAAAAAAAC.
    // WriteParameters does the reverse.
    ActionValue& v = block.set(kFirstKey + static_cast<ActionParamKeyID>(i), keys[i].type);
    if (keys[i].type == actionTypeBool) {
      if (text == "true" || text == "yes" || text == "1")
        v.boolean = true;
      else if (text == "false" || text == "no" || text == "0")
        v.boolean = false;
      else
        throw std::runtime_error(name + " takes true or false, not " + quotedPrefix(text));
    } else if (keys[i].type == actionTypeReal) {
      // The block holds single precision: a length past its range would arrive as infinity.
      v.real = static_cast<AIReal>(Real(text));
      if (!std::isfinite(v.real)) throw std::runtime_error(name + " is out of range: " + quotedPrefix(text));
    } else {
      long n = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), n);
      // The number must use up the whole text, so "3.5" is refused rather than cut to 3. The
      // bounds come before the cast to 32 bits, where long may be wider.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < INT32_MIN || n > INT32_MAX)
        throw std::runtime_error(name + " takes a whole number, not " + quotedPrefix(text));
      v.integer = static_cast<int32_t>(n);
    }
    // Checked on the converted value, so what is compared is the single-precision number the
    // action will get, not the typed one.
    CheckRange(keys[i], v, text, trim);
    return;
  }
  throw std::runtime_error("no parameter named " + quotedPrefix(name) + " (see --help)");
}

// Splits at the first equals sign; a later one stays in the value and fails there. Blanks around
// both halves are dropped, so "scale = 2" and "scale=2" are alike.
void SetLine(ActionValueBlock& block, const std::string& line, const std::optional<Rect>& trim) {
  auto eq = line.find('=');
  if (eq == std::string::npos) throw std::runtime_error("expected name = value");
  Set(block, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), trim);
}

// The whole text is one number, nothing before or after it.
bool Whole(const std::string& text, long& n) {
  // A number too large for long sets an error code and leaves n as it was, so the answer is false
  // and nothing is cut short.
  auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}
// Takes no unit, unlike Real. The number is stored before the rest of the text is tested: "72x"
// answers false yet leaves 72 in v, so v is of no use after a false answer.
bool Plain(const std::string& text, double& v) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(v);
}

} // namespace

// The limits in this text are written by hand, while CheckRange takes the grommet and scale limits
// from telvar_fl. When a constant there changes, this text has to follow.
const char* const kDocumentUsage =
    "\n"
    "Documents (see platform/document/README.md for the file format):\n"
    "  --open FILE         open a document file before the messages run\n"
    "  --finish            run a finishing: play the action \"TELVAR_Edgeloft\" back, without a\n"
    "                      dialog, with the parameters of --params and --set (after the other messages)\n"
    "  --params FILE       parameter file: lines \"name = value\", # starts a comment\n"
    "  --set NAME=VALUE    one parameter, after the files\n"
    "  --cancel-at N       the user cancels at the Nth progress update (1 is the first)\n"
    "  --save FILE         write the document file afterwards\n"
    "  --png FILE          render the crop box (else the artboard) to a PNG afterwards\n"
    "  --ppi N             resolution of the PNG (default 72)\n"
    "  --area L,B,R,T      the part of the document the PNG shows, in points (default the crop box)\n"
    "  --pdf FILE          render the crop box (else the artboard) to a one-page PDF afterwards\n"
    "Parameter names (lengths in points, or with in, mm, cm; colours as fractions; three colour\n"
    "components make RGB, four CMYK; fill style 0 coloured, 1 mirrored, 2 stretched edge, 3 none;\n"
    "spacing style 0 by spacing, 1 by number):\n"
    "  bleed_add_top bleed_add_bottom bleed_add_left bleed_add_right (true/false)\n"
    "  bleed_left_offset bleed_bottom_offset bleed_right_offset bleed_top_offset\n"
    "  bleed_fill_style bleed_fill_color_0 .. bleed_fill_color_3\n"
    "  fold_marks trim_marks corner_marks (true/false)\n"
    "  grommet_size grommet_color_0 .. grommet_color_3 grommet_reverse (true/false)\n"
    "  add_SIDE_grommets grommet_SIDE_inset grommet_SIDE_spacing_style grommet_SIDE_spacing\n"
    "  grommet_SIDE_number, SIDE one of left, bottom, right, top\n"
    "  scale\n"
    "Refused, by name, is a value the finishing dialog could not give: a bleed offset below 0 or\n"
    "past the trim box's height (top, bottom) or width (left, right); a fill style other than 0\n"
    "to 3, a spacing style other than 0 or 1; a colour component outside 0 to 1; a grommet size or\n"
    "inset outside 0 to 20 in, a spacing outside 0 to 1000 in, a count outside 2 to 1000; a scale\n"
    "outside 1 to 36; a length that is not finite.\n";

// Answers false for an option it does not know, so the caller can try it elsewhere, and throws for
// a known option with a bad value. `value` fetches the option's argument and is called just for
// options that take one. Repeated --params and --set add up in the order given; for the others the
// last one wins.
bool ParseDocumentOption(const std::string& arg, const std::function<std::string(const char*)>& value,
                         DocumentOptions& options) {
  if (arg == "--open") {
    options.open = value("--open");
  } else if (arg == "--finish") {
    options.finish = true;
  } else if (arg == "--params") {
    options.paramFiles.push_back(value("--params"));
  } else if (arg == "--set") {
    options.settings.push_back(value("--set"));
  } else if (arg == "--cancel-at") {
    std::string v = value("--cancel-at");
    long n = 0;
    // The upper bound keeps the cast to int below from changing the number.
    if (!Whole(v, n) || n < 1 || n > INT32_MAX) throw std::runtime_error("--cancel-at takes a number from 1");
    options.cancelAt = static_cast<int>(n);
  } else if (arg == "--save") {
    options.save = value("--save");
  } else if (arg == "--png") {
    options.png = value("--png");
  } else if (arg == "--pdf") {
    options.pdf = value("--pdf");
  } else if (arg == "--ppi") {
    std::string v = value("--ppi");
    // Plain writes straight into the options, so a refused value has already replaced the default;
    // the exception is what keeps it from being used.
    if (!Plain(v, options.ppi) || !(options.ppi > 0) || options.ppi > 2400)
      throw std::runtime_error("--ppi takes a number above 0 up to 2400");
  } else if (arg == "--area") {
    std::string v = value("--area");
    // Each edge goes through Real, so units work here too: "0,0,1in,2in" gives the edges 0, 0, 72
    // and 144.
    std::vector<double> edges;
    std::stringstream in(v);
    std::string part;
    while (std::getline(in, part, ',')) edges.push_back(Real(Trim(part)));
    // The count is tested first, because the comparisons after it read the third and fourth edge.
    if (edges.size() != 4 || !(edges[2] > edges[0]) || !(edges[3] > edges[1]))
      throw std::runtime_error(
          "--area takes LEFT,BOTTOM,RIGHT,TOP with right above left and top above bottom");
    options.area = Rect{edges[0], edges[1], edges[2], edges[3]};
  } else {
    return false;
  }
  return true;
}

// Files are applied in the order given, then the settings. The first bad line stops the reading,
// and no partly filled block is returned.
ActionValueBlock ReadParameters(const std::vector<std::string>& files,
                                const std::vector<std::string>& settings, const std::optional<Rect>& trim) {
  ActionValueBlock block;
  for (const std::string& file : files) {
    std::istringstream in(ReadTextFile(file));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      // Counted before blank and comment lines are skipped, so the number in a message is the
      // line's place in the file.
      ++number;
      auto hash = line.find('#');
      // Cuts from the first hash on, wherever it stands, so a comment may follow a value on its
      // line.
      if (hash != std::string::npos) line.erase(hash);
      // SetLine would refuse an empty line for lacking an equals sign.
      if (Trim(line).empty()) continue;
      try {
        SetLine(block, line, trim);
      } catch (const std::exception& e) {
        throw std::runtime_error(file + ":" + std::to_string(number) + ": " + e.what());
      }
    }
  }
  // These have no comments: a hash here is part of the value. Messages quote the whole setting, as
  // there is no file or line to name.
  for (const std::string& s : settings) {
    try {
      SetLine(block, s, trim);
    } catch (const std::exception& e) {
      throw std::runtime_error("--set " + quotedPrefix(s) + ": " + e.what());
    }
  }
  return block;
}

// Writes lines that ReadParameters can read back, under the names of the same key table. The
// heading goes behind a single hash, so it has to be one line.
void WriteParameters(const ActionValueBlock& block, const std::string& file, const std::string& heading) {
  std::ostringstream out;
  // Another global locale could group digits, and a count written as "1,000" would be refused on
  // reading.
  out.imbue(std::locale::classic());
  out << "# " << heading << "\n";
  const auto& keys = Keys();
  for (const auto& [key, value] : block.values) {
    // Undoes the sum in Set: 0xAAAAAAB2 gives 8, the row of fill_bleed. The test for a key below
    // the first and the test of the index must both come before the row is read.
    const std::size_t index = key - kFirstKey;
    if (key < kFirstKey || index >= keys.size() || keys[index].type != value.type) {
      // Written as a comment so that the file can still be read back; the value itself is left
      // out. The stream returns to decimal for the integers that follow.
      out << "# a key the action does not declare: 0x" << std::hex << key << std::dec << "\n";
      continue;
    }
    out << keys[index].name << " = ";
    if (value.type == actionTypeBool)
      out << (value.boolean ? "true" : "false");
    else if (value.type == actionTypeReal)
      out << ExactNumber(value.real); // the block's single precision, widened exactly
    else
      out << value.integer;
    out << "\n";
  }
  // The text is complete before the file is touched.
  replaceFile(file, out.str());
}

// Shows an error code as a number and, when its four bytes are all printable ASCII, as characters
// too: 1094861636 is 0x41424344 and gives "1094861636 ('ABCD')". Small codes such as 2 contain
// zero bytes and stay plain numbers.
std::string AnswerCode(ASErr code) {
  uint32_t u = static_cast<uint32_t>(code);
  char c[5] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u), 0};
  bool printable = true;
  for (int i = 0; i < 4; ++i) printable = printable && c[i] >= 0x20 && c[i] < 0x7F;
  std::string text = std::to_string(code);
  if (printable && code != 0) text += std::string(" ('") + c + "')";
  return text;
}

// Cleared after printing, so a second call does not repeat an alert. They go to the error stream,
// apart from the results on standard output.
void FlushAlerts(Host& host) {
  for (const std::string& alert : host.alerts()) std::fprintf(stderr, "alert: %s\n", alert.c_str());
  host.clearAlerts();
}

// No --open is a success, not a failure: the run may do without a document, and RunFinishing and
// WriteResults test for one themselves.
int OpenDocumentFile(const DocumentOptions& options) {
  if (options.open.empty()) return 0;
  try {
    checkRegularFile(options.open); // the reader would wait on a pipe and read a device for ever
    OpenDocument(loadDocument(options.open));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    return 1;
  }
  std::printf("opened %s\n", options.open.c_str());
  return 0;
}

// Has to be made right before the run it reports on: it empties the progress record, arms the
// cancel and notes the counts and crop box while the document is still as it was. With no document
// open before_ stays empty, and Print leaves the document line out.
RunSummary::RunSummary(int cancelAt) : cancelAt_(cancelAt) {
  ClearProgress();
  CancelAtTest(cancelAt);
  if (const Document* doc = CurrentDocument())
    before_ = Before{doc->layerCount(), doc->objectCount(), doc->cropBox};
}

// Disarms the cancel however the scope is left, so that it cannot hit a later run.
RunSummary::~RunSummary() {
  CancelAtTest(0);
}

void RunSummary::Print() const {
  const ProgressRecord& p = Progress();
  // Tested first because front and back need at least one update.
  if (!p.values.empty())
    std::printf("progress: \"%s\", %zu updates from %d to %d of %d%s\n", p.text.c_str(), p.values.size(),
                p.values.front(), p.values.back(), p.maxima.back(), p.shown ? " (bar left open)" : "");
  // Printed when the run got as far as the chosen update: with a cancel at 5 and just 3 tests
  // made, nothing was cancelled.
  if (cancelAt_ > 0 && p.cancelTests >= cancelAt_) std::printf("cancelled at update %d\n", cancelAt_);
  const Document* after = CurrentDocument();
  if (!after || !before_) return;
  // The document before the run is the undo snapshot the host took at the run's message.
  const Document* snapshot = UndoSnapshot();
  // Compares whole documents, since a change can leave both counts as they were. Without a
  // snapshot the counts are printed even if nothing changed.
  if (snapshot && *after == *snapshot) {
    std::printf("document: unchanged\n");
    return;
  }
  std::string text = "document: " + std::to_string(after->layerCount()) + " top-level layers (was " +
                     std::to_string(before_->layers) + "), " + std::to_string(after->objectCount()) +
                     " objects (was " + std::to_string(before_->objects) + ")";
  // Mentioned when the run added or changed it; a crop box that is gone afterwards adds no text.
  if (after->cropBox && after->cropBox != before_->cropBox)
    text += ", crop box " + ShortNumber(after->cropBox->left) + ", " + ShortNumber(after->cropBox->bottom) +
            " to " + ShortNumber(after->cropBox->right) + ", " + ShortNumber(after->cropBox->top);
  std::printf("%s\n", text.c_str());
}

// Exit code 2 stands for a missing document or bad parameters, 1 for a missing action, an
// undeclared key or an answer other than kNoErr.
int RunFinishing(Host& host, const DocumentOptions& options) {
  if (!CurrentDocument()) {
    std::fprintf(stderr, "edgeloft-host: --finish needs a document (--open FILE)\n");
    return 2;
  }
  ActionValueBlock values;
  try {
    // The page box serves as the trim box that limits the bleed offsets, which is why the document
    // is needed before the parameters are read.
    values = ReadParameters(options.paramFiles, options.settings, CurrentDocument()->pageBox());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    return 2;
  }
  auto event = host.findActionEvent(kActionName);
  if (!event) {
    std::fprintf(stderr, "edgeloft-host: the plug-in registered no action %s\n", kActionName);
    return 1;
  }
  // Number and type must both match what the plug-in registered. This catches a key table here
  // that has drifted from the plug-in's, before the action runs with values it would not find.
  for (const auto& [key, value] : values.values) {
    bool declared = false;
    for (const auto& k : event->keys) declared = declared || (k.key == key && k.type == value.type);
    if (!declared) {
      std::fprintf(stderr, "edgeloft-host: the action does not declare key 0x%08X of that type\n", key);
      return 1;
    }
  }
  // Made before the action starts and alive until the return, so the cancel is armed for the whole
  // run.
  RunSummary summary(options.cancelAt);
  // The reference belongs to this function: it is made from the values, lent to the action and
  // given back right after.
  AIActionParamValueRef block = host.newValueBlock(values);
  ASErr answer = host.doAction(block, kDialogOff);
  host.disposeValueBlock(block);
  std::printf("finishing: %s\n", AnswerCode(answer).c_str());
  summary.Print();
  return answer == kNoErr ? 0 : 1;
}

namespace {

// The file of `path`, or a file inside it when it is a folder that is read whole.
bool Overlaps(const std::string& output, const NamedPath& input) {
  if (sameFile(output, input.path)) return true;
  if (!input.folder) return false;
  // The slash at the end keeps a neighbour out: "/a/fonts-old/x" starts with "/a/fonts" but not
  // with "/a/fonts/".
  const std::string folder = resolvedPath(input.path) + "/";
  return resolvedPath(output).compare(0, folder.size(), folder) == 0;
}

// The document's own Save, and the preferences the host reads at start and writes at exit.
bool WritesOverItsOwnInput(const NamedPath& output, const NamedPath& input) {
  // Goes by pairs of options, not by paths: --save may replace the --open file, but --save over a
  // --params file is still refused.
  return (output.option == "--save" && input.option == "--open") ||
         (output.option == "--prefs" && input.option == "--prefs");
}

} // namespace

// Throws when an output cannot be written, would replace an input or shares its file with another
// output. An empty path means the option was not given, and each check skips it.
void CheckRunFiles(const DocumentOptions& options, const std::vector<NamedPath>& moreInputs,
                   const std::vector<NamedPath>& moreOutputs) {
  std::vector<NamedPath> inputs{{"--open", options.open}};
  for (const std::string& file : options.paramFiles) inputs.push_back({"--params", file});
  inputs.insert(inputs.end(), moreInputs.begin(), moreInputs.end());
  std::vector<NamedPath> outputs{{"--save", options.save}, {"--png", options.png}, {"--pdf", options.pdf}};
  outputs.insert(outputs.end(), moreOutputs.begin(), moreOutputs.end());
  // Found now, not after a run whose work would then be lost.
  for (const NamedPath& out : outputs) {
    try {
      if (!out.path.empty()) checkWritableName(out.path);
    } catch (const DocumentFileError& e) {
      throw std::runtime_error(out.option + ": " + e.what());
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedPath& out = outputs[i];
    if (out.path.empty()) continue;
    for (const NamedPath& in : inputs)
      if (!in.path.empty() && !WritesOverItsOwnInput(out, in) && Overlaps(out.path, in))
        throw std::runtime_error(out.option + " " + out.path + " would write over the file of " + in.option);
    // Looking back at earlier outputs alone compares each pair once and never an output with
    // itself. With --save and --png on one path the message names --save first.
    for (std::size_t j = 0; j < i; ++j)
      if (!outputs[j].path.empty() && sameFile(out.path, outputs[j].path))
        throw std::runtime_error(outputs[j].option + " and " + out.option + " name the same file " +
                                 out.path);
  }
}

// Saves first, then renders the PNG and the PDF. A failure ends the sequence with 1, and files
// already written stay. With nothing asked for it answers 0 even when no document is open.
int WriteResults(const DocumentOptions& options) {
  if (options.save.empty() && options.png.empty() && options.pdf.empty()) return 0;
  const Document* doc = CurrentDocument();
  if (!doc) {
    std::fprintf(stderr, "edgeloft-host: nothing to write: no document is open\n");
    return 2;
  }
  try {
    if (!options.save.empty()) {
      saveDocument(*doc, options.save);
      std::printf("saved %s\n", options.save.c_str());
    }
    // Rendering needs a Qt application object; the plug-in may have made one already.
    std::unique_ptr<QGuiApplication> app;
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static rather than temporaries.
    static int argc = 1;
    static char name[] = "edgeloft-host";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, and a plain save needs none. The one made here
    // lasts to the end of the try block, so it covers both renderings.
    if ((!options.png.empty() || !options.pdf.empty()) && !QCoreApplication::instance()) {
      // Pictures need no screen: without one, Qt's offscreen platform draws them.
      if (qgetenv("QT_QPA_PLATFORM").isEmpty() && qgetenv("DISPLAY").isEmpty() &&
          qgetenv("WAYLAND_DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
      app = std::make_unique<QGuiApplication>(argc, argv);
    }
    if (!options.png.empty()) {
      // Resolution and area apply to the PNG alone; the PDF call below gets neither.
      RenderOptions render;
      render.ppi = options.ppi;
      render.area = options.area;
      const QSize size = renderPng(*doc, options.png, render);
      std::printf("rendered %s (%d by %d pixels at %s ppi)\n", options.png.c_str(), size.width(),
                  size.height(), ShortNumber(options.ppi).c_str());
    }
    if (!options.pdf.empty()) {
      renderPdf(*doc, options.pdf);
      Rect page = doc->pageBox();
      std::printf("rendered %s (one page, %s by %s points)\n", options.pdf.c_str(),
                  ShortNumber(page.width()).c_str(), ShortNumber(page.height()).c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    return 1;
  }
  return 0;
}

} // namespace app
} // namespace edgehost
