// edgeloft-host: loads a plug-in bundle into the stand-in host, starts it, lists what it
// registered, delivers the messages asked for and shuts it down.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DocumentCommands.h"
#include "edgehost/Host.h"

namespace {

enum ExitCode { kExitOk = 0, kExitPluginError = 1, kExitUsage = 2, kExitLoad = 3 };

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
    "  --menu TITLE        choose the menu item with this title\n"
    "  --update TITLE      ask the plug-in to update the menu item with this title\n"
    "  --timer NAME        fire the timer of this name\n"
    "  --notify TYPE       send a notifier message of this type\n"
    "  --play N            play recorded action step N (from 0) back\n"
    "  -q, --quiet         do not list what the plug-in registered\n"
    "\n"
    "Exit status: 0 success; 1 a message answered an error; 2 bad usage; 3 the bundle did not load or\n"
    "start.\n";

std::string Code(ASErr code) {
  uint32_t u = static_cast<uint32_t>(code);
  char c[5] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u), 0};
  bool printable = true;
  for (int i = 0; i < 4; ++i) printable = printable && c[i] >= 0x20 && c[i] < 0x7F;
  std::string text = std::to_string(code);
  if (printable && code != 0) text += std::string(" ('") + c + "')";
  return text;
}

std::string KeyText(char cmd, int16_t modifiers) {
  if (cmd == 0) return std::string();
  return std::string(", key ") + cmd + " (modifiers " + std::to_string(modifiers) + ")";
}

std::string TypeText(ActionParamTypeID type) {
  char c[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
  return c;
}

void List(const edgehost::Host& host) {
  std::printf("plug-in: %s (%s)\n", host.pluginName().c_str(), host.bundlePath().c_str());
  for (const auto& group : host.menuGroups())
    std::printf("menu group: %s%s\n", group.name.c_str(), group.parentItem ? " (a submenu)" : "");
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

void FlushAlerts(edgehost::Host& host) {
  for (const std::string& alert : host.alerts()) std::fprintf(stderr, "alert: %s\n", alert.c_str());
  host.clearAlerts();
}

// The document options live in DocumentCommands.cpp; a bad value ends the program here.
bool ParseDocumentOptionOrExit(const std::string& arg, const std::function<std::string(const char*)>& value,
                               edgehost::app::DocumentOptions& documents) {
  try {
    return edgehost::app::ParseDocumentOption(arg, value, documents);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    std::exit(kExitUsage);
  }
}

} // namespace

int main(int argc, char** argv) {
  std::string bundle, locale = "en_US";
  bool quiet = false, record = false;
  std::vector<std::pair<std::string, std::string>> messages;
  edgehost::app::DocumentOptions documents;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "edgeloft-host: %s needs a value\n", option);
        std::exit(kExitUsage);
      }
      return argv[++i];
    };
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs(edgehost::app::kDocumentUsage, stdout);
      return kExitOk;
    } else if (arg == "--locale") {
      locale = value("--locale");
    } else if (arg == "--record") {
      record = true;
    } else if (arg == "-q" || arg == "--quiet") {
      quiet = true;
    } else if (arg == "--menu" || arg == "--update" || arg == "--timer" || arg == "--notify" ||
               arg == "--play") {
      messages.emplace_back(arg, value(arg.c_str()));
    } else if (ParseDocumentOptionOrExit(arg, value, documents)) {
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "edgeloft-host: unknown option %s (see --help)\n", arg.c_str());
      return kExitUsage;
    } else if (bundle.empty()) {
      bundle = arg;
    } else {
      std::fprintf(stderr, "edgeloft-host: one bundle only (see --help)\n");
      return kExitUsage;
    }
  }
  if (bundle.empty()) {
    std::fprintf(stderr, "edgeloft-host: no bundle given (see --help)\n");
    return kExitUsage;
  }

  try {
    edgehost::Host host;
    host.setLocale(locale == "none" ? std::string() : locale);
    host.setRecording(record);
    try {
      host.loadBundle(bundle);
    } catch (const edgehost::HostError& e) {
      std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
      return kExitLoad;
    }
    ASErr answer = host.startup();
    FlushAlerts(host);
    if (answer != kNoErr || host.pluginGlobals() == nullptr) {
      std::fprintf(stderr, "edgeloft-host: the plug-in did not start: %s\n", Code(answer).c_str());
      return kExitLoad;
    }
    host.notify(kAIApplicationStartedNotifier);
    FlushAlerts(host);
    if (!quiet) List(host);
    if (edgehost::app::OpenDocumentFile(documents) != 0) return kExitUsage;

    int status = kExitOk;
    for (const auto& message : messages) {
      ASErr result = kNoErr;
      const std::string& what = message.first;
      const std::string& name = message.second;
      if (what == "--menu" || what == "--update") {
        auto item = host.findMenuItem(name);
        if (!item) {
          std::fprintf(stderr, "edgeloft-host: no menu item titled \"%s\"\n", name.c_str());
          status = kExitUsage;
          break;
        }
        result = what == "--menu" ? host.goMenuItem(item->handle) : host.updateMenuItem(item->handle);
        if (what == "--update" && (item = host.findMenuItem(name)))
          std::printf("menu item \"%s\" is %s\n", name.c_str(), item->enabled ? "enabled" : "disabled");
      } else if (what == "--timer") {
        AITimerHandle timer = nullptr;
        for (const auto& t : host.timers())
          if (t.name == name) timer = t.handle;
        if (timer == nullptr) {
          std::fprintf(stderr, "edgeloft-host: no timer named \"%s\"\n", name.c_str());
          status = kExitUsage;
          break;
        }
        result = host.goTimer(timer);
      } else if (what == "--notify") {
        result = host.notify(name);
      } else if (what == "--play") {
        char* end = nullptr;
        unsigned long index = std::strtoul(name.c_str(), &end, 10);
        if (name.empty() || *end != '\0' || index >= host.recordedSteps().size()) {
          std::fprintf(stderr, "edgeloft-host: no recorded step %s\n", name.c_str());
          status = kExitUsage;
          break;
        }
        result = host.playRecordedStep(index);
      }
      FlushAlerts(host);
      std::printf("%s %s: %s\n", what.c_str() + 2, name.c_str(), Code(result).c_str());
      if (result != kNoErr) status = kExitPluginError;
    }
    if (documents.finish && status == kExitOk) {
      int finished = edgehost::app::RunFinishing(host, documents);
      FlushAlerts(host);
      if (finished != 0) status = finished == 2 ? kExitUsage : kExitPluginError;
    }
    if (record) std::printf("recorded steps: %zu\n", host.recordedSteps().size());
    if (int written = edgehost::app::WriteResults(documents))
      if (status == kExitOk) status = written == 2 ? kExitUsage : kExitPluginError;

    ASErr down = host.shutdown();
    FlushAlerts(host);
    if (down != kNoErr) {
      std::fprintf(stderr, "edgeloft-host: shutdown answered %s\n", Code(down).c_str());
      if (status == kExitOk) status = kExitPluginError;
    }
    for (const std::string& call : host.unexpectedCalls())
      std::fprintf(stderr, "edgeloft-host: %s\n", call.c_str());
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edgeloft-host: %s\n", e.what());
    return kExitLoad;
  }
}
