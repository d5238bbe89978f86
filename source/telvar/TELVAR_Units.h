#pragma once

namespace telvar_fl {

// Display unit of a length field; stored as an int in the parameters and the saved defaults.
// Other values (the host's ruler setting can carry 3) are possible and have no enumerator.
enum units : int {
  INCHES = 0,
  MILLIMETERS = 1,
  POINTS = 2,
  CENTIMETERS = 4,
  COUNT = 10 // a plain whole number (a grommet count), not a length
};

} // namespace telvar_fl
