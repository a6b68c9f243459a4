// A private virtual X server for tests that open real windows: started on
// first use with a display number the server picks itself (so that parallel
// test programs never collide, nor meet the developer's own desktop), and
// stopped when the test program ends.
#pragma once

#include <string>

namespace yptest {

// The DISPLAY value of the test program's virtual X server ("" when it could
// not be started: *why then says what to install or what went wrong).
std::string virtual_display(std::string* why);

}  // namespace yptest
