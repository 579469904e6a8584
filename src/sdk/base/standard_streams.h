// Standard streams that the parent left closed.
//
// A process started with descriptor 0, 1 or 2 closed hands that number to
// the next file or socket it opens, and whatever it then writes to standard
// output lands there: in a configuration file being rewritten, a lock file,
// the connection to the service. KeepStandardStreamsOpen, called first
// thing, puts /dev/null on each closed one so that no later open takes its
// number, and says which were closed, so that a run can still report that
// its output never arrived.
#pragma once

namespace sdk {

struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

ClosedStreams KeepStandardStreamsOpen();

}  // namespace sdk
