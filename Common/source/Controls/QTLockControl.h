#pragma once

#include <QRect>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;

// A chain lock beside a group of rows: a bracket over the widget's height with a two-link chain in
// its gap. A click on the chain toggles it between open and locked.
class QTLockControl : public QWidget {
  Q_OBJECT
  // Readable by name, so that a host working the dialog from a script can see the state.
  Q_PROPERTY(bool locked MEMBER locked)
 public:
  enum Direction {
    GlyphLeft = 0, // chain at the left edge, the bracket's arms running right
    GlyphRight = 1 // the mirror image
  };

  explicit QTLockControl(QWidget* parent);
  ~QTLockControl() override;

  // Stores the side of the glyph and repaints at once.
  void setDirection(Direction direction);

  Direction direction;
  // The toggle state; assigning it shows only at the next repaint.
  bool locked;
  // Where a mouse release toggles: around the chain, computed by each paint (null until then).
  QRect hitRect;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
