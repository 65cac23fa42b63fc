#include "record_parser.h"
