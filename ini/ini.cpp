#include "ini/ini.h"

// Under construction.
