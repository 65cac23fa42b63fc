#include "settings_table.h"
