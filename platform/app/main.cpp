// edgeloft-host: loads a plug-in bundle into the stand-in host, starts it, lists what it
// registered, delivers the messages asked for and shuts it down.
//
// main parses the command line into Options and then runs the named steps of Run in order; each
// step answers an exit status, and the first failure is the one the program ends with.
#include <link.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DialogScript.h"
#include "DocumentCommands.h"
#include "MenuCommand.h"
#include "PreferencesFile.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/files.h"

namespace {

using edgehost::app::AnswerCode;
using edgehost::app::FlushAlerts;

// The numbers are promised in the usage text below, so both must change together. kExitOk has to
// stay zero because Run tests a step's status as a condition, and ChooseMenuItem answers plain 0,
// 1 and 2 that are used here as the first three values.
enum ExitCode { kExitOk = 0, kExitPluginError = 1, kExitUsage = 2, kExitLoad = 3 };

// Printed by --help ahead of kDocumentUsage, which covers the options that ParseDocumentOption
// takes.
const char* kUsage =
    "Usage: edgeloft-host [options] BUNDLE\n"
    "\n"
    "Loads a plug-in bundle (the folder NAME.aip or its binary NAME.aip/Contents/MacOS/NAME) into the\n"
    "stand-in host, starts it, lists what it registered, delivers the messages asked for, in order,\n"
    "and shuts it down.\n"
    "\n"
    "Options:\n"
    "  -h, --help          show this help and exit\n"
    "  --locale NAME       the application locale, e.g. en_US or de_DE (default en_US); none for no locale\n"
    "  --record            the host records actions while the messages run\n"
    "  --save-steps FILE   write the last step recorded (with --record) as a parameter file that\n"
    "                      --params FILE --finish plays back: lengths in points, exact\n"
    "  --prefs FILE        load the host's preferences from FILE when it exists, save them there at exit\n"
    "  --pref [PREFIX/]KEY=TYPE:VALUE  set one preference (after --prefs); TYPE bool, int, real or\n"
    "                      string; no prefix for the host's own, e.g. rulerType=int:2 or\n"
    "                      TELVAR_Edgeloft/Scale=real:2\n"
    "  --menu TITLE        choose the menu item with this title, as from the menu bar: the item is\n"
    "                      updated first and a disabled item is refused (exit status 2). A dialog\n"
    "                      it opens is shown on the display for a person to work; without a display\n"
    "                      it is refused (exit status 2) unless --dialog-script answers it. The\n"
    "                      run is summed up as after --finish, and --cancel-at applies to it\n"
    "  --dialog-script FILE  answer the dialogs of --menu from FILE, one command a line, controls\n"
    "                      by object name: type NAME TEXT, click NAME, choose NAME INDEX,\n"
    "                      key Escape|Return|Enter|Tab, close, dump FILE, screenshot FILE; a dialog\n"
    "                      still open a few seconds after the last command fails the run\n"
    "  --update TITLE      ask the plug-in to update the menu item with this title\n"
    "  --timer NAME        fire the timer of this name\n"
    "  --notify TYPE       send a notifier message of this type\n"
    "  --play N            play recorded action step N (from 0) back\n"
    "  --fail-call SUITE#N[+SKIP]  make the host's suite function N answer 'CANT' once, after SKIP\n"
    "                      good calls (default 0), to see how the plug-in copes, e.g.\n"
    "                      \"AI Art Suite#0+5\"\n"
    "  -q, --quiet         do not list what the plug-in registered\n"
    "  --live-objects      after the messages, count the host objects still alive that a plug-in\n"
    "                      makes for a while: art sets, memory blocks, style parsers, and art that\n"
    "                      no document holds\n"
    "\n"
    "Files: only regular files are read (a folder, a device or a pipe is refused); parameter\n"
    "files, preferences and dialog scripts up to 16 MB. A run that would write a file (--save,\n"
    "--png, --pdf, --save-steps, --prefs, a script's dump or screenshot) over a file it reads\n"
    "(--open, --params, --prefs, --dialog-script, the bundle, the host's program and libraries)\n"
    "or over another file it writes is refused before it runs (exit status 2), names compared by\n"
    "the file they stand for, links followed; --save may name the file of --open, and --prefs is\n"
    "read and written as one file. An output in a folder that does not exist, a folder, or a loop\n"
    "of links is refused too. Each file is written whole: into a new file NAME.XXXXXX beside it,\n"
    "then renamed over it (through a link, the file it names); SIGTERM, SIGINT and SIGHUP remove\n"
    "that file first. A device or pipe named as an output is written in place; a pipe that no\n"
    "program reads fails.\n"
    "\n"
    "Document files (--open, --save) are read up to 8 GiB; a save that would be larger fails and\n"
    "keeps the old file. A value outside its range (a colour component or tint outside 0 to 1, a\n"
    "negative stroke width, miter limit or dash length, a cap or join other than 0 to 2, more than\n"
    "256 dash lengths), a second artboard or crop box, text outside a raster, or base64 that is\n"
    "not whole groups of four is refused with its line (see platform/document/README.md).\n"
    "\n"
    "Exit status: 0 success; 1 a message answered an error or a result could not be written (after\n"
    "a failed run nothing is written); 2 bad usage (also a disabled menu item, a dialog nobody could\n"
    "work, a dialog script that failed); 3 the bundle did not load or start.\n";

// One message to deliver: the option that asked for it ("--menu", ...) and its value.
struct Message {
  // Kept with its leading dashes: Send compares it in that form, and DeliverMessages skips two
  // characters to print it.
  std::string option;
  // A title, a timer name, a notifier type or a step number, still as typed; PlayStep converts the
  // number when its turn comes.
  std::string name;
};

// A host call to fail: suite function `index` answers 'CANT' once, after `skip` good calls.
struct FailCall {
  std::string suite;
  // ParseFailCall admits 0 to 999.
  int index = 0;
  int skip = 0;
};

// Everything the command line says, before anything runs.
struct Options {
  std::string bundle;
  // The word "none" is kept here as typed; StartPlugin turns it into an empty locale.
  std::string locale = "en_US";
  bool quiet = false;
  bool record = false;
  bool liveObjects = false;
  std::vector<Message> messages; // in the order given
  edgehost::app::DocumentOptions documents;
  // Read while the command line is parsed, so that CheckRunFiles can look through its commands for
  // files they write.
  std::optional<edgehost::app::DialogScript> dialogScript;
  // ParseOptions accepts this only together with record.
  std::string saveSteps;
  std::string prefsFile;
  // Held apart from the file's preferences because they are set after the file has been loaded,
  // wherever they stood on the command line.
  std::vector<edgehost::app::PreferenceSetting> prefs; // in the order given
  std::vector<FailCall> failCalls;
};

// Keeps the first failure: a later step's status never hides an earlier one.
void Keep(int& status, int next) {
  if (status == kExitOk) status = next;
}

// ---- parsing ----

bool IsMessageOption(const std::string& arg) {
  // An option added here also needs its branch in Send, which treats whatever it does not
  // recognise as a notifier type.
  return arg == "--menu" || arg == "--update" || arg == "--timer" || arg == "--notify" || arg == "--play";
}

// Splits at the last '#' and then at the first '+' after it, so the suite name itself may hold
// either sign. "AI Art Suite#0+5" gives index 0 and skip 5; without a plus, skip stays 0.
// Malformed text falls through to the single throw at the end.
FailCall ParseFailCall(const std::string& text) {
  const auto hash = text.rfind('#');
  const auto plus = text.find('+', hash == std::string::npos ? 0 : hash);
  FailCall call;
  char* end = nullptr;
  // A '#' in first place would leave the suite without a name, so it is refused like a missing
  // one.
  if (hash != std::string::npos && hash > 0) {
    call.suite = text.substr(0, hash);
    const std::string index =
        text.substr(hash + 1, plus == std::string::npos ? std::string::npos : plus - hash - 1);
    const long n = std::strtol(index.c_str(), &end, 10);
    // strtol answers 0 when it finds no digits and stops at the first foreign character, so both
    // the empty text and the end pointer are checked. The range is judged on the long, before the
    // narrowing to int; the narrowed value leaves this function only when good holds.
    bool good = !index.empty() && *end == '\0' && n >= 0 && n < 1000;
    call.index = int(n);
    if (good && plus != std::string::npos) {
      const std::string skip = text.substr(plus + 1);
      const long k = std::strtol(skip.c_str(), &end, 10);
      // An overflowing number comes back from strtol as the largest long, which this upper bound
      // refuses where long is wider than 32 bits.
      good = !skip.empty() && *end == '\0' && k >= 0 && k <= INT32_MAX;
      call.skip = int(k);
    }
    if (good) return call;
  }
  throw std::runtime_error("--fail-call takes SUITE#N or SUITE#N+SKIP, e.g. \"AI Art Suite#0+5\"");
}

// The bundle as the host loads it: its folder, given or the one its binary lies in, else the
// binary alone.
edgehost::app::NamedPath BundleInput(const std::string& bundle) {
  namespace fs = std::filesystem;
  const fs::path resolved = edgehost::resolvedPath(bundle);
  std::error_code error;
  // The error_code overload answers false instead of throwing, so a path that cannot be examined
  // goes on as a single file.
  if (fs::is_directory(resolved, error)) return {"the bundle", resolved.string(), true};
  const fs::path macos = resolved.parent_path();
  // For NAME.aip/Contents/MacOS/NAME the parents climbed here lead to NAME.aip, and the whole
  // folder counts as input. A binary that lies elsewhere stands for itself alone.
  if (macos.filename() == "MacOS" && macos.parent_path().filename() == "Contents")
    return {"the bundle", macos.parent_path().parent_path().string(), true};
  return {"the bundle", resolved.string(), false};
}

// The host's own program and the libraries it has loaded: a file written over one of them would
// break this run's rendering, or the next run.
std::vector<edgehost::app::NamedPath> ProgramFiles() {
  // On Linux /proc/self/exe is a link to the running program, so this entry depends on the check
  // following links.
  std::vector<edgehost::app::NamedPath> files{{"the host program", "/proc/self/exe"}};
  // The callback must be a plain C function pointer, so the lambda captures nothing and gets the
  // vector through the void pointer. Its 0 asks for the next library; a nonzero answer would end
  // the walk. This runs before the bundle is loaded, so the plug-in is not on this list and
  // BundleInput has to add it.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* list) {
        struct stat st {};
        // Not the program, which has no name here, nor the kernel's own, which is no file.
        if (info->dlpi_name && info->dlpi_name[0] != '\0' && ::stat(info->dlpi_name, &st) == 0)
          static_cast<std::vector<edgehost::app::NamedPath>*>(list)->push_back(
              {std::string("the library ") + info->dlpi_name, info->dlpi_name});
        return 0;
      },
      &files);
  return files;
}

// Every file the run reads and writes, the dialog script's own outputs too, is refused when a
// file it writes would replace another one it uses.
void CheckRunFiles(const Options& options) {
  // Expects a bundle to have been given, which ParseOptions tests first. The preferences file goes
  // into both lists under the same option name, since it is read at start and written at exit.
  std::vector<edgehost::app::NamedPath> inputs{{"--prefs", options.prefsFile}, BundleInput(options.bundle)};
  for (edgehost::app::NamedPath& file : ProgramFiles()) inputs.push_back(std::move(file));
  std::vector<edgehost::app::NamedPath> outputs{{"--save-steps", options.saveSteps},
                                                {"--prefs", options.prefsFile}};
  if (options.dialogScript) {
    // For the verbs dump and screenshot the command's name is the output file. The option text is
    // made from verb, script and line, so a refusal can point at the command, as in "dump
    // (answers.txt:3)".
    const edgehost::app::DialogScript& script = *options.dialogScript;
    inputs.push_back({"--dialog-script", script.file});
    for (const edgehost::app::DialogCommand& command : script.commands)
      if (command.verb == "dump" || command.verb == "screenshot")
        outputs.push_back(
            {command.verb + " (" + script.file + ":" + std::to_string(command.line) + ")", command.name});
  }
  // A conflict arrives as an exception, which ParseOptions turns into a usage status.
  edgehost::app::CheckRunFiles(options.documents, inputs, outputs);
}

// Fills options from the command line. Answers -1 to go on, or the status to exit with at once
// (--help, bad usage), after saying why.
int ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i onto the value, so the loop does not see it as an argument of its own. The next
    // argument is taken as it stands, even when it starts with a dash.
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(std::string(option) + " needs a value");
      return argv[++i];
    };
    // A missing value, a bad preference or a bad --fail-call throws, and the handler below gives
    // them all the same prefix and exit status.
    try {
      // Arguments are handled from left to right, so help ends the run before later arguments are
      // looked at, while a bad option ahead of it is reported first.
      if (arg == "-h" || arg == "--help") {
        std::fputs(kUsage, stdout);
        std::fputs(edgehost::app::kDocumentUsage, stdout);
        return kExitOk;
      } else if (arg == "--locale") {
        options.locale = value("--locale");
      } else if (arg == "--record") {
        options.record = true;
      } else if (arg == "--live-objects") {
        options.liveObjects = true;
      } else if (arg == "-q" || arg == "--quiet") {
        options.quiet = true;
      } else if (arg == "--dialog-script") {
        options.dialogScript = edgehost::app::ReadDialogScript(value("--dialog-script"));
      } else if (arg == "--save-steps") {
        options.saveSteps = value("--save-steps");
      } else if (arg == "--prefs") {
        options.prefsFile = value("--prefs");
      } else if (arg == "--pref") {
        std::string text = value("--pref");
        try {
          options.prefs.push_back(edgehost::app::ParsePreferenceSetting(text));
        } catch (const std::exception& e) {
          // Wrapped once more because the parser's message does not say which of several --pref
          // options it means.
          throw std::runtime_error("--pref " + text + ": " + e.what());
        }
      } else if (arg == "--fail-call") {
        // Failures, messages and preferences add up when their option is repeated; for the single
        // values, such as the locale, the last one given wins.
        options.failCalls.push_back(ParseFailCall(value("--fail-call")));
      } else if (IsMessageOption(arg)) {
        options.messages.push_back({arg, value(arg.c_str())});
      } else if (edgehost::app::ParseDocumentOption(arg, value, options.documents)) {
      } else if (!arg.empty() && arg[0] == '-') {
        // Tested after the document options, which would otherwise be called unknown, and before
        // the bundle, so that a mistyped option is not taken for a bundle's name.
        std::fprintf(stderr, "edgeloft-host: unknown option %s (see --help)\n", arg.c_str());
        return kExitUsage;
      } else if (options.bundle.empty()) {
        options.bundle = arg;
      } else {
        std::fprintf(stderr, "edgeloft-host: one bundle only (see --help)\n");
        return kExitUsage;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
      return kExitUsage;
    }
  }
  // The checks from here on wait for the end of the loop, because options may come in any order
  // and --record may follow --save-steps.
  if (options.bundle.empty()) {
    std::fprintf(stderr, "edgeloft-host: no bundle given (see --help)\n");
    return kExitUsage;
  }
  if (!options.saveSteps.empty() && !options.record) {
    std::fprintf(stderr, "edgeloft-host: --save-steps needs --record\n");
    return kExitUsage;
  }
  try {
    // Refused before anything is read: the host reads it at start and writes it back at exit.
    if (!options.prefsFile.empty()) edgehost::checkRegularFile(options.prefsFile);
    CheckRunFiles(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    return kExitUsage;
  }
  // Negative, so that it cannot be mistaken for an exit status: --help already answers 0.
  return -1;
}

// ---- what the plug-in registered ----

std::string KeyText(char cmd, int16_t modifiers) {
  // A zero character means no shortcut and adds nothing to the line. The character E with
  // modifiers 2 gives ", key E (modifiers 2)".
  if (cmd == 0) return std::string();
  return std::string(", key ") + cmd + " (modifiers " + std::to_string(modifiers) + ")";
}

// The type is four characters packed into one number, the first in the highest byte: 0x41424344
// prints as ABCD. The closing zero makes the array a C string, so a zero byte inside the type
// would cut the text short.
std::string TypeText(ActionParamTypeID type) {
  char c[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
  return c;
}

// Called between start-up and the first message, so the enabled state printed here may change once
// --update or --menu asks the plug-in.
void List(const edgehost::Host& host) {
  std::printf("plug-in: %s (%s)\n", host.pluginName().c_str(), host.bundlePath().c_str());
  for (const auto& group : host.menuGroups())
    std::printf("menu group: %s%s\n", group.name.c_str(), group.parentItem ? " (a submenu)" : "");
  // The c_str() pointers of the temporaries built in this call last until printf returns; storing
  // one in a variable first would leave it dangling.
  for (const auto& item : host.menuItems())
    std::printf("menu item: \"%s\" in %s, %s%s%s\n", item.title.c_str(), item.group.c_str(),
                item.enabled ? "enabled" : "disabled", KeyText(item.cmdChar, item.modifiers).c_str(),
                item.submenu.empty() ? "" : (", submenu " + item.submenu).c_str());
  for (const auto& notifier : host.notifiers())
    std::printf("notifier: \"%s\" for %s\n", notifier.name.c_str(), notifier.type.c_str());
  for (const auto& timer : host.timers())
    std::printf("timer: \"%s\" every %d ticks\n", timer.name.c_str(), timer.period);
  for (const auto& event : host.actionEvents()) {
    std::printf("action: %s \"%s\" version %d, %zu parameter keys\n", event.name.c_str(),
                event.localizedName.c_str(), event.version, event.keys.size());
    for (const auto& key : event.keys)
      std::printf("  key 0x%08X %s \"%s\"%s\n", key.key, TypeText(key.type).c_str(), key.name.c_str(),
                  key.show ? "" : " (hidden)");
  }
}

// ---- the steps ----

// The host's preferences as they were left, then the ones the command line sets.
int LoadPreferences(edgehost::Host& host, const Options& options) {
  if (!options.prefsFile.empty()) {
    try {
      edgehost::app::LoadPreferencesFile(host, options.prefsFile);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
      // An unreadable preferences file counts as bad usage and stops the run before the plug-in is
      // loaded.
      return kExitUsage;
    }
  }
  // Set last, so the command line has the final word over the file. With --prefs these values are
  // kept too, since saving writes what the host holds.
  for (const auto& pref : options.prefs) host.setPreference(pref.prefix, pref.key, pref.value);
  return kExitOk;
}

// Run calls this after the shutdown, so what the plug-in changes while shutting down is saved as
// well.
int SavePreferences(const edgehost::Host& host, const Options& options) {
  if (options.prefsFile.empty()) return kExitOk;
  try {
    edgehost::app::SavePreferencesFile(host, options.prefsFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    return kExitPluginError;
  }
  return kExitOk;
}

// Locale and recording are set before the bundle loads, so they are in place when the plug-in's
// start-up code runs. An exception other than HostError passes through to main, which ends with
// the same exit status.
int StartPlugin(edgehost::Host& host, const Options& options) {
  host.setLocale(options.locale == "none" ? std::string() : options.locale);
  host.setRecording(options.record);
  try {
    host.loadBundle(options.bundle);
  } catch (const edgehost::HostError& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    return kExitLoad;
  }
  ASErr answer = host.startup();
  // Flushed before the answer is judged, so that alerts are printed for a failed start too.
  FlushAlerts(host);
  // A plug-in that answers no error but leaves its globals null counts as not started.
  if (answer != kNoErr || host.pluginGlobals() == nullptr) {
    std::fprintf(stderr, "edgeloft-host: the plug-in did not start: %s\n", AnswerCode(answer).c_str());
    return kExitLoad;
  }
  // Sent before the listing, so that whatever the plug-in registers in response to it is listed as
  // well.
  host.notify(kAIApplicationStartedNotifier);
  FlushAlerts(host);
  if (!options.quiet) List(host);
  return kExitOk;
}

// After start-up, so that only the messages and the run meet the failures.
void InjectFailures(edgehost::Host& host, const Options& options) {
  // The closing 1 limits the failure to a single call: with a skip of 5, the sixth call gets the
  // error and the seventh goes through.
  for (const FailCall& call : options.failCalls)
    host.failFunction(call.suite, call.index, kCantHappenErr, call.skip, 1);
}

// Whatever nonzero number OpenDocumentFile answers, the exit status is 2.
int OpenDocument(const Options& options) {
  return edgehost::app::OpenDocumentFile(options.documents) == 0 ? kExitOk : kExitUsage;
}

// A message's answer, or kExitUsage after saying why it could not be sent.
struct Delivery {
  // Says whether the message could be sent at all; answer means something only when this is
  // kExitOk, and the failing paths fill it with kNoErr.
  int status;
  ASErr answer;
};

Delivery SendUpdate(edgehost::Host& host, const Message& message) {
  auto item = host.findMenuItem(message.name);
  if (!item) {
    std::fprintf(stderr, "edgeloft-host: no menu item titled \"%s\"\n", message.name.c_str());
    return {kExitUsage, kNoErr};
  }
  ASErr answer = host.updateMenuItem(item->handle);
  // Looked up again because the first result predates the update and would show the old state. If
  // the plug-in has retitled the item, nothing is printed here, but its answer still counts.
  if ((item = host.findMenuItem(message.name)))
    std::printf("menu item \"%s\" is %s\n", message.name.c_str(), item->enabled ? "enabled" : "disabled");
  return {kExitOk, answer};
}

Delivery SendTimer(edgehost::Host& host, const Message& message) {
  // The first timer of that name is fired and ends the search; a second one with the same name is
  // not reached.
  for (const auto& timer : host.timers())
    if (timer.name == message.name) return {kExitOk, host.goTimer(timer.handle)};
  std::fprintf(stderr, "edgeloft-host: no timer named \"%s\"\n", message.name.c_str());
  return {kExitUsage, kNoErr};
}

Delivery PlayStep(edgehost::Host& host, const Message& message) {
  const std::string& name = message.name;
  char* end = nullptr;
  unsigned long index = std::strtoul(name.c_str(), &end, 10);
  // The count is taken when the message is delivered, so --play 0 can name a step that an earlier
  // message of this run recorded. strtoul turns "-1" into the largest unsigned long, which the
  // bound refuses along with steps past the end.
  if (name.empty() || *end != '\0' || index >= host.recordedSteps().size()) {
    std::fprintf(stderr, "edgeloft-host: no recorded step %s\n", name.c_str());
    return {kExitUsage, kNoErr};
  }
  return {kExitOk, host.playRecordedStep(index)};
}

// Does not expect --menu, which DeliverMessages handles itself because ChooseMenuItem prints its
// own answer. The last line is the --notify case.
Delivery Send(edgehost::Host& host, const Message& message) {
  if (message.option == "--update") return SendUpdate(host, message);
  if (message.option == "--timer") return SendTimer(host, message);
  if (message.option == "--play") return PlayStep(host, message);
  return {kExitOk, host.notify(message.name)};
}

// Delivers the messages in order; a message that cannot be sent ends the delivery.
int DeliverMessages(edgehost::Host& host, const Options& options) {
  // An error answered by the plug-in is remembered as 1 and the later messages still go out. A
  // message that cannot be sent returns 2 at once, in place of a 1 remembered before it.
  int status = kExitOk;
  for (const Message& message : options.messages) {
    if (message.option == "--menu") {
      // Built anew for each --menu, so each run gets the whole script from its first command and
      // its own cancel count.
      const edgehost::app::MenuOptions menu{options.dialogScript, options.documents.cancelAt};
      int chosen = edgehost::app::ChooseMenuItem(host, message.name, menu);
      if (chosen == kExitUsage) return chosen;
      Keep(status, chosen);
      continue;
    }
    Delivery d = Send(host, message);
    if (d.status != kExitOk) return d.status;
    FlushAlerts(host);
    // The offset drops the two dashes, so the line starts with "update", "timer", "notify" or
    // "play".
    std::printf("%s %s: %s\n", message.option.c_str() + 2, message.name.c_str(),
                AnswerCode(d.answer).c_str());
    if (d.answer != kNoErr) Keep(status, kExitPluginError);
  }
  return status;
}

int Finish(edgehost::Host& host, const Options& options) {
  if (!options.documents.finish) return kExitOk;
  int finished = edgehost::app::RunFinishing(host, options.documents);
  FlushAlerts(host);
  if (finished == 0) return kExitOk;
  // RunFinishing's 2 means usage here as well; other nonzero answers become 1, which keeps 3 for a
  // bundle that did not load or start.
  return finished == 2 ? kExitUsage : kExitPluginError;
}

int ReportRecording(const edgehost::Host& host, const Options& options) {
  if (!options.record) return kExitOk;
  const auto& steps = host.recordedSteps();
  std::printf("recorded steps: %zu\n", steps.size());
  if (options.saveSteps.empty()) return kExitOk;
  // Not counted as a failure: the status stays 0 and a file already there under that name is left
  // alone.
  if (steps.empty()) {
    std::fprintf(stderr, "edgeloft-host: no step was recorded: %s is not written\n",
                 options.saveSteps.c_str());
    return kExitOk;
  }
  // The list is not empty here, so the subtraction cannot wrap. Of three steps this is index 2,
  // the same number that --play would take.
  const std::size_t last = steps.size() - 1;
  try {
    edgehost::app::WriteParameters(steps[last].values, options.saveSteps,
                                   "recorded step " + std::to_string(last) + " of " + steps[last].eventName +
                                       ": play it back with --params FILE --finish");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    return kExitPluginError;
  }
  std::printf("saved recorded step %zu to %s\n", last, options.saveSteps.c_str());
  return kExitOk;
}

// What the plug-in made and has not released yet: after a finished run, all of it is a leak.
void ReportLiveObjects(const edgehost::Host& host, const Options& options) {
  if (!options.liveObjects) return;
  std::printf(
      "live host objects: %zu art sets, %zu memory blocks, %zu style parsers, %ld art outside the document\n",
      host.liveCount("artSet"), host.liveCount("block"), host.liveCount("styleParser"),
      edgehost::ArtOutsideTheDocument());
}

int WriteResults(const Options& options) {
  int written = edgehost::app::WriteResults(options.documents);
  if (written == 0) return kExitOk;
  // Mapped as in Finish: 2 stays a usage error, the rest become 1.
  return written == 2 ? kExitUsage : kExitPluginError;
}

// A failed run may leave part of its work in the document; writing that would replace the
// user's file with a half-finished one.
void WriteNothing(const Options& options) {
  const edgehost::app::DocumentOptions& d = options.documents;
  // Without a document output there is nothing to hold back, so no message is printed.
  if (d.save.empty() && d.png.empty() && d.pdf.empty()) return;
  std::fprintf(stderr, "edgeloft-host: the run failed: nothing is written (--save, --png, --pdf)\n");
}

int ShutDown(edgehost::Host& host) {
  // The answer is kept while the alerts are flushed, so they appear ahead of the line about a
  // failed shutdown.
  ASErr down = host.shutdown();
  FlushAlerts(host);
  int status = kExitOk;
  if (down != kNoErr) {
    std::fprintf(stderr, "edgeloft-host: shutdown answered %s\n", AnswerCode(down).c_str());
    status = kExitPluginError;
  }
  // These are reported for information and leave the status as it is.
  for (const std::string& call : host.unexpectedCalls())
    std::fprintf(stderr, "edgeloft-host: %s\n", call.c_str());
  return status;
}

// A failure in the first two steps returns at once, without a shutdown and without touching the
// preferences file. From OpenDocument on a failure is only noted, and control still reaches
// ShutDown and SavePreferences unless an exception leaves the function.
int Run(const Options& options) {
  edgehost::Host host;
  if (int loaded = LoadPreferences(host, options)) return loaded;
  if (int started = StartPlugin(host, options)) return started;
  InjectFailures(host, options);
  int status = OpenDocument(options);
  // Each of these steps needs the one before it to have succeeded; a failed open means no message
  // is delivered and nothing is finished.
  if (status == kExitOk) status = DeliverMessages(host, options);
  if (status == kExitOk) status = Finish(host, options);
  // Noted before the recording is reported: a step file that cannot be written makes the exit
  // status 1 but must not keep the document's results from being written.
  const bool ran = status == kExitOk;
  Keep(status, ReportRecording(host, options));
  // Counted before the shutdown, while the plug-in has not yet had its chance to release what it
  // still holds.
  ReportLiveObjects(host, options);
  if (ran)
    Keep(status, WriteResults(options));
  else
    WriteNothing(options);
  Keep(status, ShutDown(host));
  Keep(status, SavePreferences(host, options));
  return status;
}

} // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write should fail and be reported, not end the program unseen.
  std::signal(SIGXFSZ, SIG_IGN);
  // Set up ahead of the parsing and the run, so it is in place before the first output is written.
  edgehost::removeTemporaryFilesOnSignals();
  Options options;
  int parsed = ParseOptions(argc, argv, options);
  // Tests for zero as well, since --help answers 0 and must end the program too.
  if (parsed >= 0) return parsed;
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    // Reached by what the steps do not catch themselves; it ends with the load status even if the
    // bundle had started.
    return kExitLoad;
  }
}
