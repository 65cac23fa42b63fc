#include "app/startup.h"

int main() { return pandrel::start(); }
