#pragma once

// The host's colour picker: a Qt colour dialog for a person, or a scripted answer for tests.
//
// Answers are scripted, in this order of precedence:
//  1. the in-process queue filled by Script() (one answer per pick, taken in order);
//  2. the environment variable EDGELOFT_COLOR_PICKER: answers separated by ';', one per pick in
//     order, the last one repeating once the others are used;
//  3. otherwise the real dialog is shown and the person's choice returned.
// An answer's text is one of
//   cancel                  the user closed the picker without choosing
//   #rrggbb                 an RGB colour in hexadecimal
//   rgb R G B               an RGB colour, components from 0 to 1
//   gray G | cmyk C M Y K   a colour of that kind, components from 0 to 1
//   custom NAME T           the document's custom colour NAME (may hold blanks) at tint T
//   pattern | gradient | none   a paint that is not a plain colour
// (numbers separated by blanks or commas, always with a decimal point).

#include <QColor>
#include <QString>

#include <string>
#include <vector>

namespace color_picker {

struct Answer {
  enum Kind { Cancelled, Rgb, Gray, Cmyk, Custom, Pattern, Gradient, None };
  Kind kind = Cancelled;
  double values[4] = {0, 0, 0, 0}; // a custom colour's tint in values[0]
  std::string name;                // a custom colour's name
};

// Reads one answer's text; false when it is none of the forms above.
bool ParseAnswer(const std::string& text, Answer* answer);

// Asks for a colour, starting from the given one. Without a Qt application object no dialog can be
// shown and an unscripted pick is cancelled.
Answer Pick(const QColor& start, const QString& title);

// The test interface: queue answers for the next picks, forget them, and see what was asked.
void Script(const std::vector<std::string>& answers);
void ClearScript();
int PickCount();
QColor LastStart();

} // namespace color_picker
