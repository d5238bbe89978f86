// Any action block played back through the host on a bundled document: never a crash, leak or
// stall; no handle used after it went stale, no suite position called that nobody serves, no host
// object of the run left alive, and a cancelled run leaves the document as it was.
//
// The input is a parameter file ("name = value", as --params reads it) with two more kinds of
// line, so that values no parameter file can give reach the plug-in too:
//   @N TYPE VALUE   key 0xAAAAAAAA + N of type b, r or i, any value strtod/strtol read (nan, inf)
//   cancel N        the user cancels at the Nth progress update
//   document NAME   poster, banner or label-cmyk (default poster)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DocumentCommands.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document_io.h"
#include "framework/Plugin.h"

namespace {

constexpr ActionParamKeyID kFirstKey = 0xAAAAAAAA;
constexpr int kKeyCount = 44;
// Key numbers (from kFirstKey) of the grommet rows: add, inset, style, spacing, number per side.
constexpr int kFirstRowKey = 22, kRowKeys = 5;

// The kinds of host object that a run makes and must give back.
const char* const kRunKinds[] = {"block",       "string",      "filePath", "numberFormat",
                                 "actionValue", "styleParser", "artSet"};

edgehost::Host* host;
std::map<std::string, edgehost::Document> documents;

struct Run {
  edgehost::ActionValueBlock block;
  int cancelAt = 0;
  std::string document = "poster";
};

void SetRaw(Run& run, std::istringstream& words) {
  int index = -1;
  std::string type, value;
  words >> index >> type >> value;
  if (index < 0 || index >= kKeyCount + 4 || type.size() != 1) return;
  const ActionParamKeyID key = kFirstKey + static_cast<ActionParamKeyID>(index);
  if (type == "b") {
    run.block.set(key, actionTypeBool).boolean = value == "1" || value == "true";
  } else if (type == "r") {
    run.block.set(key, actionTypeReal).real = static_cast<AIReal>(std::strtod(value.c_str(), nullptr));
  } else if (type == "i") {
    run.block.set(key, actionTypeInteger).integer =
        static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
  }
}

Run ReadRun(const std::string& text) {
  Run run;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first.empty() || first[0] == '#') continue;
    if (first[0] == '@') {
      std::istringstream rest(line.substr(line.find('@') + 1));
      SetRaw(run, rest);
    } else if (first == "cancel") {
      words >> run.cancelAt;
      run.cancelAt = std::max(0, run.cancelAt);
    } else if (first == "document") {
      words >> run.document;
    } else {
      try {
        for (const auto& [key, value] : edgehost::app::ReadParameters({}, {line}).values)
          run.block.set(key, value.type) = value;
      } catch (const std::runtime_error&) {}
    }
  }
  return run;
}

// A large job is the benchmark's business, not the fuzzer's: rows stay at a few dozen grommets.
void BoundGrommetRows(edgehost::ActionValueBlock& block) {
  for (auto& [key, value] : block.values) {
    const int index = static_cast<int>(key - kFirstKey);
    if (index < kFirstRowKey || index >= kFirstRowKey + 4 * kRowKeys) continue;
    const int field = (index - kFirstRowKey) % kRowKeys;
    if (field == 3 && value.type == actionTypeReal && !(std::fabs(value.real) >= 20)) value.real = 20;
    if (field == 4 && value.type == actionTypeInteger) value.integer = std::min(value.integer, 40);
  }
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  for (const char* name : {"poster", "banner", "label-cmyk"})
    documents[name] = *edgehost::loadDocument(std::string(EDGELOFT_SAMPLES_DIR "/") + name + ".xml");
  host = new edgehost::Host; // lives as long as the process, like the host application
  host->attachEntryPoint(PluginMain, EDGELOFT_BUNDLE_PATH);
  if (host->startup() != kNoErr) Fail("the plug-in did not start");
  host->clearCallLog();
  host->clearAlerts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run run = ReadRun(std::string(reinterpret_cast<const char*>(data), size));
  auto document = documents.find(run.document);
  if (document == documents.end()) return 0;
  BoundGrommetRows(run.block);

  edgehost::OpenDocument(std::make_unique<edgehost::Document>(document->second));
  std::map<std::string, std::size_t> live;
  for (const char* kind : kRunKinds) live[kind] = host->liveCount(kind);
  const std::size_t stale = host->staleHandleCount();
  const long loose = edgehost::ArtOutsideTheDocument();

  edgehost::ClearProgress();
  edgehost::CancelAtTest(run.cancelAt);
  // Past the framework's five seconds, so that a failure is shown, not taken for a repeat.
  host->advanceClock(10'000);
  AIActionParamValueRef block = host->newValueBlock(run.block);
  const ASErr answer = host->doAction(block, kDialogOff);
  host->disposeValueBlock(block);
  const bool cancelled = run.cancelAt > 0 && edgehost::Progress().cancelTests >= run.cancelAt;
  edgehost::CancelAtTest(0);

  if (!host->unexpectedCalls().empty()) Fail(host->unexpectedCalls().front());
  if (host->staleHandleCount() != stale) Fail("the run used a stale handle");
  for (const char* kind : kRunKinds)
    if (host->liveCount(kind) != live[kind])
      Fail(std::string("the run left ") + std::to_string(host->liveCount(kind) - live[kind]) + " " + kind +
           " objects alive");
  if (edgehost::ArtOutsideTheDocument() != loose) Fail("the run left art outside the document");
  if (answer == kNoErr && cancelled && *edgehost::CurrentDocument() != document->second)
    Fail("a cancelled run changed the document: " +
         edgehost::Document::describeDifference(document->second, *edgehost::CurrentDocument()));
  if (answer != kNoErr && host->alerts().empty()) Fail("a failed run showed no alert");
  host->clearCallLog();
  host->clearAlerts();
  edgehost::CloseDocument();
  return 0;
}
