#include "platform/app/StandaloneMain.h"

int main(int argc, char** argv) { return iplug::RunStandalone(argc, argv, iplug::MakePlug, nullptr); }
