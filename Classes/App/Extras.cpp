/*
 * Holds one process-wide switch, off until setShown turns it on.
 */
#include "App/Extras.h"

namespace extras {

namespace {
bool on = false;
}  // namespace

void setShown(bool shown) { on = shown; }
bool shown() { return on; }

}  // namespace extras
