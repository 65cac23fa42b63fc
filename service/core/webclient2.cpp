#include "webclient2.h"
