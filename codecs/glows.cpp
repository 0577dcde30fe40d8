#include "codecs/glows.h"

// Under construction.
