// The UDP ports a test process plays network games on.
#pragma once

namespace testkit {

// The first of eight UDP ports this test process has to itself, the same on every call. They lie
// below the range the system hands out to sockets that ask for any port (where another test's
// connection could take one at any moment), in a block claimed with a lock file that the other test
// processes of this computer skip while this one lives, and free when claimed.
int testPortBase();
// Claims another block each call, held until the process ends (testPortBase's first call claims its).
int claimTestPorts();

}  // namespace testkit
