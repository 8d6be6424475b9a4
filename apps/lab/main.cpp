/*
 * Passes the command line to labMain and exits with its status.
 */
#include <iostream>

#include "lab.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return labMain(args, std::cout, std::cerr);
}
