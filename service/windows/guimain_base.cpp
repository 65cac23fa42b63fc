#include "guimain_base.h"
