#include "item_number.h"
