#include "main_frame.h"
