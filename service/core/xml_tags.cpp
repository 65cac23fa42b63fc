#include "xml_tags.h"
