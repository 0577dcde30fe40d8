/*
 * Hands a problem's lines to the console in their order.
 */
#include "level/problem.h"

#include "io/console.h"

namespace levelc {

void report(const problem& p) {
  for (const auto& line : p.lines()) io::say_problem(line);
}

}  // namespace levelc
