#pragma once

#include <string>
#include <vector>

#include <libxml/tree.h>

namespace telvar_fl {

// A colour as the engine keeps it. Components are fractions from 0 to 1 (1 = full intensity or
// full ink), exactly as many as the space names: gray 1, RGB 3, CMYK 4, custom 1 (the tint).
class Color {
 public:
  enum ColorSpace { GRAY = 0, RGB = 1, CMYK = 2, CUSTOM = 3 };

  // RGB black.
  Color();
  Color(int space, const std::vector<double>& components, const std::string& name = std::string());
  Color(const Color& other);
  Color& operator=(const Color& other);
  ~Color();

  // Compares the component lists only: a gray 0.5 equals a custom colour of tint 0.5.
  virtual bool operator==(const Color& other) const;
  virtual bool operator!=(const Color& other) const;

  // XML form: a new, unattached colour element, and the colour read from a parent's colour child.
  static xmlNodePtr GetXMLNode(Color color);
  static Color FromXMLNode(xmlNode* parent);

  std::vector<double> components;
  std::string name;
  int space;
};

} // namespace telvar_fl
