// The patch tool Archdiff (see archdiff_app.h).
#include "tools/Archdiff/archdiff_app.h"

int main(int argc, char** argv) { return archdiffMain(argc, argv); }
