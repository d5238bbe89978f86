#include "MenuCommand.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "DocumentCommands.h"

namespace edgehost {
namespace app {

namespace {

// A local X server listens on an abstract socket or on its file in /tmp/.X11-unix; Qt aborts the
// process when it cannot connect, so the host asks first.
bool LocalXServerAnswers(const std::string& number) {
  const std::string path = "/tmp/.X11-unix/X" + number;
  for (bool abstract : {true, false}) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::size_t offset = abstract ? 1 : 0; // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    ::close(fd);
    if (connected) return true;
  }
  return false;
}

bool XDisplayAnswers(const char* display) {
  if (display == nullptr || *display == '\0') return false;
  const std::string text = display;
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = text.substr(0, colon);
  std::string number = text.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  if (!host.empty() && host != "unix") return true; // a display elsewhere: Qt finds out
  return LocalXServerAnswers(number);
}

bool Headless(const std::string& platform) {
  return platform == "offscreen" || platform == "minimal";
}

// Until the plug-in has made an application, windows need a platform that can be reached; when
// there is none, Qt's offscreen platform keeps the application from aborting the process.
void ArrangeTheDialog(const MenuOptions& options) {
  const bool display = HaveDisplay();
  if (!display && !QCoreApplication::instance()) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (options.script)
    DialogWatch::ArmScript(*options.script);
  else if (!display)
    DialogWatch::ArmRefusal();
  else
    DialogWatch::Disarm(); // a person works the dialog
}

} // namespace

bool HaveDisplay() {
  if (QCoreApplication::instance()) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return !Headless(QGuiApplication::platformName().toStdString());
  }
  const QByteArray requested = qgetenv("QT_QPA_PLATFORM");
  const std::string platform = requested.left(requested.indexOf(':')).toStdString();
  if (Headless(platform)) return false;
  if (platform.rfind("wayland", 0) == 0) return !qgetenv("WAYLAND_DISPLAY").isEmpty();
  if (platform.empty() || platform == "xcb") return XDisplayAnswers(std::getenv("DISPLAY"));
  return true; // a platform of its own that someone chose
}

int ChooseMenuItem(Host& host, const std::string& title, const MenuOptions& options) {
  auto item = host.findMenuItem(title);
  if (!item) {
    std::fprintf(stderr, "edgeloft-host: no menu item titled \"%s\"\n", title.c_str());
    return 2;
  }
  // A menu asks the plug-in whether the item can be chosen before it shows it.
  ASErr updated = host.updateMenuItem(item->handle);
  if (updated != kNoErr) {
    std::printf("update %s: %s\n", title.c_str(), AnswerCode(updated).c_str());
    return 1;
  }
  if (!host.findMenuItem(title)->enabled) {
    std::fprintf(stderr, "edgeloft-host: menu item \"%s\" is disabled: it cannot be chosen\n", title.c_str());
    return 2;
  }

  ArrangeTheDialog(options);
  RunSummary summary(options.cancelAt);
  ASErr answer = host.goMenuItem(item->handle);
  DialogOutcome dialog = DialogWatch::Disarm();
  FlushAlerts(host);
  std::printf("menu %s: %s\n", title.c_str(), AnswerCode(answer).c_str());
  summary.Print();

  if (dialog.refused) {
    std::fprintf(stderr,
                 "edgeloft-host: menu item \"%s\" opened a dialog, and there is no display to show it on: "
                 "run with a display, or answer the dialog with --dialog-script FILE; the dialog was "
                 "cancelled\n",
                 title.c_str());
    return 2;
  }
  if (!dialog.failure.empty()) {
    std::fprintf(stderr, "edgeloft-host: the dialog script failed: %s\n", dialog.failure.c_str());
    return 2;
  }
  if (options.script && !dialog.shown)
    std::printf("menu %s showed no dialog: the dialog script was not used\n", title.c_str());
  return answer == kNoErr ? 0 : 1;
}

} // namespace app
} // namespace edgehost
