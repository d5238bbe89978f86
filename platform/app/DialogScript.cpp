#include "DialogScript.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "Numbers.h"
#include "TextFile.h"
#include "edgehost/document_io.h"
#include "edgehost/files.h"
#include "edgehost/render.h"

namespace edgehost {
namespace app {

namespace {

const char* const kVerbs[] = {"type", "click", "choose", "key", "close", "dump", "screenshot"};

struct KeyName {
  const char* name;
  Qt::Key key;
  const char* text;
};
const KeyName kKeys[] = {{"Escape", Qt::Key_Escape, "\x1b"},
                         {"Return", Qt::Key_Return, "\r"},
                         {"Enter", Qt::Key_Enter, "\r"},
                         {"Tab", Qt::Key_Tab, "\t"}};

const KeyName* FindKey(const std::string& name) {
  for (const KeyName& k : kKeys)
    if (name == k.name) return &k;
  return nullptr;
}

bool KnownVerb(const std::string& verb) {
  for (const char* v : kVerbs)
    if (verb == v) return true;
  return false;
}

bool WholeNumber(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || n < 0 || n > 100000) return false;
  value = static_cast<int>(n);
  return true;
}

// Splits "verb name rest": the verb and name at spaces, the rest as it stands.
DialogCommand ParseLine(const std::string& line, int number) {
  DialogCommand c;
  c.line = number;
  std::size_t verbEnd = line.find(' ');
  c.verb = line.substr(0, verbEnd);
  if (!KnownVerb(c.verb)) throw std::runtime_error("unknown command \"" + c.verb + "\"");
  std::string rest = verbEnd == std::string::npos ? std::string() : line.substr(verbEnd + 1);
  if (c.verb == "close") {
    if (!rest.empty()) throw std::runtime_error("close takes nothing more");
    return c;
  }
  if (c.verb == "dump" || c.verb == "screenshot" || c.verb == "key" || c.verb == "click") {
    c.name = rest;
  } else {
    std::size_t nameEnd = rest.find(' ');
    c.name = rest.substr(0, nameEnd);
    if (nameEnd != std::string::npos) c.text = rest.substr(nameEnd + 1);
  }
  if (c.name.empty())
    throw std::runtime_error(c.verb + " needs a " +
                             (c.verb == "dump" || c.verb == "screenshot" ? "file"
                              : c.verb == "key"                          ? "key"
                                                                         : "control name"));
  if (c.verb == "key" && !FindKey(c.name))
    throw std::runtime_error("unknown key \"" + c.name + "\" (Escape, Return, Enter or Tab)");
  int index = 0;
  if (c.verb == "choose" && !WholeNumber(c.text, index))
    throw std::runtime_error("choose takes a control name and an item index from 0");
  return c;
}

void SendKey(QWidget* target, Qt::Key key, const QString& text) {
  QPointer<QWidget> guard(target);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  if (!guard) return;
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// The keys a script types one by one. A field relays out its whole text at every key, so
// typing a long text key by key is quadratic; the text past these keys comes as one key event
// that carries it all, as Qt's key compression delivers typing that runs ahead of the program.
constexpr int kSingleKeys = 1000;

// Whether the command that runs now has run past the watchdog's time. A command's own loops ask,
// since the watchdog's timer cannot reach into a command that does not return to the event loop.
bool Overdue();

// Characters as the keyboard sends them: a key code for letters and digits, the text for all.
// Answers false when the watchdog stopped the typing.
bool SendText(QWidget* target, const QString& text) {
  QPointer<QWidget> guard(target);
  const int keys = std::min<int>(text.size(), kSingleKeys);
  for (int i = 0; i < keys && guard; ++i) {
    if (Overdue()) return false;
    const QChar upper = text[i].toUpper();
    Qt::Key key =
        (upper.isLetterOrNumber() && upper.unicode() < 0x80) ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
    SendKey(target, key, QString(text[i]));
  }
  if (keys == text.size() || !guard) return true;
  // Keys without a printable character type nothing one by one either.
  QString rest;
  rest.reserve(text.size() - keys);
  for (int i = keys; i < text.size(); ++i)
    if (text[i].isPrint() || text[i].isSurrogate()) rest += text[i];
  if (rest.isEmpty()) return true;
  if (Overdue()) return false;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, rest, false,
                  static_cast<ushort>(std::min(rest.size(), 0xFFFF)));
  QApplication::sendEvent(target, &press);
  return true;
}

void ClickAtCentre(QWidget* w) {
  w->repaint(); // controls that work out where they take a click while painting need one first
  QPointF centre(w->width() / 2.0, w->height() / 2.0);
  QPointF global = w->mapToGlobal(centre.toPoint());
  QPointer<QWidget> guard(w);
  QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  if (!guard) return;
  QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// What keeps a person's click at the control's centre from reaching it: no size, or something
// else over that point. "" when the click reaches the control or a part of it.
std::string Unreachable(QWidget* window, QWidget* w) {
  if (w->width() <= 0 || w->height() <= 0) return "the click does not reach it: it has no size";
  const QPoint centre = w->mapTo(window, QPointF(w->width() / 2.0, w->height() / 2.0).toPoint());
  QWidget* hit = window->rect().contains(centre) ? window->childAt(centre) : nullptr;
  if (hit == w || (hit && w->isAncestorOf(hit))) return std::string();
  if (!hit) return "the click does not reach it: its centre lies outside the window's controls";
  const QString over =
      hit->objectName().isEmpty() ? QString::fromLatin1(hit->metaObject()->className()) : hit->objectName();
  return "the click does not reach it: its centre lies under " + over.toStdString();
}

QWidget* FocusTarget(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() == window) return focus;
  focus = window->focusWidget();
  return focus ? focus : window;
}

std::string Quoted(const QString& text) {
  std::string out = "\"";
  for (char c : text.toStdString()) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string Flag(bool on) {
  return on ? "1" : "0";
}

std::string DumpLine(QWidget* w) {
  std::string checked = "-", index = "-", value = "-", text = "-";
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->isCheckable()) checked = Flag(b->isChecked());
    text = Quoted(b->text());
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (g->isCheckable()) checked = Flag(g->isChecked());
    text = Quoted(g->title());
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    index = std::to_string(c->currentIndex());
    text = Quoted(c->currentText());
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    text = Quoted(l->text());
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    text = Quoted(e->text());
  }
  // A chain lock is a control of the plug-in's own, known by the state it gives by name.
  const QVariant locked = w->property("locked");
  if (locked.type() == QVariant::Bool) checked = Flag(locked.toBool());
  if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) value = ExactNumber(d->value());
  if (auto* s = qobject_cast<QSpinBox*>(w)) value = std::to_string(s->value());
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) text = Quoted(s->text());
  return w->objectName().toStdString() + " " + w->metaObject()->className() +
         " enabled=" + Flag(w->isEnabled()) + " shown=" + Flag(w->isVisible()) + " checked=" + checked +
         " index=" + index + " value=" + value + " text=" + text;
}

// Written as every file the host writes: whole or not at all, never through a stale name.
std::string WriteWhole(const std::string& file, const std::string& bytes) {
  try {
    replaceFile(file, bytes);
  } catch (const std::exception& e) {
    return e.what();
  }
  return std::string();
}

std::string Dump(QWidget* window, const std::string& file) {
  std::string text;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue; // Qt's own parts
    text += DumpLine(w) + "\n";
  }
  return WriteWhole(file, text);
}

std::string Type(QWidget* w, const std::string& text) {
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
    s->selectAll();
  else if (auto* e = qobject_cast<QLineEdit*>(w))
    e->selectAll();
  else
    return "cannot type into a " + std::string(w->metaObject()->className());
  QPointer<QWidget> guard(w);
  w->setFocus(Qt::OtherFocusReason);
  if (!SendText(w, QString::fromStdString(text)))
    return "stopped by the watchdog, still typing past its time";
  if (guard) SendKey(w, Qt::Key_Return, QStringLiteral("\r"));
  return std::string();
}

std::string Choose(QWidget* w, const std::string& text) {
  auto* combo = qobject_cast<QComboBox*>(w);
  if (!combo) return "cannot choose in a " + std::string(w->metaObject()->className());
  int index = 0;
  WholeNumber(text, index);
  if (index >= combo->count())
    return "has no item " + text + " (" + std::to_string(combo->count()) + " items)";
  QPointer<QComboBox> guard(combo);
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  if (guard) emit combo->textActivated(combo->itemText(index));
  return std::string();
}

// ---- the watch ----

struct ScriptRun {
  DialogScript script;
  QElapsedTimer settling; // since the script first waited for the window to settle
  std::size_t next = 0;   // the command to run next
  bool finished = false;  // every command ran
  bool running = false;   // a command has not returned yet: it runs a window's loop of its own
};

struct WatchState {
  DialogWatch::Answer answer; // waiting for a window
  DialogOutcome outcome;
  std::shared_ptr<ScriptRun> run;
  int watchdogMilliseconds = 5000;
  QElapsedTimer command; // since the script's running command started; invalid between commands
};

WatchState& State() {
  static WatchState state;
  return state;
}

bool Overdue() {
  const WatchState& s = State();
  return s.command.isValid() && s.command.elapsed() > s.watchdogMilliseconds;
}

class ShowFilter : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Show || !State().answer || !object->isWidgetType()) return false;
    QWidget* w = static_cast<QWidget*>(object);
    if (!w->isWindow() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog)) return false;
    DialogWatch::Answer answer = std::move(State().answer);
    State().answer = nullptr;
    State().outcome.shown = true;
    QPointer<QWidget> window(w);
    // Once the window is up and its loop runs, as a person would start working it.
    QTimer::singleShot(0, w, [answer, window] {
      if (window) answer(window);
    });
    return false;
  }
};

// Called from inside the application's constructor when the plug-in makes one, or at once.
void InstallFilter() {
  static ShowFilter* filter = new ShowFilter; // lives as long as the process, across applications
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(filter);
}

// Whether the window is as a person sees it before working it: on the screen (its platform
// window exposed, so controls that work out where they take a click while painting have painted)
// with every layout done.
bool Settled(QWidget* window) {
  const QWindow* handle = window->windowHandle();
  if (!window->isVisible() || !handle || !handle->isExposed()) return false;
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  return true;
}

void RunNext(QPointer<QWidget> window, std::shared_ptr<ScriptRun> run) {
  if (!window || run != State().run) return;
  const auto& commands = run->script.commands;
  if (run->next < commands.size() && !Settled(window)) {
    if (!run->settling.isValid()) run->settling.start();
    if (run->settling.elapsed() > State().watchdogMilliseconds)
      DialogWatch::Fail(window, run->script.file + ": the dialog did not come on the screen");
    else
      QTimer::singleShot(10, window, [window, run] { RunNext(window, run); });
    return;
  }
  if (run->next == commands.size()) {
    run->finished = true;
    QTimer::singleShot(State().watchdogMilliseconds, window, [window, run] {
      if (window && window->isVisible() && run == State().run)
        DialogWatch::Fail(window, run->script.file + ": the script ended and left the dialog open");
    });
    return;
  }
  const DialogCommand& command = commands[run->next++];
  const std::string where = run->script.file + ":" + std::to_string(command.line) + ": ";
  // A command that opens a window over the dialog (the colour picker) returns only once that
  // window closes; the watchdog closes it when nothing else does.
  const std::size_t index = run->next;
  QTimer::singleShot(State().watchdogMilliseconds, window, [window, run, index, where] {
    if (run == State().run && run->running && run->next == index)
      DialogWatch::Fail(window, where + "the command opened a window that was left open");
  });
  run->running = true;
  State().command.start();
  std::string failure = RunDialogCommand(window, command);
  State().command.invalidate();
  run->running = false;
  if (!failure.empty()) DialogWatch::Fail(window, where + failure);
  if (!State().outcome.failure.empty()) return;
  QTimer::singleShot(0, window, [window, run] { RunNext(window, run); });
}

} // namespace

DialogScript ReadDialogScript(const std::string& file) {
  std::istringstream in(ReadTextFile(file));
  DialogScript script;
  script.file = file;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    try {
      script.commands.push_back(ParseLine(line.substr(start), number));
    } catch (const std::exception& e) {
      throw std::runtime_error(file + ":" + std::to_string(number) + ": " + e.what());
    }
  }
  return script;
}

std::string RunDialogCommand(QWidget* window, const DialogCommand& command) {
  const std::string& verb = command.verb;
  if (verb == "close") {
    window->close();
    return std::string();
  }
  if (verb == "key") {
    const KeyName* key = FindKey(command.name);
    SendKey(FocusTarget(window), key->key, QString::fromLatin1(key->text));
    return std::string();
  }
  if (verb == "dump") return Dump(window, command.name);
  if (verb == "screenshot")
    return WriteWhole(command.name, encodePng(window->grab().toImage()).toStdString());
  QWidget* w = window->findChild<QWidget*>(QString::fromStdString(command.name));
  const std::string what = verb + " " + command.name + ": ";
  if (!w) return what + "no control of that name";
  if (!w->isVisible()) return what + "the control is hidden";
  if (!w->isEnabled()) return what + "the control is disabled";
  std::string failure;
  if (verb == "type") {
    failure = Type(w, command.text);
  } else if (verb == "choose") {
    failure = Choose(w, command.text);
  } else if ((failure = Unreachable(window, w)).empty()) {
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      button->click();
    else
      ClickAtCentre(w);
  }
  return failure.empty() ? failure : what + failure;
}

void DialogWatch::Arm(Answer answer) {
  WatchState& s = State();
  s.answer = std::move(answer);
  s.outcome = DialogOutcome();
  s.run.reset();
  static bool registered = false;
  if (QCoreApplication::instance()) {
    InstallFilter();
  } else if (!registered) {
    qAddPreRoutine(InstallFilter); // also runs for every application made later
    registered = true;
  }
}

void DialogWatch::ArmScript(const DialogScript& script) {
  auto run = std::make_shared<ScriptRun>();
  run->script = script;
  Arm([run](QWidget* window) {
    State().run = run;
    RunNext(window, run);
  });
}

void DialogWatch::ArmRefusal() {
  Arm([](QWidget* window) {
    State().outcome.refused = true;
    window->close();
  });
}

DialogOutcome DialogWatch::Disarm() {
  WatchState& s = State();
  if (s.run && s.run->next < s.run->script.commands.size() && s.outcome.failure.empty()) {
    const DialogCommand& command = s.run->script.commands[s.run->next];
    s.outcome.failure = s.run->script.file + ":" + std::to_string(command.line) +
                        ": the dialog had closed before this command";
  }
  DialogOutcome outcome = s.outcome;
  s.answer = nullptr;
  s.outcome = DialogOutcome();
  s.run.reset();
  return outcome;
}

void DialogWatch::Fail(QWidget* window, const std::string& failure) {
  if (State().outcome.failure.empty()) State().outcome.failure = failure;
  // A window the failed command opened over the dialog goes first, or its own loop keeps running.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != window) modal->close();
  if (window) window->close();
}

void DialogWatch::SetWatchdogSeconds(double seconds) {
  State().watchdogMilliseconds = static_cast<int>(seconds * 1000);
}

} // namespace app
} // namespace edgehost
