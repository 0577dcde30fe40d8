#include "codecs/shader_list.h"

// Under construction.
