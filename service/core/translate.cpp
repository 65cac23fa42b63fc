#include "translate.h"
