#include "ColorPicker.h"

#include <QApplication>
#include <QColorDialog>

#include <cstdlib>
#include <deque>
#include <locale>
#include <sstream>

namespace color_picker {

namespace {

std::deque<std::string>& Queue() {
  static std::deque<std::string> queue;
  return queue;
}

int picks = 0;
QColor lastStart;
// How many answers of the environment's list have been used.
size_t environmentUsed = 0;

// The next scripted answer, or false when the picks are not scripted.
bool NextScripted(std::string* text) {
  if (!Queue().empty()) {
    *text = Queue().front();
    Queue().pop_front();
    return true;
  }
  const char* env = std::getenv("EDGELOFT_COLOR_PICKER");
  if (!env || !*env) return false;
  std::vector<std::string> answers;
  std::string item;
  std::istringstream list(env);
  while (std::getline(list, item, ';')) answers.push_back(item);
  if (answers.empty()) return false;
  const size_t index = environmentUsed < answers.size() ? environmentUsed : answers.size() - 1;
  ++environmentUsed;
  *text = answers[index];
  return true;
}

} // namespace

bool ParseAnswer(const std::string& text, Answer* answer) {
  std::string cleaned = text;
  for (char& ch : cleaned) {
    if (ch == ',') ch = ' ';
  }
  std::istringstream in(cleaned);
  in.imbue(std::locale::classic());
  std::string word;
  if (!(in >> word)) return false;
  Answer a;
  int numbers = 0;
  if (word == "cancel") {
    a.kind = Answer::Cancelled;
  } else if (word.size() == 7 && word[0] == '#') {
    const QColor c(QString::fromStdString(word));
    if (!c.isValid()) return false;
    a.kind = Answer::Rgb;
    a.values[0] = c.redF();
    a.values[1] = c.greenF();
    a.values[2] = c.blueF();
  } else if (word == "rgb") {
    a.kind = Answer::Rgb;
    numbers = 3;
  } else if (word == "gray") {
    a.kind = Answer::Gray;
    numbers = 1;
  } else if (word == "cmyk") {
    a.kind = Answer::Cmyk;
    numbers = 4;
  } else if (word == "custom") {
    // The name is every word up to the tint, the last one.
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    if (words.size() < 2) return false;
    std::istringstream tint(words.back());
    tint.imbue(std::locale::classic());
    std::string rest;
    if (!(tint >> a.values[0]) || (tint >> rest)) return false;
    words.pop_back();
    a.kind = Answer::Custom;
    for (const std::string& part : words) a.name += (a.name.empty() ? "" : " ") + part;
  } else if (word == "pattern") {
    a.kind = Answer::Pattern;
  } else if (word == "gradient") {
    a.kind = Answer::Gradient;
  } else if (word == "none") {
    a.kind = Answer::None;
  } else {
    return false;
  }
  for (int i = 0; i < numbers; ++i) {
    if (!(in >> a.values[i])) return false;
  }
  std::string rest;
  if (in >> rest) return false;
  *answer = a;
  return true;
}

Answer Pick(const QColor& start, const QString& title) {
  ++picks;
  lastStart = start;
  Answer answer;
  std::string scripted;
  if (NextScripted(&scripted)) {
    // A script the picker cannot read answers as a cancel, so a typo never invents a colour.
    if (!ParseAnswer(scripted, &answer)) answer = Answer();
    return answer;
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return answer;
  const QColor chosen = QColorDialog::getColor(start, QApplication::activeWindow(), title);
  if (!chosen.isValid()) return answer;
  answer.kind = Answer::Rgb;
  answer.values[0] = chosen.redF();
  answer.values[1] = chosen.greenF();
  answer.values[2] = chosen.blueF();
  return answer;
}

void Script(const std::vector<std::string>& answers) {
  for (const std::string& a : answers) Queue().push_back(a);
}

void ClearScript() {
  Queue().clear();
  environmentUsed = 0;
}

int PickCount() {
  return picks;
}
QColor LastStart() {
  return lastStart;
}

} // namespace color_picker
