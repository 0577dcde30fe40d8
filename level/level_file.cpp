#include "level/level_file.h"
