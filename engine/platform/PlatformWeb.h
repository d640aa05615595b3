// What only the browser's platform offers, for the page's own entry
// (web/main.cpp): the writable folder kept in the page's IndexedDB.
#pragma once

#include <functional>
#include <string>

namespace eng::platform::web {

// Mounts `dir` (absolute, ending in '/') as a folder kept in IndexedDB and
// reads what an earlier visit left there; `ready` runs once it is in (or,
// when the browser keeps nothing, with an empty folder and a log line).
// From then on every change Files::writeAtomic makes is copied there.
void restoreWritableFolder(const std::string& dir, std::function<void()> ready);

// Copies what changed to IndexedDB now (the page is being left), without
// waiting for a retry's delay; a copy under way is followed by another when
// it leaves changes behind.
void saveNow();

// The value of `name` in the page's address query ("?trace=1&seed=7"), or
// empty; the page's own origin ("http://127.0.0.1:8080").
std::string pageQuery(const std::string& name);
std::string pageOrigin();

}  // namespace eng::platform::web
