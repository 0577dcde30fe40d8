#include "driver/driver.h"

namespace levelc {

int run(int, const char* const*) { return exit_status::failed; }

}  // namespace levelc
