#include "codecs/lights.h"

// Under construction.
