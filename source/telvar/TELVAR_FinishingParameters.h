#pragma once

// The finishing settings as plain values. Lengths are in document points (72 per inch).

#include <cstdint>
#include <string>

#include <libxml/tree.h>

#include "TELVAR_Color.h"
#include "TELVAR_Geometry.h"
#include "TELVAR_Units.h"

namespace telvar_fl {

class BleedParameters {
 public:
  // Values of FillStyle; the dialog's fill-type list uses the same numbers as item indexes.
  enum FillStyleKind { COLORED = 0, MIRRORED = 1, DUPLICATED = 2, NONE = 3 };

  BleedParameters();
  virtual ~BleedParameters();

  // XML form (root "BleedParameters").
  static std::string GetXML(BleedParameters params);
  static BleedParameters FromXML(std::string xml);

  // Side flags run top, bottom, left, right; offsets run left, bottom, right, top.
  bool AddTopBleed;
  bool AddBottomBleed;
  bool AddLeftBleed;
  bool AddRightBleed;
  double LeftOffset;
  double BottomOffset;
  double RightOffset;
  double TopOffset;
  int FillStyle;
  telvar_fl::Color FillColor; // coloured bleed, and the colour the marks are given
  bool AddFoldMarks;
  bool AddTrimMarks;
  bool AddCornerMarks;
  bool Locked;    // the dialog's lock tying the four sides; the engine ignores it
  bool Rasterize; // flatten mirrored bleed; meaningful with MIRRORED only
};

// Some side is on with an offset above zero (a NaN offset is not above zero). Only then does the
// engine draw bleed and marks, and a run give the document BleedRect as its crop box.
bool BleedActive(const BleedParameters& bleed);
// The trim grown by the offset of every enabled side, whatever its sign.
Rect BleedRect(const Rect& trim, const BleedParameters& bleed);

class GrommetMarkParameters {
 public:
  // The side selector; also the order of the four placement records and the four insets.
  enum Direction { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3 };
  enum PlacementStyle { SPACING = 0, NUMBER = 1 };

  struct GrommetPlacement {
    bool add = true;
    int style = SPACING;
    double spacing = 0.0;     // approximate spacing, points (SPACING)
    std::uint32_t number = 2; // grommets on the side, both end grommets included (NUMBER)
  };

  GrommetMarkParameters();
  GrommetMarkParameters(const GrommetMarkParameters& other);
  GrommetMarkParameters& operator=(const GrommetMarkParameters& other) = default;
  virtual ~GrommetMarkParameters();

  // XML form (root "GrommetParameters") and its per-side element.
  static std::string GetXML(GrommetMarkParameters params);
  static GrommetMarkParameters FromXML(std::string xml);
  static xmlNodePtr GetGrommetPlacementNode(Direction direction, GrommetMarkParameters* params);
  static void SetGrommetPlacementNode(xmlNode* node, GrommetMarkParameters* params, Direction direction);

  double Size;
  telvar_fl::Color Color;
  double TopInset;
  double BottomInset;
  double LeftInset;
  double RightInset;
  bool LeftRightLocked; // dialog locks; the engine ignores them
  bool TopBottomLocked;
  GrommetPlacement Top;
  GrommetPlacement Bottom;
  GrommetPlacement Left;
  GrommetPlacement Right;
  bool Reverse; // grommets in bleed: each row goes outside its trim edge
};

class FinishingParameters {
 public:
  virtual ~FinishingParameters();

  BleedParameters bleed;
  GrommetMarkParameters grommet;
  double scale = 1.0; // physical lengths are divided by it before a run
  double width = 0.0; // trim box size, for the dialog
  double height = 0.0;
  telvar_fl::units units = INCHES;
  int rulerType = 0; // the host's ruler units
  bool useDefaultUnits = true;
};

} // namespace telvar_fl
