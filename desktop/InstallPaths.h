// Where an installed game finds its resources: from the program's own place,
// so that `cmake --install build --prefix P` works for any P, and the
// installed tree still works when it is moved as a whole.
#pragma once

#include <string>

namespace installpaths {

// The resources of an installed program at `programPath` (an absolute path
// to the executable): `Resources/` beside it (the build tree), else the
// installed folder under the data folder next to its bin folder; "" when
// neither is there.
std::string resourcesFor(const std::string& programPath);

// The running program's own path ("" when the system does not say).
std::string programPath();

}  // namespace installpaths
