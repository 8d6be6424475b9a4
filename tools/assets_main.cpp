// hexpop-assets: the asset builder's command line (see assets.h).

#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "assets.h"

int main(int argc, char** argv) { return assets_runCli(std::vector<std::string>(argv + 1, argv + argc)); }
