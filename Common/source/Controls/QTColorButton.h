#pragma once

#include <QPushButton>

#include "TELVAR_Color.h"

class QPaintEvent;

// A push button shown as a flat swatch of a colour of any space, painted as the host converts it to
// RGB. It takes no keyboard focus.
class QTColorButton : public QPushButton {
  Q_OBJECT
 public:
  QTColorButton(telvar_fl::Color color, QWidget* parent);
  ~QTColorButton() override;

  // Replaces the colour and repaints at once.
  void setColor(telvar_fl::Color c);
  telvar_fl::Color getColor();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  telvar_fl::Color color;
};
