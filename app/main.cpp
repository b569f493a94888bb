#include "app/app.h"

int main(int argc, char **argv) { return morvelis_main(argc, argv); }
