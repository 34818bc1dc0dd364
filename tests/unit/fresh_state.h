// Every unit test starts from the state of a freshly started program: the
// in-memory screen and an empty script, the toolkit's keyboard and pointer,
// a fresh program with an untouched controller, the main program's menu
// and field state, the run screen's and the help viewer's state. A
// listener runs FreshState before each test of the binary; tests that go
// through several cases in one body call it between them.
#pragma once

namespace kxtest {

void FreshState();

}  // namespace kxtest
