#pragma once

// Faults of the disk for the tests of this program: its calls of read, fsync and rename pass
// through a stand-in of its own, which makes one of them fail with an error, or ends the
// process there as a kill does, while an `IoFault` object lives. A file's calls are counted
// only when their path (a rename's either path) ends with the object's target.
#include <string>

namespace kq::test {

enum class IoCall
{
    read,
    fsync,
    rename
};

class IoFault
{
public:
    /// The `nth` call (from 1) of the kind on the target, counted from now, fails with
    /// `error`; with 0 for `error` the process is killed (SIGKILL) as the call starts.
    IoFault(IoCall call, int nth, int error, std::string target = "");
    ~IoFault();
    IoFault(const IoFault&) = delete;
    IoFault& operator=(const IoFault&) = delete;

    /// How many calls of the kind on the target were met so far, the failing one included.
    int calls() const;
};

}
