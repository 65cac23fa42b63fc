#include "core_tables.h"
