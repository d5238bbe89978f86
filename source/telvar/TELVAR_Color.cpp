/*
 * Builds, copies and compares colours; inequality is the negation of equality, so the two cannot
 * disagree.
 */
#include "TELVAR_Color.h"

namespace telvar_fl {

Color::Color() : components(3, 0.0), name(), space(RGB) {}

Color::Color(int space_, const std::vector<double>& components_, const std::string& name_)
    : components(components_), name(name_), space(space_) {}

Color::Color(const Color& other) = default;
Color& Color::operator=(const Color& other) = default;
Color::~Color() = default;

bool Color::operator==(const Color& other) const {
  if (components.size() != other.components.size()) return false;
  for (std::size_t i = 0; i < components.size(); ++i) {
    // The match is exact, with no tolerance, and a NaN component makes a colour unequal even to
    // itself.
    if (!(components[i] == other.components[i])) return false;
  }
  return true;
}

bool Color::operator!=(const Color& other) const {
  return !(*this == other);
}

} // namespace telvar_fl
