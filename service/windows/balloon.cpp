#include "balloon.h"
