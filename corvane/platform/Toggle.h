#pragma once

// Feature toggles.
//
// getToggleState(toggle, file, default) answers, in this order:
//   1. the state set in process with setToggleState(toggle, file, state), if any;
//   2. the value of key `toggle` in the JSON object of file `$CORVANE_TOGGLE_DIR/<file>`
//      (e.g. {"MplsExpNwkQosNormalizationOnIngress": false}), if the variable is set and not
//      empty, the file exists and holds the key;
//   3. `defaultState`.
// A file that cannot be used (not valid JSON, a NUL byte anywhere, a name given twice in one
// object, not an object, a value other than true or false for the toggle asked, not a regular
// file, unreadable, too large, or a file name that would leave the toggle directory) gives the
// default and is reported on standard error once per file per process. Reading never waits: a
// FIFO, a device or a link to one is refused without being opened, and a file that gives no
// answer within 250 ms (a link to /proc/kmsg) is given up. A file whose size or modification time
// changes while it is read is read once more; hosts replace toggle files by rename.
//
// Callers that must see one state for the life of the process read the toggle once and keep the
// answer; a state set in process is seen by reads made after it. All functions are safe to call
// from several threads.

#include <string_view>

#include "corvane/platform/Export.h"

namespace Quor {

CORVANE_API bool getToggleState(std::string_view toggle, std::string_view file, bool defaultState);

// Sets, in process, the state that getToggleState gives for this toggle of this file.
CORVANE_API void setToggleState(std::string_view toggle, std::string_view file, bool state);

// Forgets a state set with setToggleState: reads go back to the file and the default.
CORVANE_API void clearToggleState(std::string_view toggle, std::string_view file);

}  // namespace Quor
