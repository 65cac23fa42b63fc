#include "request_fields.h"
