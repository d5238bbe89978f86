// The host executable's document commands: open a document file, run a finishing on it by
// playing the plug-in's action back with a parameter block built from a parameter file and
// options, and write the result as a document file, a PNG and a PDF.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "edgehost/Host.h"
#include "edgehost/document.h"

namespace edgehost {
namespace app {

struct DocumentOptions {
  std::string open;                    // document file to open before any message
  std::vector<std::string> paramFiles; // read in order
  std::vector<std::string> settings;   // "name=value", after the files
  bool finish = false;                 // play the action back
  int cancelAt = 0;                    // the user cancels at this progress update (1 = the first)
  std::string save, png, pdf;
  double ppi = 72;
  std::optional<Rect> area; // what the PNG shows; default the crop box, else the artboard
};

extern const char* const kDocumentUsage;

// Takes one of the options above; `value` fetches the option's value from the command line.
// Answers false when arg is not one of them.
bool ParseDocumentOption(const std::string& arg, const std::function<std::string(const char*)>& value,
                         DocumentOptions& options);

// A host answer as printed: the number, and its four characters when they are printable.
std::string AnswerCode(ASErr code);
// Prints the alerts the plug-in showed to standard error and forgets them.
void FlushAlerts(Host& host);

// Each answers 0 or prints what went wrong to standard error and answers nonzero.
int OpenDocumentFile(const DocumentOptions& options);
// Plays "TELVAR_Edgeloft" back without a dialog; prints the answer and the progress seen.
int RunFinishing(Host& host, const DocumentOptions& options);
int WriteResults(const DocumentOptions& options);

// A file the run reads or writes, and the option that named it.
struct NamedPath {
  std::string option;
  std::string path;    // empty: not given
  bool folder = false; // an input that is a whole folder (the bundle): every file in it is read
};
// Refuses (std::runtime_error, naming the option) an output under whose name no file can be
// written (checkWritableName), and (naming both options) a run that would write a file over a file it
// reads or over another of the files it writes, each name taken as the file it stands for (links
// and dangling links followed). The document's options are added to the lists. Two stay allowed:
// saving the document over the file it was opened from, which is what --save is for, and writing
// the preferences back into the file they were read from.
void CheckRunFiles(const DocumentOptions& options, const std::vector<NamedPath>& moreInputs,
                   const std::vector<NamedPath>& moreOutputs);

// What a run did, printed the same after --finish and after a menu command: the progress the
// host's bar showed, a cancel, and how the current document changed. Made before the run: it
// clears the progress record, has the user cancel at update cancelAt (0: never) until it is
// destroyed, and notes the document's size; the run's message has the host take the undo snapshot
// that Print compares with.
class RunSummary {
 public:
  explicit RunSummary(int cancelAt);
  ~RunSummary();
  RunSummary(const RunSummary&) = delete;
  RunSummary& operator=(const RunSummary&) = delete;
  void Print() const;

 private:
  int cancelAt_;
  struct Before {
    int layers;
    std::size_t objects;
    std::optional<Rect> cropBox;
  };
  std::optional<Before> before_; // no copy: the host's undo snapshot holds the document as it was
};

// Writes a value block as a parameter file that ReadParameters reads back to the same block,
// after a comment line `heading`; throws std::runtime_error when the file cannot be written.
void WriteParameters(const ActionValueBlock& block, const std::string& file, const std::string& heading);

// The action's parameter block from "name = value" lines (names as in kDocumentUsage's list);
// throws std::runtime_error with the file and line for a bad line, a value the finishing dialog
// could not give among them (a bleed offset past `trim`'s side, when the trim box is known).
ActionValueBlock ReadParameters(const std::vector<std::string>& files,
                                const std::vector<std::string>& settings,
                                const std::optional<Rect>& trim = std::nullopt);

} // namespace app
} // namespace edgehost
