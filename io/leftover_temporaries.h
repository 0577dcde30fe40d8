#pragma once
// The temporaries of output_file are named TARGET.levelc-PID-N.tmp: the target's name, the
// number of the process that made it and a counter. A run that ends normally or by a signal
// removes its own; one that was killed outright, or a machine that lost power, leaves them
// behind, and the name tells whose they were, so that the next run that writes the same
// target can remove those whose process is gone.
#include <string>
#include <vector>

namespace levelc::io {

// The name of the temporary number `number` of process `process` for `target`.
std::string temporary_name(const std::string& target, unsigned long process, unsigned long number);

// The process that made `file` (a name without folder) when it is a temporary of the target
// named `target_name` (also without folder); 0 when it is not.
unsigned long temporary_owner(const std::string& file, const std::string& target_name);

// Removes the temporaries of `target` left by processes that no longer run. A temporary of a
// process that still runs, or of this one, stays; so does everything that cannot be listed or
// removed: clearing up after others never stops a run.
void remove_leftover_temporaries(const std::string& target);

// A temporary of another process found beside its target.
struct leftover_temporary {
  std::string path;         // with the target's folder
  unsigned long owner = 0;  // the process that made it
  bool removed = false;     // its process is gone, and it was removed
};

// As remove_leftover_temporaries, and says what it found: every temporary of `target` made by
// another process, whether that process still runs (the temporary stays) or not (it is
// removed, when it can be).
std::vector<leftover_temporary> clear_leftover_temporaries(const std::string& target);

}  // namespace levelc::io
